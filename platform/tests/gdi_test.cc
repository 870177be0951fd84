/*
 * Checks the GDI object layer through its public calls: what stock objects, bitmaps, palettes and
 * DCs say of themselves, which arguments are refused, and when an object may be deleted. The stock
 * object tests stand alone; the rest run under a fixture that compares the number of live objects
 * before and after, so each must delete what it makes. Selection ties the parts together: a DC
 * holds on to what is selected into it, so a test has to select an object out, or delete the DC,
 * before DeleteObject can succeed.
 */
#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <vector>

namespace {

TEST(StockObjects, SystemFontDescribesItselfAsALogFont) {
  HGDIOBJ font = GetStockObject(SYSTEM_FONT);
  ASSERT_NE(font, 0);
  EXPECT_EQ(GetStockObject(SYSTEM_FONT), font) << "stock objects are made once";
  // A null buffer asks for the size: five 16-bit INTs, eight BYTEs and a 32-byte face name make
  // 50.
  EXPECT_EQ(GetObject(font, 0, nullptr), 50);

  LOGFONT log;
  // The fill makes a field that GetObject left unwritten show up; lfItalic, for one, cannot be 0
  // by luck.
  std::memset(&log, 0xEE, sizeof log);
  ASSERT_EQ(GetObject(font, sizeof log, &log), 50);
  EXPECT_STREQ(log.lfFaceName, "System");
  EXPECT_GT(log.lfHeight, 0);
  EXPECT_EQ(log.lfWeight, FW_BOLD);
  EXPECT_EQ(log.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
  EXPECT_EQ(log.lfItalic, 0);

  EXPECT_TRUE(DeleteObject(font));
  EXPECT_EQ(GetObject(font, sizeof log, &log), 50) << "deleting a stock object does nothing";
}

TEST(StockObjects, ShortBufferGetsOnlyWhatFitsAndBadHandlesGetNothing) {
  char buffer[60];
  std::memset(buffer, 0x55, sizeof buffer);
  // Ten bytes cover just the five INTs at the start of the LOGFONT. The byte after them must keep
  // its fill, which shows that the count bounds the copy.
  EXPECT_EQ(GetObject(GetStockObject(SYSTEM_FONT), 10, buffer), 10);
  EXPECT_EQ(buffer[10], 0x55);
  EXPECT_EQ(GetObject(GetStockObject(SYSTEM_FONT), -5, buffer), 0);
  EXPECT_EQ(GetObject(0, sizeof buffer, buffer), 0);
  EXPECT_EQ(GetStockObject(-1), 0);
  EXPECT_EQ(GetStockObject(999), 0);
  EXPECT_FALSE(DeleteObject(0));
}

TEST(StockObjects, BrushesPensAndThePaletteDescribeThemselves) {
  struct Brush {
    INT index;
    UINT style;
    COLORREF color;
  };
  const Brush brushes[] = {
      {WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255)}, {LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192)},
      {GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128)},  {DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64)},
      {BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0)},       {NULL_BRUSH, BS_NULL, 0},
  };
  for (const Brush& b : brushes) {
    SCOPED_TRACE(b.index);
    LOGBRUSH log{};
    ASSERT_EQ(GetObject(GetStockObject(b.index), sizeof log, &log), static_cast<INT>(sizeof log));
    EXPECT_EQ(log.lbStyle, b.style);
    // The colour is compared for solid brushes only, as a null brush paints nothing.
    if (b.style == BS_SOLID) {
      EXPECT_EQ(log.lbColor, b.color);
    }
  }
  const std::pair<INT, COLORREF> pens[] = {{WHITE_PEN, RGB(255, 255, 255)}, {BLACK_PEN, 0}};
  for (auto [index, color] : pens) {
    LOGPEN log{};
    ASSERT_EQ(GetObject(GetStockObject(index), sizeof log, &log), static_cast<INT>(sizeof log));
    EXPECT_EQ(log.lopnStyle, PS_SOLID);
    EXPECT_EQ(log.lopnColor, color);
  }
  LOGPEN null_pen{};
  GetObject(GetStockObject(NULL_PEN), sizeof null_pen, &null_pen);
  EXPECT_EQ(null_pen.lopnStyle, PS_NULL);

  HPALETTE palette = GetStockObject(DEFAULT_PALETTE);
  WORD count = 0;
  // For a palette GetObject gives only the 2-byte number of entries; the colours have to come from
  // GetPaletteEntries.
  ASSERT_EQ(GetObject(palette, sizeof count, &count), 2);
  EXPECT_EQ(count, 20);
  PALETTEENTRY entries[20];
  ASSERT_EQ(GetPaletteEntries(palette, 0, 20, entries), 20);
  // The sum is 0 only if all three parts are, so the first entry is black. Below, the AND is 255
  // only if each part is 255, so the last is white.
  EXPECT_EQ(entries[0].peRed + entries[0].peGreen + entries[0].peBlue, 0);
  EXPECT_EQ(entries[19].peRed & entries[19].peGreen & entries[19].peBlue, 255);
  EXPECT_EQ(GetStockObject(9), 0) << "no stock object has index 9";
}

