// The layer's strings are Windows-1252 bytes; X text properties want
// UTF-8 (UTF8_STRING) or Latin-1 (STRING).
#ifndef WIN16_DISPLAY_X11_ANSI_TEXT_H_
#define WIN16_DISPLAY_X11_ANSI_TEXT_H_

#include <string>

namespace win16::display::x11 {

// Windows-1252 to UTF-8; the five bytes 1252 leaves undefined become the
// C1 controls of the same value, so every byte string converts.
std::string Utf8FromAnsi(const std::string& ansi);

// Windows-1252 to Latin-1: the bytes 0x80-0x9F, which Latin-1 keeps for
// controls, become '?'.
std::string Latin1FromAnsi(const std::string& ansi);

}  // namespace win16::display::x11

#endif  // WIN16_DISPLAY_X11_ANSI_TEXT_H_
