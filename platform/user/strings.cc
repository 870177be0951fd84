// Case conversion in the Windows ANSI character set (code page 1252).
#include <windows.h>

#include <cstdint>

namespace {

BYTE LowerAnsi(BYTE c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  switch (c) {
    case 0x8A: return 0x9A;  // S caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z caron
    case 0x9F: return 0xFF;  // Y diaeresis
    default: return c;
  }
}

BYTE UpperAnsi(BYTE c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

// Windows passes a single character in the low word when the high word of
// the pointer is zero; no real string lives that low on the host either.
template <BYTE (*Convert)(BYTE)>
LPSTR ConvertInPlace(LPSTR text) {
  auto value = reinterpret_cast<uintptr_t>(text);
  if (value < 0x10000) {
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(Convert(static_cast<BYTE>(value))));
  }
  for (char* p = text; *p != '\0'; ++p) *p = static_cast<char>(Convert(static_cast<BYTE>(*p)));
  return text;
}

}  // namespace

LPSTR AnsiLower(LPSTR text) { return ConvertInPlace<LowerAnsi>(text); }
LPSTR AnsiUpper(LPSTR text) { return ConvertInPlace<UpperAnsi>(text); }
