// The application object: start-up reads the Windows directory and the
// settings, the command line picks the saver window or the setup dialog,
// and a fatal error is reported from the string table before the exit.
#include "saver/app/application.h"

#include <cstdlib>
#include <new>

#include "saver/app/globals.h"
#include "saver/app/text.h"
#include "saver/app/window_helpers.h"
#include "saver/display/saver_window.h"
#include "saver/resources/ids.h"
#include "saver/settings/settings.h"
#include "saver/setup/setup_dialog.h"

TSaverApplication::TSaverApplication(LPSTR name, HINSTANCE instance, HINSTANCE prevInstance,
                                     LPSTR cmdLine, int cmdShow)
    : TApplication(name, instance, prevInstance, cmdLine, cmdShow),
      SetupDialog(nullptr),
      SaverWindow(nullptr) {
  Settings = nullptr;
  WindowsDirectory = nullptr;
}

TSaverApplication::~TSaverApplication() {
  delete[] WindowsDirectory;
  WindowsDirectory = nullptr;
  delete Settings;
  Settings = nullptr;
}

void TSaverApplication::InitInstance() {
  AppInstance = hInstance;
  // Out of memory here ends the program through Error, with its status.
  WindowsDirectory = new (std::nothrow) char[kPathBufferSize];
  if (WindowsDirectory == nullptr) {
    Status = EM_OUTOFMEMORY;
    return;
  }
  WindowsDirectory[0] = '\0';
  // A Windows directory too long for the buffer leaves it empty rather
  // than cut to some other directory.
  if (GetWindowsDirectory(WindowsDirectory, kPathBufferSize) >= kPathBufferSize) {
    WindowsDirectory[0] = '\0';
  }
  Settings = new (std::nothrow) TSettings;
  if (Settings == nullptr || !Settings->IsComplete()) {
    delete Settings;
    Settings = nullptr;
    Status = EM_OUTOFMEMORY;
    return;
  }
  Settings->Load();
  TApplication::InitInstance();
}

void TSaverApplication::InitMainWindow() {
  char c = UpperAscii(lpCmdLine[0]);
  if (c == '-' || c == '/') c = UpperAscii(lpCmdLine[1]);
  if (c == 'C') {
    CreateSetupDialog();
    if (SetupDialog != nullptr) MainWindow = SetupDialog;
  } else {
    CreateSaverWindow();
    if (SaverWindow != nullptr) MainWindow = SaverWindow;
  }
}

void TSaverApplication::CreateSaverWindow() {
  SaverWindow = new (std::nothrow) TSaverWindow(nullptr, nullptr);
}

void TSaverApplication::CreateSetupDialog() {
  SetupDialog = new (std::nothrow) TSetupDialog(nullptr);
}

void TSaverApplication::Error(int code) {
  ResourceMessageBox(GetActiveWindow(), kBoxCaption, MB_ICONSTOP, IDS_FATAL_ERROR, code);
  std::exit(code);
}
