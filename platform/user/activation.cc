// Activation, focus, capture and enabling.
#include <algorithm>

#include "user/input.h"
#include "user/state.h"
#include "user/window.h"

namespace win16::user {
namespace {

// Who has the activation, the keyboard and the pointer: set only here.
struct Activation {
  // Not cleared as soon as the program loses the activation: DeactivateProgram keeps it while its
  // messages go out, so it counts as active only together with app_active.
  HWND active = 0;
  HWND focus = 0;
  HWND capture = 0;
  bool app_active = false;
};
// Built on first use, so it does not depend on the order in which static objects of other files
// are set up.
Activation& A() {
  static Activation activation;
  return activation;
}
[[maybe_unused]] const bool kResets = ResetsWith([](Reset) { A() = {}; });

// Works on a copy of the list, because a handler may create, destroy or raise top-levels while it
// runs. Each handle is looked up again just before its message, which skips windows that went away
// meanwhile.
void SendActivateApp(BOOL active) {
  std::vector<HWND> top_levels = S().top_levels;
  for (HWND h : top_levels) {
    Window* w = Raw(h);
    if (w != nullptr && w->top_level != nullptr) SendMessage(h, WM_ACTIVATEAPP, active, 0);
  }
}

// The top-level to activate when `leaving` goes: its owner, else the
// front-most other visible one.
HWND NextToActivate(HWND leaving) {
  Window* w = Raw(leaving);
  auto usable = [leaving](Window* c) {
    return c != nullptr && c->handle != leaving && c->top_level != nullptr &&
           c->life == Life::kAlive && VisibleChain(*c) && c->owner != leaving;
  };
  if (w != nullptr) {
    Window* owner = Raw(w->owner);
    if (usable(owner)) return owner->handle;
  }
  // The list runs from front to back, as RaiseTopLevel inserts at its beginning, so the first
  // match is the front-most.
  for (HWND h : S().top_levels) {
    if (usable(Raw(h))) return h;
  }
  return 0;
}

// Whether `window` is owned by `owner`, directly or through its owner's
// owners.
bool OwnedBy(HWND owner, HWND window) {
  Window* w = Raw(window);
  // The depth limit ends the walk even if owners form a ring.
  for (int depth = 0; w != nullptr && w->owner != 0 && depth < 64; ++depth) {
    if (w->owner == owner) return true;
    w = Raw(w->owner);
  }
  return false;
}

}  // namespace

// Moves the window to the front, then the windows it owns directly, last one first, so that they
// keep their order. With the list X, P1, P2, O and P1 and P2 owned by O, raising O gives O, X, P1,
// P2, then P2, O, X, P1, then P1, P2, O, X.
void RaiseTopLevel(Window& top_level) {
  State& s = S();
  auto move_front = [&s](HWND handle) {
    auto it = std::find(s.top_levels.begin(), s.top_levels.end(), handle);
    if (it == s.top_levels.end()) return;
    s.top_levels.erase(it);
    s.top_levels.insert(s.top_levels.begin(), handle);
  };
  move_front(top_level.handle);
  if (top_level.top_level != nullptr) top_level.top_level->Raise();
  // Owned windows stay above their owner.
  std::vector<HWND> owned;
  // Collected before anything moves, since move_front changes the list being walked here.
  for (HWND h : s.top_levels) {
    Window* w = Raw(h);
    if (w != nullptr && w->owner == top_level.handle) owned.push_back(h);
  }
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    if (Window* w = Raw(*it)) {
      move_front(*it);
      if (w->top_level != nullptr) w->top_level->Raise();
    }
  }
}

// Clears the state without sending messages; LetGoOf is the one that tells windows of the loss.
void ForgetActivationOf(HWND window) {
  Activation& s = A();
  if (s.active == window) s.active = 0;
  if (s.focus == window) s.focus = 0;
  if (s.capture == window) s.capture = 0;
}

