// Showing, moving and sizing windows; coordinates.
#include <algorithm>

#include <vector>

#include "user/input.h"
#include "user/frame.h"
#include "user/painting.h"
#include "user/state.h"
#include "user/top_level.h"
#include "user/window.h"

namespace win16::user {
namespace {

RECT ToRect(const IntRect& r) {
  auto clamp = [](int v) { return static_cast<INT>(std::clamp(v, -32768, 32767)); };
  return {clamp(r.left), clamp(r.top), clamp(r.right), clamp(r.bottom)};
}

// The client origin in the coordinates `rect` uses: a window at left 100 whose client area starts
// 4 in gives 104 in the low word; the high word holds the same sum for y.
LPARAM ClientOriginParam(const Window& w) {
  return MAKELPARAM(w.rect.left + w.client.left, w.rect.top + w.client.top);
}

void Hide(const WindowPtr& w) {
  // Read before the bit is cleared, since VisibleChain is false for a hidden window and the parent
  // would then not be repainted.
  bool seen = VisibleChain(*w);
  w->style &= ~WS_VISIBLE;
  if (w->top_level != nullptr) {
    w->top_level->SetVisible(false);
  } else if (seen) {
    InvalidateParentArea(w->parent, w->rect);
  }
  LetGoOf(w->handle);
}

// Gives the window its new outer rectangle and tells it.
void Reposition(const WindowPtr& w, const IntRect& rect, bool redraw, WPARAM size_kind) {
  IntRect old = w->rect;
  bool moved = rect.left != old.left || rect.top != old.top;
  bool sized = rect.Width() != old.Width() || rect.Height() != old.Height();
  // An unchanged rectangle sends no WM_SIZE or WM_MOVE; Maximize relies on knowing this and sends
  // its own message.
  if (!moved && !sized) return;
  bool seen = VisibleChain(*w);
  // The parent repaints the place being left, so this uses the old rectangle.
  if (seen && w->parent != 0 && redraw) InvalidateParentArea(w->parent, old);
  w->rect = rect;
  // A hidden window that changes kind gets a new host window of the new
  // size: resizing the old one first would make a screen-sized image twice.
  bool replacing = TopLevelKindChanges(*w);
  if (w->top_level != nullptr && !replacing) w->top_level->SetRect(rect);
  // Comes before WM_SIZE is sent, because the message carries the new client size.
  if (sized) RecalculateClient(w);
  // The resize was held back above for a window about to be replaced; if no replacement took
  // place, it is made up for here.
  if (w->top_level != nullptr && !MatchTopLevelKind(*w) && replacing) {
    w->top_level->SetRect(w->rect);
  }
  // The caller's pointer keeps the record alive, but the handle may have left the window table by
  // now; then nothing more is drawn or sent.
  if (Find(w->handle) == nullptr) return;
  // A top-level's pixels move with it; a child's must be drawn anew.
  if (seen && (sized || (moved && w->parent != 0)) && (redraw || w->top_level != nullptr)) {
    InvalidateWhole(*w);
  }
  if (sized) {
    SendMessage(w->handle, WM_SIZE, size_kind, MAKELPARAM(w->client.Width(), w->client.Height()));
  }
  // The WM_SIZE handler may have destroyed the window, so the handle is looked up again before
  // WM_MOVE.
  if (moved && Find(w->handle) != nullptr) {
    SendMessage(w->handle, WM_MOVE, 0, ClientOriginParam(*w));
  }
}

// A child fills its parent's client area, which starts at 0,0 in the child's own coordinates; if
// the parent is gone, the rectangle stays as it is.
IntRect MaximizedRect(const Window& w) {
  if (w.parent != 0) {
    const Window* parent = Raw(w.parent);
    return parent != nullptr ? IntRect{0, 0, parent->client.Width(), parent->client.Height()}
                             : w.rect;
  }
  // The frame lies just beyond the screen's edges, as Windows places it.
  IntRect screen = Display().ScreenRect();
  int frame = FrameOf(w.style, w.ex_style).frame;
  // With a frame of 4 on a 1024 by 768 screen this gives -4, -4, 1028, 772.
  return {screen.left - frame, screen.top - frame, screen.right + frame, screen.bottom + frame};
}

// Undoes one state per call, minimized first. A window minimized while maximized keeps
// WS_MAXIMIZE, so the first call brings it back maximized and a second one returns it to
// `restore_rect`.
void Restore(const WindowPtr& w) {
  if (w->style & WS_MINIMIZE) {
    w->style &= ~WS_MINIMIZE;
    // A window hidden while it was minimized stays hidden.
    if (w->top_level != nullptr) w->top_level->SetVisible((w->style & WS_VISIBLE) != 0);
    if (w->style & WS_VISIBLE) InvalidateWhole(*w);
    SendMessage(w->handle, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(w->client.Width(), w->client.Height()));
    return;
  }
  if (w->style & WS_MAXIMIZE) {
    // Cleared before the move, so that a WM_SIZE handler already sees the window as not maximized.
    w->style &= ~WS_MAXIMIZE;
    Reposition(w, w->restore_rect, true, SIZE_RESTORED);
  }
}

void Maximize(const WindowPtr& w) {
  // This sends a SIZE_RESTORED message of its own before the SIZE_MAXIMIZED one below.
  if (w->style & WS_MINIMIZE) Restore(w);
  if (w->style & WS_MAXIMIZE) return;
  // Must be saved before Reposition overwrites `rect`; Restore has no other source for the old
  // place.
  w->restore_rect = w->rect;
  w->style |= WS_MAXIMIZE;
  IntRect target = MaximizedRect(*w);
  // Reposition does nothing for an equal rectangle, so the window is told of its new state here.
  if (target == w->rect) {
    SendMessage(w->handle, WM_SIZE, SIZE_MAXIMIZED,
                MAKELPARAM(w->client.Width(), w->client.Height()));
  } else {
    Reposition(w, target, true, SIZE_MAXIMIZED);
  }
}

// Leaves `rect` and `client` alone, which is why Restore can bring the window back without moving
// it.
void Minimize(const WindowPtr& w) {
  if (w->style & WS_MINIMIZE) return;
  // There is no icon area: a minimized window is simply not on the screen.
  w->style |= WS_MINIMIZE;
  if (w->top_level != nullptr) w->top_level->SetVisible(false);
  else if (w->parent != 0) InvalidateParentArea(w->parent, w->rect);
  LetGoOf(w->handle);
  SendMessage(w->handle, WM_SIZE, SIZE_MINIMIZED, 0);
}

// A child that answers WM_NCHITTEST with HTTRANSPARENT (a group box, a
// static label) lets the point through to the windows beneath it.
HWND DeepestChildAt(HWND handle, int screen_x, int screen_y) {
  HWND current = handle;
  // Goes down one level per turn and looks the handle up anew, as a hit test may have destroyed
  // the window.
  while (Raw(current) != nullptr) {
    HWND next = 0;
    std::vector<HWND> children = Raw(current)->children;  // hit tests may change the list
    for (HWND child : children) {
      Window* c = Raw(child);
      // Disabled children are passed over, so the point falls to a sibling beneath or to the
      // parent.
      if (c == nullptr || (c->style & WS_VISIBLE) == 0 || (c->style & WS_DISABLED)) continue;
      IntRect r = ScreenRectOf(*c);
      // Right and bottom edges lie outside: a child from 10 to 20 takes 10 to 19.
      if (screen_x < r.left || screen_x >= r.right || screen_y < r.top || screen_y >= r.bottom) continue;
      LRESULT hit = SendMessage(child, WM_NCHITTEST, 0,
                                MAKELPARAM(static_cast<WORD>(screen_x), static_cast<WORD>(screen_y)));
      // The answer is read as a signed 16-bit value, so 0xFFFF in the low word counts as
      // HTTRANSPARENT (-1) whatever the high word holds.
      if (static_cast<SHORT>(hit) == HTTRANSPARENT) continue;
      next = child;
      break;
    }
    if (next == 0) return current;
    current = next;
  }
  // Reached when the window at hand no longer exists.
  return 0;
}

}  // namespace

// The deepest visible window at a screen point within the top-level of
// the display's `top_level_id` (0: any); 0 for none.
HWND WindowAtPoint(uint32_t top_level_id, int x, int y) {
  for (HWND h : S().top_levels) {
    Window* w = Raw(h);
    if (w == nullptr || w->top_level == nullptr || !VisibleChain(*w)) continue;
    if (top_level_id != 0 && w->top_level->Id() != top_level_id) continue;
    IntRect r = ScreenRectOf(*w);
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) {
      if (top_level_id != 0) return 0;
      continue;
    }
    // Nothing inside a disabled window takes the mouse.
    if (w->style & WS_DISABLED) return h;
    return DeepestChildAt(h, x, y);
  }
  return 0;
}

}  // namespace win16::user

