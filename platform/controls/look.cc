/*
 * Draws the shared parts of the controls: button faces, sunken fields, check and radio glyphs, and
 * focus rectangles, in a flat or a 3D look. LookOf picks the look from the Ctl3d state, and
 * callers pass it on to the drawing functions. Those functions paint straight onto the caller's
 * DC, and the button and field ones return the rectangle left inside their edges. System colours
 * are read anew on each call, so no colour is cached here. The last functions deal with the parent
 * window, asking it for colours and telling it of events, and request a repaint.
 */
#include "controls/look.h"

#include <ctl3d.h>

#include <algorithm>
#include <cstdint>

#include "ctl3d/ctl3d_state.h"
#include "user/sys_colors.h"

namespace win16::controls {
namespace {

// A brush of an arbitrary colour for one drawing call.
class TempBrush {
 public:
  explicit TempBrush(COLORREF color) : brush_(CreateSolidBrush(color)) {}
  ~TempBrush() {
    if (brush_ != 0) DeleteObject(brush_);
  }
  // The destructor deletes the brush, so a copy would delete the same handle twice.
  TempBrush(const TempBrush&) = delete;
  TempBrush& operator=(const TempBrush&) = delete;
  HBRUSH get() const { return brush_; }

 private:
  HBRUSH brush_;
};

// Right and bottom are exclusive. A rectangle without width or height is dropped, so callers can
// pass insets that shrank to nothing: a 3 pixel wide button with a border of 2 leaves left at 2
// and right at 1.
void FillColor(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  if (right <= left || bottom <= top) return;
  RECT rect{static_cast<INT>(left), static_cast<INT>(top), static_cast<INT>(right),
            static_cast<INT>(bottom)};
  TempBrush brush(color);
  FillRect(dc, &rect, brush.get());
}

// True if at least one bit of `kind` is set. A window for which Ctl3d has no flags counts as not
// having the kind.
bool HasKind(HWND window, DWORD kind) {
  if (window == 0) return false;
  std::optional<DWORD> flags = ctl3d::SubclassFlags(window);
  return flags.has_value() && (*flags & kind) != 0;
}

}  // namespace

// Automatic subclassing decides for every control at once. Otherwise the flag is looked up on the
// parent and then the grandparent, which covers a control nested inside another control.
Look LookOf(HWND control, DWORD ctl3d_kind) {
  if (ctl3d::IsAutoSubclassed()) return Look::kThreeD;
  HWND parent = GetParent(control);
  if (HasKind(parent, ctl3d_kind)) return Look::kThreeD;
  if (parent != 0 && HasKind(GetParent(parent), ctl3d_kind)) return Look::kThreeD;
  return Look::kFlat;
}

void FillSys(HDC dc, const RECT& rect, int color_index) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  FillRect(dc, &rect, user::SysColorBrush(color_index));
}

void FrameColor(HDC dc, const RECT& rect, COLORREF color) { Bevel(dc, rect, color, color); }

// The two corners where the colours meet, top right and bottom left, go to `bottom_right`: the top
// line stops one pixel short and the bottom line runs the full width.
void Bevel(HDC dc, const RECT& rect, COLORREF top_left, COLORREF bottom_right) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  FillColor(dc, rect.left, rect.top, rect.right - 1, rect.top + 1, top_left);
  FillColor(dc, rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1, top_left);
  FillColor(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom, bottom_right);
  FillColor(dc, rect.right - 1, rect.top, rect.right, rect.bottom - 1, bottom_right);
}

