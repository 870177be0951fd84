// Dialogs made from a list of controls laid out in pixels, for the
// layer's own boxes (MessageBox) that measure their text before they
// know their size.
#ifndef WIN16_DIALOG_DIALOG_LAYOUT_H_
#define WIN16_DIALOG_DIALOG_LAYOUT_H_

#include <windows.h>

#include <string>
#include <vector>

namespace win16::dialog {

struct ControlLayout {
  std::string class_name;  // "BUTTON", "STATIC", ...
  std::string text;
  DWORD style = 0;  // WS_CHILD is added
  int x = 0, y = 0, cx = 0, cy = 0;  // pixels, in the dialog's client area
  WORD id = 0;
};

struct DialogLayout {
  std::string name;       // what a window manager is told its class is
  std::string caption;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  DWORD ex_style = 0;     // added to what the style gives
  int x = 0, y = 0;       // the window's place on the screen
  int client_cx = 0, client_cy = 0;
  std::vector<ControlLayout> controls;  // in tab order
};

// How a modal dialog ended.
struct ModalResult {
  INT result = 0;
  bool end_called = false;  // false: the window went, a quit came, or it could not be made
};

// Runs a dialog of the dialog class, in the system font, modally as
// DialogBoxParam does (the top-level of `owner` disabled meanwhile, which
// may be 0; `procedure` gets WM_INITDIALOG with `param`).  Returns
// EndDialog's result; `made` is false when the dialog could not be made.
ModalResult RunLayoutDialog(const DialogLayout& layout, HWND owner, DLGPROC procedure,
                            LPARAM param, bool* made);

}  // namespace win16::dialog

#endif  // WIN16_DIALOG_DIALOG_LAYOUT_H_
