// The drawing the standard controls share: button faces, sunken fields,
// check and radio glyphs, focus rectangles, in the flat Windows 3.1 look
// or the CTL3D three-dimensional one.  Everything is drawn through a DC
// (the one BeginPaint gives) in the control's client coordinates, from
// the current system colours (GetSysColor), so a colour change shows at
// the next painting.
#ifndef WIN16_CONTROLS_LOOK_H_
#define WIN16_CONTROLS_LOOK_H_

#include <windows.h>

namespace win16::controls {

enum class Look { kFlat, kThreeD };

// The look of `control`, a control of the CTL3D kind `ctl3d_kind`
// (CTL3D_BUTTONS, CTL3D_EDITS, ...): kThreeD when its parent (or the
// parent's parent, for a control inside a combo box) was subclassed by
// Ctl3dSubclassDlgEx with that kind among its flags, or while CTL3D
// subclasses automatically.
Look LookOf(HWND control, DWORD ctl3d_kind);

// Fills `rect` with the system colour `color_index` (COLOR_*).
void FillSys(HDC dc, const RECT& rect, int color_index);
// One-pixel frame inside `rect` in `color`.
void FrameColor(HDC dc, const RECT& rect, COLORREF color);

// A bevel one pixel wide inside `rect`: `top_left` on the top and left
// edges, `bottom_right` on the bottom and right ones.
void Bevel(HDC dc, const RECT& rect, COLORREF top_left, COLORREF bottom_right);

enum class Pressed { kNo, kYes };
enum class DefaultButton { kNo, kYes };
// A push button's frame and face, no text: black border (two pixels for
// the default button), rounded corners in the flat look; a raised
// highlight/shadow bevel, or a pressed one.  Returns the face inside the
// bevel, where the text goes (the caller shifts it one pixel down and
// right when pressed).
RECT DrawButtonFace(HDC dc, const RECT& rect, Pressed pressed, DefaultButton is_default);

// The edge of an edit field or list box around `rect`: with kThreeD a
// two-pixel sunken edge (shadow and black outside-in on top/left,
// highlight and face colour on bottom/right), with kFlat a black
// one-pixel frame.  Returns the inside.
RECT DrawSunkenField(HDC dc, const RECT& rect, Look look);
// The inner width DrawSunkenField takes on each side.
int FieldEdgeWidth(Look look);

enum class Glyph { kCheckBox, kRadio };
enum class Checked { kNo, kYes, kIndeterminate };
// A check box or radio button glyph of `size` pixels square at (x, y):
// with kThreeD a sunken white box (circle) with a black check mark
// (dot), with kFlat a black-framed box with an X (a circle with a dot).
// `pressed` greys the inside as Windows does while the mouse is down;
// `enabled` false draws the mark in COLOR_GRAYTEXT.
void DrawGlyph(HDC dc, int x, int y, int size, Glyph glyph, Checked checked, Pressed pressed,
               Look look, bool enabled);
// The glyph size for a font whose character height is `text_height`.
int GlyphSize(int text_height);

// The dotted focus rectangle one pixel wide inside `rect` (every other
// pixel in the text colour of the control, COLOR_WINDOWTEXT).
void DrawFocusRect(HDC dc, const RECT& rect);

// Sends WM_CTLCOLOR (wParam `dc`, lParam MAKELPARAM(control, type)) to
// the control's parent and returns the brush for the background, never
// 0.  The parent sets the DC's text and background colours.  With the 3D
// look, a parent that answers as DefWindowProc does (the window-colour
// brush) or with 0 gets CTL3D's answer instead: for every type but
// CTLCOLOR_EDIT and CTLCOLOR_LISTBOX the button face and button text
// colours, so that controls sit on the grey dialog face.
HBRUSH SendCtlColor(HWND control, HDC dc, int type, Look look);

// WM_COMMAND to the control's parent: wParam the control's id, lParam
// MAKELPARAM(control, code), the Win16 layout.  Nothing for a control
// without a parent.
void NotifyParent(HWND control, WORD code);

// BeginPaint and EndPaint around a control's WM_PAINT, and its client
// rectangle.  dc() is 0 when BeginPaint gave none (then nothing ends).
class ControlPaint {
 public:
  explicit ControlPaint(HWND control)
      : control_(control), dc_(BeginPaint(control, &paint_)) {
    GetClientRect(control, &client_);
  }
  ~ControlPaint() {
    if (dc_ != 0) EndPaint(control_, &paint_);
  }
  ControlPaint(const ControlPaint&) = delete;
  ControlPaint& operator=(const ControlPaint&) = delete;

  HDC dc() const { return dc_; }
  const RECT& client() const { return client_; }
  const RECT& update() const { return paint_.rcPaint; }

 private:
  HWND control_;
  PAINTSTRUCT paint_{};
  HDC dc_;
  RECT client_{};
};

// Paints the whole control again at the next WM_PAINT.
void Repaint(HWND control);

}  // namespace win16::controls

#endif  // WIN16_CONTROLS_LOOK_H_