void ActivateWindow(HWND handle, UINT how) {
  WindowPtr w = Find(handle);
  if (w == nullptr) return;
  Window* top = TopLevelOf(w.get());
  if (top == nullptr || top->top_level == nullptr) return;
  handle = top->handle;
  // Holds the top-level's record through the messages below, whose handlers may destroy the
  // window, so that its life can still be read afterwards.
  WindowPtr keep = Find(handle);
  Activation& s = A();
  if (s.active == handle && s.app_active) return;
  HWND old = s.active;
  // The old window hears of its loss before `active` changes, so GetActiveWindow still names it
  // inside these handlers.
  if (old != 0 && old != handle && s.app_active && Find(old) != nullptr) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(handle, IsIconic(old)));
  }
  if (!s.app_active) {
    // Set before the broadcast, so that a handler which activates a window does not start a second
    // one.
    s.app_active = true;
    SendActivateApp(TRUE);
  }
  if (Find(handle) == nullptr || keep->life != Life::kAlive) return;
  // Set before WM_ACTIVATE, so that a handler calling SetFocus on a window in this top-level finds
  // it active already and does not activate it again.
  s.active = handle;
  RaiseTopLevel(*keep);
  SendMessage(handle, WM_NCACTIVATE, TRUE, 0);
  SendMessage(handle, WM_ACTIVATE, how, MAKELPARAM(old, IsIconic(handle)));
  // A focus left in another top-level no longer gets the keyboard.
  if (s.active == handle && s.focus != 0 && !InTree(handle, s.focus)) SetFocus(0);
}

// Prefers the active window if `owner` owns it, then the front-most visible, enabled one it owns
// at any depth. Without either it returns `owner` itself, which callers must read as no popup.
HWND LastActivePopup(HWND owner) {
  HWND active = A().active;
  if (active != 0 && OwnedBy(owner, active)) return active;
  for (HWND h : S().top_levels) {
    Window* w = Raw(h);
    if (w != nullptr && w->life == Life::kAlive && VisibleChain(*w) &&
        !(w->style & WS_DISABLED) && OwnedBy(owner, h)) {
      return h;
    }
  }
  return owner;
}

void ActivateInsteadOf(HWND disabled) {
  HWND popup = LastActivePopup(disabled);
  Window* w = Raw(popup);
  if (popup == disabled || w == nullptr || (w->style & WS_DISABLED)) return;
  const Activation& s = A();
  if (s.active == popup && s.app_active) {
    // Already active in the program: only the display put the owner over it.
    RaiseTopLevel(*w);
  } else {
    ActivateWindow(popup, WA_ACTIVE);
  }
}

void DeactivateProgram() {
  Activation& s = A();
  if (!s.app_active) return;
  // Cleared first, so that GetActiveWindow gives 0 in the handlers that follow.
  s.app_active = false;
  HWND old = s.active;
  if (old != 0 && Find(old) != nullptr) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
  }
  SendActivateApp(FALSE);
  if (s.focus != 0) {
    HWND focus = s.focus;
    s.focus = 0;
    SendMessage(focus, WM_KILLFOCUS, 0, 0);
  }
  s.capture = 0;
  // A handler above may have activated a window again; its choice then stays.
  if (!s.app_active) s.active = 0;
}

void LetGoOf(HWND handle) {
  Activation& s = A();
  // Capture and focus are also dropped when a descendant of the window holds them, but the
  // activation belongs to the top-level alone.
  if (InTree(handle, s.capture)) s.capture = 0;
  if (InTree(handle, s.focus)) {
    HWND focus = s.focus;
    s.focus = 0;
    SendMessage(focus, WM_KILLFOCUS, 0, 0);
  }
  if (s.active == handle) {
    HWND next = NextToActivate(handle);
    if (next != 0) {
      ActivateWindow(next, WA_ACTIVE);
    } else if (s.app_active) {
      // The program has nothing left to show: another program takes over.
      SendMessage(handle, WM_NCACTIVATE, FALSE, 0);
      SendMessage(handle, WM_ACTIVATE, WA_INACTIVE, 0);
      s.app_active = false;
      SendActivateApp(FALSE);
      s.active = 0;
    }
  }
}

}  // namespace win16::user

