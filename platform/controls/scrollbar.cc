// The SCROLLBAR control: arrows, shaft and thumb, horizontal or vertical.
// It reports what the user does to its parent as WM_HSCROLL / WM_VSCROLL
// (wParam the SB_ code, lParam MAKELPARAM(thumb position, the bar)) and
// never moves its own thumb on those codes: the parent does, with
// SetScrollPos, as in Windows.
#include <ctl3d.h>

#include <algorithm>

#include "controls/control_state.h"
#include "controls/controls.h"
#include "controls/look.h"
#include "user/sys_colors.h"

namespace win16::controls {
namespace {

// Messages of USER's scroll bar functions to the control; numbers no
// Win16 window uses, so that another window ignores them.
constexpr UINT kSetPosMessage = 0x00E0;    // wParam position, lParam redraw
constexpr UINT kGetPosMessage = 0x00E1;
constexpr UINT kSetRangeMessage = 0x00E2;  // lParam MAKELPARAM(min, max), wParam redraw
constexpr UINT kGetRangeMessage = 0x00E3;  // lParam an INT[2] to fill
constexpr UINT kIsScrollBarMessage = 0x00E4;
constexpr LRESULT kScrollBarAnswer = 0x5342;

constexpr UINT kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;
constexpr int kMaxSpan = 32767;

enum class Part { kNone, kLineUp, kLineDown, kPageUp, kPageDown, kThumb };

struct ScrollBarState {
  int min_ = 0;
  int max_ = 0;
  int pos_ = 0;
  bool vertical_ = false;
  bool focus_ = false;
  Part pressed_ = Part::kNone;  // the part the button went down on
  bool pressed_inside_ = false;  // the pointer is still over it
  int drag_offset_ = 0;          // pointer minus thumb start, along the bar
  int track_pos_ = 0;            // the position the dragged thumb shows
  POINT last_point_{};

