// The layer's strings are in its ANSI character set (host/ansi_code_page.h);
// X text properties want UTF-8 (UTF8_STRING) or Latin-1 (STRING).
#ifndef WIN16_DISPLAY_X11_ANSI_TEXT_H_
#define WIN16_DISPLAY_X11_ANSI_TEXT_H_

#include <string>

namespace win16::display::x11 {

// An ANSI string as UTF-8, for titles and names: converted from
// Windows-1252 in 1252 mode (and for a string that is not valid UTF-8),
// passed through in UTF-8 mode.
std::string Utf8FromAnsi(const std::string& ansi);

// An ANSI string as Latin-1: characters Latin-1 lacks (and the C1
// controls) become '?'.
std::string Latin1FromAnsi(const std::string& ansi);

}  // namespace win16::display::x11

#endif  // WIN16_DISPLAY_X11_ANSI_TEXT_H_
