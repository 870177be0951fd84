// The text dialog: font, colour and wrapping of the messages.
#ifndef PELORIN_SETUP_TEXT_DIALOG_H_
#define PELORIN_SETUP_TEXT_DIALOG_H_

#include <windows.h>

#include "saver/settings/settings.h"

class TTextDialog {
 public:
  // Edits `settings` (not owned) over `owner`.
  TTextDialog(HWND owner, TTextSettings* settings);

  // Runs the dialog; nonzero when the user confirmed it (the settings
  // then hold the choice), 0 when cancelled or failed (unchanged).
  int Run();

 private:
  HWND Owner;
  TTextSettings* EditedSettings;
};

#endif  // PELORIN_SETUP_TEXT_DIALOG_H_