using namespace win16::user;
namespace display = win16::display;

HWND GetActiveWindow(void) { return A().app_active ? A().active : 0; }

HWND SetActiveWindow(HWND handle) {
  // Taken before anything is activated, so the result is the window that was active before the
  // call.
  HWND previous = GetActiveWindow();
  WindowPtr w = Find(handle);
  if (w == nullptr || w->desktop) return 0;
  if (w->foreign) {
    Display().ActivateForeign(*w->foreign);
    return previous;
  }
  Window* top = TopLevelOf(w.get());
  if (top == nullptr || !VisibleChain(*top)) return previous;
  ActivateWindow(top->handle, WA_ACTIVE);
  return previous;
}

HWND GetLastActivePopup(HWND owner) {
  Window* w = Raw(owner);
  if (w == nullptr || w->desktop || w->foreign) return 0;
  return LastActivePopup(owner);
}

HWND GetFocus(void) { return A().focus; }

HWND SetFocus(HWND handle) {
  Activation& s = A();
  HWND old = s.focus;
  if (handle == 0) {
    if (old != 0) {
      s.focus = 0;
      SendMessage(old, WM_KILLFOCUS, 0, 0);
    }
    return old;
  }
  WindowPtr w = Find(handle);
  if (w == nullptr || w->desktop || w->foreign || w->life != Life::kAlive) return 0;
  if ((w->style & WS_DISABLED) || !VisibleChain(*w)) return 0;
  Window* top = TopLevelOf(w.get());
  if (top == nullptr) return 0;
  if (s.active != top->handle || !s.app_active) ActivateWindow(top->handle, WA_ACTIVE);
  // Activation sends messages, whose handlers may have destroyed the window or given it the focus
  // already.
  if (Find(handle) == nullptr || s.focus == handle) return old;
  // Read again because activation may have moved the focus: the messages name this window, while
  // the result is the one from before the call.
  HWND previous = s.focus;
  s.focus = handle;
  if (previous != 0) SendMessage(previous, WM_KILLFOCUS, handle, 0);
  // A WM_KILLFOCUS handler may move the focus elsewhere; this window must then not be told that it
  // has it.
  if (s.focus == handle) SendMessage(handle, WM_SETFOCUS, previous, 0);
  return old;
}

HWND GetCapture(void) { return A().capture; }

HWND SetCapture(HWND handle) {
  Activation& s = A();
  HWND previous = s.capture;
  Window* w = Raw(handle);
  // A handle that names no window, the desktop or another program's window leaves the capture as
  // it was.
  if (w != nullptr && !w->desktop && !w->foreign) s.capture = handle;
  return previous;
}

void ReleaseCapture(void) { A().capture = 0; }

BOOL EnableWindow(HWND handle, BOOL enable) {
  WindowPtr w = Find(handle);
  if (w == nullptr || w->desktop || w->foreign) return FALSE;
  bool was_disabled = (w->style & WS_DISABLED) != 0;
  if (enable && was_disabled) {
    w->style &= ~WS_DISABLED;
    SendMessage(handle, WM_ENABLE, TRUE, 0);
  } else if (!enable && !was_disabled) {
    // The style changes before any message goes out, so handlers see the window as disabled and
    // SetFocus refuses it.
    w->style |= WS_DISABLED;
    Activation& s = A();
    if (InTree(handle, s.capture)) s.capture = 0;
    if (InTree(handle, s.focus)) SetFocus(0);
    SendMessage(handle, WM_ENABLE, FALSE, 0);
  }
  // The result is the state before the call, not whether it succeeded: enabling a disabled window
  // gives TRUE.
  return was_disabled ? TRUE : FALSE;
}
