// FillRect, BitBlt and StretchBlt on small bitmaps, checked pixel by
// pixel against a plain model of what each call must do.
#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <vector>

#include "gdi/dc.h"
#include "gdi_test_fixture.h"
#include "host/memory.h"
#include "pixels/surface.h"

namespace {

// Each test reads a bitmap's pixels, makes a drawing call, reads them again and compares the
// result with values worked out by plain loops. Rectangles are half-open, as Inside tests them:
// left and top belong to the area, right and bottom do not. The window tests draw through a
// FakeTarget, which hands the DC a surface and records the reported areas in vectors owned by the
// test, so those vectors must outlive the DC. The fixture compares counts of live GDI objects and
// DCs around each test. The test of an ending program forks, because the stop it asks for cannot
// be taken back.
bool Inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

class GdiBlitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counts are taken as a baseline rather than expected to be zero, so whatever was alive
    // before the test does not matter.
    objects_ = win16::testing::LiveGdiObjects();
    dcs_ = win16::testing::LiveDcs();
  }
  void TearDown() override {
    // The test body's locals are destroyed before TearDown runs, so a BitmapDc on its stack has
    // already given back what it held.
    EXPECT_EQ(win16::testing::LiveGdiObjects(), objects_) << "objects leaked";
    EXPECT_EQ(win16::testing::LiveDcs(), dcs_) << "DCs leaked";
  }

 private:
  int objects_ = 0, dcs_ = 0;
};

// BitBlt changes exactly the destination rectangle cut to the clip, and
// only where the source rectangle lies on the source's pixels.
TEST_F(GdiBlitTest, BitBltTouchesExactlyTheClippedAreaWithSourcePixels) {
  struct Case {
    const char* name;
    RECT dest;  // x, y, x + w, y + h
    POINT source;
    // A flag of its own, since an empty clip is a case too and must not be confused with no clip;
    // clip is read only when this is set.
    bool clipped;
    RECT clip;
  };
  // With the source at (-2, 3), column x reads source column x - 2 and row y reads row y + 3 of a
  // 6 x 6 bitmap, so only columns 2 to 5 and rows 0 to 2 change. The clip reaching over the edge
  // leaves columns 0 and 1 and rows 0 to 2.
  const Case cases[] = {
      {"plain", {2, 1, 7, 5}, {1, 1}, false, {}},
      {"clip inside", {0, 0, 10, 8}, {0, 0}, true, {3, 2, 6, 5}},
      {"clip over the edge", {0, 0, 10, 8}, {0, 0}, true, {-5, -5, 2, 3}},
      {"empty clip", {0, 0, 10, 8}, {0, 0}, true, {4, 4, 4, 9}},
      {"dest off the bitmap", {-3, 6, 4, 12}, {0, 0}, false, {}},
      {"source off its bitmap", {0, 0, 6, 6}, {-2, 3}, false, {}},
      {"source wholly outside", {0, 0, 4, 4}, {40, 40}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapDc dest(10, 8, 1), source(6, 6, 2);
    SetClip(dest.dc(), c.clipped ? &c.clip : nullptr);
    Picture before = dest.Read(), src = source.Read();
    int w = c.dest.right - c.dest.left, h = c.dest.bottom - c.dest.top;
    // The call must succeed even where it copies nothing, as with the empty clip or the source
    // wholly outside.
    ASSERT_TRUE(BitBlt(dest.dc(), c.dest.left, c.dest.top, w, h, source.dc(), c.source.x,
                       c.source.y, SRCCOPY));
    Picture after = dest.Read();
    for (int y = 0; y < dest.height(); ++y) {
      for (int x = 0; x < dest.width(); ++x) {
        // The source pixel that lands on (x, y). For the destination at (-3, 6), column 0 reads
        // source column 3 and column 2 reads column 5; column 3 would need column 6, which a
        // source 6 wide lacks, so it keeps its old value.
        int sx = x - c.dest.left + c.source.x, sy = y - c.dest.top + c.source.y;
        bool copied = Inside(c.dest, x, y) && (!c.clipped || Inside(c.clip, x, y)) && sx >= 0 &&
                      sy >= 0 && sx < source.width() && sy < source.height();
        uint32_t expected = copied ? source.At(src, sx, sy) : dest.At(before, x, y);
        ASSERT_EQ(dest.At(after, x, y), expected) << "at " << x << "," << y;
      }
    }
  }
}

// Copies within one bitmap read every source pixel before overwriting it,
// in every direction.
TEST_F(GdiBlitTest, OverlappingBitBltOnOneBitmapCopiesTheOriginalPixels) {
  // The signs differ because a fixed copying order fails for some of them. Going left to right
  // with shift (3, 0), column 4 would be overwritten from column 1 before it is read for column 7.
  // Some shifts also push part of the copy off the bitmap: (3, 0) ends at column 9 of a bitmap
  // whose last column is 8.
  const POINT shifts[] = {{3, 0}, {-3, 0}, {0, 2}, {0, -2}, {2, 3}, {-2, -3}, {1, -1}, {-1, 1}};
  for (POINT shift : shifts) {
    SCOPED_TRACE(::testing::Message() << "shift " << shift.x << "," << shift.y);
    BitmapDc dc(9, 7);
    Picture before = dc.Read();
    ASSERT_TRUE(BitBlt(dc.dc(), 1 + shift.x, 1 + shift.y, 6, 4, dc.dc(), 1, 1, SRCCOPY));
    Picture after = dc.Read();
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 9; ++x) {
        int sx = x - shift.x, sy = y - shift.y;
        // The 6 x 4 block at (1, 1) ends before column 7 and row 5, here moved by the shift. The
        // block lies inside the bitmap, so a copied pixel has a source pixel to read.
        bool copied = x >= 1 + shift.x && x < 7 + shift.x && y >= 1 + shift.y && y < 5 + shift.y;
        // Only the chosen branch is evaluated, so sx and sy may be negative for pixels that were
        // not copied.
        ASSERT_EQ(dc.At(after, x, y), copied ? dc.At(before, sx, sy) : dc.At(before, x, y))
            << "at " << x << "," << y;
      }
    }
  }
}

