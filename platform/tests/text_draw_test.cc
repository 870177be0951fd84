// Drawing text: DrawText's layout and flags, TextOut, blending, clipping.
#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gdi/dc.h"
#include "gdi/text/text_render.h"
#include "pixels/surface.h"
#include "text_canvas.h"

namespace {

using text_tests::Arial;
using text_tests::Box;
using text_tests::Canvas;
using text_tests::kWhite;

// Each row is measured from a rectangle of zero height at (7, 11). Text must therefore supply the
// height, and the unusual origin shows that the new right and bottom are counted from left and
// top, not from zero.
TEST(DrawTextCalcRect, MeasuresLinesAsTheMessageLayoutNeedsThem) {
  Canvas canvas(10, 10, kWhite);
  const int line = canvas.Metrics().tmHeight;
  const int ave = canvas.Metrics().tmAveCharWidth;
  struct Case {
    const char* text;
    UINT format;
    int rect_width;        // of the rectangle given
    int lines;             // expected
    std::string widest;    // expected width: the extent of this; empty: the width stays
    int extra_width = 0;   // added to widest's extent
  };
  // This is exactly the width of three words, so that row fits "one two three" and leaves "four"
  // for the second line. One pixel less moves "three" down as well, which is still two lines. A
  // pixel less than "one two" gives each word its own line, four in all.
  const int wrap_width = canvas.Extent("one two three");
  // The rows fix the edge cases: a line break at the very end adds no line, an empty text has
  // none, and a lone "&" at the end disappears without taking any width. A run of spaces wider
  // than the rectangle does not earn a line of its own. For "a\tb" with DT_EXPANDTABS the "b"
  // starts at the first tab stop, eight average widths in, so the width is 8 * ave plus the extent
  // of "b".
  const Case cases[] = {
      {"Hello", 0, 500, 1, "Hello"},
      {"Hello\nWide world\r\nx", 0, 500, 3, "Wide world"},
      {"Wide world\r\n", 0, 500, 1, "Wide world"},
      {"a\n\nb", 0, 500, 3, "a"},
      {"", 0, 500, 0, "", 0},
      {"one\ntwo", DT_SINGLELINE, 500, 1, "", canvas.Extent("one\ntwo")},
      {"one two three four", DT_WORDBREAK, wrap_width, 2, ""},
      {"one two three four", DT_WORDBREAK, wrap_width - 1, 2, ""},
      {"one two three four", DT_WORDBREAK, canvas.Extent("one two") - 1, 4, ""},
      {"one two\nthree four", DT_WORDBREAK, 1000, 2, ""},
      {"supercalifragilistic tiny", DT_WORDBREAK, 30, 2, ""},
      {"supercalifragilistic", DT_WORDBREAK, 30, 1, ""},
      {"one     two", DT_WORDBREAK, canvas.Extent("one "), 2, ""},
      {"&File", 0, 500, 1, "File"},
      {"A&&B", 0, 500, 1, "A&B"},
      {"trailing&", 0, 500, 1, "trailing"},
      {"&File", DT_NOPREFIX, 500, 1, "&File"},
      {"a\tb", DT_EXPANDTABS, 500, 1, "b", 8 * ave},
      {"a\tb", 0, 500, 1, "a\tb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" format " << c.format << " width "
                                    << c.rect_width);
    // The height starts at zero, so a call that left the rectangle alone would fail the check on
    // bottom for each row that expects lines.
    RECT rect{7, 11, static_cast<INT>(7 + c.rect_width), 11};
    const INT height = DrawText(canvas.dc(), c.text, -1, &rect, c.format | DT_CALCRECT);
    EXPECT_EQ(height, c.lines * line);
    EXPECT_EQ(rect.left, 7);
    EXPECT_EQ(rect.top, 11);
    EXPECT_EQ(rect.bottom, 11 + c.lines * line);
    // With DT_WORDBREAK the given width is kept even when a word overflows it:
    // "supercalifragilistic" in 30 pixels still ends with right at 37.
    if (c.format & DT_WORDBREAK) {
      EXPECT_EQ(rect.right, 7 + c.rect_width) << "the width stays";
    } else {
      // On this branch an empty widest counts as zero width. The DT_SINGLELINE row relies on that
      // and passes the extent of its whole text, line break included, through extra_width.
      const int widest = (c.widest.empty() ? 0 : canvas.Extent(c.widest.c_str())) + c.extra_width;
      EXPECT_EQ(rect.right, 7 + widest);
    }
  }
  // The count limits the text; the external leading goes between lines.
  RECT rect{0, 0, 500, 0};
  // A count of 5 stops just before the line break, so neither the second line nor its width may
  // show in the result.
  EXPECT_EQ(DrawText(canvas.dc(), "Hello\nworld", 5, &rect, DT_CALCRECT), line);
  EXPECT_EQ(rect.right, canvas.Extent("Hello"));
  rect = {0, 0, 500, 0};
  // The expected height counts the external leading once for each of the two lines, not once for
  // the gap.
  EXPECT_EQ(DrawText(canvas.dc(), "a\nb", -1, &rect, DT_CALCRECT | DT_EXTERNALLEADING),
            2 * (line + canvas.Metrics().tmExternalLeading));
  // With a leading of zero the check above would also hold for a layout that ignores
  // DT_EXTERNALLEADING, so the font has to have some.
  EXPECT_GT(canvas.Metrics().tmExternalLeading, 0);
}

// The positive height proves the text was laid out, and the empty ink proves that the layout did
// not reach the bitmap.
TEST(DrawTextCalcRect, DrawsNothing) {
  Canvas canvas(200, 60, kWhite);
  RECT rect{0, 0, 200, 60};
  EXPECT_GT(DrawText(canvas.dc(), "Nothing drawn", -1, &rect, DT_CALCRECT), 0);
  EXPECT_TRUE(canvas.Ink().empty());
}

// DrawText reports failure as height 0 and TextOut as FALSE. The ink is examined twice, once after
// the rejected calls and once after the accepted calls that lie outside the bitmap.
TEST(DrawTextBadInput, FailsWithoutTouchingAnything) {
  Canvas canvas(100, 40, kWhite);
  RECT rect{0, 0, 100, 40};
  EXPECT_EQ(DrawText(0, "x", -1, &rect, 0), 0);
  EXPECT_EQ(DrawText(canvas.dc(), nullptr, -1, &rect, 0), 0);
  EXPECT_EQ(DrawText(canvas.dc(), "x", -1, nullptr, 0), 0);
  EXPECT_FALSE(TextOut(0, 0, 0, "x", 1));
  EXPECT_FALSE(TextOut(canvas.dc(), 0, 0, nullptr, 1));
  EXPECT_FALSE(TextOut(canvas.dc(), 0, 0, "x", -1));
  // A count of zero is a valid request to draw nothing and succeeds, unlike the negative count
  // above it.
  EXPECT_TRUE(TextOut(canvas.dc(), 0, 0, "x", 0));
  EXPECT_TRUE(canvas.Ink().empty());
  // Far outside the bitmap and at the 16-bit extremes: drawn nowhere.
  EXPECT_TRUE(TextOut(canvas.dc(), -32768, -32768, "Far away", 8));
  EXPECT_TRUE(TextOut(canvas.dc(), 32767, 32767, "Far away", 8));
  for (RECT far : {RECT{-32768, -32768, -32000, -32000}, RECT{32000, 32000, 32767, 32767}}) {
    // DT_NOCLIP takes away the rectangle's own limit, so only the bitmap's edges are left to keep
    // this text out. Centring adds offsets to coordinates near the 16-bit limits, and a sum that
    // wrapped round could land inside the bitmap.
    DrawText(canvas.dc(), "x\ny", -1, &far, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  }
  EXPECT_TRUE(canvas.Ink().empty());
}

// Where text lands: the alignment flags move the ink by exactly the
// offsets the metrics give.
TEST(DrawTextAlignment, CentresAndAlignsByTheMeasuredExtents) {
  const RECT rect{20, 10, 380, 110};
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // Each call draws on a fresh canvas, so the ink of one case cannot widen the box of the next.
  // The rectangle is copied because DrawText takes it through a pointer to non-const.
  auto ink = [&](const char* text, UINT format) {
    Canvas canvas(400, 130, kWhite);
    RECT r = rect;
    DrawText(canvas.dc(), text, -1, &r, format);
    return canvas.Ink();
  };
  Canvas measure(10, 10, kWhite);
  const int extent = measure.Extent("Centre me");
  const int cell = measure.Metrics().tmHeight;

  const Box left = ink("Centre me", DT_SINGLELINE);
  // An empty reference box would make the shifted comparisons below meaningless, so the test stops
  // here.
  ASSERT_FALSE(left.empty());
  struct Case {
    UINT format;
    int dx, dy;
  };
  // The rectangle is 360 by 100. With an extent of 100 and a cell of 16, for example, DT_CENTER
  // moves the ink by (360 - 100) / 2 = 130, DT_RIGHT by 260, DT_VCENTER by (100 - 16) / 2 = 42 and
  // DT_BOTTOM by 84.
  const Case cases[] = {
      {DT_SINGLELINE | DT_CENTER, (width - extent) / 2, 0},
      {DT_SINGLELINE | DT_RIGHT, width - extent, 0},
      {DT_SINGLELINE | DT_VCENTER, 0, (height - cell) / 2},
      {DT_SINGLELINE | DT_BOTTOM, 0, height - cell},
      {DT_SINGLELINE | DT_CENTER | DT_VCENTER, (width - extent) / 2, (height - cell) / 2},
      {DT_CENTER | DT_VCENTER, (width - extent) / 2, 0},  // DT_VCENTER needs DT_SINGLELINE
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // All four edges are compared, so the ink has to move as a whole and keep its size.
    EXPECT_EQ(ink("Centre me", c.format),
              (Box{left.left + c.dx, left.top + c.dy, left.right + c.dx, left.bottom + c.dy}));
  }

  // Each line of a block is centred on its own.
  const Box short_line = ink("i", 0);
  // The break ends the line without starting a visible second one, so the "i" is centred just as
  // it would be alone.
  const Box first_line_only = ink("i\n", DT_CENTER);
  EXPECT_EQ(first_line_only.left - short_line.left, (width - measure.Extent("i")) / 2);
  const Box wide_line = ink("Wide second line", 0);
  const Box block = ink("i\nWide second line", DT_CENTER);
  // The narrow "i" is centred inside the span of the wide line, so the left edge of the block is
  // that of the wide line.
  EXPECT_EQ(block.left - wide_line.left, (width - measure.Extent("Wide second line")) / 2);
  // The lowest ink belongs to the second line, which sits one cell lower than the same text drawn
  // as a first line.
  EXPECT_EQ(block.bottom, wide_line.bottom + cell);
}

TEST(DrawTextLayout, WrappedLinesStackOneCellApart) {
  Canvas canvas(300, 200, kWhite);
  const int cell = canvas.Metrics().tmHeight;
  // The rectangle holds two words with two pixels to spare, which is too little for a third.
  RECT rect{0, 0, static_cast<INT>(canvas.Extent("Hl Hl") + 2), 200};
  EXPECT_EQ(DrawText(canvas.dc(), "Hl Hl Hl", -1, &rect, DT_WORDBREAK), 2 * cell);
  // Cap tops of both lines: the first at the same row as a lone line's.
  Canvas one(300, 200, kWhite);
  RECT single{0, 0, 300, 200};
  DrawText(one.dc(), "Hl", -1, &single, 0);
  const Box first = one.Ink();
  const Box both = canvas.Ink();
  EXPECT_EQ(both.top, first.top);
  // "H" and "l" stand on the baseline, so the bottom of the ink follows the baseline and moves by
  // exactly one cell for the second line.
  EXPECT_EQ(both.bottom, first.bottom + cell);
  EXPECT_LE(both.right, rect.right) << "the third word went to the second line";
}

TEST(TextClipping, NothingIsDrawnOutsideTheRectangleOrTheClipRegion) {
  const char* text = "Clipped text goes well beyond gjpqy";
  {
    Canvas canvas(400, 80, kWhite, Arial(-30));
    // The rectangle is 20 rows high while the characters are 30, and DT_VCENTER spreads the excess
    // over the top and the bottom.
    RECT rect{30, 20, 120, 40};  // cuts the glyphs on all sides
    DrawText(canvas.dc(), text, -1, &rect, DT_SINGLELINE | DT_VCENTER);
    const Box ink = canvas.Ink();
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, 30);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.right, 120);
    EXPECT_LE(ink.bottom, 40);
  }
  {
    Canvas canvas(400, 80, kWhite, Arial(-30));
    RECT rect{30, 20, 120, 40};
    // The same text with DT_NOCLIP does spill over the top and right edges. That shows the limits
    // held in the block above come from clipping and not from text that happened to fit.
    DrawText(canvas.dc(), text, -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    const Box ink = canvas.Ink();
    EXPECT_LT(ink.top, 20);
    EXPECT_GT(ink.right, 120);
  }
  {
    Canvas canvas(400, 80, kWhite, Arial(-30));
    HRGN region = CreateRectRgn(50, 25, 90, 45);
    SelectClipRgn(canvas.dc(), region);
    // The DC works with its own copy of the region, so the handle can go as soon as it has been
    // selected.
    DeleteObject(region);
    // Opaque cells paint every pixel they cover, so the ink can match the clip box exactly. Glyphs
    // alone would leave gaps along its edges.
    SetBkMode(canvas.dc(), OPAQUE);
    SetBkColor(canvas.dc(), RGB(255, 0, 0));
    TextOut(canvas.dc(), 0, 0, text, static_cast<INT>(std::strlen(text)));
    RECT rect{0, 0, 400, 80};
    // DT_NOCLIP lifts only the limit set by the rectangle. The region selected into the DC must
    // still hold.
    DrawText(canvas.dc(), text, -1, &rect, DT_NOCLIP | DT_WORDBREAK);
    EXPECT_EQ(canvas.Ink(), (Box{50, 25, 90, 45})) << "opaque cells fill the whole clip";
  }
}

// A target that records what drawing reports as damaged.
class RecordingTarget : public win16::gdi::DrawTarget {
 public:
  // Both pointers are borrowed. The DC takes over the target itself, so the surface and the damage
  // rectangle have to outlive the DC.
  explicit RecordingTarget(win16::pixels::Surface* surface, win16::pixels::IntRect* damage)
      : surface_(surface), damage_(damage) {}
  win16::pixels::Surface* Pixels() override { return surface_; }
  // The area is inset from the 200 by 80 surface on all sides, so drawing that ignored the offset
  // or the limit would show up outside it.
  win16::pixels::IntRect Area() override { return {10, 5, 190, 75}; }
  // Reports are merged into one bounding rectangle, so several small reports and a single large
  // one look alike to the test.
  void Damaged(const win16::pixels::IntRect& area) override { *damage_ = damage_->Union(area); }
  HWND Window() const override { return 0; }

