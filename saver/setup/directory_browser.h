// The directory browser: the file-open common dialog with a template that
// shows only the directory and drive lists.
#ifndef PELORIN_SETUP_DIRECTORY_BROWSER_H_
#define PELORIN_SETUP_DIRECTORY_BROWSER_H_

#include <windows.h>

// Lets the user pick a directory, starting in the one `directory` names
// (a buffer of at least 80 characters).  Nonzero when the user confirmed:
// `directory` then holds the choice in lower case, without a trailing
// backslash except on a drive root.  Otherwise it is left as it was.
BOOL BrowseForDirectory(HINSTANCE instance, HWND owner, LPSTR directory);

// The browser's hook: centres the dialog and focuses the directory list
// when it opens, and on OK types the made-up file name "x" that lets the
// dialog accept the open directory.  Always 0.
UINT CALLBACK BROWSEDIRECTORYHOOKPROC(HWND dialog, UINT message, WPARAM w, LPARAM l);

#endif  // PELORIN_SETUP_DIRECTORY_BROWSER_H_
