// Painting: update rectangles, WM_PAINT, and the DCs of windows and of
// the screen.
#include <algorithm>
#include <utility>

#include "gdi/dc.h"
#include "gdi/objects.h"
#include "user/frame.h"
#include "user/painting.h"
#include "user/state.h"
#include "user/sys_colors.h"
#include "user/window.h"

namespace win16::user {
namespace {

// Draws on a window's part of its top-level's pixels.  Pixels() is a view
// of exactly the part that may be touched (cut to the window's ancestors
// and, in a painting, to the update rectangle), so that GDI's own
// clipping to the surface keeps drawing inside it.
class WindowTarget final : public gdi::DrawTarget {
 public:
  // Chooses what the DC's origin stands for: the corner of the client area, or that of the whole
  // window with its frame.
  enum class Part { kClient, kWhole };
  // `own` marks a DC that stays with its window: EndPaint and ReleaseDC leave it alive.
  WindowTarget(HWND window, Part part, bool own) : window_(window), part_(part), own_(own) {}

  pixels::Surface* Pixels() override {
    // The window may have moved, changed size or been covered since the last call, so the view is
    // worked out anew. The result is null when no pixel may be drawn.
    Refresh();
    return view_.get();
  }
  pixels::IntRect Area() override {
    Refresh();
    return area_;
  }
  void Damaged(const pixels::IntRect& surface_area) override {
    if (display::TopLevel* top = TopLevel()) {
      // GDI speaks in the view's coordinates and the top-level in its own. With the view at (40,
      // 60), damage at (5, 5) is reported at (45, 65). The two calls below shift in the same way.
      top->Damage(surface_area.Offset(view_rect_.left, view_rect_.top));
    }
  }
  void Redrawn(const pixels::IntRect& surface_area) override {
    if (display::TopLevel* top = TopLevel()) {
      top->Redrawn(surface_area.Offset(view_rect_.left, view_rect_.top));
    }
  }
  void BeforeRead(const pixels::IntRect& surface_area) override {
    if (display::TopLevel* top = TopLevel()) {
      top->BeforeRead(surface_area.Offset(view_rect_.left, view_rect_.top));
    }
  }
  HWND Window() const override { return window_; }

  bool own() const { return own_; }
  // True from BeginPaint to EndPaint, even when the update rectangle is empty: an empty area draws
  // nothing, while no area at all means no limit.
  bool painting() const { return paint_.has_value(); }
  void SetPaintArea(std::optional<IntRect> client_area) { paint_ = client_area; }

 private:
  display::TopLevel* TopLevel() const {
    // The window is looked up by its handle each time, so a DC that outlives its window finds
    // nothing instead of a dead pointer.
    win16::user::Window* w = Raw(window_);
    win16::user::Window* top = w != nullptr ? TopLevelOf(w) : nullptr;
    return top != nullptr ? top->top_level.get() : nullptr;
  }
  void Refresh() {
    win16::user::Window* w = Raw(window_);
    win16::user::Window* top = w != nullptr ? TopLevelOf(w) : nullptr;
    pixels::Surface* pixels =
        top != nullptr && top->top_level != nullptr ? top->top_level->Pixels() : nullptr;
    if (pixels == nullptr) {
      view_.reset();
      return;
    }
    IntRect outer = RectInTopLevel(*w);
    // Everything is brought into the top-level's coordinates before it is cut: the part, what the
    // ancestors leave visible, and the paint area.
    IntRect part = part_ == Part::kClient ? w->client.Offset(outer.left, outer.top) : outer;
    IntRect visible = VisibleInTopLevel(*w).Intersect(part);
    if (paint_) {
      IntRect client = w->client.Offset(outer.left, outer.top);
      visible = visible.Intersect(paint_->Offset(client.left, client.top));
    }
    if (visible.IsEmpty()) {
      view_.reset();
      return;
    }
    const uint32_t* base = std::as_const(*pixels).Row(visible.top) + visible.left;
    // The view is made again only if the pixels, their address, the stride or the size changed.
    // Otherwise the same Surface stays, and so do pointers to it from an earlier call. The address
    // is kept for this comparison alone.
    if (view_ == nullptr || !view_->SharesPixelsWith(*pixels) || base != view_base_ ||
        pixels->stride() != view_->stride() || visible.Width() != view_->width() ||
        visible.Height() != view_->height()) {
      view_ = pixels::Surface::View(*pixels, visible);
      view_base_ = base;
    }
    view_rect_ = visible;
    // Where the whole part lies as seen from the view's corner. If the part starts at 40 but is
    // visible only from 100, its left is -60, so the DC's origin stays at the window's corner and
    // not at the first visible pixel.
    area_ = part.Offset(-visible.left, -visible.top);
  }