 private:
  win16::pixels::Surface* surface_;
  win16::pixels::IntRect* damage_;
};

TEST(TextDamage, ReportsEveryChangedPixelAndOnlyInsideTheArea) {
  std::unique_ptr<win16::pixels::Surface> surface = win16::pixels::Surface::Create(200, 80);
  ASSERT_TRUE(surface);
  win16::pixels::IntRect damage;
  // The DC owns the target from here on, while the test keeps the surface and reads damage
  // directly after drawing.
  HDC dc = win16::gdi::CreateTargetDc(std::make_unique<RecordingTarget>(surface.get(), &damage));
  ASSERT_NE(dc, 0);
  // A pixel counts as drawn when it is not zero, so the text is white on a surface that has to
  // start out as zeros.
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  // On the surface this is (-10, -5) to (410, 105), larger than the area on every side, so the
  // rectangle does not do the clipping and the area has to.
  RECT rect{-20, -10, 400, 100};  // DC coordinates: the area starts at (10, 5) of the surface
  DrawText(dc, "Damage gjpq\nsecond line", -1, &rect, 0);
  EXPECT_FALSE(damage.IsEmpty());
  // Intersecting with the area must change nothing, which means that no part of the reported
  // damage lies outside it.
  EXPECT_EQ(damage.Intersect({10, 5, 190, 75}), damage);
  for (int y = 0; y < surface->height(); ++y) {
    for (int x = 0; x < surface->width(); ++x) {
      // The check goes one way: each changed pixel must lie inside the damage, but the damage may
      // also cover pixels that did not change.
      if (surface->At(x, y) != 0) {
        ASSERT_TRUE(x >= damage.left && x < damage.right && y >= damage.top && y < damage.bottom)
            << x << "," << y;
      }
    }
  }
  // The DC goes first, while the surface and the damage rectangle it points to still exist.
  EXPECT_TRUE(win16::gdi::DestroyDc(dc));
}

TEST(TextBlending, CoverageMixesTheColoursPerChannelRounded) {
  std::unique_ptr<win16::pixels::Surface> surface = win16::pixels::Surface::Create(8, 3);
  ASSERT_TRUE(surface);
  // Red and green rise from dst to src while blue falls from 0x80 to 0, so the mix is tested with
  // differences of both signs.
  const uint32_t dst = 0x00204080, src = 0x00FF8000;
  for (int y = 0; y < 3; ++y) std::fill_n(surface->Row(y), 8, dst);
  // The values take in both ends, their neighbours and the two sides of one half, where a rounding
  // error would show first.
  const uint8_t coverage[8] = {0, 1, 64, 127, 128, 200, 254, 255};
  // One row, placed at y 1, clipped to x 1..7: column 0 must not change.
  win16::pixels::IntRect changed = win16::gdi::text::BlendCoverage(
      *surface, {1, 0, 8, 3}, 0, 1, coverage, 8, 1, src);
  // The row covers {0, 1, 8, 2}, and cutting it to the clip leaves {1, 1, 8, 2}. The result
  // describes the clipped part, not the whole coverage row.
  EXPECT_EQ(changed, (win16::pixels::IntRect{1, 1, 8, 2}));
  EXPECT_EQ(surface->At(0, 1), dst);
  for (int x = 1; x < 8; ++x) {
    SCOPED_TRACE(x);
    uint32_t expected = 0;
    for (int shift : {0, 8, 16}) {
      const double d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
      // At x 4 the coverage is 128. Red is 32 + 223 * 128 / 255 = 143.9, so 144; green is 64 + 64
      // * 128 / 255 = 96.1, so 96; blue is 128 - 128 * 128 / 255 = 63.7, so 64. The pixel becomes
      // 0x00906040.
      expected |= static_cast<uint32_t>(std::lround(d + (s - d) * coverage[x] / 255.0)) << shift;
    }
    EXPECT_EQ(surface->At(x, 1), expected);
    EXPECT_EQ(surface->At(x, 0), dst);
    EXPECT_EQ(surface->At(x, 2), dst);
  }
}

// Every coverage value, at every offset of a row's groups of pixels and
// in the tail after them.
TEST(TextBlending, EveryCoverageValueGivesTheRoundedMixAnywhereInARow) {
  // The width is the 256 possible values plus seven more pixels, so a row does not end on a whole
  // group of four or eight.
  constexpr int kWidth = 263;
  for (uint32_t dst : {0x00000000u, 0x00204080u, 0x00FFFFFFu}) {
    // Starting one to three pixels later changes how the row lines up with groups of four pixels
    // in the surface.
    for (int offset : {0, 1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << std::hex << dst << " offset " << offset);
      std::unique_ptr<win16::pixels::Surface> surface =
          win16::pixels::Surface::Create(kWidth + offset, 1);
      ASSERT_TRUE(surface);
      std::fill_n(surface->Row(0), kWidth + offset, dst);
      uint8_t coverage[kWidth];
      // The first 256 pixels take each value once. After them the two extremes alternate: 256
      // gives 255, 257 gives 0, 258 gives 255 again.
      for (int i = 0; i < kWidth; ++i) coverage[i] = static_cast<uint8_t>(i < 256 ? i : 255 - i % 2 * 255);
      // The blue of 1 is a fine test of rounding over black: coverage 127 gives 0.498 and stays 0,
      // while 128 gives 0.502 and becomes 1.
      const uint32_t src = 0x00FF8001;
      win16::gdi::text::BlendCoverage(*surface, surface->Bounds(), offset, 0, coverage, kWidth, 1,
                                      src);
      for (int i = 0; i < kWidth; ++i) {
        uint32_t expected = 0;
        for (int shift : {0, 8, 16}) {
          const double d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
          expected |= static_cast<uint32_t>(std::lround(d + (s - d) * coverage[i] / 255.0))
                      << shift;
        }
        ASSERT_EQ(surface->At(offset + i, 0), expected) << "coverage " << int{coverage[i]};
      }
    }
  }
}

TEST(TextBlending, TransparentTextBlendsAntiAliasedEdgesOverTheBackground) {
  const COLORREF blue = RGB(0, 0, 255), yellow = RGB(255, 255, 0);
  // The test does not set a background mode, so it depends on the canvas handing out a DC that is
  // already transparent.
  Canvas canvas(300, 60, blue, Arial(-28));
  SetTextColor(canvas.dc(), yellow);
  TextOut(canvas.dc(), 5, 5, "Sample gjpqy", 12);
  int between = 0, full = 0;
  const std::vector<uint32_t> pixels = canvas.Pixels();
  for (uint32_t color : pixels) {
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    // Red and green are equal in both colours, so any mix of the two must keep them equal.
    ASSERT_EQ(r, g);
    // Blue falls by as much as red rises, so their sum stays at 255, with one step allowed for
    // rounding.
    ASSERT_NEAR(r + b, 255, 1) << "every pixel lies on the line from blue to yellow";
    if (color == yellow) ++full;
    // The margins of 20 leave out the almost pure colours, so only clearly mixed pixels count as
    // edges.
    if (r > 20 && r < 235) ++between;
  }
  EXPECT_GT(full, 50);
  EXPECT_GT(between, 50) << "anti-aliased edges";
  // Transparent: the cell's corners keep the background.
  EXPECT_EQ(canvas.At(pixels, 5, 5), blue);
}

TEST(TextBlending, OpaqueModeFillsTheCellsFirst) {
  const COLORREF grey = RGB(128, 128, 128), paper = RGB(250, 240, 200);
  Canvas canvas(300, 60, grey, Arial(-20));
  SetBkMode(canvas.dc(), OPAQUE);
  SetBkColor(canvas.dc(), paper);
  TextOut(canvas.dc(), 10, 7, "Opaque", 6);
  const Box cell{10, 7, 10 + canvas.Extent("Opaque"), 7 + canvas.Metrics().tmHeight};
  // The paper colour differs from the grey in every pixel, so the ink must be the full cell and
  // not just the outline of the letters.
  EXPECT_EQ(canvas.Ink(), cell);
  const std::vector<uint32_t> pixels = canvas.Pixels();
  for (int x = cell.left; x < cell.right; ++x) {
    EXPECT_EQ(canvas.At(pixels, x, cell.top), paper) << "the ascent above the capitals";
  }

  // DrawText fills only the lines' cells, not the rectangle.
  Canvas block(300, 100, grey, Arial(-20));
  SetBkMode(block.dc(), OPAQUE);
  SetBkColor(block.dc(), paper);
  RECT rect{0, 0, 300, 100};
  DrawText(block.dc(), "ab\nabcdef", -1, &rect, 0);
  const std::vector<uint32_t> block_pixels = block.Pixels();
  const int line = block.Metrics().tmHeight;
  // Two pixels past the end of "ab" the first row is still grey. One line lower the same column
  // falls inside the cell of "abcdef" and is paper, and two pixels past that longer line it is
  // grey again.
  EXPECT_EQ(block.At(block_pixels, block.Extent("ab") + 2, 1), grey);
  EXPECT_EQ(block.At(block_pixels, block.Extent("ab") + 2, line + 1), paper);
  EXPECT_EQ(block.At(block_pixels, block.Extent("abcdef") + 2, line + 1), grey);
}

TEST(TextPrefixes, AmpersandUnderlinesTheNextCharacter) {
  auto draw = [](const char* text, UINT format) {
    auto canvas = std::make_unique<Canvas>(200, 50, kWhite, Arial(-24));
    RECT rect{10, 5, 200, 50};
    DrawText(canvas->dc(), text, -1, &rect, format);
    return canvas;
  };
  // Without its "&" the second text has the same letters in the same places, so whatever differs
  // between the two canvases is the underline.
  const auto plain = draw("Fx", 0);
  const auto prefixed = draw("F&x", 0);
  const std::vector<uint32_t> a = plain->Pixels(), b = prefixed->Pixels();
  const int baseline = 5 + plain->Metrics().tmAscent;
  const int x_left = 10 + plain->Extent("F"), x_right = 10 + plain->Extent("Fx");
  // The box starts inside out, with left beyond right, so the first difference sets all four
  // edges. If there is none, it still reads as empty.
  Box difference{200, 50, 0, 0};
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (plain->At(a, x, y) == prefixed->At(b, x, y)) continue;
      difference = {std::min(difference.left, x), std::min(difference.top, y),
                    std::max(difference.right, x + 1), std::max(difference.bottom, y + 1)};
    }
  }
  ASSERT_FALSE(difference.empty()) << "the prefix draws an underline";
  // The underline runs for the whole advance of the "x", from the extent of "F" to the extent of
  // "Fx", and is not cut to the ink of the letter.
  EXPECT_EQ(difference.left, x_left);
  EXPECT_EQ(difference.right, x_right);
  EXPECT_GE(difference.top, baseline);
  EXPECT_LT(difference.bottom, 5 + plain->Metrics().tmHeight);

  const auto doubled = draw("A&&B", 0);
  const auto literal = draw("A&B", DT_NOPREFIX);
  // "&&" has to give one plain ampersand. Comparing every pixel also catches a stray underline
  // beneath the "B".
  EXPECT_EQ(doubled->Pixels(), literal->Pixels());
}

