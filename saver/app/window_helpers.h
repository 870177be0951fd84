// Small shared helpers of the saver's windows and dialogs.
#ifndef PELORIN_APP_WINDOW_HELPERS_H_
#define PELORIN_APP_WINDOW_HELPERS_H_

#include <windows.h>

// The caption of every box the saver shows.
extern const char kBoxCaption[];  // "Pelorin"

// Shows string `id` of the saver's string table, formatted printf-style
// with the arguments, in a message box; returns the button pressed, or -1
// (and shows nothing) when the entry is missing or empty.
int ResourceMessageBox(HWND owner, LPCSTR caption, UINT flags, int id, ...);
// The stop box of message 570: the memory for what was asked is missing.
void NoResourcesBox(HWND owner);
// Centres `window` on its parent, or on the desktop when it has none,
// keeping it from crossing the screen's right and left (bottom and top)
// edge as the branch taken allows.
void CentreWindow(HWND window);
void EnableDlgItem(HWND dialog, INT id, BOOL enable);
void ShowDlgItem(HWND dialog, INT id, INT showCommand);
// `rect` = the control's rectangle in its parent's client coordinates.
void GetDlgItemRect(HWND parent, HWND control, RECT* rect);
// Fills `font` with the description of the system font; returns 1, or 0
// (leaving `font` untouched) when the system font is not available.
INT GetSystemLogFont(LOGFONT* font);

#endif  // PELORIN_APP_WINDOW_HELPERS_H_
