/*
 * Carries a program from start to exit around one application object, which is the current one
 * while it lives. Run prepares a first instance, then this instance and its main window, then
 * pumps messages. Status links the steps: a nonzero value skips what is left and goes to Error,
 * and after the loop it holds the exit code.
 */
#include <owl/applicat.h>
#include <owl/window.h>
#include <owl/dialog.h>

namespace {

PTApplication& TheApplication() {
  static PTApplication application = nullptr;
  return application;
}

}  // namespace

PTApplication GetApplicationObject() { return TheApplication(); }

TApplication::TApplication(LPCSTR name, HINSTANCE instance, HINSTANCE previous_instance,
                           LPSTR command_line, int show_command)
    : TModule(name, instance, command_line),
      hPrevInstance(previous_instance),
      nCmdShow(show_command) {
  TheApplication() = this;
}

TApplication::~TApplication() {
  // No longer the main window, its destruction ends no message loop.
  PTWindowsObject main_window = MainWindow;
  MainWindow = nullptr;
  delete main_window;
  if (TheApplication() == this) TheApplication() = nullptr;
}

void TApplication::InitApplication() {}

void TApplication::InitInstance() {
  InitMainWindow();
  // MakeWindow deletes a window it cannot create and returns null, so MainWindow keeps no dangling
  // pointer.
  MainWindow = MakeWindow(MainWindow);
  if (MainWindow != nullptr) {
    MainWindow->Show(nCmdShow);
  } else {
    Status = EM_INVALIDMAINWINDOW;
  }
}

void TApplication::InitMainWindow() { MainWindow = new TWindow(nullptr, Name); }

void TApplication::Run() {
  if (hPrevInstance == 0) InitApplication();
  if (Status == 0) InitInstance();
  if (Status == 0) {
    MessageLoop();
  } else {
    Error(Status);
  }
}

void TApplication::MessageLoop() {
  MSG message;
  while (GetMessage(&message, 0, 0, 0)) {
    if (!ProcessAppMsg(&message)) {
      TranslateMessage(&message);
      DispatchMessage(&message);
    }
  }
  Status = static_cast<INT>(message.wParam);  // PostQuitMessage(-3) gives -3
}

BOOL TApplication::ProcessAppMsg(LPMSG message) {
  HWND keyboard = KBHandlerWnd != nullptr ? KBHandlerWnd->HWindow : 0;
  return keyboard != 0 && IsDialogMessage(keyboard, message);
}

BOOL TApplication::CanClose() { return MainWindow != nullptr ? MainWindow->CanClose() : TRUE; }

int TApplication::ExecDialog(PTWindowsObject dialog) {
  // The dialog is owned here and deleted on each path; the cast also gives null for a null
  // argument.
  auto* modal = dynamic_cast<PTDialog>(dialog);
  if (modal == nullptr) {
    delete dialog;
    Error(EM_INVALIDWINDOW);
    return EM_INVALIDWINDOW;
  }
  int result = modal->Execute();
  // Status must be negative too, since a dialog may end with a negative answer of its own.
  if (result < 0 && modal->Status < 0) {
    result = modal->Status;
    Error(result);
  }
  delete modal;
  return result;
}