TEST(TextCharacterSets, BytesMapToTheirCodePageGlyphs) {
  // Text, size and position are the same for each character set, so two results that differ must
  // come from different glyphs.
  auto ink_of = [](const char* text, BYTE char_set, Box* box) {
    LOGFONT log_font = Arial(-40);
    log_font.lfCharSet = char_set;
    if (char_set == OEM_CHARSET) std::strcpy(log_font.lfFaceName, "Terminal");
    Canvas canvas(120, 70, kWhite, log_font);
    TextOut(canvas.dc(), 10, 5, text, static_cast<INT>(std::strlen(text)));
    if (box != nullptr) *box = canvas.Ink();
    return canvas.Pixels();
  };
  // 0x80 is the euro sign, not the missing-character box that the
  // undefined 0x81 gets, and not nothing.
  Box euro;
  const std::vector<uint32_t> euro_pixels = ink_of("\x80", ANSI_CHARSET, &euro);
  EXPECT_FALSE(euro.empty());
  EXPECT_NE(euro_pixels, ink_of("\x81", ANSI_CHARSET, nullptr));
  EXPECT_NE(ink_of("\x93", ANSI_CHARSET, nullptr), ink_of("\x94", ANSI_CHARSET, nullptr))
      << "left and right double quotes";

  // In code page 437, 0xDB is the full block: a solid rectangle.
  Box block;
  const std::vector<uint32_t> pixels = ink_of("\xDB", OEM_CHARSET, &block);
  ASSERT_FALSE(block.empty());
  EXPECT_GT(block.bottom - block.top, 30);
  int solid = 0;
  for (int y = block.top; y < block.bottom; ++y) {
    // The pixels form one array with rows of 120, the canvas width. Zero is black, the text colour
    // at full coverage.
    for (int x = block.left; x < block.right; ++x) solid += pixels[static_cast<size_t>(y * 120 + x)] == 0;
  }
  // The margin allows a blended border one pixel wide on each side. A box of 20 by 40 would need
  // more than 18 * 38 = 684 fully black pixels.
  EXPECT_GT(solid, (block.right - block.left - 2) * (block.bottom - block.top - 2));
  EXPECT_NE(pixels, ink_of("\xDB", ANSI_CHARSET, nullptr)) << "in Windows-1252 it is a letter";

  // A symbol font request on a font without a symbol map reads Windows-1252.
  EXPECT_EQ(ink_of("A\x80", SYMBOL_CHARSET, nullptr), ink_of("A\x80", ANSI_CHARSET, nullptr));
}

