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

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoringAsciiCase(LPCSTR a, LPCSTR b) {
  for (;; ++a, ++b) {
    char ca = UpperAscii(*a);
    char cb = UpperAscii(*b);
    if (ca != cb) return false;
    if (ca == '\0') return true;
  }
}
