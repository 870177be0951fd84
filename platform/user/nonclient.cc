// Frames and captions (the nonclient area) and DefWindowProc.
#include <algorithm>
#include <optional>

#include "user/draw.h"
#include "user/frame.h"
#include "user/input.h"
#include "user/painting.h"
#include "user/sys_colors.h"
#include "user/system_menu.h"
#include "user/window.h"

namespace win16::user {
namespace {

// Right and bottom are outside the rectangle, so two boxes that share an edge never both claim a
// pixel, and an empty box holds no point.
bool Inside(const IntRect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A small raised box of the caption with an arrow: up (maximize), down
// (minimize), or both (restore).
void DrawCaptionButton(Canvas& canvas, const IntRect& box, int arrows_up, int arrows_down) {
  uint32_t black = SysPixel(COLOR_WINDOWFRAME);
  canvas.Fill(box, SysPixel(COLOR_BTNFACE));
  // The light edges are one pixel wide and the shadows two. The highlight stops one pixel short at
  // the right and at the bottom, and the shadows start one pixel in, so the top right and bottom
  // left corner pixels keep the face colour between light and dark.
  canvas.Fill({box.left, box.top, box.right - 1, box.top + 1}, SysPixel(COLOR_BTNHIGHLIGHT));
  canvas.Fill({box.left, box.top, box.left + 1, box.bottom - 1}, SysPixel(COLOR_BTNHIGHLIGHT));
  canvas.Fill({box.left + 1, box.bottom - 2, box.right, box.bottom}, SysPixel(COLOR_BTNSHADOW));
  canvas.Fill({box.right - 2, box.top + 1, box.right, box.bottom}, SysPixel(COLOR_BTNSHADOW));
  int cx = (box.left + box.right - 1) / 2;
  // Row i is 2i + 1 pixels wide around cx, so the four rows measure 1, 3, 5 and 7. Direction 1
  // widens downwards and gives an arrow that points up; -1 gives one that points down.
  auto triangle = [&](int tip_y, int direction) {
    for (int i = 0; i < 4; ++i) {
      int y = tip_y + direction * i;
      canvas.Fill({cx - i, y, cx + i + 1, y + 1}, black);
    }
  };
  int mid = (box.top + box.bottom) / 2;
  if (arrows_up && arrows_down) {
    // The upper arrow fills rows mid - 6 to mid - 3 and the lower one mid + 2 to mid + 5, which
    // leaves four clear rows between them. A single arrow sits around mid instead.
    triangle(mid - 6, 1);
    triangle(mid + 5, -1);
  } else if (arrows_up) {
    triangle(mid - 3, 1);
  } else if (arrows_down) {
    triangle(mid + 2, -1);
  }
}

void DrawTitle(Window& w, const IntRect& title, bool active) {
  if (w.title.empty() || title.IsEmpty()) return;
  // A DC of the whole window has its origin at the window's corner, as the layout of the caption
  // does, so the title rectangle needs no shift.
  HDC dc = GetWindowDC(w.handle);
  if (dc == 0) return;
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  RECT r{static_cast<INT>(title.left), static_cast<INT>(title.top),
         static_cast<INT>(title.right), static_cast<INT>(title.bottom)};
  // DT_NOPREFIX draws an ampersand in the title as it is, where DrawText would otherwise take it
  // as the mark of an underlined letter.
  DrawText(dc, w.title.c_str(), static_cast<INT>(w.title.size()), &r,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old_font);
  ReleaseDC(w.handle, dc);
}

// Moves `window` as the system's Move does: with the pointer from
// `start` (screen coordinates) until the left button comes up, as
// dragging its caption does, or, from the system menu (no `start`), by
// the arrow keys until Return or a click.  The arrows move it in either
// case; Escape puts it back.  The window follows (Windows 3.1 drags an
// outline, which needs drawing over other programs' windows).
void MoveWithPointer(HWND window, std::optional<POINT> start) {
  constexpr int kKeyStep = 8;
  // A compositor moves a window with the pointer itself, where it likes.
  Window* w = Raw(window);
  // When the top-level takes the move over, the loop below must not run as well. A move by the
  // keys has no start and goes through the loop.
  if (start && w != nullptr && w->top_level != nullptr && w->top_level->MoveByPointer()) return;
  RECT origin;
  GetWindowRect(window, &origin);
  // The last position set. Arrow steps add to it, while pointer moves are reckoned from origin,
  // which stays unchanged so that Escape can return to it.
  POINT at{origin.left, origin.top};
  auto place = [window, &at](INT x, INT y) {
    at = {x, y};
    // The flags keep size, stacking order and activation as they are, so the two zero sizes and
    // the zero handle are ignored.
    SetWindowPos(window, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  // With the capture, mouse messages keep coming here when the pointer runs ahead of the window
  // and leaves it.
  SetCapture(window);
  for (;;) {
    MSG message;
    // GetMessage gives zero for WM_QUIT. It is posted again with its exit code, since the loop
    // that called us has to see it and end too.
    if (!GetMessage(&message, 0, 0, 0)) {
      PostQuitMessage(static_cast<INT>(message.wParam));
      break;
    }
    // Messages dispatched below can destroy the window or hand the capture to another one; either
    // ends the move where it stands.
    if (GetCapture() != window || !IsWindow(window)) break;
    UINT m = message.message;
    if (m == WM_MOUSEMOVE && start) {
      // The whole travel since the press is added to the first position, so no error builds up.
      // With origin.left 100, a press at 110 and the pointer now at 125, the window goes to 115.
      // It also means that the next pointer move overrides steps made by the arrows.
      place(static_cast<INT>(origin.left + message.pt.x - start->x),
            static_cast<INT>(origin.top + message.pt.y - start->y));
      continue;
    }
    // A drag began with the button down, so its release ends it. A move from the menu began with
    // no button held, so the next press does.
    if (m == (start ? WM_LBUTTONUP : WM_LBUTTONDOWN)) break;
    // WM_SYSKEYDOWN counts too, so the keys also work while Alt is down or no window has the
    // focus.
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
      int dx = message.wParam == VK_LEFT ? -kKeyStep : message.wParam == VK_RIGHT ? kKeyStep : 0;
      int dy = message.wParam == VK_UP ? -kKeyStep : message.wParam == VK_DOWN ? kKeyStep : 0;
      if (dx != 0 || dy != 0) place(static_cast<INT>(at.x + dx), static_cast<INT>(at.y + dy));
      if (message.wParam == VK_RETURN) break;
      if (message.wParam == VK_ESCAPE) {
        place(origin.left, origin.top);
        break;
      }
      continue;
    }
    // Other input waits until the move is over; everything else goes on.
    bool input = (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_KEYFIRST && m <= WM_KEYLAST);
    // Paint, timer and posted messages have to go on, or the areas that the window uncovers would
    // stay unpainted until the move ends.
    if (!input) DispatchMessage(&message);
  }
  // Another window may have taken the capture, which is then not ours to release.
  if (GetCapture() == window) ReleaseCapture();
}

// The border all round: black lines outside and in, the band between in
// the border's colour (a sizing frame, with the marks at its corners) or
// the caption's (a dialog frame).
void DrawBorder(Canvas& canvas, const FrameInfo& f, bool active, int width, int height) {
  uint32_t black = SysPixel(COLOR_WINDOWFRAME);
  canvas.Frame({0, 0, width, height}, black);
  // For a border of one pixel the outline just drawn is all of it; going on would draw the inner
  // line over the same pixels.
  if (f.frame <= 1) return;
  uint32_t band = f.thick ? SysPixel(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                          : SysPixel(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  // With a frame of 4, ring 0 is the black outline, rings 1 and 2 are the band, and ring 3 is the
  // inner black line.
  for (int i = 1; i < f.frame - 1; ++i) canvas.Frame({i, i, width - i, height - i}, band);
  canvas.Frame({f.frame - 1, f.frame - 1, width - f.frame + 1, height - f.frame + 1}, black);
  if (!f.thick) return;
  // The marks that set the corners of a sizing frame apart.
  int corner = GetSystemMetrics(SM_CYCAPTION) + f.frame - 1;
  for (int at : {corner, width - corner - 1}) {
    canvas.Fill({at, 0, at + 1, f.frame}, black);
    canvas.Fill({at, height - f.frame, at + 1, height}, black);
  }
  for (int at : {corner, height - corner - 1}) {
    canvas.Fill({0, at, f.frame, at + 1}, black);
    canvas.Fill({width - f.frame, at, width, at + 1}, black);
  }
}

// The system-menu box: its bar, with the bar's shadow.
void DrawSystemBox(Canvas& canvas, const IntRect& s) {
  uint32_t black = SysPixel(COLOR_WINDOWFRAME);
  canvas.Fill(s, SysPixel(COLOR_BTNFACE));
  // The dividing line lies just outside the box, in the column at s.right.
  canvas.Fill({s.right, s.top, s.right + 1, s.bottom}, black);
  int cy = (s.top + s.bottom) / 2;
  // The bar is three rows high: outline, one light row, outline. Its right edge stays 4 from the
  // box's because the shadow adds a column. In a box from 0 to 18 the bar covers 3 to 13 and the
  // shadow 14, leaving three columns free on either side.
  IntRect bar{s.left + 3, cy - 2, s.right - 4, cy + 1};
  canvas.Frame(bar, black);
  canvas.Fill({bar.left + 1, bar.top + 1, bar.right - 1, bar.bottom - 1},
              SysPixel(COLOR_BTNHIGHLIGHT));
  canvas.Fill({bar.left + 1, bar.bottom, bar.right + 1, bar.bottom + 1},
              SysPixel(COLOR_BTNSHADOW));
  canvas.Fill({bar.right, bar.top + 1, bar.right + 1, bar.bottom}, SysPixel(COLOR_BTNSHADOW));
}

// The caption band and its boxes, all but the title.
void DrawCaption(Canvas& canvas, const Window& w, const CaptionLayout& c, bool active) {
  uint32_t black = SysPixel(COLOR_WINDOWFRAME);
  canvas.Fill(c.band, SysPixel(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  // The line lies one row below the band. HitTest adds that row to the caption for the same
  // reason.
  canvas.Fill({c.band.left, c.band.bottom, c.band.right, c.band.bottom + 1}, black);
  if (!c.system.IsEmpty()) DrawSystemBox(canvas, c.system);
  bool zoomed = (w.style & WS_MAXIMIZE) != 0;
  if (!c.maximize.IsEmpty()) {
    canvas.Fill({c.maximize.left - 1, c.maximize.top, c.maximize.left, c.maximize.bottom}, black);
    // A maximized window shows both arrows, for restore, and a press on the same box then sends
    // SC_RESTORE.
    DrawCaptionButton(canvas, c.maximize, 1, zoomed ? 1 : 0);
  }
  if (!c.minimize.IsEmpty()) {
    canvas.Fill({c.minimize.left - 1, c.minimize.top, c.minimize.left, c.minimize.bottom}, black);
    DrawCaptionButton(canvas, c.minimize, 0, 1);
  }
}

// Draws frame and caption into the window's pixels (WM_NCPAINT's default).
void DrawFrame(Window& w) {
  FrameInfo f = FrameOf(w.style, w.ex_style);
  if (f.frame == 0 && !f.caption) return;
  // The flag comes from WM_NCACTIVATE. A child window is drawn inactive whatever the flag says.
  bool active = w.caption_active && IsTopLevel(w);
  CaptionLayout c = LayoutCaption(w);
  {
    Canvas canvas(w, Canvas::Part::kWhole);
    // With no pixels to draw on, the title is skipped too.
    if (canvas.empty()) return;
    DrawBorder(canvas, f, active, w.rect.Width(), w.rect.Height());
    if (f.caption) DrawCaption(canvas, w, c, active);
  }
  // The title goes through GDI, once the canvas has reported its drawing.
  if (f.caption) DrawTitle(w, c.title, active);
}

// Names the part of the window under a screen point. The tests run from the inside out, and the
// first that fits wins: client area, caption boxes, caption, corners, sides.
LRESULT HitTest(const Window& w, int screen_x, int screen_y) {
  IntRect outer = ScreenRectOf(w);
  if (!Inside(outer, screen_x, screen_y)) return HTNOWHERE;
  // From here on the point is relative to the window's corner, as w.client and the caption layout
  // are.
  int x = screen_x - outer.left, y = screen_y - outer.top;
  if (Inside(w.client, x, y)) return HTCLIENT;
  FrameInfo f = FrameOf(w.style, w.ex_style);
  int width = outer.Width(), height = outer.Height();
  if (f.caption) {
    CaptionLayout c = LayoutCaption(w);
    IntRect band{c.band.left, c.band.top, c.band.right, c.band.bottom + 1};
    if (Inside(band, x, y)) {
      if (Inside(c.system, x, y)) return HTSYSMENU;
      if (Inside(c.minimize, x, y)) return HTMINBUTTON;
      if (Inside(c.maximize, x, y)) return HTMAXBUTTON;
      // Whatever part of the band lies in none of the boxes, the title included, can be dragged.
      return HTCAPTION;
    }
  }
  if (f.thick) {
    // Corners reach along the sides well past the border's own width, and so are tested before the
    // sides. With a frame of 4 and a caption metric of 20 the reach is 24: the point (10, 2) gives
    // HTTOPLEFT, but (30, 2) gives HTTOP.
    int corner = GetSystemMetrics(SM_CYCAPTION) + f.frame;
    bool left = x < f.frame, right = x >= width - f.frame;
    bool top = y < f.frame, bottom = y >= height - f.frame;
    bool near_left = x < corner, near_right = x >= width - corner;
    bool near_top = y < corner, near_bottom = y >= height - corner;
    if ((top && near_left) || (left && near_top)) return HTTOPLEFT;
    if ((top && near_right) || (right && near_top)) return HTTOPRIGHT;
    if ((bottom && near_left) || (left && near_bottom)) return HTBOTTOMLEFT;
    if ((bottom && near_right) || (right && near_bottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  // A border that can't be sized ends here, and so does any point the tests above left over.
  return f.frame > 0 ? HTBORDER : HTNOWHERE;
}


// WM_NCCALCSIZE's default: the client area the style gives.
LRESULT CalcSize(const Window& w, WPARAM wparam, LPARAM lparam) {
  RECT* r = nullptr;
  // A nonzero wparam means that lparam points to NCCALCSIZE_PARAMS, whose first rectangle is the
  // window's new one; otherwise it points to a lone RECT. Either way the window rectangle is
  // replaced in place by the client's, in the same coordinates, and a null pointer is left alone.
  if (wparam) {
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam);
    if (params != nullptr) r = &params->rgrc[0];
  } else {
    r = reinterpret_cast<RECT*>(lparam);
  }
  if (r != nullptr) {
    IntRect client = DefaultClientRect(w.style, w.ex_style, {r->left, r->top, r->right, r->bottom});
    *r = {static_cast<INT>(client.left), static_cast<INT>(client.top),
          static_cast<INT>(client.right), static_cast<INT>(client.bottom)};
  }
  return 0;
}

// The frame: its making, size, drawing and the presses on it.
LRESULT NonclientDefault(Window& w, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND window = w.handle;
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCT*>(lparam);
      // The name may be a resource number packed into the pointer, which must not be read as a
      // string.
      if (create != nullptr && create->lpszName != nullptr && !IsIntResource(create->lpszName)) {
        w.title = create->lpszName;
        if (w.top_level != nullptr) w.top_level->SetTitle(w.title);
      }
      // FALSE here would make the creation of the window fail.
      return TRUE;
    }
    case WM_NCCALCSIZE: return CalcSize(w, wparam, lparam);
    case WM_NCHITTEST:
      // The casts keep the sign: on a screen left of or above the origin a coordinate is negative,
      // and 0xFFFB has to become -5, not 65531.
      return HitTest(w, static_cast<SHORT>(LOWORD(lparam)), static_cast<SHORT>(HIWORD(lparam)));
    case WM_NCPAINT:
      if (VisibleChain(w)) DrawFrame(w);
      return 0;
    case WM_NCACTIVATE:
      // The state is stored even while the window is hidden, so that a later WM_NCPAINT draws the
      // right colours.
      w.caption_active = wparam != 0;
      if (VisibleChain(w)) DrawFrame(w);
      return TRUE;
    case WM_NCLBUTTONDBLCLK:
      if (wparam == HTSYSMENU) SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, lparam);
      return 0;
    // Presses become WM_SYSCOMMAND messages, sent to the window so that its own procedure sees
    // them first. The hit code goes into the low four bits, which CommandDefault masks off to find
    // the command and reads to tell a drag of the caption from the menu's Move. lparam carries the
    // pointer's position along.
    case WM_NCLBUTTONDOWN:
      if (wparam == HTSYSMENU) SendMessage(window, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lparam);
      if (wparam == HTCAPTION) SendMessage(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lparam);
      if (wparam == HTMINBUTTON) SendMessage(window, WM_SYSCOMMAND, SC_MINIMIZE, lparam);
      if (wparam == HTMAXBUTTON) {
        SendMessage(window, WM_SYSCOMMAND, (w.style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE,
                    lparam);
      }
      return 0;
    default: return 0;
  }
}

// The window's text, which is its title.
LRESULT TextDefault(Window& w, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lparam);
      w.title = text != nullptr ? text : "";
      if (w.top_level != nullptr) w.top_level->SetTitle(w.title);
      // A new title shows at once, without waiting for a paint message; the whole frame is drawn,
      // which also wipes the old text.
      if (FrameOf(w.style, w.ex_style).caption && VisibleChain(w)) DrawFrame(w);
      return TRUE;
    }
    case WM_GETTEXT:
      return CopyOut(w.title, reinterpret_cast<LPSTR>(lparam), static_cast<INT>(wparam));
    // The length leaves out the terminating zero, so a buffer for WM_GETTEXT needs one more.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w.title.size());
    default: return 0;
  }
}

// Closing, moving, minimizing and maximizing, by command or by key.
LRESULT CommandDefault(Window& w, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND window = w.handle;
  if (message == WM_CLOSE) {
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_SYSKEYDOWN) {
    // 0x2000 in the high word is bit 29 of lparam, set while Alt is down. Alt+F4 pressed in a
    // child closes its top-level window.
    if (wparam == VK_F4 && (HIWORD(lparam) & 0x2000)) {
      Window* top = TopLevelOf(&w);
      if (top != nullptr) SendMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    return 0;
  }
  if (message == WM_SYSCHAR) {
    // Alt and a key: the menu's keyboard, which is the top-level's.
    if (HIWORD(lparam) & 0x2000) {
      Window* top = TopLevelOf(&w);
      // The character travels in lparam, where the SC_KEYMENU case looks for a space.
      if (top != nullptr) SendMessage(top->handle, WM_SYSCOMMAND, SC_KEYMENU, wparam);
    }
    return 0;
  }
  // The low four bits may hold a hit code: 0xF012, a press on the caption, has to match SC_MOVE,
  // which is 0xF010.
  switch (wparam & 0xFFF0) {  // WM_SYSCOMMAND
    case SC_CLOSE:
      if (w.window_class == nullptr || (w.window_class->style & CS_NOCLOSE) == 0) {
        // Closing is asked for by a message, so a program can save, ask or refuse; DestroyWindow
        // runs only if WM_CLOSE comes back to this default.
        SendMessage(window, WM_CLOSE, 0, 0);
      }
      break;
    case SC_MOVE:
      if ((wparam & 0x000F) == HTCAPTION) {
        MoveWithPointer(window, POINT{static_cast<SHORT>(LOWORD(lparam)),
                                      static_cast<SHORT>(HIWORD(lparam))});
      } else {
        MoveWithPointer(window, std::nullopt);  // the menu's Move: by the keys
      }
      break;
    case SC_KEYMENU:
      // Alt+Space opens the system menu; other characters do nothing here.
      if (lparam == ' ') TrackSystemMenu(window, MenuOpenedBy::kKeyboard);
      break;
    case SC_MOUSEMENU:
      TrackSystemMenu(window, MenuOpenedBy::kMouse);
      break;
    case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(window, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
    default: break;  // no menus, task list or saver of our own
  }
  return 0;
}

// The client area's background, painting, and a control's colours.
LRESULT PaintDefault(Window& w, UINT message, WPARAM wparam) {
  switch (message) {
    case WM_ERASEBKGND: {
      HBRUSH brush = BackgroundBrush(w.window_class ? w.window_class->background : 0);
      // Zero tells BeginPaint that nothing was erased, and it leaves fErase set for the program.
      if (brush == 0) return 0;
      RECT r{0, 0, static_cast<INT>(w.client.Width()), static_cast<INT>(w.client.Height())};
      FillRect(static_cast<HDC>(wparam), &r, brush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint is what empties the update rectangle. Without it FindWindowToPaint would keep
      // finding this window, and WM_PAINT would come without end.
      if (BeginPaint(w.handle, &paint) != 0) EndPaint(w.handle, &paint);
      return 0;
    }
    case WM_CTLCOLOR: {
      HDC dc = static_cast<HDC>(wparam);
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      // The brush handle is the answer; the control's background is to be filled with it, in the
      // same colour as the text background set above.
      return SysColorBrush(COLOR_WINDOW);
    }
    default: return 0;
  }
}

// WM_SETCURSOR's default: a parent may choose for its children first,
// then the class's cursor over the client area, the arrow elsewhere.
LRESULT SetCursorDefault(const Window& w, WPARAM wparam, LPARAM lparam) {
  if ((w.style & WS_CHILD) && w.parent != 0 &&
      SendMessage(w.parent, WM_SETCURSOR, wparam, lparam)) {
    return TRUE;
  }
  // The hit code is signed: HTERROR is -2 and arrives as 0xFFFE, which would match nothing without
  // the cast.
  SHORT hit = static_cast<SHORT>(LOWORD(lparam));
  if (hit == HTCLIENT) {
    HCURSOR cursor = w.window_class ? w.window_class->cursor : 0;
    // A class without a cursor keeps whatever shape is set, which lets the program choose it on
    // mouse moves.
    if (cursor == 0) return FALSE;
    SetCursor(cursor);
    return TRUE;
  }
  if (hit == HTERROR) {
    // The high word holds the mouse message behind this one, so a press beeps while mere movement
    // stays silent.
    UINT mouse = HIWORD(lparam);
    if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) {
      MessageBeep(0);
    }
    return FALSE;
  }
  SetCursor(ArrowCursor());
  return FALSE;
}

// The pointer's shape, activation, focus and capture.
LRESULT InputDefault(const Window& w, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETCURSOR: return SetCursorDefault(w, wparam, lparam);
    case WM_MOUSEACTIVATE:
      if ((w.style & WS_CHILD) && w.parent != 0) {
        // The parent's answer stands if it is not zero, and its own default may ask further up.
        // Without an answer, the window is activated and the click is passed on.
        if (LRESULT answer = SendMessage(w.parent, WM_MOUSEACTIVATE, wparam, lparam)) {
          return answer;
        }
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      // A nonzero high word means that the window is minimized; it then gets no focus.
      if (LOWORD(wparam) != WA_INACTIVE && HIWORD(lparam) == 0) SetFocus(w.handle);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == w.handle) ReleaseCapture();
      return 0;
    default: return 0;
  }
}

}  // namespace
}  // namespace win16::user

using namespace win16::user;

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowPtr w = Find(window);
  // Zero is the answer for a handle that finds no window as well, so the handlers below can rely
  // on a window.
  if (w == nullptr || w->desktop || w->foreign) return 0;
  switch (message) {
    case WM_NCCREATE:
    case WM_NCCALCSIZE:
    case WM_NCHITTEST:
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
      return NonclientDefault(*w, message, wparam, lparam);
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return TextDefault(*w, message, wparam, lparam);
    case WM_CLOSE:
    case WM_SYSCOMMAND:
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
      return CommandDefault(*w, message, wparam, lparam);
    case WM_ERASEBKGND:
    case WM_PAINT:
    case WM_CTLCOLOR:
      return PaintDefault(*w, message, wparam);
    case WM_SETCURSOR:
    case WM_MOUSEACTIVATE:
    case WM_ACTIVATE:
    case WM_CANCELMODE:
      return InputDefault(*w, message, wparam, lparam);
    // TRUE agrees: the session may end, and an icon may be opened.
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return TRUE;
    default:
      return 0;
  }
}
