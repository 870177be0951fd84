// The colour dialog's model, shared by ChooseColor and its tests: the
// hue/luminosity/saturation space of Windows 3.1, the basic colours and
// where the dialog lays out its swatches.
#ifndef WIN16_COMMDLG_COLOUR_DIALOG_H_
#define WIN16_COMMDLG_COLOUR_DIALOG_H_

#include <windows.h>

#include <array>
#include <vector>

namespace win16::commdlg {

// Hue 0..239 (kHlsMax is a full turn), luminosity and saturation 0..240.
constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
// The hue a grey is given: its hue is undefined.
constexpr int kUndefinedHue = kHlsMax * 2 / 3;

struct Hls {
  int hue = 0, lum = 0, sat = 0;
  bool operator==(const Hls&) const = default;
};

// Integer conversions, rounded to the nearest; a hue outside 0..239 is
// taken modulo a turn, lum and sat are clamped to 0..240.
Hls RgbToHls(COLORREF rgb);
COLORREF HlsToRgb(const Hls& hls);

constexpr int kBasicColumns = 8, kBasicRows = 6;
constexpr int kCustomColumns = 8, kCustomRows = 2;
// The 48 basic colours, row by row.
extern const std::array<COLORREF, kBasicColumns * kBasicRows> kBasicColours;

// The swatch of cell `index` in a grid of `columns` x `rows` filling
// `area` (client coordinates of the grid's window): the coloured
// rectangle, inside the room its frames need.
RECT SwatchRect(const RECT& area, int columns, int rows, int index);

// Which of the dialog's drawn parts painted, and where: the colour
// dialog's own record, so that tests can see what a change repaints.
enum class Part { kBasic, kCustom, kSpectrum, kLuminosity, kSample };
struct PartPaint {
  Part part;
  RECT area;  // the part window's update rectangle, its client coordinates
};
// The last 1000 paints.
std::vector<PartPaint>& PaintLog();
void RecordPaint(Part part, const RECT& area);

}  // namespace win16::commdlg

#endif  // WIN16_COMMDLG_COLOUR_DIALOG_H_
