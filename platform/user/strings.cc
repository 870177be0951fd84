// The string functions of USER in the layer's ANSI character set
// (host/ansi_code_page.h): Windows-1252, or UTF-8 as Windows' code page
// 65001 has it.
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "host/ansi_code_page.h"

namespace {

using win16::host::CaseChange;

// Windows passes a single character in the low word when the high word of
// the pointer is zero; no real string lives that low on the host either.
bool IsCharacterValue(LPCSTR text) { return reinterpret_cast<uintptr_t>(text) < 0x10000; }

LPSTR ConvertInPlace(LPSTR text, CaseChange change) {
  if (IsCharacterValue(text)) {
    // One byte: in UTF-8 mode only an ASCII letter is a character.
    char c = static_cast<char>(reinterpret_cast<uintptr_t>(text));
    win16::host::ChangeAnsiCase(&c, 1, change);
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<BYTE>(c)));
  }
  win16::host::ChangeAnsiCase(text, std::strlen(text), change);
  return text;
}

UINT ConvertBuffer(LPSTR text, UINT length, CaseChange change) {
  if (text == nullptr) return 0;
  win16::host::ChangeAnsiCase(text, length, change);
  return length;
}

// The code point of the one-byte character `c`, or none (-1) for a byte
// that is no character alone (>= 0x80 in UTF-8 mode).
long CharacterOf(char c) {
  const auto byte = static_cast<BYTE>(c);
  if (byte < 0x80) return byte;
  if (win16::host::AnsiIsUtf8()) return -1;
  return static_cast<long>(win16::host::FromWindows1252(byte));
}

// The next character of `text` as a folded code point; advances `text`.
char32_t NextFolded(LPCSTR& text) {
  const size_t length = win16::host::AnsiCharacterLength(text, std::strlen(text));
  char32_t code = static_cast<BYTE>(*text);
  if (length > 1) {
    win16::host::DecodeUtf8(text, length, &code);
  } else if (!win16::host::AnsiIsUtf8()) {
    code = win16::host::FromWindows1252(static_cast<BYTE>(*text));
  }
  text += length;
  // An invalid byte stays apart from every character.
  if (length == 1 && code >= 0x80 && win16::host::AnsiIsUtf8()) return 0x110000 + code;
  return win16::host::SimpleFold(code);
}

}  // namespace

LPSTR AnsiLower(LPSTR text) { return ConvertInPlace(text, CaseChange::kLower); }
LPSTR AnsiUpper(LPSTR text) { return ConvertInPlace(text, CaseChange::kUpper); }

UINT AnsiLowerBuff(LPSTR text, UINT length) { return ConvertBuffer(text, length, CaseChange::kLower); }
UINT AnsiUpperBuff(LPSTR text, UINT length) { return ConvertBuffer(text, length, CaseChange::kUpper); }

BOOL IsCharAlpha(char c) {
  const long code = CharacterOf(c);
  return code >= 0 && win16::host::IsAlphabetic(static_cast<char32_t>(code));
}

BOOL IsCharAlphaNumeric(char c) {
  return IsCharAlpha(c) || (c >= '0' && c <= '9');
}

BOOL IsCharUpper(char c) {
  const long code = CharacterOf(c);
  return code >= 0 && win16::host::IsUppercase(static_cast<char32_t>(code));
}

BOOL IsCharLower(char c) {
  const long code = CharacterOf(c);
  return code >= 0 && win16::host::IsLowercase(static_cast<char32_t>(code));
}

LPSTR AnsiNext(LPCSTR current) {
  if (current == nullptr || *current == '\0') return const_cast<LPSTR>(current);
  // A character never runs past the terminator: DecodeUtf8 stops at a
  // byte that is no continuation, and NUL is none.
  return const_cast<LPSTR>(current + win16::host::AnsiCharacterLength(current, 4));
}

LPSTR AnsiPrev(LPCSTR start, LPCSTR current) {
  if (start == nullptr || current == nullptr || current <= start) return const_cast<LPSTR>(start);
  LPCSTR lead = current - 1;
  if (win16::host::AnsiIsUtf8()) {
    // Back over at most three continuation bytes to a sequence that ends
    // exactly at `current`.
    for (LPCSTR p = current - 1; p >= start && current - p <= 4; --p) {
      if ((static_cast<BYTE>(*p) & 0xC0) != 0x80) {
        char32_t code;
        if (win16::host::DecodeUtf8(p, static_cast<size_t>(current - p), &code) ==
            static_cast<size_t>(current - p)) {
          lead = p;
        }
        break;
      }
      if (p == start) break;
    }
  }
  return const_cast<LPSTR>(lead);
}

INT lstrcmpi(LPCSTR a, LPCSTR b) {
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  while (*a != '\0' && *b != '\0') {
    const char32_t x = NextFolded(a);
    const char32_t y = NextFolded(b);
    if (x != y) return x < y ? -1 : 1;
  }
  if (*a == '\0' && *b == '\0') return 0;
  return *a == '\0' ? -1 : 1;
}
