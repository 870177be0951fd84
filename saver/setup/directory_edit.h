// The directory edit box that the setup and background dialogs share:
// reading, checking, browsing and the recovery after a failed check.
#ifndef PELORIN_SETUP_DIRECTORY_EDIT_H_
#define PELORIN_SETUP_DIRECTORY_EDIT_H_

#include <windows.h>

// The string-table entries a dialog shows for a failed check.
struct TDirectoryMessages {
  UINT Empty;    // no directory given
  UINT Invalid;  // a control character in it
  UINT Missing;  // no such directory
};

// `buffer` (80 bytes) = the first 79 characters of edit `id`, without
// the spaces at both ends.
void GetDirectoryEditText(HWND dialog, INT id, LPSTR buffer);
// TRUE when `text` names an existing directory that can be stored;
// otherwise shows the matching message over `dialog` and returns FALSE.
BOOL CheckDirectoryText(HWND dialog, LPCSTR text, const TDirectoryMessages& messages);
// TRUE when `text` may be stored (no control character in it);
// otherwise shows messages.Invalid over `dialog` and returns FALSE.
BOOL CheckDirectoryStorable(HWND dialog, LPCSTR text, const TDirectoryMessages& messages);
// Gives edit `id` the focus with all of its text selected.
void SelectDirectoryEdit(HWND dialog, INT id);
// Runs the directory browser from the edit's directory and puts the
// choice into the edit; a cancelled browser leaves the edit untouched.
void BrowseIntoDirectoryEdit(HWND dialog, INT id);

#endif  // PELORIN_SETUP_DIRECTORY_EDIT_H_
