// TDialog: dialog windows whose messages go through response tables.
#include <owl/dialog.h>
#include <owl/applicat.h>
#include <owl/module.h>
#include <owl/scrollba.h>

namespace {

// Set by TDialog::DefWndProc: the message now being routed reached no
// handler, so DefDlgProc is to answer it.
bool& Unhandled() {
  static bool unhandled = false;
  return unhandled;
}

// Messages whose answer is the dialog procedure's result itself.
bool AnswersWithResult(UINT message) {
  return message == WM_CTLCOLOR || message == WM_INITDIALOG || message == WM_COMPAREITEM ||
         message == WM_VKEYTOITEM || message == WM_CHARTOITEM || message == WM_QUERYDRAGICON;
}

// The dialog procedure of every TDialog: StdWndProc ties the window to
// the object being created on its first message and routes the rest.
BOOL CALLBACK OwlDialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  bool outer = Unhandled();
  Unhandled() = false;
  LRESULT result = StdWndProc(window, message, wparam, lparam);
  bool unhandled = Unhandled();
  Unhandled() = outer;
  if (unhandled) return message == WM_INITDIALOG ? TRUE : FALSE;
  if (AnswersWithResult(message)) return static_cast<BOOL>(result);
  return TRUE;
}

}  // namespace

TDialog::TDialog(PTWindowsObject parent, LPCSTR template_name, PTModule module)
    : TWindowsObject(parent, module) {
  if (template_name != nullptr && !IS_INTRESOURCE(template_name)) {
    name_ = template_name;
    template_name_ = name_.c_str();
  } else {
    template_name_ = template_name;
  }
  // A dialog is made when asked (Execute or Create), never by its parent.
  DisableAutoCreate();
}

LPCSTR TDialog::GetClassName() { return "OWLDialog"; }

void TDialog::GetWindowClass(WNDCLASS& window_class) {
  TWindowsObject::GetWindowClass(window_class);
  window_class.lpfnWndProc = DefDlgProc;
  window_class.cbWndExtra = DLGWINDOWEXTRA;
}

int TDialog::Execute() {
  if (HWindow != 0) return EM_INVALIDWINDOW;
  IsModal = TRUE;
  Status = 0;
  if (!Register()) {
    IsModal = FALSE;
    Status = EM_INVALIDWINDOW;
    return Status;
  }
  INT result;
  {
    TCreationScope scope(this);
    result = DialogBoxParam(Instance(), template_name_, Parent != nullptr ? Parent->HWindow : 0,
                            OwlDialogProc, 0);
  }
  IsModal = FALSE;
  if (Status != 0) return Status;
  if (result == -1) {
    Status = EM_INVALIDWINDOW;
    return Status;
  }
  return result;
}

BOOL TDialog::Create() {
  if (HWindow != 0) return TRUE;
  IsModal = FALSE;
  if (!Register()) {
    Status = EM_INVALIDWINDOW;
    return FALSE;
  }
  HWND made;
  {
    TCreationScope scope(this);
    made = CreateDialogParam(Instance(), template_name_, Parent != nullptr ? Parent->HWindow : 0,
                             OwlDialogProc, 0);
  }
  if (made == 0) {
    if (Status == 0) Status = EM_INVALIDWINDOW;
    return FALSE;
  }
  return TRUE;
}

void TDialog::CloseWindow(int result) {
  if (!CanClose()) return;
  if (IsModal) {
    if (HWindow != 0) EndDialog(HWindow, static_cast<INT>(result));
  } else {
    ShutDownWindow();
  }
}

void TDialog::CloseWindow() { CloseWindow(IDCANCEL); }

void TDialog::Destroy() {
  if (IsModal && HWindow != 0) {
    EndDialog(HWindow, IDCANCEL);
  } else {
    TWindowsObject::Destroy();
  }
}

void TDialog::Ok(RTMessage) { CloseWindow(IDOK); }
void TDialog::Cancel(RTMessage) { CloseWindow(IDCANCEL); }

void TDialog::DefWndProc(RTMessage message) {
  if (DefaultProc != nullptr) {
    TWindowsObject::DefWndProc(message);
    return;
  }
  Unhandled() = true;
  message.Result = 0;
}

void TDialog::WMInitDialog(RTMessage message) {
  SetupWindow();
  if (Status != 0) {
    // A child could not be bound: the dialog fails as a whole.
    if (IsModal) {
      EndDialog(HWindow, static_cast<INT>(Status));
    } else {
      DestroyWindow(HWindow);
    }
    message.Result = FALSE;
    return;
  }
  message.Result = TRUE;
}

// WM_CREATE comes before the controls exist: nothing to set up yet.
void TDialog::WMCreateDialog(RTMessage message) { DefWndProc(message); }

// Left to DefDlgProc, which turns it into IDCANCEL (Cancel).
void TDialog::WMCloseDialog(RTMessage message) { DefWndProc(message); }

// A modeless dialog serves the application's keyboard while it is active.
void TDialog::WMActivateDialog(RTMessage message) {
  PTApplication application = GetApplication();
  if (!IsModal && application != nullptr) {
    if (message.WParam != WA_INACTIVE) {
      application->KBHandlerWnd = this;
    } else if (application->KBHandlerWnd == this) {
      application->KBHandlerWnd = nullptr;
    }
  }
  DefWndProc(message);
}

void TDialog::WMScroll(RTMessage message) {
  HWND control = static_cast<HWND>(message.LP.Hi);
  auto* bar = dynamic_cast<PTScrollBar>(control != 0 ? TWindowsObject::FromHandle(control)
                                                      : nullptr);
  if (bar != nullptr) {
    bar->HandleScroll(message);
    return;
  }
  DefWndProc(message);
}

DEFINE_RESPONSE_TABLE(TDialog, TWindowsObject)
  EV_MESSAGE(WM_INITDIALOG, WMInitDialog)
  EV_MESSAGE(WM_CREATE, WMCreateDialog)
  EV_MESSAGE(WM_CLOSE, WMCloseDialog)
  EV_MESSAGE(WM_ACTIVATE, WMActivateDialog)
  EV_MESSAGE(WM_HSCROLL, WMScroll)
  EV_MESSAGE(WM_VSCROLL, WMScroll)
  EV_COMMAND(IDOK, Ok)
  EV_COMMAND(IDCANCEL, Cancel)
END_RESPONSE_TABLE
