// The background dialog: picture, its source and placement, and how the
// screen is cleared, edited on a copy of the background settings.
#ifndef PELORIN_SETUP_BACKGROUND_DIALOG_H_
#define PELORIN_SETUP_BACKGROUND_DIALOG_H_

#include <owl/dialog.h>

#include "saver/settings/settings.h"

class TBackgroundDialog : public TDialog {
 public:
  // Edits `settings` (not owned): every choice at once, the picture
  // directory on OK.
  TBackgroundDialog(PTWindowsObject parent, TBackgroundSettings* settings);
  ~TBackgroundDialog() override;

  void SetupWindow() override;
  void Ok(RTMessage message) override;

  void HandleDisplayPicture(RTMessage message);
  void HandleUseWallpaper(RTMessage message);
  void HandleBrowse(RTMessage message);
  void HandleCentre(RTMessage message);
  void HandleStretch(RTMessage message);
  void HandleTile(RTMessage message);
  void HandleClearScreen(RTMessage message);
  void HandleColor(RTMessage message);
  void HandleRandom(RTMessage message);

  DECLARE_RESPONSE_TABLE(TBackgroundDialog);

 private:
  void ShowSettings();
  void UpdateControls();
  void GetDirectoryText(LPSTR buffer);
  BOOL CheckDirectory(LPCSTR text);
  // The display option `option` when radio button `id` is checked.
  void TakeDisplayOption(INT id, INT option);
  INT IsChecked(INT id);

  TBackgroundSettings* EditedSettings;
};

#endif  // PELORIN_SETUP_BACKGROUND_DIALOG_H_
