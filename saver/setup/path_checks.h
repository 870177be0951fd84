// Checks on the directory names that the user types or picks.
#ifndef PELORIN_SETUP_PATH_CHECKS_H_
#define PELORIN_SETUP_PATH_CHECKS_H_

#include <windows.h>

// Removes the spaces (not tabs) at both ends of `text`, in place.
void TrimBlanks(LPSTR text);
// True when `path` names an existing directory.
BOOL IsDirectory(LPCSTR path);
// True when `text` holds a control character (a line break, a tab...),
// which a profile file cannot keep as typed.
BOOL HasControlCharacters(LPCSTR text);
// Removes one trailing backslash (or slash), except from a drive root.
void StripTrailingBackslash(LPSTR directory);

#endif  // PELORIN_SETUP_PATH_CHECKS_H_
