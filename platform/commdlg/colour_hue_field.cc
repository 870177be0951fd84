// The colour dialog's spectrum.
#include <algorithm>

#include "commdlg/colour_parts.h"

namespace win16::commdlg {
namespace {

constexpr int kCrossArm = 9;  // pixels from the centre to an arm's end
constexpr int kCrossGap = 3;  // the open middle of the cross

}  // namespace

// Before TakeOver has found a control there is no window, so the rectangle is empty. Otherwise the
// client area shrinks by the frame's width on each side.
RECT Spectrum::Inside() const {
  if (window() == 0) return {};
  return Inflated(Client(), -controls::FieldEdgeWidth(look()));
}

// Hue scales by the whole width because 240 would be hue 0 again, while saturation scales by
// height - 1 so that 240 lands on the top row and 0 on the bottom one. With a width of 480, hue 60
// gives (28800 + 120) / 240 = 120 pixels from the left.
POINT Spectrum::CrossAt(const Hls& hls) const {
  const RECT in = Inside();
  const int width = std::max<int>(in.right - in.left, 1), height = std::max<int>(in.bottom - in.top, 1);
  return {static_cast<INT>(in.left + (hls.hue * width + kHlsMax / 2) / kHlsMax),
          static_cast<INT>(in.top + (kHlsMax - std::clamp(hls.sat, 0, kHlsMax)) * (height - 1) / kHlsMax)};
}

RECT Spectrum::CrossRect(const Hls& hls) const {
  const POINT at = CrossAt(hls);
  // The right and bottom edges are exclusive, hence the + 1: the square is 19 pixels each way.
  return {static_cast<INT>(at.x - kCrossArm), static_cast<INT>(at.y - kCrossArm),
          static_cast<INT>(at.x + kCrossArm + 1), static_cast<INT>(at.y + kCrossArm + 1)};
}

void Spectrum::ColourChanged(COLORREF /*old_rgb*/, const Hls& old_hls) {
  const Hls& now = host_.hls();
  // The luminosity moves nothing here, as the field is drawn at half luminosity whatever the
  // colour's own.
  if (old_hls.hue == now.hue && old_hls.sat == now.sat) return;
  RECT before = CrossRect(old_hls), after = CrossRect(now);
  InvalidateRect(window(), &before, FALSE);
  InvalidateRect(window(), &after, FALSE);
}

// Hue across, saturation up, the luminosity kept.
void Spectrum::Drag(POINT at) {
  const RECT in = Inside();
  const int width = std::max<int>(in.right - in.left, 1), height = std::max<int>(in.bottom - in.top, 1);
  Hls hls = host_.hls();
  // Tracking can bring points outside the field, so both values are clamped. Hue stops at 239, one
  // short of a full turn.
  hls.hue = std::clamp<int>((at.x - in.left) * kHlsMax / width, 0, kHlsMax - 1);
  hls.sat = std::clamp<int>(kHlsMax - (at.y - in.top) * kHlsMax / std::max(height - 1, 1), 0, kHlsMax);
  // Neighbouring pixels can give the same hue and saturation; such a move is not reported.
  if (!(hls == host_.hls())) host_.PickHls(hls);
}

// The pixels depend on the size alone, so Paint calls this only when the bitmap no longer fits.
void Spectrum::MakeBitmap() {
  const RECT in = Inside();
  const int width = in.right - in.left, height = in.bottom - in.top;
  if (width <= 0 || height <= 0) return;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const int sat = kHlsMax - y * kHlsMax / std::max(height - 1, 1);
    for (int x = 0; x < width; ++x) {
      pixels[static_cast<size_t>(y) * width + x] =
          Pixel(HlsToRgb({x * kHlsMax / width, kHlsMax / 2, sat}));
    }
  }
  bitmap_.Make(width, height, pixels);
}

void Spectrum::Paint(HDC dc, const RECT& /*update*/) {
  const RECT in = controls::DrawSunkenField(dc, Client(), look());
  if (!bitmap_.Fits(in.right - in.left, in.bottom - in.top)) MakeBitmap();
  bitmap_.Draw(dc, in.left, in.top, in.right - in.left, in.bottom - in.top);
  // The cross: four black arms round an open centre, kept inside the field.
  HRGN clip = CreateRectRgnIndirect(&in);
  // The DC keeps its own copy of the region, so the handle can go at once.
  SelectClipRgn(dc, clip);
  if (clip != 0) DeleteObject(clip);
  const POINT at = CrossAt(host_.hls());
  const COLORREF ink = RGB(0, 0, 0);
  const int x = at.x, y = at.y;
  // Each arm is 6 pixels long and 2 thick; this one covers x - 9 to x - 4.
  Fill(dc, {static_cast<INT>(x - kCrossArm), static_cast<INT>(y - 1), static_cast<INT>(x - kCrossGap), static_cast<INT>(y + 1)}, ink);
  Fill(dc, {static_cast<INT>(x + kCrossGap + 1), static_cast<INT>(y - 1), static_cast<INT>(x + kCrossArm + 1), static_cast<INT>(y + 1)}, ink);
  Fill(dc, {static_cast<INT>(x - 1), static_cast<INT>(y - kCrossArm), static_cast<INT>(x + 1), static_cast<INT>(y - kCrossGap)}, ink);
  Fill(dc, {static_cast<INT>(x - 1), static_cast<INT>(y + kCrossGap + 1), static_cast<INT>(x + 1), static_cast<INT>(y + kCrossArm + 1)}, ink);
  SelectClipRgn(dc, 0);
}

}  // namespace win16::commdlg
