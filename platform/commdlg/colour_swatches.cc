// The colour dialog's swatch grids.
#include <algorithm>

#include "commdlg/colour_parts.h"

namespace win16::commdlg {

// The swatch and the room round it for the selection's frames and the
// focus rectangle.
RECT SwatchGrid::Cell(int index) const {
  return Inflated(SwatchRect(Client(), columns_, rows_, index), 4);
}

void SwatchGrid::InvalidateSwatch(int index) {
  if (window() == 0 || index < 0) return;
  RECT cell = Cell(index);
  InvalidateRect(window(), &cell, FALSE);
}

void SwatchGrid::SetSelected(int index) {
  if (selected_ == index) return;
  InvalidateSwatch(selected_);
  selected_ = index;
  InvalidateSwatch(selected_);
}

void SwatchGrid::Select(int index) {
  SetSelected(index);
  host_.PickRgb(colours_[index]);
}

void SwatchGrid::Paint(HDC dc, const RECT& update) {
  const controls::Look part_look = look();
  HBRUSH background = controls::SendCtlColor(window(), dc, CTLCOLOR_STATIC, part_look);
  if (host_.Gone()) return;
  FillRect(dc, &update, background);
  const RECT area = Client();
  const bool focused = GetFocus() == window();
  for (int i = 0; i < count(); ++i) {
    const RECT swatch = SwatchRect(area, columns_, rows_, i);
    RECT cell = Inflated(swatch, 4), overlap;
    if (!IntersectRect(&overlap, &cell, &update)) continue;
    if (part_look == controls::Look::kThreeD) {
      controls::Bevel(dc, Inflated(swatch, 1), GetSysColor(COLOR_BTNSHADOW),
                      GetSysColor(COLOR_BTNHIGHLIGHT));
    } else {
      controls::FrameColor(dc, Inflated(swatch, 1), GetSysColor(COLOR_WINDOWFRAME));
    }
    Fill(dc, swatch, colours_[i]);
    if (i == selected_) {
      controls::FrameColor(dc, Inflated(swatch, 3), GetSysColor(COLOR_WINDOWFRAME));
      controls::FrameColor(dc, Inflated(swatch, 2), GetSysColor(COLOR_WINDOWFRAME));
    }
    if (focused && i == std::max(selected_, 0)) controls::DrawFocusRect(dc, cell);
  }
}

void SwatchGrid::Press(POINT at, Click /*click*/) {
  for (int i = 0; i < count(); ++i) {
    RECT cell = Cell(i);
    if (!PtInRect(&cell, at)) continue;
    if (GetFocus() != window()) SendMessage(host_.dialog(), WM_NEXTDLGCTL, window(), TRUE);
    if (!host_.Gone()) Select(i);
    return;
  }
}

// The arrows move through the grid row by row, wrapping round at its ends.
bool SwatchGrid::Arrow(int vk) {
  int index = selected_;
  if (index < 0) {
    index = 0;
  } else {
    int step = vk == VK_LEFT ? -1 : vk == VK_RIGHT ? 1 : vk == VK_UP ? -columns_ : columns_;
    index = ((index + step) % count() + count()) % count();
  }
  Select(index);
  return true;
}

// The focus rectangle goes round the selected swatch, or the first.
bool SwatchGrid::FocusChanged(Focus /*focus*/, HWND /*other*/) {
  InvalidateSwatch(std::max(selected_, 0));
  return true;
}

}  // namespace win16::commdlg
