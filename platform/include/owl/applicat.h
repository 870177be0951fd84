// ObjectWindows: TApplication, the program's application object.
#ifndef OWL_APPLICAT_H_
#define OWL_APPLICAT_H_

#include <owl/module.h>

class TApplication : public TModule {
 public:
  // The arguments of WinMain and the application's name.  The newest
  // application object is the one GetApplicationObject returns.
  TApplication(LPCSTR name, HINSTANCE instance, HINSTANCE previous_instance, LPSTR command_line,
               int show_command);
  // Deletes the main window object if it is still there.
  ~TApplication() override;

  HINSTANCE hPrevInstance;
  int nCmdShow;
  PTWindowsObject MainWindow = nullptr;
  // A modeless dialog whose keyboard interface ProcessAppMsg serves; null
  // for none.
  PTWindowsObject KBHandlerWnd = nullptr;

  // The first-instance step when there is no previous instance; Run
  // calls it first.  Does nothing by default.
  virtual void InitApplication();
  // InitMainWindow, then MainWindow = MakeWindow(MainWindow), shown with
  // nCmdShow; without a main window Status becomes EM_INVALIDMAINWINDOW.
  virtual void InitInstance();
  // Makes the main window object; by default a TWindow titled Name.
  virtual void InitMainWindow();
  // The first-instance step, InitInstance, then MessageLoop while Status
  // is 0; otherwise Error(Status).  WinMain returns Status afterwards.
  virtual void Run();
  // GetMessage, ProcessAppMsg, TranslateMessage, DispatchMessage until
  // WM_QUIT, whose code becomes Status.
  virtual void MessageLoop();
  // Messages the application handles itself before they are translated
  // and dispatched; TRUE when it did.  By default the dialog keyboard of
  // KBHandlerWnd (IsDialogMessage).
  virtual BOOL ProcessAppMsg(LPMSG message);
  // TRUE when the main window may close (its CanClose), or when there is
  // none.
  virtual BOOL CanClose();
  // Runs `dialog` (a TDialog) modally and deletes it; returns its result,
  // or, when it could not be made, its negative Status after passing it
  // to Error.  A null or non-dialog object gives EM_INVALIDWINDOW.
  virtual int ExecDialog(PTWindowsObject dialog);
};

// The application object of the program, or null.
PTApplication GetApplicationObject();

#endif  // OWL_APPLICAT_H_
