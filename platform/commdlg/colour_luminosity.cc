// The colour dialog's luminosity bar.
#include <algorithm>
#include <cstdlib>

#include "commdlg/colour_parts.h"

namespace win16::commdlg {
namespace {

constexpr int kArrowWidth = 6;  // the arrow's column, right of the bar
constexpr int kArrowHalf = 5;

}  // namespace

// The bar fills the part but for the arrow's column at the right, and
// lines up with the spectrum's inside when the template aligns the two.
RECT LuminosityBar::BarInside() const {
  if (window() == 0) return {};
  RECT r = Client();
  r.right = static_cast<INT>(std::max<int>(r.left, r.right - kArrowWidth - 1));
  return Inflated(r, -controls::FieldEdgeWidth(look()));
}

int LuminosityBar::LumY(int lum) const {
  const RECT in = BarInside();
  const int height = std::max<int>(in.bottom - in.top, 1);
  return in.top + (kHlsMax - std::clamp(lum, 0, kHlsMax)) * (height - 1) / kHlsMax;
}

RECT LuminosityBar::ArrowRect(int lum) const {
  if (window() == 0) return {};
  const RECT client = Client();
  const int y = LumY(lum);
  return {static_cast<INT>(client.right - kArrowWidth), static_cast<INT>(y - kArrowHalf),
          client.right, static_cast<INT>(y + kArrowHalf + 1)};
}

// A new hue or saturation redraws the bar; a new luminosity moves the arrow.
void LuminosityBar::ColourChanged(COLORREF /*old_rgb*/, const Hls& old_hls) {
  const Hls& now = host_.hls();
  if (old_hls.hue != now.hue || old_hls.sat != now.sat) {
    RECT bar = BarInside();
    InvalidateRect(window(), &bar, FALSE);
  }
  if (old_hls.lum != now.lum) {
    RECT before = ArrowRect(old_hls.lum), after = ArrowRect(now.lum);
    InvalidateRect(window(), &before, FALSE);
    InvalidateRect(window(), &after, FALSE);
  }
}

void LuminosityBar::Drag(POINT at) {
  const RECT in = BarInside();
  const int height = std::max<int>(in.bottom - in.top, 1);
  Hls hls = host_.hls();
  hls.lum = std::clamp<int>(kHlsMax - (at.y - in.top) * kHlsMax / std::max(height - 1, 1), 0, kHlsMax);
  if (!(hls == host_.hls())) host_.PickHls(hls);
}

void LuminosityBar::MakeBitmap() {
  const RECT in = BarInside();
  const int height = in.bottom - in.top;
  if (height <= 0) return;
  const Hls& hls = host_.hls();
  std::vector<uint32_t> pixels(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const int lum = kHlsMax - y * kHlsMax / std::max(height - 1, 1);
    pixels[static_cast<size_t>(y)] = Pixel(HlsToRgb({hls.hue, lum, hls.sat}));
  }
  bitmap_.Make(1, height, pixels);
  made_for_ = {hls.hue, 0, hls.sat};
}

void LuminosityBar::Paint(HDC dc, const RECT& /*update*/) {
  const controls::Look part_look = look();
  HBRUSH background = controls::SendCtlColor(window(), dc, CTLCOLOR_STATIC, part_look);
  if (host_.Gone()) return;
  const RECT client = Client();
  RECT arrows{static_cast<INT>(client.right - kArrowWidth - 1), client.top, client.right, client.bottom};
  FillRect(dc, &arrows, background);
  RECT bar = client;
  bar.right = arrows.left;
  const RECT in = controls::DrawSunkenField(dc, bar, part_look);
  const Hls& hls = host_.hls();
  if (made_for_.hue != hls.hue || made_for_.sat != hls.sat) MakeBitmap();
  bitmap_.Draw(dc, in.left, in.top, in.right - in.left, in.bottom - in.top);
  // The arrow: a black triangle pointing at the bar.
  const int y = LumY(hls.lum);
  for (int row = -kArrowHalf; row <= kArrowHalf; ++row) {
    const int reach = kArrowWidth * (kArrowHalf + 1 - std::abs(row)) / (kArrowHalf + 1);
    Fill(dc, {static_cast<INT>(client.right - reach), static_cast<INT>(y + row), client.right,
              static_cast<INT>(y + row + 1)}, GetSysColor(COLOR_WINDOWTEXT));
  }
}

}  // namespace win16::commdlg