  HWND window_;
  Part part_;
  bool own_;
  std::optional<IntRect> paint_;  // client coordinates
  std::unique_ptr<pixels::Surface> view_;
  const uint32_t* view_base_ = nullptr;
  IntRect view_rect_;
  IntRect area_;
};

int live_screen_targets = 0;

// What GetDC(0) draws on and reads into.
std::unique_ptr<pixels::Surface>& TheScreenCopy() {
  // The holder itself is never freed, so it can still be used while static objects are destroyed
  // at exit.
  static auto* copy = new std::unique_ptr<pixels::Surface>;
  return *copy;
}

pixels::Surface* ScreenCopy() {
  std::unique_ptr<pixels::Surface>& copy = TheScreenCopy();
  IntRect screen = Display().ScreenRect();
  // A change of the screen's size replaces the copy, and what was drawn on it is lost along with
  // any pointer to it.
  if (copy == nullptr || copy->width() != screen.Width() || copy->height() != screen.Height()) {
    // Its pages come only where it is used: a copy of the screen into a
    // bitmap reads straight into the bitmap.
    copy = pixels::Surface::CreateSparse(screen.Width(), screen.Height());
  }
  return copy.get();
}

// The whole screen: reading fetches what the screen shows; drawing goes
// to a copy that is not shown.
class ScreenTarget final : public gdi::DrawTarget {
 public:
  ScreenTarget() { ++live_screen_targets; }
  ~ScreenTarget() override {
    // The copy is as large as the screen: keep it only while it is used.
    if (--live_screen_targets == 0) TheScreenCopy().reset();
  }
  pixels::Surface* Pixels() override { return ScreenCopy(); }
  pixels::IntRect Area() override {
    IntRect screen = Display().ScreenRect();
    // The DC counts from (0, 0) even if the screen's rectangle begins elsewhere. The reads below
    // add the corner again: with screen.left at -100, column 0 is read from -100.
    return {0, 0, screen.Width(), screen.Height()};
  }
  void BeforeRead(const pixels::IntRect& surface_area) override {
    pixels::Surface* copy = ScreenCopy();
    if (copy == nullptr) return;
    IntRect screen = Display().ScreenRect();
    IntRect area = surface_area.Intersect(copy->Bounds());
    if (area.IsEmpty()) return;
    // The fresh pixels overwrite whatever was drawn on the copy in this area.
    Display().ReadScreen(area.Offset(screen.left, screen.top), *copy, area.left, area.top);
  }
  bool ReadInto(const pixels::IntRect& surface_area, pixels::Surface& into, int x,
                int y) override {
    IntRect screen = Display().ScreenRect();
    Display().ReadScreen(surface_area.Offset(screen.left, screen.top), into, x, y);
    // True tells GDI that the pixels are already in the target bitmap, so it need not go through
    // the copy.
    return true;
  }
  void Damaged(const pixels::IntRect& /*surface_area*/) override {}
  HWND Window() const override { return 0; }
};

WindowTarget* WindowTargetOf(HDC dc) {
  gdi::DeviceContext* context = gdi::FindDc(dc);
  if (context == nullptr || context->kind != gdi::DcKind::kTarget) return nullptr;
  // The cast tells windows from the screen, whose DCs have the same kind but another target; for
  // those the result is null.
  return dynamic_cast<WindowTarget*>(context->target.get());
}

// Made at first use and then handed out again, so that pens, fonts and other settings last between
// calls. DestroyOwnDc ends it.
HDC OwnDc(Window& w) {
  if (w.own_dc == 0) {
    w.own_dc = gdi::CreateTargetDc(
        std::make_unique<WindowTarget>(w.handle, WindowTarget::Part::kClient, true));
  }
  return w.own_dc;
}

bool WantsOwnDc(const Window& w) {
  // CS_CLASSDC is treated like CS_OWNDC: each window gets a DC of its own, and none is shared
  // within the class.
  return w.window_class != nullptr && (w.window_class->style & (CS_OWNDC | CS_CLASSDC)) != 0;
}

bool HasFrame(const Window& w) {
  FrameInfo frame = FrameOf(w.style, w.ex_style);
  return frame.frame > 0 || frame.caption;
}

// Goes through a visible tree, parents before children, to the first window with something to
// paint. Pending frames are drawn on the way, so a search sends messages even when it finds
// nothing.
HWND SearchPaint(HWND handle, HWND filter) {
  WindowPtr w = Find(handle);
  if (w == nullptr || !VisibleChain(*w)) return 0;
  // A window that the filter leaves out is passed over, but its children are still searched.
  if (filter == 0 || InTree(filter, handle)) {
    if (w->frame_pending) {
      // Cleared before the message goes out, so that a search started from within the handler does
      // not send it again.
      w->frame_pending = false;
      SendMessage(handle, WM_NCPAINT, 1, 0);
      // The handler may have destroyed the window.
      if (Find(handle) == nullptr) return 0;
    }
    if (!w->update.IsEmpty()) return handle;
  }
  // Lower siblings first, so that the top ones end up on top.
  std::vector<HWND> children = w->children;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (HWND found = SearchPaint(*it, filter)) return found;
  }
  return 0;
}

}  // namespace

