/*
 * Reads, checks and fills a directory edit box for the dialogs that have one. A failed check shows
 * the message the caller supplied for that case, and moving the focus back with
 * SelectDirectoryEdit is left to the caller. Browsing starts from the edit's text without checking
 * it and writes back only a confirmed choice.
 */
#include "saver/setup/directory_edit.h"

#include <new>

#include "saver/app/globals.h"
#include "saver/app/window_helpers.h"
#include "saver/settings/settings.h"
#include "saver/setup/directory_browser.h"
#include "saver/setup/path_checks.h"

void GetDirectoryEditText(HWND dialog, INT id, LPSTR buffer) {
  GetDlgItemText(dialog, id, buffer, kPathBufferSize);
  TrimBlanks(buffer);
}

namespace {

BOOL Refuse(HWND dialog, UINT message) {
  ResourceMessageBox(dialog, kBoxCaption, MB_OK | MB_ICONSTOP, message);
  return FALSE;
}

}  // namespace

BOOL CheckDirectoryText(HWND dialog, LPCSTR text, const TDirectoryMessages& messages) {
  // The disk is asked last, only for text that is neither empty nor unstorable, and the first
  // failure ends the check, so the user sees one message.
  if (text[0] == '\0') return Refuse(dialog, messages.Empty);
  if (!CheckDirectoryStorable(dialog, text, messages)) return FALSE;
  if (!IsDirectory(text)) return Refuse(dialog, messages.Missing);
  return TRUE;
}

BOOL CheckDirectoryStorable(HWND dialog, LPCSTR text, const TDirectoryMessages& messages) {
  return HasControlCharacters(text) ? Refuse(dialog, messages.Invalid) : TRUE;
}

void SelectDirectoryEdit(HWND dialog, INT id) {
  HWND edit = GetDlgItem(dialog, id);
  SetFocus(edit);
  // In the 16-bit form of this message lParam packs start 0 and end -1, which selects everything.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, -1));
}

void BrowseIntoDirectoryEdit(HWND dialog, INT id) {
  char* directory = new (std::nothrow) char[kPathBufferSize];
  if (directory == nullptr) {
    NoResourcesBox(dialog);
    return;
  }
  GetDirectoryEditText(dialog, id, directory);
  if (BrowseForDirectory(AppInstance, dialog, directory)) SetDlgItemText(dialog, id, directory);
  delete[] directory;
}