TEST(GlyphCache, DrawingALineAgainRasterisesNothing) {
  Canvas canvas(600, 60, kWhite, Arial(-32));
  const char* line = "A line drawn twice, only rasterised once.";
  RECT rect{0, 0, 600, 60};
  DrawText(canvas.dc(), line, -1, &rect, 0);
  // The count is taken after the first drawing, which may rasterise as much as it likes. Only what
  // follows has to be free.
  const long after_first = win16::testing::GlyphRasterizationCount();
  // The repeats use another position, another function and a plain measurement, so a glyph in the
  // cache must not depend on where it is drawn or on which call asked for it.
  DrawText(canvas.dc(), line, -1, &rect, DT_CENTER);
  TextOut(canvas.dc(), 3, 3, line, static_cast<INT>(std::strlen(line)));
  GetTextExtent(canvas.dc(), line, static_cast<INT>(std::strlen(line)));
  EXPECT_EQ(win16::testing::GlyphRasterizationCount(), after_first);
}

using win16::testing::CodePage;
using win16::testing::GlyphRun;
using win16::testing::PlacedGlyph;
using win16::testing::ScopedCodePage;

// Only the characters are kept, in the order of the run, so that a decoding can be compared
// without positions or fonts.
std::vector<char32_t> CodesOf(const std::vector<PlacedGlyph>& run) {
  std::vector<char32_t> codes;
  for (const PlacedGlyph& glyph : run) codes.push_back(glyph.code);
  return codes;
}

