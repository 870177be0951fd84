// The saver's entry point.
#include <ctl3d.h>
#include <windows.h>

#include "saver/app/application.h"
#include "saver/settings/settings.h"

namespace {

// Brings forward a setup window that is already open and exits with 0; otherwise runs the
// application between Ctl3d registration and unregistration.
char kSetupClass[] = "PelorinSetup";
char kSetupTitle[] = "Pelorin Setup";

}  // namespace

int PASCAL WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int cmdShow) {
  HWND setup = FindWindow(kSetupClass, kSetupTitle);
  if (setup != 0) {
    ShowWindow(setup, SW_SHOW);
    SetActiveWindow(setup);
    return 0;
  }
  Ctl3dRegister(instance);
  Ctl3dAutoSubclass(instance);
  int status;
  {
    TSaverApplication application(const_cast<LPSTR>(kSettingsSection), instance, prevInstance,
                                  cmdLine, cmdShow);
    application.Run();
    Ctl3dUnregister(instance);
    // Copied out because the application is destroyed at the closing brace, where its destructor
    // frees the settings.
    status = application.Status;
  }
  return status;
}