TEST_F(GdiBlitTest, RasterOperationsWithoutSourceAndRefusedOnes) {
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  struct Case {
    DWORD rop;
    // Where this is FALSE the bitmap must also stay as it was; the loop below then expects the old
    // pixel everywhere.
    BOOL result;
    bool inverts;
    COLORREF fill;  // when it neither copies nor inverts
  };
  // The call passes no source DC, so the operations that combine a source with the destination are
  // refused, as is a code that names no supported operation. The fill of DSTINVERT is not read.
  const Case cases[] = {
      {BLACKNESS, TRUE, false, RGB(0, 0, 0)},
      {WHITENESS, TRUE, false, RGB(255, 255, 255)},
      {PATCOPY, TRUE, false, RGB(10, 20, 30)},
      {DSTINVERT, TRUE, true, 0},
      {SRCPAINT, FALSE, false, 0},
      {SRCINVERT, FALSE, false, 0},
      {0x12345678u, FALSE, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.rop);
    BitmapDc dc(5, 4);
    // The brush is selected for each operation, not just PATCOPY, so BLACKNESS and WHITENESS are
    // also shown to ignore it.
    HGDIOBJ old_brush = SelectObject(dc.dc(), brush);
    Picture before = dc.Read();
    EXPECT_EQ(BitBlt(dc.dc(), 1, 1, 3, 2, 0, 0, 0, c.rop), c.result);
    Picture after = dc.Read();
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 5; ++x) {
        uint32_t old = dc.At(before, x, y), expected = old;
        if (c.result && x >= 1 && x < 4 && y >= 1 && y < 3) {
          // The XOR flips the three colour bytes and leaves the top byte alone: RGB(10, 20, 30)
          // would become RGB(245, 235, 225).
          expected = c.inverts ? (old ^ 0x00FFFFFF) : c.fill;
        }
        ASSERT_EQ(dc.At(after, x, y), expected) << "at " << x << "," << y;
      }
    }
    // The old brush goes back before the DC goes away, so that brush is selected nowhere when it
    // is deleted after the loop.
    SelectObject(dc.dc(), old_brush);
  }
  DeleteObject(brush);

  BitmapDc dc(2, 2);
  EXPECT_FALSE(BitBlt(dc.dc(), 0, 0, 1, 1, 0, 0, 0, SRCCOPY)) << "SRCCOPY needs a source DC";
  // The reverse of the call above: a source is given but the destination DC is 0.
  EXPECT_FALSE(BitBlt(0, 0, 0, 1, 1, dc.dc(), 0, 0, SRCCOPY));
}

