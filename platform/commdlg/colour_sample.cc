// The colour dialog's sample and its "Solid" label.
#include "commdlg/colour_parts.h"

#include <colordlg.h>

namespace win16::commdlg {

void Sample::ColourChanged(COLORREF old_rgb, const Hls& /*old_hls*/) {
  if (old_rgb != host_.rgb()) InvalidateRect(window(), nullptr, FALSE);
}

// "Color" at the left, the nearest solid colour at the right.
void Sample::Paint(HDC dc, const RECT& /*update*/) {
  const RECT in = controls::DrawSunkenField(dc, Client(), look());
  const int middle = (in.left + in.right) / 2;
  const COLORREF colour = host_.rgb();
  Fill(dc, {in.left, in.top, static_cast<INT>(middle), in.bottom}, colour);
  Fill(dc, {static_cast<INT>(middle), in.top, in.right, in.bottom}, GetNearestColor(dc, colour));
}

void Sample::Press(POINT at, Click click) {
  if (click == Click::kDouble && at.x >= Client().right / 2) host_.MakeSolid();
}

HWND SolidLabel::TakeReturnFocus() {
  HWND back = return_focus_;
  return_focus_ = 0;
  return back;
}

void SolidLabel::Release() {
  SendMessage(host_.dialog(), WM_COMMAND, COLOR_SOLID, MAKELPARAM(window(), BN_CLICKED));
}

bool SolidLabel::FocusChanged(Focus focus, HWND other) {
  if (focus != Focus::kCame) return false;
  return_focus_ = other;
  return true;
}

}  // namespace win16::commdlg