// Fails a test that ends with more or fewer live GDI objects than it began with. TearDown also
// runs after an ASSERT has left the body early, so a leak reported beside another failure may only
// be its consequence.
class GdiObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override { live_ = win16::testing::LiveGdiObjects(); }
  void TearDown() override { EXPECT_EQ(win16::testing::LiveGdiObjects(), live_) << "leaked"; }

 private:
  int live_ = 0;
};

// Past the 16-bit handle space, so that released values are handed out
// again.  Each made and deleted object must leave the heap as it was: a
// saver making a brush a tick runs for days.
TEST_F(GdiObjectsTest, MakingAndDeletingObjectsHoldsNoMoreMemoryPastTheHandleSpace) {
  // The returned handle is already released and serves only for comparing values. The checks are
  // EXPECTs because an ASSERT cannot return from a lambda that yields a value.
  auto cycle = [](COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    EXPECT_NE(brush, 0);
    EXPECT_TRUE(DeleteObject(brush));
    return brush;
  };
  // A warm-up, so that allocations made once or while tables first grow are not counted as growth
  // below.
  for (int i = 0; i < 1000; ++i) cycle(RGB(i, 0, 0));
  [[maybe_unused]] size_t before = mallinfo2().uordblks;
  HBRUSH last = 0;
  for (int i = 0; i < 70000; ++i) last = cycle(RGB(0, i, 0));
  [[maybe_unused]] size_t after = mallinfo2().uordblks;
  // If released values were reused newest first, this brush would get the value that the last
  // cycle gave up.
  HBRUSH next = CreateSolidBrush(RGB(0, 0, 1));
  EXPECT_NE(next, last) << "a value just released is handed out last, not first";
  DeleteObject(next);
#if !defined(__SANITIZE_ADDRESS__)  // its own allocator: mallinfo2 sees nothing
  // The slack is far below a leak in each cycle: a single byte lost 70000 times would already
  // exceed 4096.
  EXPECT_LT(after, before + 4096) << "heap in use grew by " << after - before << " bytes";
#endif
}

TEST_F(GdiObjectsTest, CompatibleBitmapsAre32BitAndRefuseBadSizes) {
  HDC dc = CreateCompatibleDC(0);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 2);
  ASSERT_NE(bitmap, 0);
  BITMAP info{};
  ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<INT>(sizeof info));
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmHeight, 2);
  // Three pixels of 4 bytes each; such a row needs no padding.
  EXPECT_EQ(info.bmWidthBytes, 12);
  EXPECT_EQ(info.bmPlanes, 1);
  EXPECT_EQ(info.bmBitsPixel, 32);
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(win16::testing::ReadBitmapPixels(bitmap, &pixels, &w, &h));
  EXPECT_EQ(pixels, std::vector<uint32_t>(6, 0)) << "a new bitmap is black";
  DeleteObject(bitmap);

  // 16385 x 16384 is one column more than 16384 x 16384, which at 4 bytes a pixel is exactly 1
  // GiB. 32767 is the largest 16-bit INT, and its square times 4 no longer fits a signed 32-bit
  // int.
  const std::pair<INT, INT> refused[] = {{0, 5}, {5, 0}, {-1, 5}, {16385, 16384}, {32767, 32767}};
  for (auto [width, height] : refused) {
    EXPECT_EQ(CreateCompatibleBitmap(dc, width, height), 0) << width << "x" << height;
  }
  EXPECT_EQ(CreateCompatibleBitmap(0, 4, 4), 0) << "needs a DC";
  DeleteDC(dc);
}