// The nearest source pixel of destination (x, y), measured at pixel
// centres: the model StretchBlt must follow.
int Nearest(int i, int dest_extent, int source_extent) {
  return static_cast<int>(std::floor((i + 0.5) * source_extent / dest_extent));
}

TEST_F(GdiBlitTest, StretchBltScalesMirrorsAndClipsByNearestPixel) {
  struct Case {
    const char* name;
    // A negative extent runs left or up from the given corner, and that corner's own column or row
    // is then outside the area.
    int x, y, w, h;      // destination
    int sx, sy, sw, sh;  // source
    bool clipped;
    RECT clip;
  };
  const Case cases[] = {
      {"double", 0, 0, 12, 8, 0, 0, 6, 4, false, {}},
      {"halve", 1, 1, 3, 2, 0, 0, 6, 4, false, {}},
      {"odd ratios", 0, 0, 11, 5, 1, 0, 4, 6, false, {}},
      {"mirror across", 11, 0, -11, 7, 0, 0, 6, 6, false, {}},
      {"mirror source down", 0, 0, 6, 6, 0, 6, 6, -6, false, {}},
      {"both negative is no mirror", 10, 8, -10, -8, 6, 6, -6, -6, false, {}},
      {"clipped", 0, 0, 12, 8, 0, 0, 6, 4, true, {3, 2, 9, 5}},
      {"source partly outside", 0, 0, 12, 8, 3, 2, 6, 6, false, {}},
      {"dest partly outside", -4, -3, 12, 8, 0, 0, 3, 3, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapDc dest(12, 8, 1), source(6, 6, 2);
    SetClip(dest.dc(), c.clipped ? &c.clip : nullptr);
    Picture before = dest.Read(), src = source.Read();
    ASSERT_TRUE(StretchBlt(dest.dc(), c.x, c.y, c.w, c.h, source.dc(), c.sx, c.sy, c.sw, c.sh,
                           SRCCOPY));
    Picture after = dest.Read();
    // Turns a signed extent into a plain box: x = 11 with w = -11 covers columns 0 to 10, the same
    // as x = 0 with w = 11.
    int left = std::min(c.x, c.x + c.w), top = std::min(c.y, c.y + c.h);
    int dw = std::abs(c.w), dh = std::abs(c.h), sw = std::abs(c.sw), sh = std::abs(c.sh);
    int sleft = std::min(c.sx, c.sx + c.sw), stop = std::min(c.sy, c.sy + c.sh);
    // Only differing signs mirror. With both extents negative the two reversals cancel, and the
    // picture comes out upright.
    bool mirror_x = (c.w < 0) != (c.sw < 0), mirror_y = (c.h < 0) != (c.sh < 0);
    for (int y = 0; y < dest.height(); ++y) {
      for (int x = 0; x < dest.width(); ++x) {
        uint32_t expected = dest.At(before, x, y);
        int i = x - left, j = y - top;
        // The range check comes before Nearest, so its divisors are above zero and its results lie
        // within the source extents.
        if (i >= 0 && i < dw && j >= 0 && j < dh && (!c.clipped || Inside(c.clip, x, y))) {
          int u = Nearest(i, dw, sw), v = Nearest(j, dh, sh);
          // Mirroring counts from the far end of the source box. In the case mirrored across, 6
          // pixels onto 11, column 0 has u = 0 and reads source column 5, while column 10 has u =
          // 5 and reads column 0.
          int sx = sleft + (mirror_x ? sw - 1 - u : u), sy = stop + (mirror_y ? sh - 1 - v : v);
          // The scale comes from the full source box, even the part off the bitmap; only the
          // pixels that map there are left alone. A box from column 3, 6 wide, on a bitmap 6 wide
          // changes destination columns 0 to 5 of 12.
          if (sx >= 0 && sy >= 0 && sx < source.width() && sy < source.height()) {
            expected = source.At(src, sx, sy);
          }
        }
        ASSERT_EQ(dest.At(after, x, y), expected) << "at " << x << "," << y;
      }
    }
  }
}

TEST_F(GdiBlitTest, StretchBltWithinOneBitmapReadsTheOriginal) {
  BitmapDc dc(8, 8);
  Picture before = dc.Read();
  // The destination covers the whole bitmap, the 4 x 4 source block at (2, 2) included, so writing
  // while reading would spoil pixels still needed.
  ASSERT_TRUE(StretchBlt(dc.dc(), 0, 0, 8, 8, dc.dc(), 2, 2, 4, 4, SRCCOPY));
  Picture after = dc.Read();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // For an exact doubling the nearest pixel is plain integer division: x = 5 gives 5.5 * 4 / 8
      // = 2.75, hence 2, which is column 4 of the bitmap.
      ASSERT_EQ(dc.At(after, x, y), dc.At(before, 2 + x / 2, 2 + y / 2)) << x << "," << y;
    }
  }
  EXPECT_FALSE(StretchBlt(dc.dc(), 0, 0, 8, 8, dc.dc(), 0, 0, 4, 4, SRCAND));
  // A zero width is success with no drawing, unlike the refused operation above; the comparison
  // below shows that neither call touched a pixel.
  EXPECT_TRUE(StretchBlt(dc.dc(), 0, 0, 0, 8, dc.dc(), 0, 0, 4, 4, SRCCOPY)) << "nothing to do";
  EXPECT_EQ(dc.Read(), after);
}