  void Created(HWND window, const CREATESTRUCT*) {
    vertical_ = (GetWindowLong(window, GWL_STYLE) & SBS_VERT) != 0;
  }
  void Destroying(HWND window) { KillTimer(window, kRepeatTimer); }
};

// The bar's geometry along its axis: arrows of `arrow` pixels at both
// ends, the thumb of `thumb` pixels at `thumb_start` (no thumb when
// thumb == 0).
struct Geometry {
  int length = 0;
  int thickness = 0;
  int arrow = 0;
  int thumb_start = 0;
  int thumb = 0;
  int ShaftStart() const { return arrow; }
  int ShaftEnd() const { return length - arrow; }
};

Geometry GeometryOf(HWND window, const ScrollBarState& bar, int shown_pos) {
  RECT client;
  GetClientRect(window, &client);
  Geometry g;
  g.length = bar.vertical_ ? client.bottom : client.right;
  g.thickness = bar.vertical_ ? client.right : client.bottom;
  g.arrow = std::max(0, std::min(g.thickness, g.length / 2));
  const int shaft = g.ShaftEnd() - g.ShaftStart();
  if (bar.max_ > bar.min_ && shaft >= g.arrow && g.arrow > 0) {
    g.thumb = g.arrow;
    const int travel = shaft - g.thumb;
    const long offset = static_cast<long>(shown_pos - bar.min_) * travel / (bar.max_ - bar.min_);
    g.thumb_start = g.ShaftStart() + static_cast<int>(offset);
  }
  return g;
}

int ShownPos(const ScrollBarState& bar) {
  return bar.pressed_ == Part::kThumb ? bar.track_pos_ : bar.pos_;
}

int Along(const ScrollBarState& bar, POINT point) { return bar.vertical_ ? point.y : point.x; }
int Across(const ScrollBarState& bar, POINT point) { return bar.vertical_ ? point.x : point.y; }

Part HitTest(HWND window, const ScrollBarState& bar, POINT point) {
  const Geometry g = GeometryOf(window, bar, ShownPos(bar));
  const int a = Along(bar, point);
  const int c = Across(bar, point);
  if (a < 0 || a >= g.length || c < 0 || c >= g.thickness) return Part::kNone;
  if (a < g.ShaftStart()) return Part::kLineUp;
  if (a >= g.ShaftEnd()) return Part::kLineDown;
  if (g.thumb == 0) return Part::kNone;
  if (a < g.thumb_start) return Part::kPageUp;
  if (a >= g.thumb_start + g.thumb) return Part::kPageDown;
  return Part::kThumb;
}

// A rectangle from positions along and across the bar.
RECT BarRect(const ScrollBarState& bar, int along_from, int along_to, int across_from,
             int across_to) {
  if (bar.vertical_) {
    return RECT{static_cast<INT>(across_from), static_cast<INT>(along_from),
                static_cast<INT>(across_to), static_cast<INT>(along_to)};
  }
  return RECT{static_cast<INT>(along_from), static_cast<INT>(across_from),
              static_cast<INT>(along_to), static_cast<INT>(across_to)};
}

void Send(HWND window, const ScrollBarState& bar, WORD code, int position) {
  HWND parent = GetParent(window);
  if (parent == 0) return;
  SendMessage(parent, bar.vertical_ ? WM_VSCROLL : WM_HSCROLL, code,
              MAKELPARAM(static_cast<WORD>(position), window));
}

WORD CodeOf(Part part) {
  switch (part) {
    case Part::kLineUp: return SB_LINEUP;
    case Part::kLineDown: return SB_LINEDOWN;
    case Part::kPageUp: return SB_PAGEUP;
    case Part::kPageDown: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
  }
}

void FillColorRect(HDC dc, const RECT& rect, COLORREF color) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// A solid triangle pointing along the bar (towards its start when
// `towards_start`), centred in `rect`.
void DrawArrowGlyph(HDC dc, const RECT& rect, bool vertical, bool towards_start, COLORREF ink) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  const int size = std::max(1, std::min(w, h) / 4);  // rows of the triangle
  const int cx = rect.left + w / 2, cy = rect.top + h / 2;
  for (int i = 0; i < size; ++i) {
    // Row i of the triangle, 2i+1 pixels wide, counted from the tip.
    const int at = towards_start ? -size / 2 + i : size / 2 - i;
    RECT row = vertical ? RECT{static_cast<INT>(cx - i), static_cast<INT>(cy + at),
                               static_cast<INT>(cx + i + 1), static_cast<INT>(cy + at + 1)}
                        : RECT{static_cast<INT>(cx + at), static_cast<INT>(cy - i),
                               static_cast<INT>(cx + at + 1), static_cast<INT>(cy + i + 1)};
    FillColorRect(dc, row, ink);
  }
}

// An arrow button or the thumb: black outline shared with the bar's own,
// a raised face (pushed in while pressed).
void DrawBox(HDC dc, const RECT& rect, bool pressed, Look look) {
  FrameColor(dc, rect, GetSysColor(COLOR_WINDOWFRAME));
  RECT face = rect;
  InflateRect(&face, -1, -1);
  FillSys(dc, face, COLOR_BTNFACE);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  if (pressed) {
    FillColorRect(dc, RECT{face.left, face.top, face.right, static_cast<INT>(face.top + 1)},
                  shadow);
    FillColorRect(dc, RECT{face.left, face.top, static_cast<INT>(face.left + 1), face.bottom},
                  shadow);
    return;
  }
  Bevel(dc, face, light, shadow);
  if (look == Look::kThreeD) {
    // CTL3D's deeper bevel: a second shadow line on the bottom and right.
    RECT inner = face;
    InflateRect(&inner, -1, -1);
    FillColorRect(dc, RECT{inner.left, static_cast<INT>(inner.bottom - 1), inner.right,
                           inner.bottom},
                  shadow);
    FillColorRect(dc, RECT{static_cast<INT>(inner.right - 1), inner.top, inner.right,
                           inner.bottom},
                  shadow);
  }
}

void Paint(HWND window, const ScrollBarState& bar) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  const Look look = LookOf(window, CTL3D_ALL);
  HBRUSH shaft_brush = SendCtlColor(window, dc, CTLCOLOR_SCROLLBAR, look);
  // A parent that did not choose gets the scroll bar colour, not the
  // window colour the default answer gives.
  if (shaft_brush == user::SysColorBrush(COLOR_WINDOW) ||
      shaft_brush == user::SysColorBrush(COLOR_BTNFACE)) {
    shaft_brush = user::SysColorBrush(COLOR_SCROLLBAR);
  }
  const Geometry g = GeometryOf(window, bar, ShownPos(bar));
  const bool enabled = IsWindowEnabled(window) != 0;
  RECT shaft = BarRect(bar, g.ShaftStart(), g.ShaftEnd(), 0, g.thickness);
  FillRect(dc, &shaft, shaft_brush);
  // The shaft's outline along the bar; the boxes draw the ends.
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  FillColorRect(dc, BarRect(bar, g.ShaftStart(), g.ShaftEnd(), 0, 1), frame);
  FillColorRect(dc, BarRect(bar, g.ShaftStart(), g.ShaftEnd(), g.thickness - 1, g.thickness),
                frame);
  if (bar.pressed_inside_ && (bar.pressed_ == Part::kPageUp || bar.pressed_ == Part::kPageDown)) {
    // The pressed half of the shaft shows dark while held.
    RECT half = bar.pressed_ == Part::kPageUp
                    ? BarRect(bar, g.ShaftStart(), g.thumb_start, 1, g.thickness - 1)
                    : BarRect(bar, g.thumb_start + g.thumb, g.ShaftEnd(), 1, g.thickness - 1);
    FillColorRect(dc, half, GetSysColor(COLOR_WINDOWFRAME));
  }
  const COLORREF ink = enabled && bar.max_ > bar.min_ ? GetSysColor(COLOR_BTNTEXT)
                                                      : GetSysColor(COLOR_GRAYTEXT);
  for (bool start : {true, false}) {
    RECT box = start ? BarRect(bar, 0, g.arrow, 0, g.thickness)
                     : BarRect(bar, g.ShaftEnd(), g.length, 0, g.thickness);
    const Part part = start ? Part::kLineUp : Part::kLineDown;
    const bool pressed = bar.pressed_ == part && bar.pressed_inside_;
    DrawBox(dc, box, pressed, look);
    if (pressed) OffsetRect(&box, 1, 1);
    DrawArrowGlyph(dc, box, bar.vertical_, start, ink);
  }
  if (g.thumb > 0) {
    RECT thumb = BarRect(bar, g.thumb_start, g.thumb_start + g.thumb, 0, g.thickness);
    DrawBox(dc, thumb, false, look);
    if (bar.focus_) {
      // Windows 3.1 blinks the thumb of a focused bar; a steady focus
      // rectangle inside it says the same without a timer.
      RECT focus = thumb;
      InflateRect(&focus, -3, -3);
      DrawFocusRect(dc, focus);
    }
  }
  EndPaint(window, &paint);
}

