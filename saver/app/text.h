// Copies of the strings the saver keeps, and comparisons of ASCII names.
#ifndef PELORIN_APP_TEXT_H_
#define PELORIN_APP_TEXT_H_

#include <windows.h>

// A new copy of `text` for the caller to delete[]; null when `text` is
// null or the memory cannot be had.
LPSTR CopyText(LPCSTR text);

// `c` in upper case when it is one of a to z, else `c`.
char UpperAscii(char c);
// Equal when the bytes are equal or differ only in the case of a to z.
bool EqualsIgnoringAsciiCase(LPCSTR a, LPCSTR b);

#endif  // PELORIN_APP_TEXT_H_
