// The about box: the program's name, version, rights and notice.
#ifndef PELORIN_SETUP_ABOUT_DIALOG_H_
#define PELORIN_SETUP_ABOUT_DIALOG_H_

#include <owl/dialog.h>

class TAboutDialog : public TDialog {
 public:
  explicit TAboutDialog(PTWindowsObject parent);
  ~TAboutDialog() override;

  void SetupWindow() override;
};

#endif  // PELORIN_SETUP_ABOUT_DIALOG_H_
