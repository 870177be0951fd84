// TWindowsObject: the link between window handles and their objects, the
// framework's window procedure and the response-table dispatch.
#include <owl/applicat.h>
#include <owl/windobj.h>

#include <algorithm>
#include <unordered_map>

#include "resources/registry.h"

namespace {

// The map is allocated once and not freed, so it can still be used by objects destroyed late,
// during static destruction.
std::unordered_map<HWND, PTWindowsObject>& Objects() {
  static auto* objects = new std::unordered_map<HWND, PTWindowsObject>;
  return *objects;
}

// The object whose Create is running and whose window has had no message
// yet.
PTWindowsObject& Pending() {
  static PTWindowsObject pending = nullptr;
  return pending;
}

}  // namespace

TMessage MakeTMessage(HWND receiver, UINT message, WPARAM wparam, LPARAM lparam) {
  TMessage m;
  m.Receiver = receiver;
  m.Message = message;
  m.WParam = wparam;
  m.LParam = lparam;
  m.WP.Lo = LOBYTE(wparam);
  m.WP.Hi = HIBYTE(wparam);
  m.LP.Lo = LOWORD(lparam);
  m.LP.Hi = HIWORD(lparam);
  m.Result = 0;
  return m;
}

// Searches the most derived table first and then its bases, so a derived entry hides a base entry
// for the same key. Within one table a command entry beats a plain WM_COMMAND entry, but a
// WM_COMMAND entry in a derived table still beats a command entry in a base.
const TResponseEntry* TResponseTable::Find(UINT message, WPARAM wparam) const {
  for (const TResponseTable* table = this; table != nullptr; table = table->Base) {
    if (message == WM_COMMAND) {
      for (const TResponseEntry* e = table->Entries; e->Kind != TResponseKind::kEnd; ++e) {
        if (e->Kind == TResponseKind::kCommand && e->Key == wparam) return e;
      }
    }
    for (const TResponseEntry* e = table->Entries; e->Kind != TResponseKind::kEnd; ++e) {
      if (e->Kind == TResponseKind::kMessage && e->Key == message) return e;
    }
  }
  return nullptr;
}

LRESULT CALLBACK StdWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  PTWindowsObject object = TWindowsObject::FromHandle(window);
  if (object == nullptr) {
    PTWindowsObject& pending = Pending();
    // Either no Create is waiting for a window or the waiting object already has one, so this
    // window belongs to no object.
    if (pending == nullptr || pending->HWindow != 0) {
      return DefWindowProc(window, message, wparam, lparam);
    }
    object = pending;
    // Cleared before dispatching, because handling this message may create further windows, which
    // must not be tied to the same object.
    pending = nullptr;  // one window per Create
    object->Attach(window);
  }
  TMessage m = MakeTMessage(window, message, wparam, lparam);
  object->DispatchAMessage(m);
  if (message == WM_NCDESTROY) {
    // The window is gone; so is its object, unless it is being deleted
    // already or its Create is still running (which reports the failure).
    object->Detach();
    if (!object->destroying_ && !object->creating_) delete object;
  }
  // The object may be deleted by now, so the answer is read from the local message and not from
  // the object.
  return m.Result;
}

// Scopes nest: a parent's creation may create its children, each with its own scope. The former
// pending object is saved here and restored by the destructor.
TWindowsObject::TCreationScope::TCreationScope(PTWindowsObject creating)
    : previous_(Pending()), creating_(creating) {
  Pending() = creating;
  // Keeps WM_NCDESTROY from deleting the object when its creation fails, since the running Create
  // still uses it to set Status.
  creating->creating_ = true;
}

TWindowsObject::TCreationScope::~TCreationScope() {
  Pending() = previous_;
  creating_->creating_ = false;
}

TWindowsObject::TWindowsObject(PTWindowsObject parent, PTModule module) : Parent(parent) {
  // An explicit module wins, then the parent's, then the application object. If there is none of
  // these, module_ stays null and Instance falls back to the program's instance.
  module_ = module != nullptr   ? module
            : parent != nullptr ? parent->GetModule()
                                : static_cast<PTModule>(GetApplicationObject());
  if (parent != nullptr) {
    // The parent owns the child from here on: its destructor deletes whatever is still in the
    // list.
    parent->children_.push_back(this);
    auto_create_ = true;
  }
}