TEST_F(GdiObjectsTest, CreateBitmapTakesMonochromeAnd32BitRows) {
  // Rows of 1-bit bitmaps are padded to a WORD: 10 pixels take 2 bytes.
  const BYTE mono[] = {0xA0, 0x40, 0xFF, 0xC0};
  HBITMAP bitmap = CreateBitmap(10, 2, 1, 1, mono);
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(win16::testing::ReadBitmapPixels(bitmap, &pixels, &w, &h));
  const COLORREF W = RGB(255, 255, 255), B = 0;
  // A set bit is white and the highest bit is leftmost: 0xA0 is 10100000, giving W B W and five B.
  // Of 0x40 only the top two bits, 01, are pixels 8 and 9; the other six are padding.
  EXPECT_EQ(pixels, (std::vector<uint32_t>{W, B, W, B, B, B, B, B, B, W,  //
                                           W, W, W, W, W, W, W, W, W, W}));
  DeleteObject(bitmap);

  const uint32_t deep[] = {0xFF112233, 0x00445566};
  bitmap = CreateBitmap(2, 1, 1, 32, deep);
  ASSERT_TRUE(win16::testing::ReadBitmapPixels(bitmap, &pixels, &w, &h));
  // The source holds red in bits 16 to 23, while a COLORREF has it in the low byte, so 0x112233
  // reads back as 0x332211. The top byte is dropped, whether 0xFF or 0.
  EXPECT_EQ(pixels, (std::vector<uint32_t>{RGB(0x11, 0x22, 0x33), RGB(0x44, 0x55, 0x66)}));
  DeleteObject(bitmap);

  // Refused in turn: 8 bits a pixel, two planes, and a width of zero.
  EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), 0);
  EXPECT_EQ(CreateBitmap(4, 4, 2, 1, nullptr), 0);
  EXPECT_EQ(CreateBitmap(0, 4, 1, 1, nullptr), 0);
}

// A bitmap lives in one DC at a time; an object selected anywhere cannot
// be deleted until it is selected out.
TEST_F(GdiObjectsTest, SelectionBookkeepingAndDeletionOfSelectedObjects) {
  int dcs = win16::testing::LiveDcs();
  HDC first = CreateCompatibleDC(0), second = CreateCompatibleDC(first);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  EXPECT_EQ(win16::testing::LiveDcs(), dcs + 2);
  HBITMAP bitmap = CreateCompatibleBitmap(first, 4, 4);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));

  HGDIOBJ stock_bitmap = SelectObject(first, bitmap);
  ASSERT_NE(stock_bitmap, 0) << "a memory DC starts with a stock bitmap";
  BITMAP info{};
  GetObject(stock_bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmHeight, 1);
  EXPECT_EQ(SelectObject(second, bitmap), 0) << "already selected into another DC";
  EXPECT_EQ(SelectObject(first, bitmap), bitmap) << "selecting it again replaces itself";
  EXPECT_EQ(SelectObject(second, stock_bitmap), stock_bitmap) << "the stock one is shared";

  // SelectObject returns what it replaced, so the first selection of each kind reveals the default
  // a new DC starts with.
  EXPECT_EQ(SelectObject(first, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(first, GetStockObject(WHITE_PEN)), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(first, GetStockObject(ANSI_VAR_FONT)), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(SelectObject(first, GetStockObject(DEFAULT_PALETTE)), 0)
      << "palettes need SelectPalette";
  EXPECT_EQ(SelectObject(first, 0), 0);
  EXPECT_EQ(SelectObject(0, brush), 0);

  EXPECT_FALSE(DeleteObject(bitmap)) << "selected";
  EXPECT_FALSE(DeleteObject(brush)) << "selected";
  EXPECT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<INT>(sizeof info)) << "still alive";

  // Deleting the DC frees what it held.
  EXPECT_TRUE(DeleteDC(first));
  EXPECT_FALSE(DeleteDC(first));
  // Deleting the first DC released the bitmap, so the second now accepts it. The next line selects
  // it out again, without which DeleteObject would still refuse it.
  EXPECT_EQ(SelectObject(second, bitmap), stock_bitmap);
  EXPECT_EQ(SelectObject(second, stock_bitmap), bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(brush)) << "already gone";
  EXPECT_TRUE(DeleteDC(second));
  EXPECT_EQ(win16::testing::LiveDcs(), dcs);
  EXPECT_EQ(CreateCompatibleDC(brush), 0) << "not a DC";
}