TEST_F(GdiBlitTest, FillRectPaintsTheClippedRectangleAndANullBrushNothing) {
  HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
  struct Case {
    const char* name;
    RECT rect;
    HBRUSH brush;
    bool clipped;
    RECT clip;
    // False means the pixels must stay as they were, though FillRect still returns nonzero:
    // painting nothing is not a failure.
    bool paints;
  };
  const Case cases[] = {
      {"plain", {1, 1, 4, 3}, red, false, {}, true},
      {"clipped", {0, 0, 6, 5}, red, true, {2, 1, 5, 9}, true},
      {"stock brush", {0, 0, 6, 5}, GetStockObject(LTGRAY_BRUSH), false, {}, true},
      {"inverted rectangle", {4, 4, 1, 1}, red, false, {}, false},
      {"null brush", {0, 0, 6, 5}, GetStockObject(NULL_BRUSH), false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapDc dc(6, 5);
    SetClip(dc.dc(), c.clipped ? &c.clip : nullptr);
    Picture before = dc.Read();
    EXPECT_NE(FillRect(dc.dc(), &c.rect, c.brush), 0);
    LOGBRUSH log;
    // The expected colour is read back from the brush, so stock brushes need no colour written
    // into the table. For the null brush lbColor is not used, since paints is false.
    ASSERT_EQ(GetObject(c.brush, sizeof log, &log), static_cast<INT>(sizeof log));
    Picture after = dc.Read();
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 6; ++x) {
        bool painted = c.paints && Inside(c.rect, x, y) && (!c.clipped || Inside(c.clip, x, y));
        ASSERT_EQ(dc.At(after, x, y), painted ? log.lbColor : dc.At(before, x, y))
            << x << "," << y;
      }
    }
  }
  BitmapDc dc(2, 2);
  RECT all{0, 0, 2, 2};
  // Here zero does mean failure: a missing brush, rectangle or DC is an error, unlike a rectangle
  // or brush that paints nothing.
  EXPECT_EQ(FillRect(dc.dc(), &all, 0), 0) << "not a brush";
  EXPECT_EQ(FillRect(dc.dc(), nullptr, red), 0);
  EXPECT_EQ(FillRect(0, &all, red), 0);
  DeleteObject(red);
}

