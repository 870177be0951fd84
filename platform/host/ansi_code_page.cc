/*
 * Converts text between UTF-8, Windows-1252 and code points, and changes or compares letter case.
 * Text is decoded one code point at a time, mapped through the 1252 table or the sorted Unicode
 * tables, and encoded again where bytes are wanted. The current character set is one process-wide
 * value, set up on first use and looked up again by the functions that depend on it, so a change
 * affects later calls at once. Malformed UTF-8 shows up as a decoded length of 0, for which
 * callers have their own fallbacks.
 */
#include "host/ansi_code_page.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "host/ascii_case.h"
#include "host/unicode_tables.h"

namespace win16::host {
namespace {

constexpr char kCodePageVariable[] = "WIN16_CODEPAGE";
constexpr char32_t kReplacement = 0xFFFD;

// Indexed by byte - 0x80, so byte 0x80 gives entry 0, U+20AC. Only 0x80 to 0x9F need a table:
// elsewhere a 1252 byte equals its code point.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

AnsiCodePage FromEnvironment() {
  const char* value = std::getenv(kCodePageVariable);
  return value != nullptr && std::strcmp(value, "1252") == 0 ? AnsiCodePage::kWindows1252
                                                             : AnsiCodePage::kUtf8;
}

AnsiCodePage& Mode() {
  // The initializer runs once, on the first call; later changes to the environment variable have
  // no effect. Returning a reference lets the setter overwrite the same value.
  static AnsiCodePage mode = FromEnvironment();
  return mode;
}

// Finds the last run starting at or below `code` by binary search, so the runs must be sorted by
// `first`. The stride picks out members: in a run from 0x100 with stride 2, 0x102 is shifted by
// the delta while 0x101 comes back unchanged.
char32_t MapRuns(const unicode::CaseRun* runs, size_t count, char32_t code) {
  const unicode::CaseRun* end = runs + count;
  const unicode::CaseRun* run = std::upper_bound(
      runs, end, code, [](char32_t c, const unicode::CaseRun& r) { return c < r.first; });
  if (run == runs) return code;
  --run;
  if (code > run->last || (code - run->first) % static_cast<char32_t>(run->stride) != 0) {
    return code;
  }
  return static_cast<char32_t>(static_cast<int64_t>(code) + run->delta);
}

bool InRanges(const unicode::CodeRange* ranges, size_t count, char32_t code) {
  const unicode::CodeRange* end = ranges + count;
  const unicode::CodeRange* range = std::upper_bound(
      ranges, end, code, [](char32_t c, const unicode::CodeRange& r) { return c < r.first; });
  // The candidate is the range before the search result; the first test keeps that step back
  // inside the array. `last` is inclusive.
  return range != ranges && code <= (range - 1)->last;
}

uint8_t ChangeWindows1252(uint8_t c, CaseChange change) {
  if (change == CaseChange::kLower) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    // 0xD7 and 0xF7 are the multiplication and division signs: 0x20 apart like a letter pair, but
    // without case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    switch (c) {
      case 0x8A: return 0x9A;  // S caron
      case 0x8C: return 0x9C;  // OE
      case 0x8E: return 0x9E;  // Z caron
      case 0x9F: return 0xFF;  // Y diaeresis
      default: return c;
    }
  }
  if (c >= 'a' && c <= 'z') return c - 0x20;
  // 0xDF, the sharp s, falls outside this range and stays, as 1252 has no capital for it.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

}  // namespace

AnsiCodePage CurrentAnsiCodePage() { return Mode(); }

void SetAnsiCodePageForTesting(AnsiCodePage code_page) { Mode() = code_page; }

char32_t FromWindows1252(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return kWindows1252High[byte - 0x80];
  return byte;
}

int ToWindows1252(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
  // U+0081 is found at index 1 and gives 0x81 back, but U+0085 is not in the table and gives -1.
  for (size_t i = 0; i < kWindows1252High.size(); ++i) {
    if (kWindows1252High[i] == code) return static_cast<int>(0x80 + i);
  }
  return -1;
}