// Returns the area for the label, which is the same pressed or not. For a 75 x 23 button at 0,0
// the border of 1 leaves 1,1 to 74,22 and the label gets 3,3 to 72,20; a default button's border
// of 2 makes that 4,4 to 71,19.
RECT DrawButtonFace(HDC dc, const RECT& rect, Pressed pressed, DefaultButton is_default) {
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  RECT r = rect;
  const int border = is_default == DefaultButton::kYes ? 2 : 1;
  // Black border with the corner pixels left out: the rounded corners of
  // Windows 3.1 buttons.
  FillColor(dc, r.left + 1, r.top, r.right - 1, r.top + border, frame);
  FillColor(dc, r.left + 1, r.bottom - border, r.right - 1, r.bottom, frame);
  FillColor(dc, r.left, r.top + 1, r.left + border, r.bottom - 1, frame);
  FillColor(dc, r.right - border, r.top + 1, r.right, r.bottom - 1, frame);
  InflateRect(&r, static_cast<INT>(-border), static_cast<INT>(-border));
  // The face goes first, as the edge lines below are painted over it.
  FillColor(dc, r.left, r.top, r.right, r.bottom, face);
  if (pressed == Pressed::kYes) {
    FillColor(dc, r.left, r.top, r.right, r.top + 1, shadow);
    FillColor(dc, r.left, r.top, r.left + 1, r.bottom, shadow);
  } else {
    // One pixel of highlight, two of shadow.
    Bevel(dc, r, light, shadow);
    RECT inner = r;
    InflateRect(&inner, -1, -1);
    FillColor(dc, inner.left, inner.bottom - 1, inner.right, inner.bottom, shadow);
    FillColor(dc, inner.right - 1, inner.top, inner.right, inner.bottom, shadow);
  }
  // Two pixels clear the widest edge, the double shadow at the right and bottom.
  RECT text = r;
  InflateRect(&text, -2, -2);
  return text;
}

// Must match the inset of the rectangle DrawSunkenField returns.
int FieldEdgeWidth(Look look) { return look == Look::kThreeD ? 2 : 1; }

// Draws only the edges; filling the returned interior is left to the caller. A 13 x 13 box leaves
// 9 x 9 in the 3D look and 11 x 11 in the flat one.
RECT DrawSunkenField(HDC dc, const RECT& rect, Look look) {
  RECT r = rect;
  if (look == Look::kThreeD) {
    Bevel(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    InflateRect(&r, -1, -1);
    Bevel(dc, r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_BTNFACE));
  } else {
    FrameColor(dc, r, GetSysColor(COLOR_WINDOWFRAME));
  }
  InflateRect(&r, -1, -1);
  return r;
}

int GlyphSize(int text_height) { return std::clamp(text_height, 9, 13); }

void DrawGlyph(HDC dc, int x, int y, int size, Glyph glyph, Checked checked, Pressed pressed,
               Look look, bool enabled) {
  if (size <= 0) return;
  const COLORREF inside = pressed == Pressed::kYes ? GetSysColor(COLOR_BTNFACE)
                                                   : GetSysColor(COLOR_WINDOW);
  const COLORREF mark = enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
  RECT box{static_cast<INT>(x), static_cast<INT>(y), static_cast<INT>(x + size),
           static_cast<INT>(y + size)};
  if (glyph == Glyph::kCheckBox) {
    RECT in = look == Look::kThreeD ? DrawSunkenField(dc, box, Look::kThreeD)
                                    : DrawSunkenField(dc, box, Look::kFlat);
    FillColor(dc, in.left, in.top, in.right, in.bottom, inside);
    if (checked == Checked::kNo) return;
    // Indeterminate wins over `enabled`: its mark is in the shadow colour even when the control is
    // disabled.
    const COLORREF ink = checked == Checked::kIndeterminate ? GetSysColor(COLOR_BTNSHADOW) : mark;
    const int w = in.right - in.left;
    if (look == Look::kThreeD) {
      // The 7 x 7 tick, centred in the box.
      static const char* const kTick[7] = {"......#", ".....##", "#...###", "##.###.",
                                           "#####..", ".###...", "..#...."};
      // In a box of 13 the interior is 9 wide, so the tick starts (9 - 7) / 2 = 1 pixel in.
      const int ox = in.left + (w - 7) / 2, oy = in.top + (in.bottom - in.top - 7) / 2;
      for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 7; ++col) {
          if (kTick[row][col] == '#') SetPixel(dc, ox + col, oy + row, ink);
        }
      }
    } else {
      // The flat look's X from corner to corner.
      for (int i = 0; i < w; ++i) {
        SetPixel(dc, in.left + i, in.top + i, ink);
        SetPixel(dc, in.right - 1 - i, in.top + i, ink);
      }
    }
    return;
  }
  // A circle from the distances to the centre: rings of the edge colours,
  // split into the top-left and bottom-right halves for the 3D look.
  const double c = (size - 1) / 2.0;
  // With size 13, c is 6 and r is 6.5. The middle pixel of row 0 has d2 = 36, above 5.5 squared
  // (30.25), so it is in the outer ring; the one in row 1 has 25, above 4.5 squared (20.25), so it
  // is in the second.
  const double r = size / 2.0;
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (int row = 0; row < size; ++row) {
    for (int col = 0; col < size; ++col) {
      const double dx = col - c, dy = row - c;
      const double d2 = dx * dx + dy * dy;
      // Pixels outside the circle are not touched, so the background shows at the corners.
      if (d2 > r * r) continue;
      const bool upper = dx + dy < 0;
      COLORREF color;
      if (d2 > (r - 1) * (r - 1)) {
        color = look == Look::kThreeD ? (upper ? shadow : light) : frame;
      } else if (look == Look::kThreeD && d2 > (r - 2) * (r - 2)) {
        color = upper ? frame : face;
      } else {
        color = inside;
        // At size 13 the dot's radius is 2.34, so an offset of 2,1 is marked and 2,2 is not.
        // Indeterminate gets the same dot as checked.
        if (checked != Checked::kNo && d2 <= (r * 0.36) * (r * 0.36)) color = mark;
      }
      SetPixel(dc, x + col, y + row, color);
    }
  }
}

