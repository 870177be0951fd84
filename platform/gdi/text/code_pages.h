// The single-byte character sets of Windows fonts, as Unicode.
#ifndef WIN16_GDI_TEXT_CODE_PAGES_H_
#define WIN16_GDI_TEXT_CODE_PAGES_H_

#include <cstdint>

namespace win16::gdi::text {

// The code point of `byte` in Windows-1252.  The five bytes 1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) and the controls map to the
// code point of the same value.
char32_t FromWindows1252(uint8_t byte);

// The code point of `byte` in code page 437 as a display shows it: 0x01 to
// 0x1F and 0x7F are the graphic symbols (smileys, arrows, ...); 0 stays 0.
char32_t FromCodePage437(uint8_t byte);

}  // namespace win16::gdi::text

#endif  // WIN16_GDI_TEXT_CODE_PAGES_H_
