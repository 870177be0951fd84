/*
 * Runs a modal dialog box for a CommonDialog object and routes its window messages to that object
 * and to the caller's hook. Run checks the template source and leaves the object in Pending; the
 * first message that reaches Procedure moves it into the Bound map under its window. Later
 * messages find it there until WM_NCDESTROY or the end of Run unbinds it. The pending pointer, the
 * map and the extended error are shared by all dialogs, so BeginCall has to clear the error before
 * a new call starts.
 */
#include "commdlg/common_dialog.h"

#include <map>

#include "resources/registry.h"

namespace win16::commdlg {
namespace {

DWORD& ExtendedError() {
  static DWORD code = 0;
  return code;
}

// The dialog being made, until its window's first message ties them.
CommonDialog*& Pending() {
  static CommonDialog* pending = nullptr;
  return pending;
}

std::map<HWND, CommonDialog*>& Bound() {
  static auto* bound = new std::map<HWND, CommonDialog*>;
  return *bound;
}

// Looks the window up and, when it is unknown, ties the pending dialog to it. Pending is cleared
// at once so that a second window cannot claim the same object.
CommonDialog* DialogOf(HWND window) {
  auto found = Bound().find(window);
  if (found != Bound().end()) return found->second;
  CommonDialog* pending = Pending();
  if (pending == nullptr) return nullptr;
  Pending() = nullptr;
  Bound()[window] = pending;
  return pending;
}

}  // namespace

void SetExtendedError(DWORD code) { ExtendedError() = code; }

bool BeginCall(const void* structure, DWORD size, size_t expected) {
  // Cleared before the checks, so a call that goes well or is cancelled leaves 0 behind.
  SetExtendedError(0);
  if (structure == nullptr) {
    SetExtendedError(CDERR_INITIALIZATION);
    return false;
  }
  if (size != expected) {
    SetExtendedError(CDERR_STRUCTSIZE);
    return false;
  }
  return true;
}

HINSTANCE LayerInstance() {
  static HINSTANCE instance = resources::CreateLayerModule(StandardTemplates());
  return instance;
}

CommonDialog::~CommonDialog() {
  // A window dropped without messages must not leave this behind.
  if (Pending() == this) Pending() = nullptr;
  // Searches by object, not by window, and continues from the iterator erase returns, since the
  // erased one is no longer valid.
  for (auto it = Bound().begin(); it != Bound().end();) {
    it = it->second == this ? Bound().erase(it) : std::next(it);
  }
}

bool CommonDialog::Gone() const { return window_ == 0 || !IsWindow(window_); }

UINT CommonDialog::CallHook(UINT message, WPARAM wparam, LPARAM lparam) {
  if (hook_ == nullptr || Gone()) return 0;
  return hook_(window_, message, wparam, lparam);
}

void CommonDialog::End(int result) {
  if (!Gone()) EndDialog(window_, static_cast<INT>(result));
}

void CommonDialog::Unbind() {
  // window_ is the key in the map, so the entry has to go before window_ is zeroed.
  Bound().erase(window_);
  window_ = 0;
}

int CommonDialog::Run(const DialogSource& source, HWND owner, const void* structure) {
  hook_ = nullptr;
  if (source.flags & source.enable_hook) {
    if (source.hook == nullptr) {
      SetExtendedError(CDERR_NOHOOK);
      return kFailed;
    }
    hook_ = source.hook;
  }
  structure_ = structure;
  initialised_ = false;
  if (owner != 0 && !IsWindow(owner)) owner = 0;

  INT result = -1;
  Pending() = this;
  if (source.flags & source.enable_template_handle) {
    // The lock only tests that the handle can be used; it is released again before the block is
    // handed on.
    HGLOBAL block = static_cast<HGLOBAL>(source.instance);
    if (block == 0) {
      SetExtendedError(CDERR_NOTEMPLATE);
    } else if (GlobalLock(block) == nullptr) {
      SetExtendedError(CDERR_LOCKRESFAILURE);
    } else {
      GlobalUnlock(block);
      result = DialogBoxIndirectParam(LayerInstance(), block, owner, Procedure, 0);
      // A result of -1 can also come from a dialog that went during WM_INITDIALOG; initialised_
      // tells that case from one that was never made.
      if (result == -1 && !initialised_) SetExtendedError(CDERR_DIALOGFAILURE);
    }
  } else if (source.flags & source.enable_template) {
    if (source.template_name == nullptr) {
      SetExtendedError(CDERR_NOTEMPLATE);
    } else if (resources::FindModule(source.instance) == nullptr) {
      SetExtendedError(CDERR_NOHINSTANCE);
    } else if (FindResource(source.instance, source.template_name, RT_DIALOG) == 0) {
      SetExtendedError(CDERR_FINDRESFAILURE);
    } else {
      result = DialogBoxParam(source.instance, source.template_name, owner, Procedure, 0);
      if (result == -1 && !initialised_) SetExtendedError(CDERR_DIALOGFAILURE);
    }
  } else {
    result = DialogBoxParam(LayerInstance(), source.standard_template, owner, Procedure, 0);
    if (result == -1 && !initialised_) SetExtendedError(CDERR_DIALOGFAILURE);
  }
  if (Pending() == this) Pending() = nullptr;
  if (window_ != 0) Unbind();
  if (!initialised_) return kFailed;
  return result == -1 ? 0 : result;  // -1 here: the window went during WM_INITDIALOG
}

BOOL CALLBACK CommonDialog::Procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  CommonDialog* self = DialogOf(dialog);
  if (self == nullptr) return FALSE;
  self->window_ = dialog;
  if (message == WM_INITDIALOG) {
    // The hook sees the dialog filled, as on Windows; its answer is the
    // focus rule.
    self->initialised_ = true;
    // The dialog is created with a parameter of 0, so the caller's structure is put in lparam here
    // for OnMessage and the hook.
    LPARAM structure = reinterpret_cast<LPARAM>(self->structure_);
    BOOL own = self->OnMessage(message, wparam, structure);
    if (self->hook_ == nullptr || self->Gone()) return own;
    return self->hook_(dialog, message, wparam, structure) != 0;
  }
  if (self->hook_ != nullptr) {
    UINT answer = self->hook_(dialog, message, wparam, lparam);
    // A hook that destroyed the dialog has had the last word.
    if (DialogOf(dialog) != self) return static_cast<BOOL>(answer);
    // A non-zero answer keeps the message from OnMessage, except for WM_NCDESTROY, which must go
    // on to the unbinding below.
    if (answer != 0 && message != WM_NCDESTROY) return static_cast<BOOL>(answer);
  }
  BOOL result = self->OnMessage(message, wparam, lparam);
  if (message == WM_NCDESTROY && Bound().count(dialog) != 0) self->Unbind();
  return result;
}

}  // namespace win16::commdlg

DWORD CommDlgExtendedError(void) { return win16::commdlg::ExtendedError(); }