// Once the program is ending, a fill or copy of a large area (a screen's
// background) stops before its next band of rows, here before its first;
// a small one is done whole.  What is stopped stays stopped: a process of
// its own.
TEST_F(GdiBlitTest, AnEndingProgramStopsLargeFillsAndCopies) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr int kSide = 1024;  // 4 MB of pixels
    HDC large = CreateCompatibleDC(0);
    // The bitmap first selected in the DC is kept so that it can be put back at the end, which
    // frees the large one for deletion.
    HGDIOBJ old_large = SelectObject(large, CreateCompatibleBitmap(large, kSide, kSide));
    HDC source = CreateCompatibleDC(0);
    HGDIOBJ old_source = SelectObject(source, CreateCompatibleBitmap(source, kSide, kSide));
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RECT all{0, 0, kSide, kSide};
    // The source must be made white before the stop, since a fill of this size would afterwards be
    // cut short too.
    FillRect(source, &all, white);
    win16::host::StopLargeWork();
    int failures = 0;
    FillRect(large, &all, white);
    // The new bitmap still reads black, so a white pixel shows that the fill went ahead. Each
    // check sets its own bit, so one exit status can report several failures.
    failures |= GetPixel(large, 0, 0) != RGB(0, 0, 0) ? 1 : 0;
    BitBlt(large, 0, 0, kSide, kSide, source, 0, 0, SRCCOPY);
    failures |= GetPixel(large, 0, 0) != RGB(0, 0, 0) ? 2 : 0;
    // One column narrower than the bitmap and starting at source column 1, so the rows copied are
    // not whole ones. The stretch that follows shares its check, which looks at the first pixel of
    // the last row.
    BitBlt(large, 0, 0, kSide - 1, kSide, source, 1, 0, SRCCOPY);
    StretchBlt(large, 0, 0, kSide, kSide, source, 0, 0, kSide / 2, kSide / 2, SRCCOPY);
    failures |= GetPixel(large, 0, kSide - 1) != RGB(0, 0, 0) ? 4 : 0;
    RECT corner{0, 0, 10, 10};
    FillRect(large, &corner, white);
    failures |= GetPixel(large, 9, 9) != RGB(255, 255, 255) ? 8 : 0;
    // Placed clear of the corner filled above, so white at (25, 25) can only come from this copy.
    BitBlt(large, 20, 20, 10, 10, source, 0, 0, SRCCOPY);
    failures |= GetPixel(large, 25, 25) != RGB(255, 255, 255) ? 16 : 0;
    // SelectObject returns the large bitmap it replaces, which is then no longer selected and can
    // be deleted.
    DeleteObject(SelectObject(large, old_large));
    DeleteObject(SelectObject(source, old_source));
    DeleteDC(large);
    DeleteDC(source);
    // _exit ends the child without running exit handlers or returning into the test runner, which
    // would otherwise carry on with a second copy of the run. The bits add up to at most 31, which
    // fits an exit status.
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status to decode, so that is caught first.
  ASSERT_TRUE(WIFEXITED(status));
  // 1 fill, 2 copy, 4 stretch or copy of rows that are not whole: drawn;
  // 8, 16: a small fill or copy was not.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(GdiBlitTest, TheDcKeepsItsOwnCopyOfTheClipRegion) {
  BitmapDc dc(6, 6);
  HRGN region = CreateRectRgn(1, 1, 3, 3);
  EXPECT_EQ(SelectClipRgn(dc.dc(), region), SIMPLEREGION);
  ASSERT_TRUE(DeleteObject(region)) << "a clip region is copied, not selected";
  RECT all{0, 0, 6, 6};
  FillRect(dc.dc(), &all, GetStockObject(BLACK_BRUSH));
  Picture after = dc.Read();
  EXPECT_EQ(dc.At(after, 1, 1), 0u);
  EXPECT_EQ(dc.At(after, 2, 2), 0u);
  // Nonzero means not painted, since the fill is black. The region ends before column 3, so (3, 3)
  // is already outside it.
  EXPECT_NE(dc.At(after, 3, 3), 0u);
  EXPECT_NE(dc.At(after, 0, 0), 0u);

  // Tried before another region is created, so the old handle cannot meanwhile stand for a new
  // one.
  EXPECT_EQ(SelectClipRgn(dc.dc(), region), ERROR) << "the deleted region is gone";
  HRGN empty = CreateRectRgn(5, 5, 2, 2);
  // Selecting a region through SelectObject sets the clip and returns the kind of region, not the
  // object selected before; hence the cast.
  EXPECT_EQ(SelectObject(dc.dc(), empty), static_cast<HGDIOBJ>(NULLREGION));
  EXPECT_EQ(SetPixel(dc.dc(), 0, 0, RGB(1, 2, 3)), CLR_INVALID) << "an empty clip allows nothing";
  // A region of 0 takes the clip away, so the SetPixel that was just refused now succeeds.
  EXPECT_EQ(SelectClipRgn(dc.dc(), 0), SIMPLEREGION);
  EXPECT_EQ(SetPixel(dc.dc(), 0, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc.dc(), 0, 0), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc.dc(), 6, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc.dc(), -1, 0), CLR_INVALID);
  DeleteObject(empty);
}

