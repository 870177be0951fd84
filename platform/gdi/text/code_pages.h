// The OEM character set of Windows fonts, as Unicode (Windows-1252 is
// host/ansi_code_page.h's).
#ifndef WIN16_GDI_TEXT_CODE_PAGES_H_
#define WIN16_GDI_TEXT_CODE_PAGES_H_

#include <cstdint>

namespace win16::gdi::text {

// The code point of `byte` in code page 437 as a display shows it: 0x01 to
// 0x1F and 0x7F are the graphic symbols (smileys, arrows, ...); 0 stays 0.
char32_t FromCodePage437(uint8_t byte);

}  // namespace win16::gdi::text

#endif  // WIN16_GDI_TEXT_CODE_PAGES_H_
