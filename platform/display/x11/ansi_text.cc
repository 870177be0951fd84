/*
 * Converts strings through the host's code page functions.
 */
#include "display/x11/ansi_text.h"

#include "host/ansi_code_page.h"

namespace win16::display::x11 {

std::string Utf8FromAnsi(const std::string& ansi) { return host::Utf8FromAnsi(ansi); }

std::string Latin1FromAnsi(const std::string& ansi) {
  std::string out;
  out.reserve(ansi.size());
  host::ForEachAnsiCharacter(ansi, [&](char32_t code, size_t, size_t) {
    // Code 0xE9 stays one byte, 0xE9; the euro sign, 0x20AC, becomes '?'.
    out += (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) ? static_cast<char>(code) : '?';
  });
  return out;
}

}  // namespace win16::display::x11