void Redraw(HWND window) { InvalidateRect(window, nullptr, FALSE); }

// The thumb position for the pointer at `along` while dragging.
int TrackPosition(HWND window, const ScrollBarState& bar, int along) {
  const Geometry g = GeometryOf(window, bar, bar.min_);
  const int travel = g.ShaftEnd() - g.ShaftStart() - g.thumb;
  if (travel <= 0 || bar.max_ <= bar.min_) return bar.min_;
  const int start = std::clamp(along - bar.drag_offset_, g.ShaftStart(), g.ShaftStart() + travel);
  const long span = bar.max_ - bar.min_;
  // Rounded to the nearest position.
  return bar.min_ + static_cast<int>(((start - g.ShaftStart()) * span + travel / 2) / travel);
}

// Whether the held part should fire again with the pointer where it is:
// an arrow while the pointer is over it, a shaft half until the thumb
// reaches the pointer.
bool StillPressed(HWND window, const ScrollBarState& bar) {
  return HitTest(window, bar, bar.last_point_) == bar.pressed_;
}

void EndTracking(HWND window, ScrollBarState& bar, bool report) {
  if (bar.pressed_ == Part::kNone) return;
  const Part part = bar.pressed_;
  bar.pressed_ = Part::kNone;
  bar.pressed_inside_ = false;
  KillTimer(window, kRepeatTimer);
  if (GetCapture() == window) ReleaseCapture();
  if (report) {
    if (part == Part::kThumb) Send(window, bar, SB_THUMBPOSITION, bar.track_pos_);
    Send(window, bar, SB_ENDSCROLL, 0);
  }
  if (IsWindow(window)) Redraw(window);
}

