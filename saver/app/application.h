// The saver's application object and its two run modes.
#ifndef PELORIN_APP_APPLICATION_H_
#define PELORIN_APP_APPLICATION_H_

#include <owl/applicat.h>
#include <windows.h>

// InitInstance prepares the globals first, then InitMainWindow reads the command line and calls
// one Create method, whose window becomes the main window.
class TSaverWindow;
class TSetupDialog;

class TSaverApplication : public TApplication {
 public:
  TSaverApplication(LPSTR name, HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine,
                    int cmdShow);
  ~TSaverApplication() override;

  void Error(int code) override;
  void InitInstance() override;
  void InitMainWindow() override;

  virtual void CreateSaverWindow();
  virtual void CreateSetupDialog();

  // Both start null; InitMainWindow fills at most one, which stays null if allocation fails.
  TSetupDialog* SetupDialog;
  TSaverWindow* SaverWindow;
};

#endif  // PELORIN_APP_APPLICATION_H_
