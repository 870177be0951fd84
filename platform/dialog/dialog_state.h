// The dialog manager's record of each dialog window.
#ifndef WIN16_DIALOG_DIALOG_STATE_H_
#define WIN16_DIALOG_DIALOG_STATE_H_

#include <windows.h>

namespace win16::dialog {

// A modal loop waiting for EndDialog.
struct ModalRun {
  bool ended = false;       // EndDialog came or the window went
  bool end_called = false;  // EndDialog came
  INT result = 0;
};

struct DialogState {
  DLGPROC procedure = nullptr;
  HFONT font = 0;               // the dialog font; owned when own_font
  bool own_font = false;
  INT base_x = 8, base_y = 16;  // dialog base units, pixels
  WORD default_id = 0;          // 0: none (IDOK is pressed)
  HWND saved_focus = 0;         // the control to refocus on activation
  ModalRun* modal = nullptr;    // set while DialogBox runs
  bool auto_3d = false;         // made while CTL3D subclassed every dialog
  bool end_requested = false;   // EndDialog came outside a modal loop
  INT end_result = 0;
  // WM_CTLCOLOR's brushes (owned), remade when the system colour changes.
  struct CachedBrush {
    HBRUSH brush = 0;
    COLORREF color = 0;
  };
  CachedBrush face, field;
};

// The record of `dialog`, or null when it is no dialog.
DialogState* Find(HWND dialog);

// Draws exactly one push button of `dialog` as the default one: `focus`
// when it is one of its push buttons, else the dialog's default
// (DM_GETDEFID).
void ShowDefaultButton(HWND dialog, HWND focus);

// Gives `control` the focus as the dialog keyboard does: an edit's text
// is selected whole and the default push button follows the focus.
void FocusControl(HWND dialog, HWND control);

}  // namespace win16::dialog

#endif  // WIN16_DIALOG_DIALOG_STATE_H_
