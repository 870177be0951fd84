// Windows: creation and destruction, the window tree, window data,
// titles and properties.
#include <algorithm>
#include <cstring>

#include "host/handles.h"
#include "user/input.h"
#include "user/frame.h"
#include "user/painting.h"
#include "user/queue.h"
#include "user/state.h"
#include "user/timers.h"
#include "user/top_level.h"
#include "user/window.h"

namespace win16::user {
namespace {

// Where CW_USEDEFAULT top-levels go: each one a caption lower, as
// Windows staggers them.
POINT NextDefaultPosition() {
  // The counter is shared by the whole program and wraps at span, which keeps the steps within
  // about a quarter of the screen's height. With a 640 by 480 screen and a caption of 20, span is
  // 6: the places run from (80, 60) to (180, 160), and the seventh window is back at (80, 60).
  static int count = 0;
  IntRect screen = Display().ScreenRect();
  int step = GetSystemMetrics(SM_CYCAPTION);
  // Both max calls guard a division: the inner one against a caption height of 0, the outer one
  // against a span of 0 in the remainder below.
  int span = std::max(1, screen.Height() / 4 / std::max(1, step));
  int n = count++ % span;
  return {static_cast<INT>(screen.Width() / 8 + n * step),
          static_cast<INT>(screen.Height() / 8 + n * step)};
}

void RemoveFromSiblings(Window& window) {
  if (std::vector<HWND>* list = SiblingList(window)) {
    list->erase(std::remove(list->begin(), list->end(), window.handle), list->end());
  }
}

// Takes the record out of the table; the WindowPtrs that callers hold
// keep it alive until they return.
void FreeWindow(const WindowPtr& window) {
  // Everything that refers to the window by handle is cleared while the handle still names it; the
  // handle is given back last, when the table no longer holds it.
  State& s = S();
  HWND handle = window->handle;
  KillTimersOf(handle);
  RemoveQueuedMessagesOf(handle);
  RemoveFromSiblings(*window);
  for (auto& [other_handle, other] : s.windows) {
    // Windows that still name this one as owner become unowned, so that no record keeps a handle
    // that may later stand for something else.
    if (other->owner == handle) other->owner = 0;
  }
  ForgetActivationOf(handle);
  DestroyOwnDc(*window);
  window->top_level.reset();
  window->props.clear();
  if (window->window_class != nullptr) --window->window_class->windows;
  s.windows.erase(handle);
  host::HandleSpace::Release(handle);
}

// Marks the window as going and sends it WM_DESTROY once, then does
// `step` to each of its children as they are now.
void DestroyThenChildren(const WindowPtr& window, void (*step)(const WindowPtr&)) {
  window->life = Life::kDestroying;
  if (!window->destroy_sent) {
    // The flag is set before the message goes out, so if the handler leads back here for the same
    // window, WM_DESTROY is not sent a second time.
    window->destroy_sent = true;
    SendMessage(window->handle, WM_DESTROY, 0, 0);
  }
  // The handler may have added or destroyed children, so the list is copied only now. Each step
  // can change the real list too, and a child that went in the meantime is skipped by Find.
  std::vector<HWND> children = window->children;
  for (HWND child : children) {
    if (WindowPtr c = Find(child)) step(c);
  }
}

// Parents get WM_DESTROY before their children, and no record is freed in this pass.
void SendDestroyTree(const WindowPtr& window) { DestroyThenChildren(window, SendDestroyTree); }

// Second pass of the destruction: the recursion finishes the children first, so a parent's
// WM_NCDESTROY comes after theirs, and each record is freed right after its own message.
void NcDestroyTree(const WindowPtr& window) {
  // A child made during the WM_DESTROY phase has not had its WM_DESTROY.
  DestroyThenChildren(window, NcDestroyTree);
  // Children made during WM_NCDESTROY of their siblings go too.
  while (!window->children.empty()) {
    WindowPtr c = Find(window->children.front());
    if (c == nullptr) {
      // A handle that no longer names a window is dropped by hand; otherwise the loop would find
      // it at the front again and not end.
      window->children.erase(window->children.begin());
      continue;
    }
    NcDestroyTree(c);
  }
  // The window may have been freed by a nested call while its children were handled. The same
  // check after WM_NCDESTROY keeps FreeWindow from running twice, which would lower the class's
  // window count twice.
  if (Find(window->handle) == nullptr) return;
  SendMessage(window->handle, WM_NCDESTROY, 0, 0);
  if (Find(window->handle) != nullptr) FreeWindow(window);
}

bool TitleMatches(const std::string& title, LPCSTR wanted) {
  // A null title matches every window; otherwise the whole title must match, letter case aside.
  return wanted == nullptr || Lower(title) == Lower(wanted);
}

// The record of a stand-in for another program's window.
HWND ForeignProxy(const display::ForeignWindow& foreign, LPCSTR class_name, LPCSTR title) {
  State& s = S();
  for (auto& [handle, window] : s.windows) {
    if (window->foreign && window->foreign->id == foreign.id) return handle;
  }
  auto proxy = std::make_shared<Window>();
  proxy->handle = host::HandleSpace::Allocate(host::HandleKind::kWindow);
  if (proxy->handle == 0) return 0;
  proxy->foreign = foreign;
  proxy->style = WS_VISIBLE;
  if (class_name != nullptr && !IsIntResource(class_name)) proxy->foreign_class = class_name;
  if (title != nullptr) proxy->title = title;
  s.windows[proxy->handle] = proxy;
  return proxy->handle;
}

}  // namespace

std::vector<HWND>* SiblingList(Window& window) {
  if (window.desktop || window.foreign) return nullptr;
  if (IsTopLevel(window)) return &S().top_levels;
  Window* parent = Raw(window.parent);
  return parent != nullptr ? &parent->children : nullptr;
}

namespace {

// The parent's record of a window to be made with `parent` (0 for none;
// the desktop counts as none); false when that parent cannot have it.
bool ParentFor(HWND* parent, DWORD style, Window** record) {
  Window* desktop = Desktop();
  if (desktop == nullptr) return false;
  // The caller's variable is changed too, so the desktop's handle does not end up in the
  // CREATESTRUCT or in the new record.
  if (*parent == desktop->handle) *parent = 0;
  *record = nullptr;
  if (*parent != 0) {
    *record = Raw(*parent);
    if (*record == nullptr || (*record)->foreign || (*record)->life != Life::kAlive) return false;
  }
  // A child needs a parent record, which Enter relies on when it adds to the parent's children.
  // For other windows the parent is optional and serves to find the owner.
  return (style & WS_CHILD) == 0 || *record != nullptr;
}

// What CreateWindowEx makes of the style and of CW_USEDEFAULT: an
// overlapped window has a caption and goes where the next default place
// is, three quarters of the screen in size; other defaults are 0.
void ApplyDefaults(CREATESTRUCT& create) {
  DWORD style = static_cast<DWORD>(create.style);
  bool child = (style & WS_CHILD) != 0;
  bool overlapped = !child && (style & WS_POPUP) == 0;
  if (overlapped) style |= WS_CAPTION;
  if (!child) style |= WS_CLIPSIBLINGS;
  create.style = static_cast<LONG>(style);
  // A default x decides for both coordinates, so any y given with it is ignored. The size below
  // works alike: a default cx replaces cy as well, and an overlapped window on a 640 by 480 screen
  // becomes 480 by 360.
  if (create.x == CW_USEDEFAULT) {
    POINT p = overlapped ? NextDefaultPosition() : POINT{0, 0};
    create.x = p.x;
    create.y = p.y;
  }
  if (create.cx == CW_USEDEFAULT) {
    IntRect screen = Display().ScreenRect();
    create.cx = overlapped ? static_cast<INT>(screen.Width() * 3 / 4) : 0;
    create.cy = overlapped ? static_cast<INT>(screen.Height() * 3 / 4) : 0;
  }
  // Negative sizes become 0, so the rectangle built from them has no right edge left of its left
  // one.
  create.cx = std::max<INT>(create.cx, 0);
  create.cy = std::max<INT>(create.cy, 0);
}

// These bits are taken out of a new record's style and handed to ShowAsMade at the end, so the
// window stays hidden while its creation messages run.
constexpr DWORD kShowStyles = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE;

// A new window record, hidden, with its handle; null when no handle is left.
WindowPtr NewRecord(const CREATESTRUCT& create, std::shared_ptr<WindowClass> window_class,
                    Window* parent) {
  auto window = std::make_shared<Window>();
  window->handle = host::HandleSpace::Allocate(host::HandleKind::kWindow);
  if (window->handle == 0) return nullptr;
  DWORD style = static_cast<DWORD>(create.style);
  window->proc = window_class->proc;
  window->extra.assign(static_cast<size_t>(window_class->window_extra), 0);
  // The class pointer is moved away here, so the procedure and the extra byte count have to be
  // read from it before.
  window->window_class = std::move(window_class);
  window->style = style & ~kShowStyles;
  window->ex_style = create.dwExStyle;
  window->instance = create.hInstance;
  if (style & WS_CHILD) {
    window->parent = create.hwndParent;
    // For a child the menu argument is no menu but the control's id.
    window->id = create.hMenu;
  } else if (parent != nullptr) {
    // Ownership is between top-levels: a popup made with a button as its parent is owned by the
    // top-level the button lies in.
    Window* owner = TopLevelOf(parent);
    window->owner = owner != nullptr ? owner->handle : 0;
  }
  window->rect = {create.x, create.y, create.x + create.cx, create.y + create.cy};
  // DefaultClientRect answers in the coordinates of the rectangle it is given, while the record
  // keeps the client area relative to the window. A window at (100, 50) whose client area starts
  // at (104, 70) stores (4, 20).
  window->client = DefaultClientRect(window->style, window->ex_style, window->rect)
                       .Offset(-window->rect.left, -window->rect.top);
  return window;
}

// Enters the window in the table, its class's count and its sibling list
// (a child last, a top-level in front).
void Enter(const WindowPtr& window, Window* parent) {
  State& s = S();
  s.windows[window->handle] = window;
  ++window->window_class->windows;
  // Lists run from the top of the z-order down, so a new child starts beneath its siblings and a
  // new top-level above the others.
  if (window->style & WS_CHILD) {
    parent->children.push_back(window->handle);
  } else {
    s.top_levels.insert(s.top_levels.begin(), window->handle);
  }
}

// WM_NCCREATE, the client area, WM_CREATE, the first WM_SIZE and WM_MOVE,
// and the parent's WM_PARENTNOTIFY; false when the window refused or was
// destroyed on the way (a refusal destroys it).
bool SendCreationMessages(const WindowPtr& window, CREATESTRUCT& create) {
  // Any of these messages may destroy the window. The handle is looked up again after the steps
  // that matter, while the caller's WindowPtr keeps the record readable in between.
  HWND handle = window->handle;
  LPARAM param = reinterpret_cast<LPARAM>(&create);
  // A result of 0 refuses the window. DestroyWindow then does the full teardown, since the window
  // is already in the table and the lists.
  if (!SendMessage(handle, WM_NCCREATE, 0, param)) {
    DestroyWindow(handle);
    return false;
  }
  if (Find(handle) == nullptr) return false;
  // The client area is settled before WM_CREATE, so a handler that asks for it there sees what
  // WM_NCCALCSIZE gave and not the default from NewRecord.
  RecalculateClient(window);
  if (SendMessage(handle, WM_CREATE, 0, param) == -1) {
    DestroyWindow(handle);
    return false;
  }
  // The life check also catches a window that is still in the table but whose destruction has
  // begun.
  if (Find(handle) == nullptr || window->life != Life::kAlive) return false;
  SendMessage(handle, WM_SIZE, SIZE_RESTORED,
              MAKELPARAM(window->client.Width(), window->client.Height()));
  // WM_MOVE carries the client area's origin, not the window's: a window at (100, 50) with its
  // client area at (4, 20) reports (104, 70).
  SendMessage(handle, WM_MOVE, 0,
              MAKELPARAM(window->rect.left + window->client.left,
                         window->rect.top + window->client.top));
  if ((window->style & WS_CHILD) && (create.dwExStyle & WS_EX_NOPARENTNOTIFY) == 0) {
    SendMessage(create.hwndParent, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM(handle, window->id));
  }
  return Find(handle) != nullptr;
}

// Shows a new window as the show styles it was made with ask.
void ShowAsMade(HWND handle, DWORD shown) {
  if ((shown & WS_VISIBLE) == 0) return;
  // Maximized wins when both styles were given.
  INT command = (shown & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                : (shown & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                        : SW_SHOW;
  ShowWindow(handle, command);
}

}  // namespace
}  // namespace win16::user

using namespace win16::user;
namespace display = win16::display;
namespace host = win16::host;

HWND CreateWindowEx(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, INT x, INT y,
                    INT width, INT height, HWND parent, HMENU menu, HINSTANCE instance,
                    void FAR* param) {
  std::shared_ptr<WindowClass> window_class = FindClass(class_name);
  Window* parent_record = nullptr;
  // Nothing has been allocated yet, so an unknown class or an unfit parent needs no undoing.
  if (window_class == nullptr || !ParentFor(&parent, style, &parent_record)) return 0;
  CREATESTRUCT create{};
  create.lpCreateParams = param;
  create.hInstance = instance;
  create.hMenu = menu;
  create.hwndParent = parent;
  create.cy = height;
  create.cx = width;
  create.y = y;
  create.x = x;
  create.style = static_cast<LONG>(style);
  create.lpszName = title;
  create.lpszClass = class_name;
  create.dwExStyle = ex_style;
  // The defaults are resolved before the record is made, so the record and the structure sent with
  // WM_NCCREATE and WM_CREATE hold the same place, size and style.
  ApplyDefaults(create);

  WindowPtr window = NewRecord(create, std::move(window_class), parent_record);
  if (window == nullptr) return 0;
  HWND handle = window->handle;
  // The display window is made before the record enters the table. If that fails, the handle is
  // the one thing to give back, and no message has been sent. The title is passed separately
  // because the record's own is still empty.
  if ((style & WS_CHILD) == 0 && !MakeDisplayWindow(*window, title != nullptr ? title : "")) {
    host::HandleSpace::Release(handle);
    return 0;
  }
  Enter(window, parent_record);
  // A refused window has already been through DestroyWindow, which releases the handle; releasing
  // it here as well would free it twice.
  if (!SendCreationMessages(window, create)) return 0;
  ShowAsMade(handle, static_cast<DWORD>(create.style) & kShowStyles);
  // Showing the window sends messages as well, and a handler may have destroyed it by now.
  return Find(handle) != nullptr ? handle : 0;
}

HWND CreateWindow(LPCSTR class_name, LPCSTR title, DWORD style, INT x, INT y, INT width,
                  INT height, HWND parent, HMENU menu, HINSTANCE instance, void FAR* param) {
  return CreateWindowEx(0, class_name, title, style, x, y, width, height, parent, menu, instance,
                        param);
}

// Hides the window, moves focus and capture away from it, destroys the windows it owns, and then
// runs the two passes over its tree: WM_DESTROY from the top down, WM_NCDESTROY from the bottom
// up.
BOOL DestroyWindow(HWND handle) {
  WindowPtr window = Find(handle);
  if (window == nullptr || window->desktop) return FALSE;
  if (window->foreign) return FALSE;
  // A handler that calls this again for a window already going gets TRUE, and the outer call
  // finishes the work.
  if (window->life != Life::kAlive) return TRUE;  // already on its way
  window->life = Life::kDestroying;
  State& s = S();

  // Top-levels have a parent of 0 and notify nobody, even when they have an owner.
  if (window->parent != 0 && (window->ex_style & WS_EX_NOPARENTNOTIFY) == 0) {
    Window* parent = Raw(window->parent);
    if (parent != nullptr && parent->life == Life::kAlive) {
      SendMessage(window->parent, WM_PARENTNOTIFY, WM_DESTROY, MAKELPARAM(handle, window->id));
    }
  }
  if (window->style & WS_VISIBLE) {
    // Whether the window could be seen has to be asked before its visible bit is cleared, as
    // afterwards the answer would be no.
    bool was_seen = VisibleChain(*window);
    window->style &= ~WS_VISIBLE;
    // A top-level is hidden by the display itself; a child shares its top-level's pixels, so the
    // parent has to repaint the area it covered.
    if (window->top_level != nullptr) {
      window->top_level->SetVisible(false);
    } else if (was_seen) {
      InvalidateParentArea(window->parent, window->rect);
    }
  }
  LetGoOf(handle);

  // The owned windows are collected first because destroying one changes the top-level list this
  // loop walks.
  std::vector<HWND> owned;
  for (HWND h : s.top_levels) {
    Window* w = Raw(h);
    if (w != nullptr && w->owner == handle) owned.push_back(h);
  }
  // They go before the owner's own WM_DESTROY, and each passes through this whole function, so
  // windows that they own go too.
  for (HWND h : owned) DestroyWindow(h);

  SendDestroyTree(window);
  NcDestroyTree(window);
  return TRUE;
}

BOOL IsWindow(HWND handle) { return Raw(handle) != nullptr ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND handle) {
  Window* w = Raw(handle);
  if (w == nullptr) return FALSE;
  if (w->foreign) return TRUE;
  const Window* v = w;
  // The window and each ancestor up to its top-level must have the visible bit. The walk stops
  // there, so a hidden owner makes no difference.
  while (v != nullptr && !v->desktop) {
    if ((v->style & WS_VISIBLE) == 0) return FALSE;
    if (IsTopLevel(*v)) break;
    v = Raw(v->parent);
  }
  return TRUE;
}

BOOL IsWindowEnabled(HWND handle) {
  Window* w = Raw(handle);
  // Looks at the window's own bit alone: an enabled button in a disabled dialog still gives TRUE.
  return w != nullptr && (w->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL IsIconic(HWND handle) {
  Window* w = Raw(handle);
  return w != nullptr && (w->style & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

BOOL IsZoomed(HWND handle) {
  Window* w = Raw(handle);
  return w != nullptr && (w->style & WS_MAXIMIZE) != 0 ? TRUE : FALSE;
}

HWND GetParent(HWND handle) {
  Window* w = Raw(handle);
  if (w == nullptr) return 0;
  // For a window that is not a child this is the owner, so a dialog gives the window it belongs
  // to, or 0 if it has none.
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND SetParent(HWND child, HWND new_parent) {
  WindowPtr w = Find(child);
  Window* desktop = Desktop();
  if (w == nullptr || (w->style & WS_CHILD) == 0 || desktop == nullptr) return 0;
  // A child stays a child here: moving one to the desktop is refused, and so is turning a
  // top-level into a child. Each refusal returns 0.
  if (new_parent == 0 || new_parent == desktop->handle) return 0;
  Window* parent = Raw(new_parent);
  // The new parent must not be the window itself or lie beneath it, or the parent links would form
  // a loop and walks such as IsChild would not end.
  if (parent == nullptr || parent->foreign || new_parent == child || IsChild(child, new_parent)) {
    return 0;
  }
  HWND old = w->parent;
  bool seen = VisibleChain(*w);
  // The uncovered area is invalidated while the rectangle still refers to the old parent. The
  // rectangle itself is not converted: a child at (10, 10) is at (10, 10) in the new parent.
  if (seen) InvalidateParentArea(old, w->rect);
  // Removal has to come before the parent field changes, since the sibling list is found through
  // that field.
  RemoveFromSiblings(*w);
  w->parent = new_parent;
  parent->children.push_back(child);
  if (VisibleChain(*w)) InvalidateWhole(*w);
  return old;
}

BOOL IsChild(HWND parent, HWND handle) {
  Window* w = Raw(handle);
  // The walk goes up parent links and ends at the first window that is not a child, so owned
  // popups are not counted and a window is not its own child.
  while (w != nullptr && (w->style & WS_CHILD) != 0) {
    if (w->parent == parent) return TRUE;
    w = Raw(w->parent);
  }
  return FALSE;
}

HWND GetWindow(HWND handle, UINT relation) {
  Window* w = Raw(handle);
  if (w == nullptr) return 0;
  if (relation == GW_CHILD) {
    // The desktop's children are the top-levels, which are kept in a list of their own and not in
    // the desktop's record.
    if (w->desktop) return S().top_levels.empty() ? 0 : S().top_levels.front();
    return w->children.empty() ? 0 : w->children.front();
  }
  if (relation == GW_OWNER) return IsTopLevel(*w) ? w->owner : 0;
  std::vector<HWND>* list = SiblingList(*w);
  if (list == nullptr || list->empty()) return 0;
  // The first and last cases need no position; next and previous check for the end first, as the
  // handle may be missing from the list.
  auto it = std::find(list->begin(), list->end(), handle);
  switch (relation) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    case GW_HWNDNEXT:
      if (it == list->end() || it + 1 == list->end()) return 0;
      return *(it + 1);
    case GW_HWNDPREV:
      if (it == list->end() || it == list->begin()) return 0;
      return *(it - 1);
    default: return 0;
  }
}

HWND GetTopWindow(HWND parent) {
  if (parent == 0) {
    Window* desktop = Desktop();
    parent = desktop != nullptr ? desktop->handle : 0;
  }
  return GetWindow(parent, GW_CHILD);
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM data) {
  if (callback == nullptr) return FALSE;
  // The callback may create or destroy windows, so a copy is walked. Those destroyed meanwhile are
  // skipped, and new ones are not visited.
  std::vector<HWND> list = S().top_levels;
  for (HWND h : list) {
    if (Raw(h) != nullptr && !callback(h, data)) return FALSE;
  }
  return TRUE;
}

namespace {
// Visits each child before that child's own children. False means that the callback asked to stop
// and is passed up through every level; a window that has vanished gives true, so that its
// siblings are still visited.
bool EnumTree(HWND parent, WNDENUMPROC callback, LPARAM data) {
  Window* w = Raw(parent);
  if (w == nullptr) return true;
  std::vector<HWND> children = w->children;
  for (HWND child : children) {
    if (Raw(child) == nullptr) continue;
    if (!callback(child, data)) return false;
    if (!EnumTree(child, callback, data)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM data) {
  if (callback == nullptr || Raw(parent) == nullptr) return FALSE;
  return EnumTree(parent, callback, data) ? TRUE : FALSE;
}

HWND FindWindow(LPCSTR class_name, LPCSTR title) {
  std::string class_key = class_name != nullptr ? NameKey(class_name) : "";
  // The list runs from the front, so of several matches the front-most is returned. Windows
  // already being destroyed are passed over.
  for (HWND h : S().top_levels) {
    Window* w = Raw(h);
    if (w == nullptr || w->life != Life::kAlive || w->window_class == nullptr) continue;
    if (class_name != nullptr && Lower(w->window_class->name) != class_key) continue;
    if (!TitleMatches(w->title, title)) continue;
    return h;
  }
  // Other programs' classes are known by name only.
  if (class_name != nullptr && IsIntResource(class_name)) return 0;
  std::string foreign_class = class_name != nullptr ? class_name : "";
  std::optional<display::ForeignWindow> foreign =
      Display().FindForeign(foreign_class, title != nullptr ? title : "");
  if (!foreign) return 0;
  return ForeignProxy(*foreign, class_name, title);
}

LONG GetWindowLong(HWND handle, INT index) {
  Window* w = Raw(handle);
  if (w == nullptr) return 0;
  switch (index) {
    // A procedure's address may not fit in a LONG, so a token stands for it; SetWindowLong turns
    // the token back, and GetWindowLongPtr gives the address itself.
    case GWL_WNDPROC: return TokenForProc(w->proc);
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->ex_style);
    default: {
      // The remaining negative indexes are the word-sized fields, such as the id and the instance.
      if (index < 0) return GetWindowWord(handle, index);
      LONG value = 0;
      ReadWindowExtraLong(*w, index, &value);
      return value;
    }
  }
}

LONG SetWindowLong(HWND handle, INT index, LONG value) {
  Window* w = Raw(handle);
  if (w == nullptr || w->desktop || w->foreign) return 0;
  switch (index) {
    case GWL_WNDPROC: {
      WNDPROC proc = ProcFromToken(value);
      // A value that stands for no procedure is refused, and the old procedure stays in place.
      if (proc == nullptr) return 0;
      LONG old = TokenForProc(w->proc);
      w->proc = proc;
      return old;
    }
    case GWL_STYLE: {
      DWORD old = w->style;
      // The window's kind (child or not) cannot change under it.
      DWORD fixed = WS_CHILD;
      // The child bit comes from the old style and the rest from the value. A child given a style
      // without WS_CHILD remains a child, so it still belongs in the sibling list that holds it.
      w->style = (static_cast<DWORD>(value) & ~fixed) | (old & fixed);
      // The exclusive or leaves the visible bit set only if it changed, so other style changes
      // cause no showing, hiding or repainting here.
      if (((old ^ w->style) & WS_VISIBLE) != 0) {
        if (w->top_level != nullptr) w->top_level->SetVisible((w->style & WS_VISIBLE) != 0);
        if (w->style & WS_VISIBLE) InvalidateWhole(*w);
        else if (w->parent != 0) InvalidateParentArea(w->parent, w->rect);
      }
      return static_cast<LONG>(old);
    }
    case GWL_EXSTYLE: {
      DWORD old = w->ex_style;
      w->ex_style = static_cast<DWORD>(value);
      return static_cast<LONG>(old);
    }
    default: {
      // Only the low 16 bits are stored: 0x12345 becomes 0x2345.
      if (index < 0) return SetWindowWord(handle, index, static_cast<WORD>(value));
      LONG old = 0;
      WriteWindowExtraLong(*w, index, value, &old);
      return old;
    }
  }
}

LONG_PTR GetWindowLongPtr(HWND handle, INT index) {
  if (index == GWL_WNDPROC) {
    Window* w = Raw(handle);
    // The real address is returned, not a token, so it must be given back through SetWindowLongPtr
    // and not through SetWindowLong.
    return w != nullptr ? reinterpret_cast<LONG_PTR>(w->proc) : 0;
  }
  // Extra bytes hold whole pointers here; GetWindowLong would cut them.
  if (index >= 0) {
    Window* w = Raw(handle);
    LONG_PTR value = 0;
    if (w != nullptr) ReadWindowExtraPointer(*w, index, &value);
    return value;
  }
  return GetWindowLong(handle, index);
}

LONG_PTR SetWindowLongPtr(HWND handle, INT index, LONG_PTR value) {
  if (index == GWL_WNDPROC) {
    Window* w = Raw(handle);
    // A null procedure is refused, since messages to the window would have nothing to call.
    if (w == nullptr || w->desktop || w->foreign || value == 0) return 0;
    WNDPROC old = w->proc;
    w->proc = reinterpret_cast<WNDPROC>(value);
    return reinterpret_cast<LONG_PTR>(old);
  }
  if (index >= 0) {
    Window* w = Raw(handle);
    if (w == nullptr || w->desktop || w->foreign) return 0;
    LONG_PTR old = 0;
    WriteWindowExtraPointer(*w, index, value, &old);
    return old;
  }
  // The other negative indexes hold at most 32 bits, so the value is cut to a LONG.
  return SetWindowLong(handle, index, static_cast<LONG>(value));
}

WORD GetWindowWord(HWND handle, INT index) {
  Window* w = Raw(handle);
  if (w == nullptr) return 0;
  switch (index) {
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return GetParent(handle);
    case GWW_ID: return w->id;
    default: {
      WORD value = 0;
      ReadWindowExtraWord(*w, index, &value);
      return value;
    }
  }
}

WORD SetWindowWord(HWND handle, INT index, WORD value) {
  Window* w = Raw(handle);
  if (w == nullptr || w->desktop || w->foreign) return 0;
  WORD old = 0;
  switch (index) {
    case GWW_HINSTANCE:
      old = w->instance;
      w->instance = value;
      return old;
    case GWW_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWW_HWNDPARENT:
      // Only a top-level can be changed this way, and what changes is its owner; for a child
      // nothing is stored and 0 is returned. SetParent is the way to move a child.
      if (IsTopLevel(*w)) {
        old = w->owner;
        Window* owner = Raw(value);
        Window* top = owner != nullptr ? TopLevelOf(owner) : nullptr;
        // The owner is the top-level around the given window: naming a button makes its dialog the
        // owner. A value that names no window, or one inside this same top-level, leaves no owner.
        w->owner = top != nullptr && top != w ? top->handle : 0;
      }
      return old;
    default:
      WriteWindowExtraWord(*w, index, value, &old);
      return old;
  }
}

INT GetWindowText(HWND handle, LPSTR buffer, INT size) {
  Window* w = Raw(handle);
  if (w == nullptr || buffer == nullptr || size <= 0) return 0;
  if (w->foreign || w->desktop) return CopyOut(w->title, buffer, size);
  // The buffer is ended first, so a procedure that ignores WM_GETTEXT leaves an empty string and
  // not the caller's old bytes.
  buffer[0] = '\0';
  return static_cast<INT>(
      SendMessage(handle, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

INT GetWindowTextLength(HWND handle) {
  Window* w = Raw(handle);
  if (w == nullptr) return 0;
  if (w->foreign || w->desktop) return static_cast<INT>(w->title.size());
  return static_cast<INT>(SendMessage(handle, WM_GETTEXTLENGTH, 0, 0));
}

void SetWindowText(HWND handle, LPCSTR text) {
  Window* w = Raw(handle);
  if (w == nullptr || w->foreign || w->desktop) return;
  // A null text is sent as an empty string, so a handler can read lParam as a string without
  // checking it.
  SendMessage(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
}

BOOL SetProp(HWND handle, LPCSTR name, HANDLE value) {
  Window* w = Raw(handle);
  if (w == nullptr || name == nullptr || w->foreign) return FALSE;
  std::string key = NameKey(name);
  // A name is held once: setting it again replaces the value in place, so GetProp and RemoveProp
  // can stop at the first match.
  for (auto& [prop, stored] : w->props) {
    if (prop == key) {
      stored = value;
      return TRUE;
    }
  }
  w->props.emplace_back(key, value);
  return TRUE;
}

HANDLE GetProp(HWND handle, LPCSTR name) {
  Window* w = Raw(handle);
  if (w == nullptr || name == nullptr) return 0;
  std::string key = NameKey(name);
  for (const auto& [prop, stored] : w->props) {
    if (prop == key) return stored;
  }
  // A missing property and one stored as 0 look the same to the caller.
  return 0;
}

HANDLE RemoveProp(HWND handle, LPCSTR name) {
  Window* w = Raw(handle);
  if (w == nullptr || name == nullptr) return 0;
  std::string key = NameKey(name);
  for (auto it = w->props.begin(); it != w->props.end(); ++it) {
    if (it->first == key) {
      // The value is read before the erase, which ends the iterator's validity. What the handle
      // stands for is not freed, here or when FreeWindow clears the list, so it remains the
      // caller's to release.
      HANDLE value = it->second;
      w->props.erase(it);
      return value;
    }
  }
  return 0;
}