// Sets every other pixel in a solid colour. Unlike the Windows function of this name it does not
// XOR, so a second call does not erase it; the area has to be repainted.
void DrawFocusRect(HDC dc, const RECT& rect) {
  if (rect.right - rect.left < 1 || rect.bottom - rect.top < 1) return;
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  for (int x = rect.left; x < rect.right; x += 2) {
    SetPixel(dc, x, rect.top, ink);
    SetPixel(dc, x, rect.bottom - 1, ink);
  }
  for (int y = rect.top; y < rect.bottom; y += 2) {
    SetPixel(dc, rect.left, y, ink);
    SetPixel(dc, rect.right - 1, y, ink);
  }
}

HBRUSH SendCtlColor(HWND control, HDC dc, int type, Look look) {
  // Defaults are set before the parent is asked, so that colours its handler sets on the DC stay
  // in force.
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  HWND parent = GetParent(control);
  HBRUSH brush = 0;
  if (parent != 0) {
    brush = static_cast<HBRUSH>(
        SendMessage(parent, WM_CTLCOLOR, dc, MAKELPARAM(control, static_cast<WORD>(type))));
  }
  const bool field = type == CTLCOLOR_EDIT || type == CTLCOLOR_LISTBOX;
  // The plain window brush counts as no answer, since default handling of the message can return
  // it. A 3D control other than an edit or list box then gets the button face instead.
  const bool unanswered = brush == 0 || brush == user::SysColorBrush(COLOR_WINDOW);
  if (look == Look::kThreeD && !field && unanswered) {
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    return user::SysColorBrush(COLOR_BTNFACE);
  }
  // The parent may have changed the DC's colours and still returned no brush, so they are set back
  // to match the brush returned here.
  if (brush == 0) {
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    return user::SysColorBrush(COLOR_WINDOW);
  }
  return brush;
}

// SendMessage returns only after the parent has handled the code, so its handler runs in the
// middle of the caller's work. The control's handle goes in the low word and the code in the high
// word.
void NotifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (parent == 0) return;
  SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetWindowWord(control, GWW_ID)),
              MAKELPARAM(control, code));
}

// Marks the whole client area without erasing the background, so the control's painting has to
// cover every pixel itself.
void Repaint(HWND control) { InvalidateRect(control, nullptr, FALSE); }

}  // namespace win16::controls
