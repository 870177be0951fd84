/*
 * Turns the common file-open dialog into a directory picker. That dialog wants a file name, so on
 * OK the hook types a dummy "x" for the user; the dialog returns the chosen directory with "x"
 * behind it, and BrowseForDirectory cuts it off again.
 */
#include "saver/setup/directory_browser.h"

#include <commdlg.h>
#include <dlgs.h>

#include <cstring>
#include <new>

#include "saver/app/window_helpers.h"
#include "saver/setup/path_checks.h"

namespace {

const int kPathSize = 80;

}  // namespace

BOOL BrowseForDirectory(HINSTANCE instance, HWND owner, LPSTR directory) {
  char* result = new (std::nothrow) char[kPathSize];
  OPENFILENAME* ofn = new (std::nothrow) OPENFILENAME;
  if (result == nullptr || ofn == nullptr) {
    delete ofn;
    delete[] result;
    NoResourcesBox(owner);
    return FALSE;
  }
  // An empty string, so that the dialog starts without a file name.
  result[0] = '\0';
  std::memset(ofn, 0, sizeof(OPENFILENAME));
  // The layer's OPENFILENAME holds host pointers, so its size is not
  // Windows' 16-bit one; COMMDLG checks for its own.
  ofn->lStructSize = sizeof(OPENFILENAME);
  ofn->hwndOwner = owner;
  ofn->hInstance = instance;
  ofn->lpstrFile = result;
  ofn->nMaxFile = kPathSize;
  ofn->lpstrInitialDir = directory;
  ofn->lpstrTitle = "Browse Directories";
  ofn->Flags = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
  ofn->lpfnHook = (LPOFNHOOKPROC)MakeProcInstance((FARPROC)BROWSEDIRECTORYHOOKPROC, instance);
  ofn->lpTemplateName = "BrowseDirectory";

  BOOL confirmed = GetOpenFileName(ofn);
  // The hook is called for as long as the dialog runs, so its instance is freed only afterwards.
  FreeProcInstance((FARPROC)ofn->lpfnHook);
  if (confirmed) {
    size_t length = std::strlen(result);
    // The "x" must go before the backslash: "C:\QUOTES\x" becomes "C:\QUOTES\", then "c:\quotes".
    // From "C:\x" the root "c:\" remains.
    if (length > 0) result[length - 1] = '\0';  // the hook's "x"
    std::strcpy(directory, result);
    AnsiLower(directory);
    StripTrailingBackslash(directory);
  }
  delete ofn;
  delete[] result;
  return confirmed;
}

UINT CALLBACK BROWSEDIRECTORYHOOKPROC(HWND dialog, UINT message, WPARAM w, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      CentreWindow(dialog);
      SetFocus(GetDlgItem(dialog, lst2));
      break;
    case WM_COMMAND:
      if (w == IDOK) SetDlgItemText(dialog, edt1, "x");
      break;
  }
  // Zero lets the dialog carry on with the message; without that, OK would not go on to accept the
  // "x".
  return 0;
}
