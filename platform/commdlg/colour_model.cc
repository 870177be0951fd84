// The colour space of the colour dialog and its swatch geometry.
#include <algorithm>

#include "commdlg/colour_dialog.h"

namespace win16::commdlg {
namespace {

// One channel of HlsToRgb: `hue` a third of a turn apart for red, green
// and blue, between the two magic values.
int HueToChannel(int low, int high, int hue) {
  // The % operator keeps the sign of its left side, so a turn is added before the second one: blue
  // at hue 0 arrives as -80 and becomes 160.
  hue = ((hue % kHlsMax) + kHlsMax) % kHlsMax;
  // Over a full turn the channel climbs for 40 steps, stays high up to 120, falls until 160 and
  // then stays low. The added 20 rounds the division: low 0, high 240 and hue 10 give (2400 + 20)
  // / 40 = 60.
  if (hue < kHlsMax / 6) return low + ((high - low) * hue + kHlsMax / 12) / (kHlsMax / 6);
  if (hue < kHlsMax / 2) return high;
  if (hue < kHlsMax * 2 / 3) {
    return low + ((high - low) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
  }
  return low;
}

BYTE ToChannel(int value) {
  // Half the divisor is added so that the division rounds to the nearest: 120 gives (30600 + 120)
  // / 240 = 128.
  return static_cast<BYTE>(std::clamp((value * kRgbMax + kHlsMax / 2) / kHlsMax, 0, kRgbMax));
}

}  // namespace

Hls RgbToHls(COLORREF rgb) {
  const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  const int high = std::max({r, g, b}), low = std::min({r, g, b});
  Hls hls;
  hls.lum = ((high + low) * kHlsMax + kRgbMax) / (2 * kRgbMax);
  // Greys leave here with sat still 0, before spread, which is 0 for them, is used as a divisor.
  if (high == low) {
    hls.hue = kUndefinedHue;
    return hls;
  }
  const int spread = high - low, sum = high + low;
  // Neither divisor can be 0: high is above low here, so sum lies between 1 and 509.
  if (hls.lum <= kHlsMax / 2) {
    hls.sat = (spread * kHlsMax + sum / 2) / sum;
  } else {
    hls.sat = (spread * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);
  }
  // How far each channel is from the largest, in sixths of a turn.
  auto delta = [&](int c) { return ((high - c) * (kHlsMax / 6) + spread / 2) / spread; };
  int hue;
  // The sectors are centred on red at 0, green at 80 and blue at 160. RGB(255, 0, 255) takes the
  // red branch with 0 - 40 = -40, which the wrap below turns into 200.
  if (r == high) {
    hue = delta(b) - delta(g);
  } else if (g == high) {
    hue = kHlsMax / 3 + delta(r) - delta(b);
  } else {
    hue = kHlsMax * 2 / 3 + delta(g) - delta(r);
  }
  hls.hue = ((hue % kHlsMax) + kHlsMax) % kHlsMax;
  hls.sat = std::min(hls.sat, kHlsMax);
  return hls;
}

COLORREF HlsToRgb(const Hls& hls) {
  const int lum = std::clamp(hls.lum, 0, kHlsMax), sat = std::clamp(hls.sat, 0, kHlsMax);
  if (sat == 0) {
    const BYTE grey = ToChannel(lum);
    return RGB(grey, grey, grey);
  }
  // high and low are placed so that lum is their mean. Pure red, with hue 0, lum 120 and sat 240,
  // gives high (57600 + 120) / 240 = 240 and low 0.
  const int high = lum <= kHlsMax / 2 ? (lum * (kHlsMax + sat) + kHlsMax / 2) / kHlsMax
                                      : lum + sat - (lum * sat + kHlsMax / 2) / kHlsMax;
  const int low = 2 * lum - high;
  return RGB(ToChannel(HueToChannel(low, high, hls.hue + kHlsMax / 3)),
             ToChannel(HueToChannel(low, high, hls.hue)),
             ToChannel(HueToChannel(low, high, hls.hue - kHlsMax / 3)));
}

const std::array<COLORREF, kBasicColumns * kBasicRows> kBasicColours = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

RECT SwatchRect(const RECT& area, int columns, int rows, int index) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  const int column = index % columns, row = index / columns;
  // Each cell keeps four pixels round its swatch for the bevel, the
  // selection frame and the focus rectangle.
  const int left = area.left + width * column / columns;
  // Multiplying before dividing makes neighbouring cells share an edge and spreads the remainder:
  // 100 pixels over 8 columns put cell 0 at 0..12 and cell 1 at 12..25, whose swatch is then
  // 16..21.
  const int right = area.left + width * (column + 1) / columns;
  const int top = area.top + height * row / rows;
  const int bottom = area.top + height * (row + 1) / rows;
  return {static_cast<INT>(left + 4), static_cast<INT>(top + 4), static_cast<INT>(right - 4),
          static_cast<INT>(bottom - 4)};
}

std::vector<PartPaint>& PaintLog() {
  // Allocated once and not deleted, so the reference handed out stays valid until the process
  // ends.
  static auto* log = new std::vector<PartPaint>;
  return *log;
}

void RecordPaint(Part part, const RECT& area) {
  std::vector<PartPaint>& log = PaintLog();
  if (log.size() >= 1000) log.erase(log.begin());  // a record for tests, kept bounded
  log.push_back({part, area});
}

}  // namespace win16::commdlg
