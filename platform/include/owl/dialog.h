// ObjectWindows: TDialog, an object behind a dialog made from a template.
//
// The dialog's messages reach the object through a dialog procedure:
// what the response tables answer counts as handled, what reaches
// DefWndProc is left to DefDlgProc.  SetupWindow runs inside
// WM_INITDIALOG (the controls exist by then), so child objects bound to
// controls (TScrollBar) attach there.
#ifndef OWL_DIALOG_H_
#define OWL_DIALOG_H_

#include <owl/windobj.h>

class TDialog : public TWindowsObject {
 public:
  // `template_name`: a name or MAKEINTRESOURCE id of the module's
  // RT_DIALOG resources (the object keeps its own copy of a name).
  TDialog(PTWindowsObject parent, LPCSTR template_name, PTModule module = nullptr);

  // Modal: runs the dialog and returns EndDialog's result (IDOK from Ok,
  // IDCANCEL from Cancel), or, when the dialog cannot be made, the
  // negative Status (EM_INVALIDWINDOW, or what SetupWindow set).  The
  // object outlives its window; the caller deletes it.
  virtual int Execute();
  // Modeless: makes the dialog (shown when its template says
  // WS_VISIBLE); FALSE with Status set when it cannot.  The object goes
  // with its window.
  BOOL Create() override;

  // The class a template may name, registered (by Register) before the
  // dialog is made: as TWindowsObject's, with DefDlgProc as the procedure
  // and DLGWINDOWEXTRA window bytes.  A template that names no class
  // gets the dialog manager's own and ignores this one.
  LPCSTR GetClassName() override;
  void GetWindowClass(WNDCLASS& window_class) override;

  // IDOK / IDCANCEL: when CanClose, ends a modal dialog with that id or
  // destroys a modeless one (and the object).
  virtual void Ok(RTMessage message);
  virtual void Cancel(RTMessage message);
  // Ends (modal) or destroys (modeless) the dialog with `result`.
  virtual void CloseWindow(int result);
  void CloseWindow() override;
  void Destroy() override;

  // The answer is "not handled": DefDlgProc then answers the message.
  void DefWndProc(RTMessage message) override;

  BOOL IsModal = FALSE;
  LPCSTR GetTemplateName() const { return template_name_; }

  DECLARE_RESPONSE_TABLE(TDialog);

 protected:
  virtual void WMInitDialog(RTMessage message);
  virtual void WMCreateDialog(RTMessage message);
  virtual void WMCloseDialog(RTMessage message);
  // A modeless dialog becomes the application's KBHandlerWnd while active.
  virtual void WMActivateDialog(RTMessage message);
  // Hands WM_HSCROLL / WM_VSCROLL of a control with an object (a
  // TScrollBar) to that object; other scroll messages go on.
  virtual void WMScroll(RTMessage message);

 private:
  LPCSTR template_name_ = nullptr;  // an id, or name_.c_str()
  std::string name_;
};

typedef TDialog* PTDialog;

#endif  // OWL_DIALOG_H_
