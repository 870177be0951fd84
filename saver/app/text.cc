// String copies and ASCII comparisons shared by the settings and the display.
#include "saver/app/text.h"

#include <cstring>
#include <new>

LPSTR CopyText(LPCSTR text) {
  if (text == nullptr) return nullptr;
  size_t length = std::strlen(text);
  LPSTR copy = new (std::nothrow) char[length + 1];
  if (copy != nullptr) std::memcpy(copy, text, length + 1);
  return copy;
}

bool EqualsIgnoringAsciiCase(LPCSTR a, LPCSTR b) {
  for (;; ++a, ++b) {
    char ca = (*a >= 'a' && *a <= 'z') ? *a - 32 : *a;
    char cb = (*b >= 'a' && *b <= 'z') ? *b - 32 : *b;
    if (ca != cb) return false;
    if (ca == '\0') return true;
  }
}