TEST_F(GdiObjectsTest, PalettesAreKeptAndRealizeNothing) {
  // LOGPALETTE ends in an array of one entry, so the other two are laid directly behind it to give
  // CreatePalette three in a row.
  struct {
    LOGPALETTE header;
    PALETTEENTRY more[2];
  } log{{0x300, 3, {{10, 20, 30, 0}}}, {{40, 50, 60, PC_NOCOLLAPSE}, {70, 80, 90, 0}}};
  HPALETTE palette = CreatePalette(&log.header);
  ASSERT_NE(palette, 0);
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3);
  PALETTEENTRY got[4]{};
  // Five entries are asked for from index 1 of 3, so only entries 1 and 2 are copied and counted.
  EXPECT_EQ(GetPaletteEntries(palette, 1, 5, got), 2) << "cut at the end";
  EXPECT_EQ(got[0].peGreen, 50);
  EXPECT_EQ(got[0].peFlags, PC_NOCOLLAPSE);
  EXPECT_EQ(got[1].peBlue, 90);
  EXPECT_EQ(GetPaletteEntries(palette, 3, 1, got), 0);

  HDC dc = CreateCompatibleDC(0);
  EXPECT_EQ(SelectPalette(dc, palette, FALSE), GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(dc), 0) << "a true-colour screen maps nothing";
  EXPECT_FALSE(DeleteObject(palette)) << "selected";
  // A PALETTEINDEX names an entry of the DC's palette.
  EXPECT_EQ(GetNearestColor(dc, PALETTEINDEX(2)), RGB(70, 80, 90));
  EXPECT_EQ(GetNearestColor(dc, PALETTEINDEX(3)), 0u) << "beyond the palette: black";
  EXPECT_EQ(GetNearestColor(dc, PALETTERGB(1, 2, 3)), RGB(1, 2, 3));
  // Putting the default palette back frees ours for the DeleteObject below; the refused brush in
  // between must leave that selection alone.
  EXPECT_EQ(SelectPalette(dc, GetStockObject(DEFAULT_PALETTE), TRUE), palette);
  EXPECT_EQ(SelectPalette(dc, GetStockObject(BLACK_BRUSH), FALSE), 0);
  EXPECT_TRUE(DeleteObject(palette));
  DeleteDC(dc);

  LOGPALETTE bad = {0x300, 0, {{0, 0, 0, 0}}};
  EXPECT_EQ(CreatePalette(&bad), 0) << "no entries";
  bad = {0x200, 1, {{0, 0, 0, 0}}};
  EXPECT_EQ(CreatePalette(&bad), 0) << "wrong version";
  // Only one entry stands behind this header, so the count must be refused before any entries are
  // read.
  bad = {0x300, 1025, {{0, 0, 0, 0}}};
  EXPECT_EQ(CreatePalette(&bad), 0) << "too many entries";
  EXPECT_EQ(CreatePalette(nullptr), 0);
}

TEST_F(GdiObjectsTest, DcAttributesKeepValidValuesOnly) {
  HDC dc = CreateCompatibleDC(0);
  // Setters return the previous value, so each first call also checks a default. A refused value
  // returns 0 and must leave the attribute as it was, which the getters confirm.
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetBkMode(dc, 7), 0);
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
  EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(dc), RGB(4, 5, 6));
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(dc, 0), 0);
  EXPECT_EQ(SetStretchBltMode(dc, 4), 0);
  EXPECT_EQ(GetStretchBltMode(dc), COLORONCOLOR);
  DeleteDC(dc);
  EXPECT_EQ(GetBkMode(dc), 0);
  // Colour calls on a deleted DC answer CLR_INVALID rather than 0, because 0 is a real colour,
  // black.
  EXPECT_EQ(GetTextColor(dc), CLR_INVALID);
  EXPECT_EQ(SetBkColor(dc, 0), CLR_INVALID);
}

TEST_F(GdiObjectsTest, DeviceCapsDescribeATrueColourScreen) {
  HDC dc = CreateCompatibleDC(0);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
  // -1 stands for more colours than the call counts, as is usual for devices deeper than 8 bits a
  // pixel.
  EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), -1);
  EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 0);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
  INT raster = GetDeviceCaps(dc, RASTERCAPS);
  // The mask leaves out other capability bits, so the driver may report more than these four.
  EXPECT_EQ(raster & (RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP | RC_DIBTODEV),
            RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP | RC_DIBTODEV);
  EXPECT_EQ(raster & RC_PALETTE, 0);
  EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0);
  EXPECT_GT(GetDeviceCaps(dc, VERTRES), 0);
  EXPECT_EQ(GetDeviceCaps(dc, 999), 0);
  // The high byte 0x7F is no part of the colour and is dropped; the three colour bytes come back
  // unchanged.
  EXPECT_EQ(GetNearestColor(dc, 0x7F123456), 0x00123456u);
  DeleteDC(dc);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 0);
}

}  // namespace
