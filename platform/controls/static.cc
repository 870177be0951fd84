// STATIC: text, icons, frames and filled rectangles.
#include <ctl3d.h>

#include <string>

#include "controls/control_state.h"
#include "controls/controls.h"
#include "controls/look.h"

namespace win16::controls {
namespace {

// Draws the STATIC control from its window style: the low bits choose wrapped or single-line text,
// an icon, a filled rectangle or a frame. Window text and style are read afresh at each painting,
// so only the font and icon handles are kept here. An icon_ of 0 paints as bare background.
struct StaticState {
  static constexpr bool kFontAndText = true;
  HFONT font_ = 0;
  HICON icon_ = 0;

  void Created(HWND window, const CREATESTRUCT* create);
};

// The kind is a number in the low four bits, not a set of flags, so it is compared whole;
// SS_NOPREFIX lies above the mask and does not disturb it.
int TypeOf(DWORD style) { return static_cast<int>(style & 0x0F); }

bool IsText(int type) {
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
         type == SS_LEFTNOWORDWRAP;
}


// The colour of a frame or rectangle kind: Windows 3.1's, or with CTL3D
// the bevel colours, so that grey and white frames read as 3D edges.
int ColorOfShape(int type, Look look) {
  switch (type) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME:
      return COLOR_WINDOWFRAME;
    case SS_GRAYRECT:
    case SS_GRAYFRAME:
      return look == Look::kThreeD ? COLOR_BTNSHADOW : COLOR_BACKGROUND;
    default:
      return look == Look::kThreeD ? COLOR_BTNHIGHLIGHT : COLOR_WINDOW;
  }
}

void Paint(HWND window, StaticState& state) {
  ControlPaint paint(window);
  HDC dc = paint.dc();
  if (dc == 0) return;
  RECT client = paint.client();
  const DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
  const int type = TypeOf(style);
  if (IsText(type)) {
    const Look look = LookOf(window, CTL3D_STATICTEXTS);
    HBRUSH background = SendCtlColor(window, dc, CTLCOLOR_STATIC, look);
    FillRect(dc, &client, background);
    const int length = GetWindowTextLength(window);
    // One byte more than the length, for the terminating zero GetWindowText writes: "Hello" gives
    // 5, a buffer of 6, and a resize back to 5.
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    const int got = GetWindowText(window, text.data(), static_cast<INT>(text.size()));
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    UINT format = DT_EXPANDTABS;
    // SS_LEFTNOWORDWRAP matches no branch and keeps only tab expansion, so its lines break only
    // where the text itself has a line break.
    if (type == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
    else if (type == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
    else if (type == SS_LEFT) format |= DT_WORDBREAK;
    else if (type == SS_SIMPLE) format |= DT_SINGLELINE;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    HGDIOBJ old_font = SelectObject(dc, FontOrSystem(state.font_));
    // Must follow SendCtlColor, in which the parent sets the DC's text colour and would overwrite
    // the grey.
    if (!IsWindowEnabled(window)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    RECT area = client;
    DrawText(dc, text.c_str(), static_cast<INT>(text.size()), &area, format);
    SelectObject(dc, old_font);
  } else if (type == SS_ICON) {
    const Look look = LookOf(window, CTL3D_STATICFRAMES);
    HBRUSH background = SendCtlColor(window, dc, CTLCOLOR_STATIC, look);
    FillRect(dc, &client, background);
    if (state.icon_ != 0) DrawIcon(dc, 0, 0, state.icon_);
  } else if (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) {
    // This test and the one for SS_WHITERECT rely on the style values' order: the three
    // rectangles, then the three frames. A frame leaves its inside unpainted.
    const Look look = LookOf(window, CTL3D_STATICFRAMES);
    const int color = ColorOfShape(type, look);
    if (type <= SS_WHITERECT) {
      FillSys(dc, client, color);
    } else {
      FrameColor(dc, client, GetSysColor(color));
    }
  }
}

void StaticState::Created(HWND, const CREATESTRUCT* create) {
  if (create != nullptr && TypeOf(static_cast<DWORD>(create->style)) == SS_ICON &&
      create->lpszName != nullptr) {
    // The title names the icon resource of the creating instance.
    icon_ = LoadIcon(create->hInstance, create->lpszName);
  }
}

}  // namespace

LRESULT CALLBACK StaticWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  StaticState* state = nullptr;
  if (auto answer = CommonControlMessage(window, message, wparam, lparam, &state)) return *answer;
  switch (message) {
    case WM_NCHITTEST:
      // Lets mouse input pass to the window underneath.
      return HTTRANSPARENT;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_ERASEBKGND:
      // Claims the background as erased; text and icon kinds fill their whole client area in
      // Paint.
      return 1;
    case WM_PAINT:
      Paint(window, *state);
      return 0;
    case WM_ENABLE:
      // The enabled state selects the text colour, so a change needs a new painting.
      Repaint(window);
      return 0;
    case STM_SETICON: {
      // The previous handle goes back to the sender, 0 if there was none; it is not destroyed
      // here.
      HICON old = state->icon_;
      state->icon_ = static_cast<HICON>(wparam);
      Repaint(window);
      return old;
    }
    case STM_GETICON:
      return state->icon_;
    default:
      return DefWindowProc(window, message, wparam, lparam);
  }
}

}  // namespace win16::controls