// The same words in UTF-8 and in Windows-1252 bytes: UTF-8 mode draws
// both alike (the 1252 bytes are not valid UTF-8), 1252 mode shows the
// UTF-8 bytes as the letters Windows would.
TEST(TextUtf8, ValidUtf8IsDecodedAndAnythingElseIsWindows1252) {
  Canvas canvas(300, 40, kWhite);
  const char* utf8 = "Gr\u00FC\u00DFe \u20AC";
  // The literal is split after \xDF because "e" is a hex digit and would otherwise be read as part
  // of the escape.
  const char* ansi = "Gr\xFC\xDF" "e \x80";
  const std::vector<char32_t> words = {'G', 'r', 0xFC, 0xDF, 'e', ' ', 0x20AC};
  // In 1252 mode each byte becomes one character. The two UTF-8 bytes C3 9F of the sharp s read as
  // 0xC3 and 0x178, and the three bytes E2 82 AC of the euro sign as 0xE2, 0x201A and 0xAC.
  struct Case {
    CodePage mode;
    const char* text;
    std::vector<char32_t> codes;
  } cases[] = {
      {CodePage::kUtf8, utf8, words},
      {CodePage::kUtf8, ansi, words},
      {CodePage::kWindows1252, ansi, words},
      {CodePage::kWindows1252, utf8, {'G', 'r', 0xC3, 0xBC, 0xC3, 0x178, 'e', ' ', 0xE2, 0x201A, 0xAC}},
      // A stray continuation byte, an overlong form, a surrogate, a cut
      // sequence: the whole text reads as 1252, nothing is lost.
      {CodePage::kUtf8, "\u00FC\x80", {0xC3, 0xBC, 0x20AC}},
      {CodePage::kUtf8, "\xC0\xAF", {0xC0, 0xAF}},
      {CodePage::kUtf8, "\xED\xA0\x80", {0xED, 0xA0, 0x20AC}},
      {CodePage::kUtf8, "a\xE2\x82", {'a', 0xE2, 0x201A}},
  };
  for (const Case& c : cases) {
    // The mode object lives for one turn of the loop, so each case runs in its own mode.
    ScopedCodePage mode(c.mode);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CodesOf(GlyphRun(canvas.dc(), c.text, -1)), c.codes);
  }
  // The same glyphs in the same places, so the same extent and ink.
  ScopedCodePage mode(CodePage::kUtf8);
  std::vector<PlacedGlyph> a = GlyphRun(canvas.dc(), utf8, -1), b = GlyphRun(canvas.dc(), ansi, -1);
  // The loop below indexes both runs by the size of the first, so unequal sizes have to stop the
  // test here.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].x, b[i].x);
  EXPECT_EQ(canvas.Extent(utf8), canvas.Extent(ansi));
}

