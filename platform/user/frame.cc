// Frame geometry.
#include "user/frame.h"

#include <algorithm>

#include "user/state.h"

namespace win16::user {

// The first match wins: sizing frame, dialog frame, plain border. The caption is found apart from
// these and does not change the width.
FrameInfo FrameOf(DWORD style, DWORD ex_style) {
  FrameInfo f;
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; testing for either
  // would give a caption to any bordered window.
  f.caption = (style & WS_CAPTION) == WS_CAPTION;
  if (style & WS_THICKFRAME) {
    f.frame = GetSystemMetrics(SM_CXFRAME);
    f.thick = true;
  } else if ((ex_style & WS_EX_DLGMODALFRAME) ||
             ((style & WS_DLGFRAME) && (style & WS_BORDER) == 0)) {
    f.frame = GetSystemMetrics(SM_CXDLGFRAME);
    f.dialog = true;
  } else if (style & WS_BORDER) {
    f.frame = GetSystemMetrics(SM_CXBORDER);
  }
  return f;
}

int CaptionBand() { return GetSystemMetrics(SM_CYCAPTION) - 1; }

IntRect DefaultClientRect(DWORD style, DWORD ex_style, const IntRect& window_rect) {
  FrameInfo f = FrameOf(style, ex_style);
  IntRect client{window_rect.left + f.frame, window_rect.top + f.frame,
                 window_rect.right - f.frame, window_rect.bottom - f.frame};
  if (f.caption) client.top += CaptionBand();
  // A window smaller than its frame would give an inside-out client area. With a frame of 8 and a
  // width of 6 from 0, left 8 and right -2 become 8 and 8, then 6 and 6: empty, and still within
  // the window.
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  client.left = std::min(client.left, window_rect.right);
  client.top = std::min(client.top, window_rect.bottom);
  client.right = std::max(std::min(client.right, window_rect.right), client.left);
  client.bottom = std::max(std::min(client.bottom, window_rect.bottom), client.top);
  return client;
}

void RecalculateClient(const WindowPtr& w) {
  // The RECT sent with the message has 16-bit fields, so larger coordinates are held at the limits
  // instead of wrapping round.
  auto clamp16 = [](int v) { return static_cast<INT>(std::clamp(v, -32768, 32767)); };
  RECT r{clamp16(w->rect.left), clamp16(w->rect.top), clamp16(w->rect.right),
         clamp16(w->rect.bottom)};
  SendMessage(w->handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  // The handler may have destroyed the window.
  if (Find(w->handle) == nullptr) return;
  IntRect client{r.left, r.top, std::max(r.right, r.left), std::max(r.bottom, r.top)};
  client = client.Intersect(w->rect);
  if (client.IsEmpty()) client = {client.left, client.top, client.left, client.top};
  // The message used the coordinates of `rect`; the stored area is relative to the window's
  // corner.
  w->client = client.Offset(-w->rect.left, -w->rect.top);
  // An area empty in one direction is made empty in both.
  if (w->client.IsEmpty()) {
    w->client.right = std::max(w->client.left, 0);
    w->client.bottom = std::max(w->client.top, 0);
  }
}

display::TopLevelKind KindFor(DWORD style, DWORD ex_style, const IntRect& rect) {
  FrameInfo frame = FrameOf(style, ex_style);
  if (frame.caption) return display::TopLevelKind::kFramed;
  IntRect screen = Display().ScreenRect();
  if ((style & WS_POPUP) != 0 && frame.frame == 0 && rect.Intersect(screen) == screen) {
    return display::TopLevelKind::kFullScreen;
  }
  return display::TopLevelKind::kPopup;
}

// With a width of 200, a frame of 4 and boxes of 18, the band runs from 4 to 196, the system box
// from 4 to 22, maximize from 178 to 196 and minimize from 159 to 177. One column stays free
// beside each box, which leaves 23 to 158 for the title.
CaptionLayout LayoutCaption(const Window& w) {
  FrameInfo f = FrameOf(w.style, w.ex_style);
  int width = w.rect.Width();
  CaptionLayout c;
  c.band = {f.frame, f.frame, width - f.frame, f.frame + CaptionBand() - 1};
  c.title = c.band;
  int box = GetSystemMetrics(SM_CXSIZE);
  if (w.style & WS_SYSMENU) {
    c.system = {c.band.left, c.band.top, c.band.left + box, c.band.bottom};
    c.title.left = c.system.right + 1;
  }
  int right = c.band.right;
  if (w.style & WS_MAXIMIZEBOX) {
    c.maximize = {right - box, c.band.top, right, c.band.bottom};
    right -= box + 1;
  }
  if (w.style & WS_MINIMIZEBOX) {
    c.minimize = {right - box, c.band.top, right, c.band.bottom};
    right -= box + 1;
  }
  c.title.right = right;
  return c;
}

IntRect SystemMenuBox(const Window& w) {
  // LayoutCaption does not check for a caption itself and would give a box for WS_SYSMENU alone.
  if (!FrameOf(w.style, w.ex_style).caption) return {};
  return LayoutCaption(w).system;
}

}  // namespace win16::user