// Marks an area of the client, and the visible children under it, for painting. A hidden window
// records nothing.
void InvalidateClientArea(Window& w, const IntRect& client_area, bool erase) {
  if (!VisibleChain(w)) return;
  IntRect area = client_area.Intersect({0, 0, w.client.Width(), w.client.Height()});
  if (area.IsEmpty()) return;
  // The update is a single rectangle, so it grows to enclose both: (0, 0, 10, 10) and (90, 90,
  // 100, 100) give (0, 0, 100, 100). A wish to erase, once made, stays until the window is
  // validated.
  w.update = w.update.Union(area);
  w.erase_pending = w.erase_pending || erase;
  for (HWND child : w.children) {
    Window* c = Raw(child);
    if (c == nullptr || (c->style & WS_VISIBLE) == 0) continue;
    IntRect under = c->rect.Intersect(area);
    if (under.IsEmpty()) continue;
    if (HasFrame(*c)) c->frame_pending = true;
    // From the parent's client coordinates to the child's: with the child at (50, 40) and its
    // client area starting at (1, 1), the point (60, 50) becomes (9, 9).
    InvalidateClientArea(
        *c, under.Offset(-c->rect.left - c->client.left, -c->rect.top - c->client.top), erase);
  }
}

void InvalidateWhole(Window& w) {
  // The frame is noted even for a hidden window, and drawn once a search finds it visible.
  if (HasFrame(w)) w.frame_pending = true;
  InvalidateClientArea(w, {0, 0, w.client.Width(), w.client.Height()}, true);
}

void InvalidateParentArea(HWND parent, const IntRect& rect) {
  if (Window* p = Raw(parent)) InvalidateClientArea(*p, rect, true);
}

void ValidateAll(Window& w) {
  w.update = {};
  w.erase_pending = false;
  // Counts each validation, and ValidateRect counts even one that takes nothing away.
  ++w.paint_serial;
}

HWND FindWindowToPaint(HWND filter) {
  std::vector<HWND> top_levels = S().top_levels;
  for (HWND h : top_levels) {
    if (HWND found = SearchPaint(h, filter)) return found;
  }
  return 0;
}

// Paints a window and all below it at once, by sending the messages rather than leaving them to
// the queue.
void PaintNow(const WindowPtr& w) {
  if (!VisibleChain(*w)) return;
  if (w->frame_pending) {
    w->frame_pending = false;
    SendMessage(w->handle, WM_NCPAINT, 1, 0);
  }
  // The handle is looked up again because WM_NCPAINT may have destroyed the window.
  if (Find(w->handle) != nullptr && !w->update.IsEmpty()) {
    SendMessage(w->handle, WM_PAINT, 0, 0);
  }
  std::vector<HWND> children = w->children;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (WindowPtr c = Find(*it)) PaintNow(c);
  }
}

void CopyScreenUnder(Window& top) {
  if (top.top_level != nullptr) top.top_level->CopyScreenUnder();
}

void DestroyOwnDc(Window& w) {
  if (w.own_dc != 0) {
    gdi::DestroyDc(w.own_dc);
    // With the handle at zero a second call does nothing, and OwnDc would make a new DC.
    w.own_dc = 0;
  }
}