// Word breaks and the measured block are those of the characters, in
// either encoding.
TEST(TextUtf8, WrappingBreaksBetweenCharactersAsIn1252) {
  Canvas canvas(400, 200, kWhite, Arial(-24));
  const char* utf8 = "\u00DCber \u00E9t\u00E9 \u00C5sa \u00DCber \u00E9t\u00E9 \u00C5sa";
  // The literal is split after each \xDC because the "b" of "ber" is a hex digit. The other
  // escapes are followed by letters that are not.
  const char* ansi = "\xDC" "ber \xE9t\xE9 \xC5sa \xDC" "ber \xE9t\xE9 \xC5sa";
  ScopedCodePage mode(CodePage::kUtf8);
  // DT_CALCRECT writes to the rectangle, so each encoding gets its own.
  RECT wide_a{0, 0, 120, 0}, wide_b{0, 0, 120, 0};
  const INT height_a = DrawText(canvas.dc(), utf8, -1, &wide_a, DT_WORDBREAK | DT_CALCRECT);
  const INT height_b = DrawText(canvas.dc(), ansi, -1, &wide_b, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GT(height_a, canvas.Metrics().tmHeight) << "it wraps";
  EXPECT_EQ(height_a, height_b);
  RECT line_a{0, 0, 0, 0}, line_b{0, 0, 0, 0};
  DrawText(canvas.dc(), utf8, -1, &line_a, DT_SINGLELINE | DT_CALCRECT);
  DrawText(canvas.dc(), ansi, -1, &line_b, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(line_a.right, line_b.right);
  // A word of CJK characters wider than the rectangle stays whole.
  const char* cjk = "\u5F15\u7528\u5F15\u7528";
  RECT narrow{0, 0, 10, 0};
  EXPECT_EQ(DrawText(canvas.dc(), cjk, -1, &narrow, DT_WORDBREAK | DT_CALCRECT),
            canvas.Metrics().tmHeight);
}

// Characters the face lacks come from a face fontconfig picks for them
// (the set-up installs one for CJK); the lookup happens once.
TEST(TextUtf8, MissingCharactersComeFromAFallbackFaceOnce) {
  ScopedCodePage mode(CodePage::kUtf8);
  Canvas canvas(400, 60, kWhite, Arial(-28));
  const char* text = "A\u03A9\u0416\u5F15\u7528\uD55C\U0001F600";
  const long before = win16::testing::GlyphRasterizationCount();
  const std::vector<PlacedGlyph> run = GlyphRun(canvas.dc(), text, -1);
  // The exact sequence is asserted before the run is indexed from 0 to 6 below.
  ASSERT_EQ(CodesOf(run), (std::vector<char32_t>{'A', 0x3A9, 0x416, 0x5F15, 0x7528, 0xD55C, 0x1F600}));
  // The file that supplied the "A" stands for the font's own face, and the others are compared
  // with it.
  const std::string own = run[0].file;
  EXPECT_FALSE(run[0].missing);
  EXPECT_EQ(run[1].file, own) << "Greek is in the face itself";
  EXPECT_EQ(run[2].file, own) << "and so is Cyrillic";
  for (size_t i : {3u, 4u, 5u}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(run[i].missing);
    EXPECT_NE(run[i].file, own) << "CJK comes from a fallback face";
    EXPECT_GT(run[i].advance, canvas.Metrics().tmAveCharWidth) << "at the font's size";
  }
  EXPECT_GT(run[6].advance, 0) << "the emoji is a glyph of some font or the missing box";
  // The pen moves by each glyph's advance with no gap or overlap, even where the run passes from
  // one face to another.
  for (size_t i = 1; i < run.size(); ++i) EXPECT_EQ(run[i].x, run[i - 1].x + run[i - 1].advance);
  const long first = win16::testing::GlyphRasterizationCount();
  // Only GlyphRun has been called so far, so placing the glyphs is by itself enough to rasterise
  // them. The two drawing calls below must then find them all ready.
  EXPECT_GT(first, before);
  TextOut(canvas.dc(), 0, 0, text, static_cast<INT>(std::strlen(text)));
  RECT rect{0, 0, 400, 60};
  DrawText(canvas.dc(), text, -1, &rect, DT_CENTER);
  EXPECT_EQ(win16::testing::GlyphRasterizationCount(), first) << "nothing is looked up again";
  EXPECT_FALSE(canvas.Ink().empty());
}

}  // namespace

