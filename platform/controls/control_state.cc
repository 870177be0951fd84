// The state record of controls and the font and text answers they share.
#include "controls/control_state.h"

#include "controls/look.h"

namespace win16::controls {

void SetControlState(HWND control, void* state) {
  SetWindowLongPtr(control, 0, reinterpret_cast<LONG_PTR>(state));
}

void* GetControlState(HWND control) {
  return reinterpret_cast<void*>(GetWindowLongPtr(control, 0));
}

DWORD StyleOf(HWND control) { return static_cast<DWORD>(GetWindowLong(control, GWL_STYLE)); }

// When the answer is false, neither *font nor *result has been touched, and the caller handles the
// message itself.
bool HandleFontAndText(HWND control, UINT message, WPARAM wparam, LPARAM lparam, HFONT* font,
                       LRESULT* result) {
  switch (message) {
    case WM_SETFONT:
      *font = static_cast<HFONT>(wparam);
      if (LOWORD(lparam)) Repaint(control);
      *result = 0;
      return true;
    case WM_GETFONT:
      *result = *font;
      return true;
    // The text is stored before the repaint is asked for, so that painting finds the new text.
    case WM_SETTEXT:
      *result = DefWindowProc(control, message, wparam, lparam);
      Repaint(control);
      return true;
    default:
      return false;
  }
}

// The system font is a stock object shared by all, so a caller must not take the returned font for
// its own and delete it.
HFONT FontOrSystem(HFONT font) {
  return font != 0 ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

}  // namespace win16::controls
