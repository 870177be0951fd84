// The setup dialog: the main window of the setup mode.  It edits the
// speed and the message directory itself and opens the text, background,
// browse and about dialogs on its copies of the settings.
#ifndef PELORIN_SETUP_SETUP_DIALOG_H_
#define PELORIN_SETUP_SETUP_DIALOG_H_

#include <owl/dialog.h>
#include <owl/scrollba.h>

#include "saver/settings/settings.h"

class TSetupDialog : public TDialog {
 public:
  // Copies the text and background groups of Settings, which must be
  // loaded.
  explicit TSetupDialog(PTWindowsObject parent);
  ~TSetupDialog() override;

  void GetWindowClass(WNDCLASS& windowClass) override;
  LPCSTR GetClassName() override;
  void SetupWindow() override;
  void Ok(RTMessage message) override;

  void WMInitDialog(RTMessage message) override;
  void WMSysColorChange(RTMessage message);
  void HandleApply(RTMessage message);
  void HandleBrowse(RTMessage message);
  void HandleText(RTMessage message);
  void HandleBackground(RTMessage message);
  void HandleAbout(RTMessage message);

  DECLARE_RESPONSE_TABLE(TSetupDialog);

  PTScrollBar SpeedBar;
  TTextSettings* TextCopy;
  TBackgroundSettings* BackgroundCopy;

 private:
  void ShowSettings();
  void GetDirectoryText(LPSTR buffer);
  BOOL CheckDirectory(LPCSTR text);
  // Stores the speed, `directory` and both copies into Settings and saves
  // them; FALSE (after telling the user) when the save failed, in which
  // case Settings is as it was before.
  BOOL StoreSettings(LPCSTR directory);
  // Checks and stores; after a failed check the directory is selected.
  BOOL Apply();
};

#endif  // PELORIN_SETUP_SETUP_DIALOG_H_