// A window DC: drawing lands at the window's origin, never outside its
// area, and every change is reported as damage.
class FakeTarget : public win16::gdi::DrawTarget {
 public:
  // The target owns none of these pointers. damage must not be null; redrawn may be, and such
  // reports are then dropped; a null surface stands for a window without pixels.
  FakeTarget(win16::pixels::Surface* surface, win16::pixels::IntRect area,
             std::vector<win16::pixels::IntRect>* damage,
             std::vector<win16::pixels::IntRect>* redrawn = nullptr)
      : surface_(surface), area_(area), damage_(damage), redrawn_(redrawn) {}
  win16::pixels::Surface* Pixels() override { return surface_; }
  win16::pixels::IntRect Area() override { return area_; }
  void Damaged(const win16::pixels::IntRect& area) override { damage_->push_back(area); }
  void Redrawn(const win16::pixels::IntRect& area) override {
    if (redrawn_ != nullptr) redrawn_->push_back(area);
  }
  HWND Window() const override { return 0; }

 private:
  win16::pixels::Surface* surface_;
  win16::pixels::IntRect area_;
  std::vector<win16::pixels::IntRect>* damage_;
  std::vector<win16::pixels::IntRect>* redrawn_;
};

TEST_F(GdiBlitTest, WindowDcDrawsAtItsOriginWithinItsAreaAndReportsDamage) {
  auto screen = win16::pixels::Surface::Create(20, 12);
  std::vector<win16::pixels::IntRect> damage;
  // A client area at (5, 3), 10 x 6, running past the surface's right edge.
  HDC window = win16::gdi::CreateTargetDc(
      std::make_unique<FakeTarget>(screen.get(), win16::pixels::IntRect{5, 3, 25, 9}, &damage));
  ASSERT_NE(window, 0);
  // In surface coordinates this is columns 3 to 34 and rows 4 and 5. The area cuts it on the left
  // at 5 and the surface on the right at 20.
  RECT rect{-2, 1, 30, 3};
  FillRect(window, &rect, GetStockObject(WHITE_BRUSH));
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 20; ++x) {
      bool painted = x >= 5 && y >= 4 && y < 6;
      ASSERT_EQ(screen->At(x, y), painted ? 0x00FFFFFFu : 0u) << x << "," << y;
    }
  }
  ASSERT_EQ(damage.size(), 1u);
  // Damage is given in surface coordinates and after cutting, not as the rectangle the caller
  // passed.
  EXPECT_EQ(damage[0], (win16::pixels::IntRect{5, 4, 20, 6}));

  BitmapDc source(4, 4);
  HRGN clip = CreateRectRgn(1, 0, 3, 10);
  SelectClipRgn(window, clip);
  // The DC holds its own copy, so the region can go before the copy that relies on it.
  DeleteObject(clip);
  damage.clear();
  ASSERT_TRUE(BitBlt(window, 0, 0, 4, 4, source.dc(), 0, 0, SRCCOPY));
  ASSERT_EQ(damage.size(), 1u);
  // Clip columns 1 and 2 become surface columns 6 and 7. Its rows reach to 10, but the copy is
  // only 4 high, so rows 3 to 6 remain.
  EXPECT_EQ(damage[0], (win16::pixels::IntRect{6, 3, 8, 7})) << "the clip in client coordinates";
  EXPECT_EQ(screen->At(6, 3), win16::pixels::PixelFromColorRef(BitmapDc::Distinct(1, 0, 0)));
  EXPECT_EQ(GetPixel(window, 1, 0), BitmapDc::Distinct(1, 0, 0));
  EXPECT_EQ(screen->At(5, 3), 0u) << "outside the clip";

  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(win16::testing::ReadDcPixels(window, &pixels, &w, &h));
  // The surface ends at 20 and the area starts at 5. The clip is still set, yet does not narrow
  // what is read.
  EXPECT_EQ(w, 15) << "the area cut to the surface";
  EXPECT_EQ(h, 6);
  EXPECT_EQ(pixels[1], BitmapDc::Distinct(1, 0, 0));

  EXPECT_FALSE(DeleteDC(window)) << "window DCs are released, not deleted";
  // Destroying the DC works once; after that the handle is no longer valid and the call reports
  // failure.
  EXPECT_TRUE(win16::gdi::DestroyDc(window));
  EXPECT_FALSE(win16::gdi::DestroyDc(window));
}

