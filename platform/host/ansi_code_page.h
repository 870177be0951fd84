// The layer's ANSI character set, the one program strings are in.
//
// It is UTF-8 (as Windows' code page 65001) unless WIN16_CODEPAGE=1252
// asks for Windows-1252, the fidelity mode.  Strings stay byte strings in
// both; what changes is how text is drawn, typed and case-converted.  In
// UTF-8 mode a byte sequence that is not valid UTF-8 is never an error: a
// text that is not valid UTF-8 as a whole is read as Windows-1252, and the
// case functions leave invalid bytes exactly as they are.
#ifndef WIN16_HOST_ANSI_CODE_PAGE_H_
#define WIN16_HOST_ANSI_CODE_PAGE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace win16::host {

enum class AnsiCodePage { kUtf8, kWindows1252 };

// WIN16_CODEPAGE as it was when first asked ("1252" gives Windows-1252,
// anything else or nothing UTF-8).
AnsiCodePage CurrentAnsiCodePage();
inline bool AnsiIsUtf8() { return CurrentAnsiCodePage() == AnsiCodePage::kUtf8; }

// For tests: the mode from now on.
void SetAnsiCodePageForTesting(AnsiCodePage code_page);

// The code point of `byte` in Windows-1252.  The five bytes 1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) and the controls map to the
// code point of the same value, so every byte converts.
char32_t FromWindows1252(uint8_t byte);

// The Windows-1252 byte of `code`, or -1 when 1252 has none.
int ToWindows1252(char32_t code);

// The length (1-4) of the valid UTF-8 sequence that starts `text` (at most
// `size` bytes are looked at), with its code point in `*code`; 0 when the
// bytes there are no valid sequence: a continuation byte, an overlong
// form, a surrogate, a value past U+10FFFF or a sequence cut short.
size_t DecodeUtf8(const char* text, size_t size, char32_t* code);

bool IsValidUtf8(std::string_view text);

// 1 to 4; a surrogate or a value past U+10FFFF counts as U+FFFD's 3.
size_t Utf8Length(char32_t code);
void AppendUtf8(char32_t code, std::string& out);

// Calls `each(code, offset, length)` for every character of `text` as the
// ANSI character set reads it: in UTF-8 mode a valid UTF-8 text by its
// characters, any other text (and every text in 1252 mode) byte by byte
// through Windows-1252.
template <typename Each>
void ForEachAnsiCharacter(std::string_view text, Each&& each) {
  if (AnsiIsUtf8() && IsValidUtf8(text)) {
    for (size_t i = 0; i < text.size();) {
      const auto byte = static_cast<uint8_t>(text[i]);
      if (byte < 0x80) {
        each(char32_t{byte}, i, size_t{1});
        ++i;
        continue;
      }
      char32_t code = 0;
      const size_t length = DecodeUtf8(text.data() + i, text.size() - i, &code);
      each(code, i, length);
      i += length;
    }
    return;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    each(FromWindows1252(static_cast<uint8_t>(text[i])), i, size_t{1});
  }
}

// An ANSI text as UTF-8, for the host (window titles, standard error):
// UTF-8 mode passes valid UTF-8 through; anything else is converted from
// Windows-1252.
std::string Utf8FromAnsi(std::string_view ansi);

// UTF-8 from the host (typed text) in the ANSI character set: unchanged in
// UTF-8 mode (invalid sequences become U+FFFD); in 1252 mode converted,
// characters 1252 lacks dropped.
std::string AnsiFromUtf8(std::string_view utf8);

// Length of the character at `text` in the ANSI character set: a valid
// UTF-8 sequence in UTF-8 mode, else 1; 0 at the end (size 0).
size_t AnsiCharacterLength(const char* text, size_t size);

// The simple (one to one) Unicode case mappings and case folding, and the
// letter classes.
char32_t SimpleLower(char32_t code);
char32_t SimpleUpper(char32_t code);
char32_t SimpleFold(char32_t code);
bool IsAlphabetic(char32_t code);
bool IsUppercase(char32_t code);
bool IsLowercase(char32_t code);

enum class CaseChange { kLower, kUpper };

// Converts `size` bytes at `text` in place in the ANSI character set: in
// 1252 mode byte by byte; in UTF-8 mode ASCII letters and the letters of
// valid UTF-8 sequences whose other case has the same encoded length,
// every other byte left as it is.  The length never changes.
void ChangeAnsiCase(char* text, size_t size, CaseChange change);

// True when the UTF-8 names `a` and `b` are the same under simple case
// folding; for a name that is not valid UTF-8 only ASCII case is ignored.
bool EqualsFoldingCase(std::string_view a, std::string_view b);

}  // namespace win16::host

#endif  // WIN16_HOST_ANSI_CODE_PAGE_H_