namespace {

// Windows that go with their backend take their own DCs along.
[[maybe_unused]] const bool kResets = ResetsWith([](Reset) {
  for (auto& [handle, window] : S().windows) DestroyOwnDc(*window);
  TheScreenCopy().reset();
});

}  // namespace

// Each system colour has one brush, made at first use and shared by the callers; a number out of
// range gives 0.
HBRUSH SysColorBrush(int index) {
  static HBRUSH brushes[COLOR_BTNHIGHLIGHT + 1] = {};
  if (index < 0 || index > COLOR_BTNHIGHLIGHT) return 0;
  HBRUSH& brush = brushes[index];
  LOGBRUSH log{};
  // A program may have deleted it: check that it is still this colour.
  if (brush == 0 || GetObject(brush, sizeof log, &log) != sizeof log ||
      log.lbColor != GetSysColor(static_cast<INT>(index))) {
    brush = CreateSolidBrush(GetSysColor(static_cast<INT>(index)));
  }
  return brush;
}

HBRUSH BackgroundBrush(HBRUSH background) {
  if (background == 0) return 0;
  // Small values are system colours plus one, unless a brush has that
  // handle (handles and colour numbers overlap from 0x10 on).
  if (background <= COLOR_BTNHIGHLIGHT + 1 &&
      dynamic_cast<gdi::BrushObject*>(gdi::Objects().Find(background)) == nullptr) {
    // A class background of COLOR_WINDOW + 1, which is 6, becomes the brush of colour 5. The
    // offset lets 0 mean no background.
    return SysColorBrush(background - 1);
  }
  return background;
}

}  // namespace win16::user

using namespace win16::user;
namespace gdi = win16::gdi;
namespace display = win16::display;

void InvalidateRect(HWND window, LPCRECT rect, BOOL erase) {
  Window* w = Raw(window);
  if (window == 0 || (w != nullptr && w->desktop)) {
    // Without a window, or with the desktop, every top-level is marked whole, frame included, and
    // the rectangle is ignored.
    std::vector<HWND> top_levels = S().top_levels;
    for (HWND h : top_levels) {
      if (Window* t = Raw(h)) InvalidateWhole(*t);
    }
    return;
  }
  if (w == nullptr || w->foreign) return;
  IntRect area = rect != nullptr ? IntRect{rect->left, rect->top, rect->right, rect->bottom}
                                 : IntRect{0, 0, w->client.Width(), w->client.Height()};
  InvalidateClientArea(*w, area, erase != 0);
}

void ValidateRect(HWND window, LPCRECT rect) {
  Window* w = Raw(window);
  if (w == nullptr || w->foreign) return;
  if (rect == nullptr) {
    ValidateAll(*w);
    return;
  }
  IntRect done{rect->left, rect->top, rect->right, rect->bottom};
  IntRect& update = w->update;
  ++w->paint_serial;
  if (update.IsEmpty() || done.IsEmpty()) return;
  // The update stays one rectangle, so a piece can be taken off only if a rectangle remains. From
  // (0, 0, 100, 100), validating (0, 0, 100, 30) moves the top to 30, but (0, 0, 50, 50) would
  // leave an L and changes nothing: too much is painted rather than too little.
  bool spans_across = done.left <= update.left && done.right >= update.right;
  bool spans_down = done.top <= update.top && done.bottom >= update.bottom;
  if (spans_across && spans_down) {
    ValidateAll(*w);
  } else if (spans_across && done.top <= update.top && done.bottom > update.top) {
    // The test that done.bottom lies below update.top matters: a rectangle wholly above the update
    // would otherwise move its top up and enlarge it.
    update.top = done.bottom;
  } else if (spans_across && done.bottom >= update.bottom && done.top < update.bottom) {
    update.bottom = done.top;
  } else if (spans_down && done.left <= update.left && done.right > update.left) {
    update.left = done.right;
  } else if (spans_down && done.right >= update.right && done.left < update.right) {
    update.right = done.left;
  }
  if (update.IsEmpty()) ValidateAll(*w);
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL /*erase*/) {
  Window* w = Raw(window);
  if (w == nullptr) return FALSE;
  if (rect != nullptr) {
    *rect = {static_cast<INT>(w->update.left), static_cast<INT>(w->update.top),
             static_cast<INT>(w->update.right), static_cast<INT>(w->update.bottom)};
    if (w->update.IsEmpty()) *rect = {0, 0, 0, 0};
  }
  return w->update.IsEmpty() ? FALSE : TRUE;
}