TWindowsObject::~TWindowsObject() {
  // Set first, because DestroyWindow below sends WM_NCDESTROY to this object and StdWndProc would
  // otherwise delete it a second time.
  destroying_ = true;
  while (!children_.empty()) delete children_.back();  // each leaves the list itself
  if (HWindow != 0) DestroyWindow(HWindow);
  Detach();
  if (Parent != nullptr) {
    auto& siblings = Parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  PTApplication application = GetApplicationObject();
  // The application holds plain pointers, so they are cleared here before they can dangle.
  if (application != nullptr && application->MainWindow == this) application->MainWindow = nullptr;
  if (application != nullptr && application->KBHandlerWnd == this) application->KBHandlerWnd = nullptr;
}

PTApplication TWindowsObject::GetApplication() const { return GetApplicationObject(); }

PTWindowsObject TWindowsObject::FromHandle(HWND window) {
  auto it = Objects().find(window);
  return it == Objects().end() ? nullptr : it->second;
}

void TWindowsObject::Attach(HWND window) {
  HWindow = window;
  Objects()[window] = this;
}

void TWindowsObject::Detach() {
  if (HWindow == 0) return;
  auto it = Objects().find(HWindow);
  // The entry is erased only if it is this object's own; a window that never reached StdWndProc
  // has a handle here but no entry in the map.
  if (it != Objects().end() && it->second == this) Objects().erase(it);
  HWindow = 0;
}

bool TWindowsObject::IsMainWindow() const {
  PTApplication application = GetApplicationObject();
  return application != nullptr && application->MainWindow == this;
}

HINSTANCE TWindowsObject::Instance() const {
  return module_ != nullptr ? module_->hInstance : win16::resources::ProgramInstance();
}

LPCSTR TWindowsObject::GetClassName() { return "OWLWindow"; }

void TWindowsObject::GetWindowClass(WNDCLASS& window_class) {
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = StdWndProc;
  window_class.cbClsExtra = 0;
  window_class.cbWndExtra = 0;
  window_class.hInstance = Instance();
  window_class.hIcon = LoadIcon(0, IDI_APPLICATION);
  window_class.hCursor = LoadCursor(0, IDC_ARROW);
  // A system colour index plus one stands for that colour's brush, so that index zero differs from
  // a null brush.
  window_class.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszMenuName = nullptr;
  window_class.lpszClassName = GetClassName();
}

BOOL TWindowsObject::Register() {
  WNDCLASS existing;
  // A class already known under this name is used as it is, even with another window procedure;
  // GetWindowClass is then not consulted.
  if (GetClassInfo(Instance(), GetClassName(), &existing)) return TRUE;
  WNDCLASS window_class{};
  GetWindowClass(window_class);
  return RegisterClass(&window_class) != 0 ? TRUE : FALSE;
}

void TWindowsObject::SetupWindow() {
  // By index: a child's creation may add objects to its own list, never
  // to this one, but an index stays valid whatever happens.
  for (size_t i = 0; i < children_.size(); ++i) {
    PTWindowsObject child = children_[i];
    // Children that opted out of automatic creation, or that have a window already, are skipped.
    // The first failure stops the loop and leaves Status set, which makes WMCreate refuse the
    // parent's window too.
    if (child->auto_create_ && child->HWindow == 0 && !child->Create()) {
      Status = EM_INVALIDCHILD;
      return;
    }
  }
}

void TWindowsObject::Show(int show_command) {
  if (HWindow != 0) ShowWindow(HWindow, static_cast<INT>(show_command));
}

void TWindowsObject::SetCaption(LPCSTR title) {
  if (title == nullptr) {
    title_.clear();
    Title = nullptr;
  } else {
    title_ = title;
    // Title points into title_, so a pointer taken from it lasts only until the next SetCaption.
    Title = title_.data();
  }
  if (HWindow != 0) SetWindowText(HWindow, title != nullptr ? title : "");
}

BOOL TWindowsObject::CanClose() {
  // The first child that refuses ends the search, and later children are not asked.
  for (PTWindowsObject child : children_) {
    if (!child->CanClose()) return FALSE;
  }
  return TRUE;
}

void TWindowsObject::CloseWindow() {
  // For the main window the application decides; its own CanClose asks the main window in turn, so
  // an override there can add a condition for the whole program.
  BOOL may_close = IsMainWindow() ? GetApplicationObject()->CanClose() : CanClose();
  if (may_close) ShutDownWindow();
}

// The object may be deleted on return, either here or through WM_NCDESTROY, so callers must not
// touch it afterwards.
void TWindowsObject::ShutDownWindow() {
  if (HWindow != 0) {
    Destroy();  // the object goes with WM_NCDESTROY
  } else {
    delete this;
  }
}

void TWindowsObject::Destroy() {
  if (HWindow != 0) DestroyWindow(HWindow);
}

void TWindowsObject::DefWndProc(RTMessage message) {
  // DefaultProc is the procedure a control had before its object took over; it must be reached
  // through CallWindowProc.
  message.Result = DefaultProc != nullptr
                       ? CallWindowProc(DefaultProc, message.Receiver, message.Message,
                                        message.WParam, message.LParam)
                       : DefWindowProc(message.Receiver, message.Message, message.WParam,
                                       message.LParam);
}

void TWindowsObject::DispatchAMessage(RTMessage message) {
  const TResponseEntry* entry = GetResponseTable().Find(message.Message, message.WParam);
  if (entry != nullptr) {
    entry->Handler(*this, message);
  } else {
    DefWndProc(message);
  }
}

void TWindowsObject::WMCreate(RTMessage message) {
  SetupWindow();
  if (Status != 0) {
    // Windows then destroys the new window and CreateWindowEx returns null; the object survives
    // because creating_ is still set.
    message.Result = -1;  // the creation fails
    return;
  }
  DefWndProc(message);
}

void TWindowsObject::WMClose(RTMessage) { CloseWindow(); }

// Status travels as the exit code: PostQuitMessage puts it in the wParam of WM_QUIT, and
// MessageLoop stores it back.
void TWindowsObject::WMDestroy(RTMessage message) {
  // A main window that failed while being made ends nothing: Run reports it.
  if (IsMainWindow() && !creating_) PostQuitMessage(static_cast<INT>(GetApplicationObject()->Status));
  DefWndProc(message);
}

void TWindowsObject::WMNCDestroy(RTMessage message) { DefWndProc(message); }

void TWindowsObject::WMQueryEndSession(RTMessage message) {
  // A zero answer refuses the end of the session, so the same question is asked as for closing the
  // window.
  message.Result = IsMainWindow() ? GetApplicationObject()->CanClose() : CanClose();
}

const TResponseTable& TWindowsObject::StaticResponseTable() {
  using Self = TWindowsObject;
  // The tables carry no length: Find stops at the kEnd entry, which must stay last.
  static const TResponseEntry entries[] = {
      {TResponseKind::kMessage, WM_CREATE, &owl_detail::CallHandler<Self, &Self::WMCreate>},
      {TResponseKind::kMessage, WM_CLOSE, &owl_detail::CallHandler<Self, &Self::WMClose>},
      {TResponseKind::kMessage, WM_DESTROY, &owl_detail::CallHandler<Self, &Self::WMDestroy>},
      {TResponseKind::kMessage, WM_NCDESTROY, &owl_detail::CallHandler<Self, &Self::WMNCDestroy>},
      {TResponseKind::kMessage, WM_QUERYENDSESSION,
       &owl_detail::CallHandler<Self, &Self::WMQueryEndSession>},
      {TResponseKind::kEnd, 0, nullptr},
  };
  // The null base ends the chain that Find walks.
  static const TResponseTable table = {nullptr, entries};
  return table;
}

const TResponseTable& TWindowsObject::GetResponseTable() const { return StaticResponseTable(); }