using namespace win16::user;
namespace display = win16::display;

BOOL ShowWindow(HWND handle, INT command) {
  // Holding the pointer keeps the record valid while message handlers run; the repeated Find calls
  // tell whether the window still exists.
  WindowPtr w = Find(handle);
  if (w == nullptr || w->desktop) return FALSE;
  if (w->foreign) {
    if (command != SW_HIDE) Display().ActivateForeign(*w->foreign);
    return TRUE;
  }
  bool was_visible = (w->style & WS_VISIBLE) != 0;
  if (command == SW_HIDE) {
    if (!was_visible) return FALSE;
    SendMessage(handle, WM_SHOWWINDOW, FALSE, 0);
    // The handler may have destroyed or hidden the window itself.
    if (Find(handle) != nullptr && (w->style & WS_VISIBLE)) Hide(w);
    return TRUE;
  }
  // SW_HIDE is dealt with above, so an unknown command ends up as a plain show.
  if (command < SW_SHOWNORMAL || command > SW_RESTORE) command = SW_SHOW;
  if (!was_visible) {
    SendMessage(handle, WM_SHOWWINDOW, TRUE, 0);
    if (Find(handle) == nullptr) return FALSE;
  }
  // Size and state change before WS_VISIBLE is set, so a hidden window appears in its final place.
  switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      Minimize(w);
      break;
    case SW_SHOWMAXIMIZED:
      Maximize(w);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      Restore(w);
      break;
    default:
      break;
  }
  if (Find(handle) == nullptr) return FALSE;
  // A handler may have shown the window in a nested call; the second test keeps it from being
  // shown twice.
  if (!was_visible && (w->style & WS_VISIBLE) == 0) {
    w->style |= WS_VISIBLE;
    if (w->top_level != nullptr) {
      if ((w->style & WS_MINIMIZE) == 0) {
        // Done while the window is still off the screen, so the copy holds what lies under it and
        // not the window itself.
        CopyScreenUnder(*w);
        w->top_level->SetVisible(true);
      }
    }
    if (VisibleChain(*w)) InvalidateWhole(*w);
  }
  bool activates = command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED ||
                   command == SW_SHOW || command == SW_RESTORE;
  // Children and minimized windows are not activated, nor are windows shown by commands outside
  // this list, such as SW_SHOWNA.
  if (activates && IsTopLevel(*w) && (w->style & WS_MINIMIZE) == 0) {
    ActivateWindow(handle, WA_ACTIVE);
  }
  return was_visible ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND handle, HWND insert_after, INT x, INT y, INT width, INT height,
                  UINT flags) {
  WindowPtr w = Find(handle);
  if (w == nullptr || w->desktop) return FALSE;
  if (w->foreign) {
    if ((flags & (SWP_HIDEWINDOW | SWP_NOACTIVATE)) == 0) Display().ActivateForeign(*w->foreign);
    return TRUE;
  }
  IntRect rect = w->rect;
  // Moves the rectangle with its size kept; the new size is then measured from the moved corner.
  // From 10, 10, 110, 60 a call with 30, 20, 50, 40 gives 30, 20, 130, 70 and then 30, 20, 80, 60.
  if ((flags & SWP_NOMOVE) == 0) rect = rect.Offset(x - rect.left, y - rect.top);
  if ((flags & SWP_NOSIZE) == 0) {
    rect.right = rect.left + std::max<int>(width, 0);
    rect.bottom = rect.top + std::max<int>(height, 0);
  }
  // A maximized window keeps its state when resized here, and WM_SIZE says so.
  WPARAM kind = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
  Reposition(w, rect, (flags & SWP_NOREDRAW) == 0, kind);
  if (Find(handle) == nullptr) return TRUE;
  // Reposition recalculates the client area only when the size changes; this flag forces it for an
  // unchanged size too.
  if (flags & SWP_FRAMECHANGED) {
    RecalculateClient(w);
    if (VisibleChain(*w)) InvalidateWhole(*w);
  }
  if ((flags & SWP_NOZORDER) == 0) {
    std::vector<HWND>* list = SiblingList(*w);
    if (list != nullptr) {
      if (w->top_level != nullptr && (insert_after == HWND_TOP || insert_after == HWND_TOPMOST)) {
        RaiseTopLevel(*w);
      } else {
        // Taken out first, so the place is searched in the list without the window. Moving A
        // behind C in A, B, C leaves B, C and gives B, C, A. An `insert_after` that is not in the
        // list puts the window in front.
        list->erase(std::remove(list->begin(), list->end(), handle), list->end());
        auto at = list->begin();
        if (insert_after == HWND_BOTTOM) {
          at = list->end();
        } else if (insert_after != HWND_TOP && insert_after != HWND_TOPMOST &&
                   insert_after != HWND_NOTOPMOST) {
          auto it = std::find(list->begin(), list->end(), insert_after);
          if (it != list->end()) at = it + 1;
        }
        list->insert(at, handle);
        if (w->parent != 0 && VisibleChain(*w)) InvalidateWhole(*w);
      }
    }
  }
  if (flags & SWP_HIDEWINDOW) {
    ShowWindow(handle, SW_HIDE);
  } else if (flags & SWP_SHOWWINDOW) {
    ShowWindow(handle, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  }
  // Also false after SWP_HIDEWINDOW, as the window is then no longer visible.
  if (Find(handle) != nullptr && (flags & SWP_NOACTIVATE) == 0 && IsTopLevel(*w) &&
      VisibleChain(*w)) {
    ActivateWindow(handle, WA_ACTIVE);
  }
  return TRUE;
}

BOOL MoveWindow(HWND handle, INT x, INT y, INT width, INT height, BOOL repaint) {
  WindowPtr w = Find(handle);
  // Another program's window is refused here, while SetWindowPos answers TRUE for it.
  if (w == nullptr || w->desktop || w->foreign) return FALSE;
  return SetWindowPos(handle, 0, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND handle) {
  // Without SWP_NOACTIVATE, a visible top-level is activated as well as raised.
  return SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void GetWindowRect(HWND handle, LPRECT rect) {
  if (rect == nullptr) return;
  // An unknown or foreign window yields an all-zero rectangle.
  Window* w = Raw(handle);
  *rect = w != nullptr && !w->foreign ? ToRect(ScreenRectOf(*w)) : RECT{0, 0, 0, 0};
}

void GetClientRect(HWND handle, LPRECT rect) {
  if (rect == nullptr) return;
  Window* w = Raw(handle);
  *rect = w != nullptr && !w->foreign ? ToRect({0, 0, w->client.Width(), w->client.Height()})
                                      : RECT{0, 0, 0, 0};
}

void ClientToScreen(HWND handle, LPPOINT point) {
  Window* w = Raw(handle);
  // On failure the point is left unchanged.
  if (w == nullptr || point == nullptr || w->foreign) return;
  IntRect client = ClientScreenRectOf(*w);
  point->x = static_cast<INT>(point->x + client.left);
  point->y = static_cast<INT>(point->y + client.top);
}

void ScreenToClient(HWND handle, LPPOINT point) {
  Window* w = Raw(handle);
  if (w == nullptr || point == nullptr || w->foreign) return;
  IntRect client = ClientScreenRectOf(*w);
  point->x = static_cast<INT>(point->x - client.left);
  point->y = static_cast<INT>(point->y - client.top);
}

// A handle that is 0 or unknown adds no offset, so that side counts as screen coordinates. With
// client origins 100, 50 for `from` and 30, 20 for `to`, the point 5, 5 becomes 75, 35.
void MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  if (points == nullptr) return;
  int dx = 0, dy = 0;
  if (Window* f = Raw(from)) {
    IntRect c = ClientScreenRectOf(*f);
    dx += c.left;
    dy += c.top;
  }
  if (Window* t = Raw(to)) {
    IntRect c = ClientScreenRectOf(*t);
    dx -= c.left;
    dy -= c.top;
  }
  for (UINT i = 0; i < count; ++i) {
    points[i].x = static_cast<INT>(points[i].x + dx);
    points[i].y = static_cast<INT>(points[i].y + dy);
  }
}

HWND WindowFromPoint(POINT point) {
  HWND found = WindowAtPoint(0, point.x, point.y);
  if (found != 0) return found;
  Window* desktop = Desktop();
  return desktop != nullptr ? desktop->handle : 0;
}

// Looks at direct children only and by rectangle alone: hidden, disabled and transparent ones
// count too, and no hit test is sent. A point in no child gives the parent, one outside its client
// area gives 0.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
  Window* w = Raw(parent);
  if (w == nullptr) return 0;
  if (point.x < 0 || point.y < 0 || point.x >= w->client.Width() ||
      point.y >= w->client.Height()) {
    return 0;
  }
  for (HWND child : w->children) {
    Window* c = Raw(child);
    if (c == nullptr) continue;
    if (point.x >= c->rect.left && point.x < c->rect.right && point.y >= c->rect.top &&
        point.y < c->rect.bottom) {
      return child;
    }
  }
  return parent;
}

HWND GetDesktopWindow(void) {
  Window* desktop = Desktop();
  return desktop != nullptr ? desktop->handle : 0;
}