// A copy onto a window reports as damage only the box of the pixels it
// changed, so that repainting what is there sends nothing to the screen;
// the rest still counts as drawn on.
TEST_F(GdiBlitTest, BitBltOntoAWindowDamagesOnlyWhatChanged) {
  constexpr int kWidth = 40, kHeight = 6;
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> changes;  // pixels of the source unlike the window
    win16::pixels::IntRect damage;
  };
  // The box spans the changed pixels with right and bottom exclusive: (0, 1) and (39, 4) give {0,
  // 1, 40, 5}, though most pixels inside are equal.
  const Case cases[] = {
      {"nothing changes", {}, {}},
      {"one pixel", {{20, 3}}, {20, 3, 21, 4}},
      {"first and last columns of two rows", {{0, 1}, {39, 4}}, {0, 1, 40, 5}},
      {"either side of a run of equal pixels", {{17, 2}, {38, 2}}, {17, 2, 39, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = win16::pixels::Surface::Create(kWidth, kHeight);
    std::vector<win16::pixels::IntRect> damage, redrawn;
    HDC window = win16::gdi::CreateTargetDc(std::make_unique<FakeTarget>(
        screen.get(), win16::pixels::IntRect{0, 0, kWidth, kHeight}, &damage, &redrawn));
    BitmapDc source(kWidth, kHeight);
    RECT all{0, 0, kWidth, kHeight};
    // A new surface is zero, which is black, so the window and the source differ only at the
    // pixels set next.
    FillRect(source.dc(), &all, GetStockObject(BLACK_BRUSH));
    for (auto [x, y] : c.changes) SetPixel(source.dc(), x, y, RGB(200, 100, 50));
    ASSERT_TRUE(BitBlt(window, 0, 0, kWidth, kHeight, source.dc(), 0, 0, SRCCOPY));
    win16::pixels::IntRect whole{0, 0, kWidth, kHeight};
    if (c.damage.IsEmpty()) {
      EXPECT_TRUE(damage.empty());
    } else {
      ASSERT_EQ(damage.size(), 1u);
      EXPECT_EQ(damage[0], c.damage);
    }
    if (c.damage == whole) {
      EXPECT_TRUE(redrawn.empty());
    } else {
      // The redrawn report names the whole copied rectangle, not just the part outside the damage,
      // and comes even when nothing changed.
      EXPECT_EQ(redrawn, std::vector<win16::pixels::IntRect>{whole});
    }
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // However small the damage reported, the surface must end up equal to the source.
        ASSERT_EQ(screen->At(x, y), win16::pixels::PixelFromColorRef(GetPixel(source.dc(), x, y)))
            << x << "," << y;
      }
    }
    EXPECT_TRUE(win16::gdi::DestroyDc(window));
  }
}

