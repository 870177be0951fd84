// The directory browser: a directory picked with the file-open dialog.
#ifndef PELORIN_SETUP_DIRECTORY_BROWSER_H_
#define PELORIN_SETUP_DIRECTORY_BROWSER_H_

#include <windows.h>

// Lets the user pick a directory, starting in the one `directory` (80
// bytes) names; on confirmation `directory` holds the choice and the
// result is TRUE, otherwise it is unchanged and the result FALSE.
BOOL BrowseForDirectory(HINSTANCE instance, HWND owner, LPSTR directory);

#endif  // PELORIN_SETUP_DIRECTORY_BROWSER_H_