POINT PointOf(LPARAM lparam) {
  return POINT{static_cast<INT>(static_cast<int16_t>(LOWORD(lparam))),
               static_cast<INT>(static_cast<int16_t>(HIWORD(lparam)))};
}

// Only a bar that is a tab stop takes the focus on a click: the bar a
// list box keeps for itself leaves the focus with the list.
void ButtonDown(HWND window, ScrollBarState& bar, POINT point) {
  if ((GetWindowLong(window, GWL_STYLE) & WS_TABSTOP) && GetFocus() != window) SetFocus(window);
  // Destroyed by the focus change?
  if (!IsWindow(window) || StateOf<ScrollBarState>(window) != &bar) return;
  const Part part = HitTest(window, bar, point);
  if (part == Part::kNone || bar.max_ <= bar.min_) return;
  bar.pressed_ = part;
  bar.pressed_inside_ = true;
  bar.last_point_ = point;
  SetCapture(window);
  if (part == Part::kThumb) {
    const Geometry g = GeometryOf(window, bar, bar.pos_);
    bar.drag_offset_ = Along(bar, point) - g.thumb_start;
    bar.track_pos_ = bar.pos_;
    Redraw(window);
    return;
  }
  Redraw(window);
  SetTimer(window, kRepeatTimer, kFirstRepeatMs, nullptr);
  Send(window, bar, CodeOf(part), 0);
}

void MouseMove(HWND window, ScrollBarState& bar, POINT point) {
  if (bar.pressed_ == Part::kNone || GetCapture() != window) return;
  bar.last_point_ = point;
  if (bar.pressed_ == Part::kThumb) {
    const int position = TrackPosition(window, bar, Along(bar, point));
    if (position != bar.track_pos_) {
      bar.track_pos_ = position;
      Redraw(window);
      Send(window, bar, SB_THUMBTRACK, position);
    }
    return;
  }
  const bool inside = StillPressed(window, bar);
  if (inside != bar.pressed_inside_) {
    bar.pressed_inside_ = inside;
    Redraw(window);
  }
}

void Timer(HWND window, ScrollBarState& bar) {
  if (bar.pressed_ == Part::kNone || bar.pressed_ == Part::kThumb) {
    KillTimer(window, kRepeatTimer);
    return;
  }
  SetTimer(window, kRepeatTimer, kRepeatMs, nullptr);
  bar.pressed_inside_ = StillPressed(window, bar);
  if (bar.pressed_inside_) Send(window, bar, CodeOf(bar.pressed_), 0);
}

// The SB_ code of a key, or -1.
int KeyCode(WPARAM key) {
  switch (key) {
    case VK_LEFT: case VK_UP: return SB_LINEUP;
    case VK_RIGHT: case VK_DOWN: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return -1;
  }
}

LRESULT SetRange(HWND window, ScrollBarState& bar, int low, int high, bool redraw) {
  if (low > high) std::swap(low, high);
  if (static_cast<long>(high) - low > kMaxSpan) return FALSE;
  bar.min_ = low;
  bar.max_ = high;
  bar.pos_ = std::clamp(bar.pos_, low, high);
  if (redraw) Redraw(window);
  return TRUE;
}

}  // namespace

