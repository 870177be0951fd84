// The text dialog: the common font dialog with the saver's own template
// TEXTDIALOG and hook, editing the font, colour and wrapping of the text.
#ifndef PELORIN_SETUP_TEXT_DIALOG_H_
#define PELORIN_SETUP_TEXT_DIALOG_H_

#include <windows.h>

class TTextSettings;

// The hook's private messages.
constexpr UINT UM_REDRAWSAMPLE = WM_USER + 2;
constexpr UINT UM_CHECKSELECTION = WM_USER + 3;  // wParam: a combo box's id

class TTextDialog {
 public:
  TTextDialog(HWND owner, TTextSettings* settings);

  // Runs the dialog modally; nonzero when the user pressed OK, and then
  // only the settings have been assigned the new values.
  int Run();

 private:
  HWND Owner;
  TTextSettings* EditedSettings;
};

// The common dialog's hook for the text dialog (exported).
UINT CALLBACK CHOOSEFONTHOOKPROC(HWND dialog, UINT message, WPARAM w, LPARAM l);

#endif  // PELORIN_SETUP_TEXT_DIALOG_H_
