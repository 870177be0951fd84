// Dialogs and their controls.
// Included by <windows.h>; not meant to be included alone.
#ifndef WIN16_DIALOG_H_
#define WIN16_DIALOG_H_

// The child of `dialog` whose control id is `id`, or 0.
HWND GetDlgItem(HWND dialog, INT id);
// The control id of `control` (its GWW_ID).
INT GetDlgCtrlID(HWND control);

#endif  // WIN16_DIALOG_H_