LRESULT CALLBACK ScrollBarWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  ScrollBarState* bar = nullptr;
  if (auto answer = CommonControlMessage(window, message, wparam, lparam, &bar)) return *answer;
  switch (message) {
    case WM_PAINT:
      Paint(window, *bar);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painting covers every pixel
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
      bar->focus_ = true;
      Redraw(window);
      return 0;
    case WM_KILLFOCUS:
      bar->focus_ = false;
      Redraw(window);
      return 0;
    case WM_ENABLE:
      if (wparam == 0) EndTracking(window, *bar, true);
      Redraw(window);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ButtonDown(window, *bar, PointOf(lparam));
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(window, *bar, PointOf(lparam));
      return 0;
    case WM_LBUTTONUP:
      if (bar->pressed_ != Part::kNone) {
        if (bar->pressed_ == Part::kThumb) MouseMove(window, *bar, PointOf(lparam));
        if (StateOf<ScrollBarState>(window) == bar) EndTracking(window, *bar, true);
      }
      return 0;
    case WM_CANCELMODE:
      EndTracking(window, *bar, true);
      return 0;
    case WM_TIMER:
      if (wparam == kRepeatTimer) Timer(window, *bar);
      return 0;
    case WM_KEYDOWN: {
      const int code = KeyCode(wparam);
      if (code < 0) break;
      Send(window, *bar, static_cast<WORD>(code), 0);
      return 0;
    }
    case WM_KEYUP:
      if (KeyCode(wparam) < 0) break;
      Send(window, *bar, SB_ENDSCROLL, 0);
      return 0;
    case kSetPosMessage: {
      const int old = bar->pos_;
      bar->pos_ = std::clamp(static_cast<int>(static_cast<int16_t>(wparam)), bar->min_, bar->max_);
      if (lparam != 0 && bar->pos_ != old) Redraw(window);
      return old;
    }
    case kGetPosMessage:
      return bar->pos_;
    case kSetRangeMessage:
      return SetRange(window, *bar, static_cast<int16_t>(LOWORD(lparam)),
                      static_cast<int16_t>(HIWORD(lparam)), wparam != 0);
    case kGetRangeMessage: {
      auto* out = reinterpret_cast<INT*>(lparam);
      if (out != nullptr) {
        out[0] = static_cast<INT>(bar->min_);
        out[1] = static_cast<INT>(bar->max_);
      }
      return TRUE;
    }
    case kIsScrollBarMessage:
      return kScrollBarAnswer;
    default:
      break;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

}  // namespace win16::controls

namespace {

bool IsControlBar(HWND window, INT bar) {
  return bar == SB_CTL && IsWindow(window) &&
         SendMessage(window, win16::controls::kIsScrollBarMessage, 0, 0) ==
             win16::controls::kScrollBarAnswer;
}

}  // namespace

INT SetScrollPos(HWND window, INT bar, INT position, BOOL redraw) {
  if (!IsControlBar(window, bar)) return 0;
  return static_cast<INT>(SendMessage(window, win16::controls::kSetPosMessage,
                                      static_cast<WPARAM>(position), redraw ? 1 : 0));
}

INT GetScrollPos(HWND window, INT bar) {
  if (!IsControlBar(window, bar)) return 0;
  return static_cast<INT>(SendMessage(window, win16::controls::kGetPosMessage, 0, 0));
}

void SetScrollRange(HWND window, INT bar, INT min_position, INT max_position, BOOL redraw) {
  if (!IsControlBar(window, bar)) return;
  SendMessage(window, win16::controls::kSetRangeMessage, redraw ? 1 : 0,
              MAKELPARAM(static_cast<WORD>(min_position), static_cast<WORD>(max_position)));
}

void GetScrollRange(HWND window, INT bar, LPINT min_position, LPINT max_position) {
  INT range[2] = {0, 0};
  if (IsControlBar(window, bar)) {
    SendMessage(window, win16::controls::kGetRangeMessage, 0, reinterpret_cast<LPARAM>(range));
  }
  if (min_position != nullptr) *min_position = range[0];
  if (max_position != nullptr) *max_position = range[1];
}
