#include <windows.h>

HWND GetDlgItem(HWND dialog, INT id) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) == id) return child;
  }
  return 0;
}

INT GetDlgCtrlID(HWND control) { return static_cast<INT>(GetWindowWord(control, GWW_ID)); }