size_t DecodeUtf8(const char* text, size_t size, char32_t* code) {
  if (size == 0) return 0;
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  const uint8_t lead = p[0];
  if (lead < 0x80) {
    *code = lead;
    return 1;
  }
  size_t length;
  char32_t value;
  // The smallest value that needs this length; a lower result is an overlong form.
  char32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;  // a continuation byte, C0/C1 (always overlong) or F5-FF
  }
  // Must come before the loop, which would otherwise read past the end of a sequence cut short.
  if (size < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six low bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (p[i] & 0x3F);
  }
  // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, ED A0 80 to the surrogate
  // 0xD800 and F4 90 80 80 to 0x110000.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *code = value;
  return length;
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    // ASCII runs are the common case: skip them a byte at a time, quickly.
    if (static_cast<uint8_t>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t code;
    const size_t length = DecodeUtf8(text.data() + i, text.size() - i, &code);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// Must agree with what AppendUtf8 writes, since ChangeAnsiCase copies this many bytes from its
// output.
size_t Utf8Length(char32_t code) {
  if (code < 0x80) return 1;
  if (code < 0x800) return 2;
  if (code < 0x10000 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 3;
  return 4;
}

void AppendUtf8(char32_t code, std::string& out) {
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = kReplacement;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string Utf8FromAnsi(std::string_view ansi) {
  // One invalid sequence sends the whole text through 1252, so even a valid C3 A9 in it becomes
  // two characters.
  if (AnsiIsUtf8() && IsValidUtf8(ansi)) return std::string(ansi);
  std::string out;
  out.reserve(ansi.size());
  for (char c : ansi) AppendUtf8(FromWindows1252(static_cast<uint8_t>(c)), out);
  return out;
}

std::string AnsiFromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t code = kReplacement;
    size_t length = DecodeUtf8(utf8.data() + i, utf8.size() - i, &code);
    // Skipping a single byte lets decoding pick up at the next valid character; a sequence cut
    // short after E2 82 yields two replacements.
    if (length == 0) {
      length = 1;
      code = kReplacement;
    }
    i += length;
    if (AnsiIsUtf8()) {
      AppendUtf8(code, out);
    } else if (int byte = ToWindows1252(code); byte >= 0) {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

size_t AnsiCharacterLength(const char* text, size_t size) {
  if (size == 0) return 0;
  if (!AnsiIsUtf8()) return 1;
  char32_t code;
  const size_t length = DecodeUtf8(text, size, &code);
  // A malformed byte counts as one character, so a caller stepping by this length still moves
  // forward.
  return length == 0 ? 1 : length;
}

char32_t SimpleLower(char32_t code) {
  if (code < 0x80) return (code >= 'A' && code <= 'Z') ? code + 0x20 : code;
  return MapRuns(unicode::kLowerRuns, unicode::kLowerRunsCount, code);
}

char32_t SimpleUpper(char32_t code) {
  if (code < 0x80) return (code >= 'a' && code <= 'z') ? code - 0x20 : code;
  return MapRuns(unicode::kUpperRuns, unicode::kUpperRunsCount, code);
}

char32_t SimpleFold(char32_t code) {
  if (code < 0x80) return (code >= 'A' && code <= 'Z') ? code + 0x20 : code;
  return MapRuns(unicode::kFoldRuns, unicode::kFoldRunsCount, code);
}

bool IsAlphabetic(char32_t code) {
  return InRanges(unicode::kAlphabetic, unicode::kAlphabeticCount, code);
}
bool IsUppercase(char32_t code) {
  return InRanges(unicode::kUppercase, unicode::kUppercaseCount, code);
}
bool IsLowercase(char32_t code) {
  return InRanges(unicode::kLowercase, unicode::kLowercaseCount, code);
}

void ChangeAnsiCase(char* text, size_t size, CaseChange change) {
  if (!AnsiIsUtf8()) {
    for (size_t i = 0; i < size; ++i) {
      text[i] = static_cast<char>(ChangeWindows1252(static_cast<uint8_t>(text[i]), change));
    }
    return;
  }
  for (size_t i = 0; i < size;) {
    char32_t code;
    const size_t length = DecodeUtf8(text + i, size - i, &code);
    if (length == 0) {
      ++i;  // not a character: kept as it is
      continue;
    }
    const char32_t other = change == CaseChange::kLower ? SimpleLower(code) : SimpleUpper(code);
    // The buffer cannot grow or shrink, so a two-byte letter whose other case is ASCII stays as it
    // is.
    if (other != code && Utf8Length(other) == length) {
      std::string encoded;
      AppendUtf8(other, encoded);
      std::memcpy(text + i, encoded.data(), length);
    }
    i += length;
  }
}

bool EqualsFoldingCase(std::string_view a, std::string_view b) {
  // The loop below relies on this check: a failed decode would leave `x` or `y` unset and add
  // nothing to the index.
  if (!IsValidUtf8(a) || !IsValidUtf8(b)) {
    return EqualsIgnoringAsciiCase(a, b);
  }
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t x, y;
    i += DecodeUtf8(a.data() + i, a.size() - i, &x);
    j += DecodeUtf8(b.data() + j, b.size() - j, &y);
    if (SimpleFold(x) != SimpleFold(y)) return false;
  }
  // Both texts must be used up, or a prefix would equal the longer name. Sizes are not compared
  // beforehand because letters that fold alike may differ in encoded length.
  return i == a.size() && j == b.size();
}

}  // namespace win16::host
