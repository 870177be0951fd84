// Trimming, directory tests and the trailing separator of typed paths.
#include "saver/setup/path_checks.h"

#include <dos.h>

#include <cstring>

#include "saver/display/file_list.h"

void TrimBlanks(LPSTR text) {
  if (text[0] == '\0') return;
  size_t end = std::strlen(text);
  while (end > 0 && text[end - 1] == ' ') --end;
  text[end] = '\0';
  size_t start = 0;
  while (text[start] == ' ') ++start;
  // The count includes the NUL: "  ab " has end 4 and start 2, so 3 bytes move. Text of spaces
  // alone is already empty here and has start 0.
  if (start > 0) std::memmove(text, text + start, end - start + 1);
}

BOOL IsDirectory(LPCSTR path) {
  unsigned attributes = 0;
  if (_dos_getfileattr(path, &attributes) != 0) return FALSE;
  return (attributes & _A_SUBDIR) ? TRUE : FALSE;
}

BOOL HasControlCharacters(LPCSTR text) {
  for (; *text != '\0'; ++text) {
    // Unsigned, because characters from 0x80 up would be negative where char is signed and so pass
    // for control characters.
    unsigned char c = static_cast<unsigned char>(*text);
    if (c < 0x20 || c == 0x7F) return TRUE;
  }
  return FALSE;
}

void StripTrailingBackslash(LPSTR directory) {
  // Without its backslash "c:" would mean the drive's current directory, not its root.
  if (IsDriveRoot(directory)) return;
  size_t length = std::strlen(directory);
  if (length > 0 && IsPathSeparator(directory[length - 1])) directory[length - 1] = '\0';
}