void UpdateWindow(HWND window) {
  if (WindowPtr w = Find(window)) PaintNow(w);
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  WindowPtr w = Find(window);
  if (w == nullptr || paint == nullptr || w->foreign || w->desktop) return 0;
  // The frame comes first, for a program that calls BeginPaint before any search has drawn it.
  if (w->frame_pending) {
    w->frame_pending = false;
    SendMessage(window, WM_NCPAINT, 1, 0);
    if (Find(window) == nullptr) return 0;
  }
  // The client area may have shrunk since the update was recorded.
  IntRect area = w->update.Intersect({0, 0, w->client.Width(), w->client.Height()});
  if (area.IsEmpty()) area = {};
  bool erase = w->erase_pending;
  // Validated before anything is drawn, so that what the program invalidates while painting stays
  // pending for the next WM_PAINT. The erase flag is saved first because this clears it.
  ValidateAll(*w);
  HDC dc = 0;
  if (WantsOwnDc(*w)) {
    dc = OwnDc(*w);
    // The lasting DC is held to the update area until EndPaint lifts the limit.
    if (WindowTarget* target = WindowTargetOf(dc)) target->SetPaintArea(area);
  } else {
    auto target = std::make_unique<WindowTarget>(window, WindowTarget::Part::kClient, false);
    target->SetPaintArea(area);
    dc = gdi::CreateTargetDc(std::move(target));
  }
  *paint = PAINTSTRUCT{};
  if (dc == 0) return 0;
  paint->hdc = dc;
  paint->rcPaint = {static_cast<INT>(area.left), static_cast<INT>(area.top),
                    static_cast<INT>(area.right), static_cast<INT>(area.bottom)};
  paint->fErase = TRUE;
  if (erase) {
    // Erasing uses the DC already cut to the update area. An answer of zero leaves fErase TRUE,
    // which tells the program to fill the background itself.
    paint->fErase = SendMessage(window, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
  }
  return dc;
}

void EndPaint(HWND window, const PAINTSTRUCT FAR* paint) {
  if (paint == nullptr) return;
  WindowTarget* target = WindowTargetOf(paint->hdc);
  // Only a DC that is in a painting of this very window is ended; anything else is left alone.
  if (target == nullptr || target->Window() != window || !target->painting()) return;
  if (target->own()) {
    // The DC lives on and can again draw on the whole visible client area.
    target->SetPaintArea(std::nullopt);
  } else {
    gdi::DestroyDc(paint->hdc);
  }
}

HDC GetDC(HWND window) {
  Window* w = Raw(window);
  if (window == 0 || (w != nullptr && w->desktop)) {
    return gdi::CreateTargetDc(std::make_unique<ScreenTarget>());
  }
  if (w == nullptr || w->foreign) return 0;
  // The same handle each time; other windows get a fresh DC per call, which lasts until ReleaseDC
  // destroys it.
  if (WantsOwnDc(*w)) return OwnDc(*w);
  return gdi::CreateTargetDc(
      std::make_unique<WindowTarget>(window, WindowTarget::Part::kClient, false));
}

HDC GetWindowDC(HWND window) {
  Window* w = Raw(window);
  if (window == 0 || (w != nullptr && w->desktop)) {
    return gdi::CreateTargetDc(std::make_unique<ScreenTarget>());
  }
  if (w == nullptr || w->foreign) return 0;
  // A new DC even for a class with its own, since that one covers just the client area.
  return gdi::CreateTargetDc(
      std::make_unique<WindowTarget>(window, WindowTarget::Part::kWhole, false));
}

INT ReleaseDC(HWND window, HDC dc) {
  gdi::DeviceContext* context = gdi::FindDc(dc);
  if (context == nullptr || context->kind != gdi::DcKind::kTarget) return 0;
  // As on Windows, only with the window it was taken for (the screen's
  // with 0 or the desktop window); any other call releases nothing.
  HWND owner = context->target->Window();
  if (owner != window) {
    Window* w = Raw(window);
    // A window's DC is refused here; a screen DC, whose owner is 0, passes if the handle given is
    // the desktop's.
    if (owner != 0 || w == nullptr || !w->desktop) return 0;
  }
  if (WindowTarget* target = WindowTargetOf(dc)) {
    if (target->own()) return 1;  // a class or own DC lives as long as its window
  }
  return gdi::DestroyDc(dc) ? 1 : 0;
}
