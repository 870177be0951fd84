// BUTTON: push buttons, check boxes, radio buttons and group boxes.
#include <ctl3d.h>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <string>

#include "controls/control_state.h"
#include "controls/controls.h"
#include "controls/look.h"

namespace win16::controls {
namespace {

// `tracking_` and `pressed_` are separate because a mouse press goes on while the pointer is
// outside the button, where it is no longer drawn pushed in. A release clicks only if `pressed_`
// is still set.
struct ButtonState {
  static constexpr bool kFontAndText = true;
  HFONT font_ = 0;
  int check_ = BST_UNCHECKED;
  bool pressed_ = false;  // drawn pushed in
  bool focused_ = false;
  bool tracking_ = false;  // the left button went down on us and we hold the capture
  bool space_ = false;  // Space went down while focused
};

// The type is the low four bits of the style, read afresh for each message, so a change by
// BM_SETSTYLE takes effect at once.
int TypeOf(HWND window) { return static_cast<int>(StyleOf(window) & 0x0F); }

bool IsPush(int type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }
bool IsRadio(int type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool IsCheck(int type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
         type == BS_AUTO3STATE;
}


// A class name too long for the buffer is cut short but still differs from "BUTTON", and a failed
// call leaves the name empty, so both give false.
bool IsButton(HWND window) {
  char name[16] = {};
  GetClassName(window, name, sizeof name);
  return strcasecmp(name, "BUTTON") == 0;
}

// Clears every other auto radio button of `window`'s group: the siblings
// from the last WS_GROUP control at or before it up to the next one.
void ClearGroup(HWND window) {
  HWND parent = GetParent(window);
  if (parent == 0) return;
  HWND first = window;
  // Without a WS_GROUP control before the window, the walk ends at the first sibling. For A
  // (WS_GROUP), B, C, D (WS_GROUP) and a click on C, it stops at A; the loop below then visits A
  // to C and ends at D.
  while ((GetWindowLong(first, GWL_STYLE) & WS_GROUP) == 0) {
    HWND previous = GetWindow(first, GW_HWNDPREV);
    if (previous == 0) break;
    first = previous;
  }
  for (HWND sibling = first; sibling != 0; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    // `first` usually carries WS_GROUP itself, so it must not end the loop.
    if (sibling != first && (GetWindowLong(sibling, GWL_STYLE) & WS_GROUP)) break;
    // Skipping the window itself preserves the check mark Click has just set.
    if (sibling == window || !IsButton(sibling)) continue;
    if ((GetWindowLong(sibling, GWL_STYLE) & 0x0F) != BS_AUTORADIOBUTTON) continue;
    SendMessage(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// A completed click: the automatic state change, then BN_CLICKED.  The
// window may be gone when the parent's handler returns.
void Click(HWND window) {
  ButtonState* state = StateOf<ButtonState>(window);
  if (state == nullptr) return;
  switch (TypeOf(window)) {
    case BS_AUTOCHECKBOX:
      SendMessage(window, BM_SETCHECK, state->check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED,
                  0);
      break;
    case BS_AUTO3STATE:
      // Steps through unchecked, checked, indeterminate and back: 0, 1, 2, 0.
      SendMessage(window, BM_SETCHECK, static_cast<WPARAM>((state->check_ + 1) % 3), 0);
      break;
    case BS_AUTORADIOBUTTON:
      SendMessage(window, BM_SETCHECK, BST_CHECKED, 0);
      // BM_SETCHECK goes through the window procedure, which a program may have subclassed, so the
      // window is tested again before use. For the same reason `state` is not touched after a
      // send.
      if (IsWindow(window)) ClearGroup(window);
      break;
    default:
      break;
  }
  if (IsWindow(window)) NotifyParent(window, BN_CLICKED);
}

void SetPressed(HWND window, ButtonState& state, bool pressed) {
  // Mouse moves call this repeatedly; leaving early avoids a repaint when nothing changes.
  if (state.pressed_ == pressed) return;
  state.pressed_ = pressed;
  Repaint(window);
}

// Ends a press by the mouse or Space without a click.
void CancelPress(HWND window, ButtonState& state) {
  // The flags are cleared before the capture is released, so that a message sent meanwhile finds
  // the press already over. The capture is released only if this window still holds it.
  const bool had_capture = state.tracking_;
  state.tracking_ = false;
  state.space_ = false;
  SetPressed(window, state, false);
  if (had_capture && GetCapture() == window) ReleaseCapture();
}

std::string TextOf(HWND window) {
  // The extra byte is for the terminator, which the final resize removes. A failed call gives an
  // empty string.
  int length = GetWindowTextLength(window);
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  int got = GetWindowText(window, text.data(), static_cast<INT>(text.size()));
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

// Draws the text of a check box, radio button or push button inside
// `area` with `format` and returns the rectangle the text covers.
RECT DrawLabel(HDC dc, const std::string& text, const RECT& area, UINT format, bool enabled) {
  RECT measured = area;
  // DT_CALCRECT only measures; the real drawing below uses the whole of `area`, and `covered`
  // works out where the text lands in it.
  DrawText(dc, text.c_str(), static_cast<INT>(text.size()), &measured,
           format | DT_CALCRECT);
  const int width = measured.right - measured.left;
  const int height = measured.bottom - measured.top;
  RECT covered = area;
  if (format & DT_CENTER) {
    // In an area from 0 to 100, text 40 wide covers 30 to 70.
    covered.left = static_cast<INT>(area.left + (area.right - area.left - width) / 2);
  } else if (format & DT_RIGHT) {
    covered.left = static_cast<INT>(area.right - width);
  }
  covered.right = static_cast<INT>(covered.left + width);
  covered.top = static_cast<INT>(area.top + (area.bottom - area.top - height) / 2);
  covered.bottom = static_cast<INT>(covered.top + height);
  // Enabled text keeps the colour already set in the device context.
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  RECT draw = area;
  DrawText(dc, text.c_str(), static_cast<INT>(text.size()), &draw, format);
  return covered;
}

void Paint(HWND window, ButtonState& state) {
  ControlPaint paint(window);
  HDC dc = paint.dc();
  if (dc == 0) return;
  RECT client = paint.client();
  // The font must be selected before the metrics are read and the text measured, as both depend on
  // it. The old one is put back at the end, before `paint` goes out of scope.
  HGDIOBJ old_font = SelectObject(dc, FontOrSystem(state.font_));
  const DWORD style = StyleOf(window);
  const int type = static_cast<int>(style & 0x0F);
  const Look look = LookOf(window, CTL3D_BUTTONS);
  const bool enabled = IsWindowEnabled(window) != FALSE;
  const std::string text = TextOf(window);
  HBRUSH background = SendCtlColor(window, dc, CTLCOLOR_BTN, look);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);

  if (type == BS_GROUPBOX) {
    // Only the frame and the text's gap: the controls inside paint
    // themselves and must not be painted over.
    const int middle = metrics.tmHeight / 2;
    // The top edge runs through the middle of the caption: with a text height of 16 the frame
    // starts 8 pixels down.
    RECT frame{client.left, static_cast<INT>(client.top + middle), client.right, client.bottom};
    if (look == Look::kThreeD) {
      // Etched: a highlight frame one pixel down and right under a shadow one.
      RECT outer = frame;
      // One pixel is given up on the right and bottom so that the shifted highlight frame still
      // fits: a width of 0 to 100 becomes 0 to 99 for the shadow and 1 to 100 for the highlight.
      outer.right = static_cast<INT>(outer.right - 1);
      outer.bottom = static_cast<INT>(outer.bottom - 1);
      RECT lower = outer;
      OffsetRect(&lower, 1, 1);
      FrameColor(dc, lower, GetSysColor(COLOR_BTNHIGHLIGHT));
      FrameColor(dc, outer, GetSysColor(COLOR_BTNSHADOW));
    } else {
      FrameColor(dc, frame, GetSysColor(COLOR_WINDOWFRAME));
    }
    if (!text.empty()) {
      RECT label{static_cast<INT>(client.left + 8), client.top, static_cast<INT>(client.right - 8),
                 static_cast<INT>(client.top + metrics.tmHeight)};
      RECT measured = label;
      DrawText(dc, text.c_str(), static_cast<INT>(text.size()), &measured,
               DT_SINGLELINE | DT_LEFT | DT_CALCRECT);
      // The gap reaches 2 pixels beyond the text on each side but stops short of the frame's right
      // edge. In a box 100 wide, text measured up to 120 gives a gap from 6 to 94.
      RECT gap{static_cast<INT>(label.left - 2), label.top,
               static_cast<INT>(std::min<int>(measured.right + 2, client.right - 6)),
               label.bottom};
      // Comes after the frame, to erase the line behind the caption, and before the text, which it
      // would otherwise cover.
      FillRect(dc, &gap, background);
      DrawLabel(dc, text, label, DT_SINGLELINE | DT_LEFT | DT_TOP, enabled);
    }
  } else if (IsPush(type) || type == BS_USERBUTTON || type == BS_OWNERDRAW) {
    FillRect(dc, &client, background);
    RECT face = DrawButtonFace(dc, client, state.pressed_ ? Pressed::kYes : Pressed::kNo,
                               type == BS_DEFPUSHBUTTON ? DefaultButton::kYes : DefaultButton::kNo);
    // Shifting the face moves both the text and the focus rectangle with the pushed-in look.
    if (state.pressed_) OffsetRect(&face, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT covered =
        DrawLabel(dc, text, face, DT_SINGLELINE | DT_CENTER | DT_VCENTER, enabled);
    if (state.focused_ && !text.empty()) {
      // The focus rectangle is grown around the text, then clipped so that a long label cannot
      // push it outside the button's face.
      InflateRect(&covered, 2, 1);
      IntersectRect(&covered, &covered, &face);
      DrawFocusRect(dc, covered);
    }
  } else {
    FillRect(dc, &client, background);
    const int size = GlyphSize(metrics.tmHeight);
    const bool left_text = (style & BS_LEFTTEXT) != 0;
    // With a client width of 100 and a glyph of 13, BS_LEFTTEXT puts the glyph at 87 and ends the
    // label at 83; otherwise the glyph is at 0 and the label starts at 17.
    const int glyph_x = left_text ? client.right - size : client.left;
    const int glyph_y = client.top + (client.bottom - client.top - size) / 2;
    Checked checked = state.check_ == BST_CHECKED         ? Checked::kYes
                      : state.check_ == BST_INDETERMINATE ? Checked::kIndeterminate
                                                         : Checked::kNo;
    DrawGlyph(dc, glyph_x, glyph_y, size, IsRadio(type) ? Glyph::kRadio : Glyph::kCheckBox,
              checked, state.pressed_ ? Pressed::kYes : Pressed::kNo, look, enabled);
    RECT label = client;
    if (left_text) {
      label.right = static_cast<INT>(glyph_x - 4);
    } else {
      label.left = static_cast<INT>(glyph_x + size + 4);
    }
    RECT covered = DrawLabel(dc, text, label, DT_SINGLELINE | DT_LEFT | DT_VCENTER, enabled);
    if (state.focused_ && !text.empty()) {
      InflateRect(&covered, 1, 1);
      IntersectRect(&covered, &covered, &client);
      DrawFocusRect(dc, covered);
    }
  }
  SelectObject(dc, old_font);
}

}  // namespace

LRESULT CALLBACK ButtonWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  ButtonState* state = nullptr;
  // Messages answered here never reach the switch. For the others the cases below use `state`
  // without a null test, so it must have been filled in by this call.
  if (auto answer = CommonControlMessage(window, message, wparam, lparam, &state)) return *answer;
  const int type = TypeOf(window);
  switch (message) {
    case WM_NCHITTEST:
      // The mouse goes through a group box to the controls it encloses.
      if (type == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProc(window, message, wparam, lparam);
    case WM_MOUSEACTIVATE:
      if (type == BS_GROUPBOX) return MA_NOACTIVATE;
      return DefWindowProc(window, message, wparam, lparam);
    case WM_GETDLGCODE:
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      // The dialog manager uses these two codes to tell which push button is the default and to
      // move the default border as the focus changes.
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers everything
    case WM_PAINT:
      Paint(window, *state);
      return 0;
    case WM_ENABLE:
      // Disabling a button in mid-press ends the press without a click.
      if (!wparam) CancelPress(window, *state);
      Repaint(window);
      return 0;
    case WM_SETFOCUS:
      state->focused_ = true;
      Repaint(window);
      return 0;
    case WM_KILLFOCUS:
      state->focused_ = false;
      // Only a press by Space depends on the focus; a mouse press depends on the capture and goes
      // on.
      if (state->space_) CancelPress(window, *state);
      Repaint(window);
      return 0;
    case WM_CANCELMODE:
      CancelPress(window, *state);
      return 0;
    case WM_LBUTTONDOWN:
    // The second press of a double click arrives as this message, so handling it like the first
    // makes quick clicks count one by one.
    case WM_LBUTTONDBLCLK:
      if (type == BS_GROUPBOX) return 0;
      if (GetFocus() != window) SetFocus(window);
      // SetFocus sends messages whose handlers may destroy this window, so its state is checked
      // before it is written.
      if (!Survived(window, state)) return 0;
      state->tracking_ = true;
      SetCapture(window);
      SetPressed(window, *state, true);
      return 0;
    case WM_MOUSEMOVE:
      if (state->tracking_) {
        RECT client;
        GetClientRect(window, &client);
        // While captured, the mouse may be left of or above the window, so the words are read as
        // signed: 0xFFFB means -5, not 65531.
        POINT at{static_cast<INT>(static_cast<SHORT>(LOWORD(lparam))),
                 static_cast<INT>(static_cast<SHORT>(HIWORD(lparam)))};
        // Dragging off the button lifts it and dragging back pushes it in again, with the capture
        // held throughout.
        SetPressed(window, *state, PtInRect(&client, at) != FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (state->tracking_) {
        // Must be read before CancelPress clears it. The capture is also gone before the parent
        // hears of the click, so a window opened by its handler can receive the mouse.
        const bool clicked = state->pressed_;
        CancelPress(window, *state);
        // Nothing may use `state` after this, as the parent may have destroyed the window.
        if (clicked) Click(window);
      }
      return 0;
    case WM_KEYDOWN:
      // Space is not taken up during a mouse press. Key repeat does no harm, since SetPressed
      // ignores an unchanged state.
      if (wparam == VK_SPACE && type != BS_GROUPBOX && !state->tracking_) {
        state->space_ = true;
        SetPressed(window, *state, true);
        return 0;
      }
      return DefWindowProc(window, message, wparam, lparam);
    case WM_KEYUP:
      // A key released here but pressed while another window had the focus must not click.
      if (wparam == VK_SPACE && state->space_) {
        const bool clicked = state->pressed_;
        CancelPress(window, *state);
        if (clicked) Click(window);
        return 0;
      }
      return DefWindowProc(window, message, wparam, lparam);
    case WM_CHAR:
      if (wparam == ' ') return 0;  // Space works on the key itself
      return DefWindowProc(window, message, wparam, lparam);
    case BM_GETCHECK:
      return (IsCheck(type) || IsRadio(type)) ? state->check_ : 0;
    // Sets this button only; the rest of a radio group is cleared by Click, so a program that
    // sends this message must clear the others itself.
    case BM_SETCHECK: {
      if (!IsCheck(type) && !IsRadio(type)) return 0;
      const bool three = type == BS_3STATE || type == BS_AUTO3STATE;
      // A value of 2 means indeterminate for the three-state types; for the others any nonzero
      // value means checked.
      int check = wparam == 0 ? BST_UNCHECKED : (three && wparam == 2) ? BST_INDETERMINATE
                                                                       : BST_CHECKED;
      if (check != state->check_) {
        state->check_ = check;
        Repaint(window);
      }
      return 0;
    }
    case BM_GETSTATE:
      // The check state fills the low two bits, with pressed and focus above it: a checked button
      // with the focus gives 1 | 8 = 9.
      return state->check_ | (state->pressed_ ? 0x0004 : 0) | (state->focused_ ? 0x0008 : 0);
    case BM_SETSTATE:
      // Changes the pushed-in look without taking the capture or notifying the parent.
      SetPressed(window, *state, wparam != 0);
      return 0;
    case BM_SETSTYLE: {
      const DWORD style = StyleOf(window);
      // Replaces the low byte, which holds the type and flags such as BS_LEFTTEXT, and keeps the
      // other style bits, WS_GROUP among them.
      SetWindowLong(window, GWL_STYLE, static_cast<LONG>((style & ~0xFFUL) | (wparam & 0xFF)));
      if (LOWORD(lparam)) Repaint(window);
      return 0;
    }
    default:
      return DefWindowProc(window, message, wparam, lparam);
  }
}

}  // namespace win16::controls