// A window that shows a bitmap is restored from it under a clip, as
// moving text is wiped: whatever happened to the window or the bitmap
// since the last copy, the clipped area must show the bitmap exactly.
TEST_F(GdiBlitTest, ACopyFromABitmapRestoresWhatEverChangedSinceTheLast) {
  constexpr int kWidth = 24, kHeight = 10;
  const RECT clip{3, 2, 20, 7};  // the "line" restored each time
  struct Case {
    const char* name;
    // Between the first full copy and the clipped one.
    std::function<void(HDC window, win16::pixels::Surface& screen, BitmapDc& source,
                       BitmapDc& other)> meanwhile;
  };
  // inside lies wholly within the clip; across passes it on each of its four sides.
  const RECT inside{5, 3, 12, 6}, across{1, 1, 23, 9};
  const Case cases[] = {
      {"nothing", [](HDC, auto&, auto&, auto&) {}},
      {"a fill inside the clip",
       [&](HDC window, auto&, auto&, auto&) { FillRect(window, &inside, GetStockObject(WHITE_BRUSH)); }},
      {"a fill reaching past the clip",
       [&](HDC window, auto&, auto&, auto&) { FillRect(window, &across, GetStockObject(WHITE_BRUSH)); }},
      {"two fills, the second elsewhere",
       [&](HDC window, auto&, auto&, auto&) {
         FillRect(window, &inside, GetStockObject(WHITE_BRUSH));
         // Overlaps the clip only in columns 18 and 19 and rows 5 and 6, apart from the first
         // fill, so remembering just one changed area would miss the other.
         RECT corner{18, 5, 22, 9};
         FillRect(window, &corner, GetStockObject(GRAY_BRUSH));
       }},
      {"pixels written past the DC",
       [](HDC, win16::pixels::Surface& screen, auto&, auto&) { screen.Row(2 + 4)[4 + 10] = 0x123456; }},
      {"the bitmap changed",
       [](HDC, auto&, BitmapDc& source, auto&) { SetPixel(source.dc(), 8, 4, RGB(9, 8, 7)); }},
      {"another bitmap copied in",
       [](HDC window, auto&, auto&, BitmapDc& other) {
         BitBlt(window, 2, 2, 12, 4, other.dc(), 0, 0, SRCCOPY);
         // Confirms that the other bitmap really reached the window; otherwise the restore below
         // would have nothing to undo.
         EXPECT_EQ(GetPixel(window, 2, 2), GetPixel(other.dc(), 0, 0));
       }},
      {"the same bitmap copied shifted",
       [](HDC window, auto&, BitmapDc& source, auto&) {
         // The same source at another offset: what the window shows comes from this bitmap but
         // lies one column out, so the restore must not take it as up to date.
         BitBlt(window, 0, 0, kWidth, kHeight, source.dc(), 1, 0, SRCCOPY);
         EXPECT_EQ(GetPixel(window, 0, 0), GetPixel(source.dc(), 1, 0));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The client area lies at (4, 2) of its surface.
    auto screen = win16::pixels::Surface::Create(kWidth + 6, kHeight + 4);
    std::vector<win16::pixels::IntRect> damage;
    HDC window = win16::gdi::CreateTargetDc(std::make_unique<FakeTarget>(
        screen.get(), win16::pixels::IntRect{4, 2, 4 + kWidth, 2 + kHeight}, &damage));
    BitmapDc source(kWidth, kHeight), other(kWidth, kHeight, 1);
    ASSERT_TRUE(BitBlt(window, 0, 0, kWidth, kHeight, source.dc(), 0, 0, SRCCOPY));
    // A first restore under the clip, as every later tick does.
    SetClip(window, &clip);
    ASSERT_TRUE(BitBlt(window, 0, 0, kWidth, kHeight, source.dc(), 0, 0, SRCCOPY));
    SetClip(window, nullptr);
    // Runs with the clip removed, so a case can also change pixels outside the area restored next.
    c.meanwhile(window, *screen, source, other);
    SetClip(window, &clip);
    ASSERT_TRUE(BitBlt(window, 0, 0, kWidth, kHeight, source.dc(), 0, 0, SRCCOPY));
    SetClip(window, nullptr);
    // Only the clipped area is compared, since what was changed outside it may still be there
    // until the whole copy below.
    for (int y = clip.top; y < clip.bottom; ++y) {
      for (int x = clip.left; x < clip.right; ++x) {
        ASSERT_EQ(GetPixel(window, x, y), GetPixel(source.dc(), x, y)) << x << "," << y;
      }
    }
    // And a whole copy shows the bitmap everywhere.
    ASSERT_TRUE(BitBlt(window, 0, 0, kWidth, kHeight, source.dc(), 0, 0, SRCCOPY));
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        ASSERT_EQ(GetPixel(window, x, y), GetPixel(source.dc(), x, y)) << x << "," << y;
      }
    }
    EXPECT_TRUE(win16::gdi::DestroyDc(window));
  }
}

TEST_F(GdiBlitTest, DcWithoutPixelsDrawsNothingAndFailsNothing) {
  std::vector<win16::pixels::IntRect> damage;
  // The target has an area but a null surface, so drawing calls are accepted and have nowhere to
  // put pixels.
  HDC hidden = win16::gdi::CreateTargetDc(
      std::make_unique<FakeTarget>(nullptr, win16::pixels::IntRect{0, 0, 10, 10}, &damage));
  BitmapDc source(4, 4);
  RECT rect{0, 0, 4, 4};
  EXPECT_NE(FillRect(hidden, &rect, GetStockObject(BLACK_BRUSH)), 0);
  EXPECT_TRUE(BitBlt(hidden, 0, 0, 4, 4, source.dc(), 0, 0, SRCCOPY));
  EXPECT_TRUE(StretchBlt(hidden, 0, 0, 8, 8, source.dc(), 0, 0, 4, 4, SRCCOPY));
  // A source without pixels counts as one with nothing to copy, not as an error.
  EXPECT_TRUE(BitBlt(source.dc(), 0, 0, 4, 4, hidden, 0, 0, SRCCOPY)) << "nothing to read";
  EXPECT_EQ(GetPixel(hidden, 0, 0), CLR_INVALID);
  // No pixel was changed, so nothing may be reported as damage either.
  EXPECT_TRUE(damage.empty());
  win16::gdi::DestroyDc(hidden);
}

}  // namespace
