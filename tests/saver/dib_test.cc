/*
 * Loads bitmap files into global memory blocks and checks what comes out as header facts, palettes
 * and screen bitmaps. A test builds the bytes of a file with BuildBmp, Load writes them to a
 * temporary directory and calls LoadDibFile, and the handle is then examined by Inspect for sizes
 * and offsets or by PixelOf for colours. A handle of 0 means the file was refused. Blocks belong
 * to the test, which must release them, because TearDown compares the number of live global blocks
 * with the count taken when the fixture was built.
 */
#include "saver/dib/dib.h"

#include <gtest/gtest.h>
#include <win16/testing.h>

#include <win16/dib_rules.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bmp_builder.h"
#include "temp_dir.h"

namespace {

using testsupport::BmpSpec;
using testsupport::BuildBmp;

// A directory of bitmap files and verbs to load and inspect them.
class DibTest : public ::testing::Test {
 protected:
  // A count of 0 disarms an allocation failure that a test left armed, so that it cannot strike in
  // the next test. The leak check then covers blocks the loader made for itself as well as those a
  // test forgot to release.
  void TearDown() override {
    win16::testing::FailNthGlobalAllocation(0);
    EXPECT_EQ(win16::testing::LiveGlobalBlocks(), blocks_before_) << "a block leaked";
  }

  // The file name is the same at each call, so a new picture replaces the last one on disk. The
  // caller owns the returned block and gives it back with ReleaseDib.
  HGLOBAL Load(const std::string& bytes) {
    std::string path = dir_.Write("picture.bmp", bytes);
    return LoadDibFile(path.c_str());
  }

  struct Facts {
    WORD colors;
    WORD table_size;
    LONG width, height;
    DWORD size_image, clr_used;
    size_t pixel_offset;
    DWORD block_size;
  };
  // Reads everything while the block is locked, since the pointers are good only until
  // GlobalUnlock. The pixel offset is the distance from the start of the block to DibPixelData,
  // which shows where the loader put the pixels in memory and not where they lay in the file.
  static Facts Inspect(HGLOBAL dib) {
    auto* bytes = static_cast<LPSTR>(GlobalLock(dib));
    const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
    Facts facts{DibColorCount(bytes), DibColorTableSize(bytes), DibPixelWidth(bytes),
                DibPixelHeight(bytes), info->biSizeImage, info->biClrUsed,
                static_cast<size_t>(DibPixelData(bytes) - bytes), GlobalSize(dib)};
    GlobalUnlock(dib);
    return facts;
  }

  // The colour of pixel (x, y), top row 0, of the screen bitmap made from
  // `dib`.
  static COLORREF PixelOf(HGLOBAL dib, int x, int y) {
    HBITMAP bitmap = DibToDeviceBitmap(dib, 0);
    EXPECT_NE(bitmap, 0);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF color = GetPixel(dc, x, y);
    // The bitmap has to leave the DC before either is deleted, because GDI does not delete an
    // object that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return color;
  }

  testsupport::TempDir dir_;
  // Taken while the fixture is built, before a test body can load anything, so blocks that were
  // alive earlier do not count as leaks.
  int blocks_before_ = win16::testing::LiveGlobalBlocks();
};

// Rows are padded to a multiple of 4 bytes, which gives the expected image sizes. Five 8-bit
// pixels take 8 bytes, so 3 rows need 24; 33 one-bit pixels take 5 bytes padded to 8, so 10 rows
// need 80; three 24-bit pixels take 9 bytes padded to 12, so 2 rows need 24.
TEST_F(DibTest, ColourTableAndImageSizeAreCompletedFromTheHeader) {
  struct Case {
    const char* name;
    BmpSpec bmp;
    WORD colors;
    DWORD size_image;
  } cases[] = {
      {"8-bit, no count", {.width = 5, .height = 3, .bits = 8}, 256, 8 * 3},
      {"8-bit, 20 used", {.width = 5, .height = 3, .bits = 8, .clr_used = 20}, 20, 8 * 3},
      {"24-bit", {.width = 3, .height = 2, .bits = 24}, 0, 24},
      {"24-bit, 16 used", {.width = 3, .height = 2, .bits = 24, .clr_used = 16}, 16, 24},
      {"1-bit 33 wide", {.width = 33, .height = 10, .bits = 1}, 2, 80},
      {"4-bit", {.width = 9, .height = 2, .bits = 4}, 16, 16},
      {"pixel offset 0", {.width = 5, .height = 3, .bits = 8, .zero_offset = true}, 256, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HGLOBAL dib = Load(BuildBmp(c.bmp));
    ASSERT_NE(dib, 0);
    Facts facts = Inspect(dib);
    EXPECT_EQ(facts.colors, c.colors);
    // The loader writes the real count back into the header: an 8-bit file that states no count
    // comes out with 256 here, not 0.
    EXPECT_EQ(facts.clr_used, c.colors);
    EXPECT_EQ(facts.table_size, c.colors * 4);
    EXPECT_EQ(facts.size_image, c.size_image);
    EXPECT_EQ(facts.pixel_offset, 40u + 4u * c.colors) << "pixels follow the table";
    // The block is exactly header, table and pixels. For the first case that is 40 + 1024 + 24 =
    // 1088 bytes.
    EXPECT_EQ(facts.block_size, 40u + 4u * c.colors + c.size_image);
    EXPECT_EQ(ReleaseDib(dib), 0);
  }
}

TEST_F(DibTest, PixelsComeFromTheFilesOffsetAndConvertToTheScreen) {
  // An 8-bit picture, one pixel per colour index, with junk between the
  // table and the pixels that only the offset skips.
  BmpSpec bmp{.width = 4, .height = 2, .bits = 8, .clr_used = 8, .extra_gap = 6,
               .pixels = {0, 1, 2, 3, 4, 5, 6, 7}};
  HGLOBAL dib = Load(BuildBmp(bmp));
  ASSERT_NE(dib, 0);
  // The bottom row is stored first.
  for (int i = 0; i < 8; ++i) {
    // PaletteRgb keeps red in bits 16 to 23, while a COLORREF keeps it in the lowest byte, so the
    // channels are taken apart and put together again.
    uint32_t rgb = testsupport::PaletteRgb(i);
    COLORREF expected = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    // Index 5, for example, is column 1 of the second stored row, which is screen row 0. If the
    // gap bytes were taken for pixels, the colours would be shifted and these checks would fail.
    EXPECT_EQ(PixelOf(dib, i % 4, 1 - i / 4), expected) << "index " << i;
  }
  ReleaseDib(dib);
}

TEST_F(DibTest, PalettesFollowTheColourTable) {
  HGLOBAL eight = Load(BuildBmp({.width = 2, .height = 2, .bits = 8, .clr_used = 20}));
  HPALETTE palette = MakeDibPalette(eight);
  ASSERT_NE(palette, 0);
  PALETTEENTRY entries[32];
  // There is room for 32 entries but the answer must be 20, the size of the file's table, so the
  // palette is not filled up to 256.
  EXPECT_EQ(GetPaletteEntries(palette, 0, 32, entries), 20);
  uint32_t rgb = testsupport::PaletteRgb(19);
  EXPECT_EQ(entries[19].peRed, (rgb >> 16) & 0xFF);
  EXPECT_EQ(entries[19].peGreen, (rgb >> 8) & 0xFF);
  EXPECT_EQ(entries[19].peBlue, rgb & 0xFF);
  DeleteObject(palette);
  ReleaseDib(eight);

  HGLOBAL true_colour = Load(BuildBmp({.width = 2, .height = 2, .bits = 24}));
  EXPECT_EQ(MakeDibPalette(true_colour), 0) << "no colour table, no palette";
  HBITMAP bitmap = DibToDeviceBitmap(true_colour, 0);
  EXPECT_NE(bitmap, 0) << "and still a bitmap";
  DeleteObject(bitmap);
  ReleaseDib(true_colour);
  // Both conversions must accept a handle of 0 and answer 0, so a caller may pass on the result of
  // a failed load.
  EXPECT_EQ(MakeDibPalette(0), 0);
  EXPECT_EQ(DibToDeviceBitmap(0, 0), 0);
}

TEST_F(DibTest, BadFilesGiveNoBlockAndLeaveNothingBehind) {
  // A row takes 30000 * 3 = 90000 bytes, so the whole picture would need 2.7 billion bytes, while
  // the file carries three.
  BmpSpec huge_rows{.width = 30000, .height = 30000, .bits = 24, .pixels = {1, 2, 3}};
  // The cut lengths follow from the format: the file header has 14 bytes and the info header 40.
  // Thirty bytes therefore end inside the info header, and 54 bytes end just where the headers do.
  // The sizes of zero, the negative width and the width of 70000 carry a little pixel data, so
  // that they are refused for their dimensions and not for missing pixels.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"not BM", BuildBmp({.type = "PK"})},
      {"core header", BuildBmp({.header_size = 12})},
      {"truncated header", BuildBmp({}).substr(0, 30)},
      {"no pixel data", BuildBmp({}).substr(0, 54)},
      {"zero width", BuildBmp({.width = 0, .pixels = {0}})},
      {"negative width", BuildBmp({.width = -4, .pixels = {0}})},
      {"zero height", BuildBmp({.height = 0, .pixels = {0}})},
      {"huge width", BuildBmp({.width = 70000, .height = 1, .pixels = {0}})},
      {"absurd colour count", BuildBmp({.bits = 8, .clr_used = 0x7FFFFFFF, .colors = 2})},
      {"unknown depth", BuildBmp({.bits = 7, .pixels = {0, 0, 0, 0, 0, 0, 0, 0}})},
      {"JPEG compression", BuildBmp({.compression = 4, .pixels = {0}})},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.bytes), 0);
  }
  // Rows and height whose product needs more memory than may be had, and
  // one whose row size times height overflows 32 bits.
  EXPECT_EQ(Load(BuildBmp(huge_rows)), 0);
  EXPECT_EQ(Load(BuildBmp({.width = 32767, .height = 32767, .bits = 32, .pixels = {1, 2, 3, 4}})), 0);
  // A pixel-data offset beyond the end of the file reads nothing.
  std::string beyond = BuildBmp({});
  uint32_t far = 1u << 30;
  // Byte 10 of the file header is where the 4-byte offset of the pixel data starts.
  std::memcpy(&beyond[10], &far, 4);
  EXPECT_EQ(Load(beyond), 0);
  // An offset past 2^31 is no negative start (a compressed picture once
  // took it for one and overflowed).
  std::string rle = BuildBmp({.bits = 8, .compression = BI_RLE8, .pixels = {2, 1, 0, 1}});
  // This is the usual offset 54 with the top bit set, so a signed 32-bit reading of it would be
  // negative.
  uint32_t huge = 0x80000036u;
  std::memcpy(&rle[10], &huge, 4);
  EXPECT_EQ(Load(rle), 0);
  EXPECT_EQ(LoadDibFile((dir_ / "missing.bmp").c_str()), 0);
}

// A row takes 12 bytes and the file should hold 48 of them. With 20 cut off, 28 remain: the two
// bottom rows and 4 bytes of the third. The top row is missing altogether, which is why its last
// pixel is the one examined.
TEST_F(DibTest, TruncatedPixelsAreReadAsFarAsTheyGo) {
  std::string file = BuildBmp({.width = 4, .height = 4, .bits = 24});
  HGLOBAL dib = Load(file.substr(0, file.size() - 20));
  ASSERT_NE(dib, 0);
  Facts facts = Inspect(dib);
  EXPECT_EQ(facts.size_image, 4u * 12u) << "the block holds the whole picture";
  EXPECT_EQ(PixelOf(dib, 3, 0), RGB(0, 0, 0)) << "missing rows are black";
  ReleaseDib(dib);
}

TEST_F(DibTest, AFileFarShorterThanItsPixelsIsRefusedInsteadOfHoldingAHugeBlock) {
  // 58 bytes that declare 16000 x 16000 pixels at 32 bits, about 1 GiB.
  std::string tiny = BuildBmp({.width = 16000, .height = 16000, .bits = 32, .pixels = {0, 0, 0, 0}});
  // The file is 14 + 40 bytes of headers and one 4-byte pixel.
  ASSERT_EQ(tiny.size(), 58u);
  EXPECT_EQ(Load(tiny), 0);
  // Short by at most the allowance reads as far as it goes.
  std::string full = BuildBmp({.width = 256, .height = 257, .bits = 24});  // 768-byte rows
  const size_t allowance = win16::kDibShortfallAllowance;
  // Tests the limit from both sides: a file short by exactly the allowance loads, and one more
  // missing byte makes the loader refuse it.
  for (auto [cut, loads] : {std::pair{allowance, true}, std::pair{allowance + 1, false}}) {
    SCOPED_TRACE(cut);
    HGLOBAL dib = Load(full.substr(0, full.size() - cut));
    EXPECT_EQ(dib != 0, loads);
    if (dib != 0) {
      EXPECT_EQ(PixelOf(dib, 255, 0), RGB(0, 0, 0)) << "the missing top rows are black";
    }
    // In the refused case this passes 0, which ReleaseDib has to tolerate. The loops of the later
    // tests rely on the same.
    ReleaseDib(dib);
  }
}

TEST_F(DibTest, WhatTheReaderTakesTheConversionDraws) {
  // The masks stand in the order red, green, blue. In 5-6-5 they cover bits 11 to 15, 5 to 10 and
  // 0 to 4 without a gap, whereas 0xF801 below adds a lone bit 0 to the red mask and 0x1F0000 lies
  // wholly above bit 15.
  const std::vector<uint32_t> rgb565 = {0xF800, 0x07E0, 0x001F};
  const std::vector<uint32_t> rgb888 = {0xFF0000, 0x00FF00, 0x0000FF};
  struct Case {
    const char* name;
    BmpSpec bmp;
    bool readable;
  } cases[] = {
      {"16 bits, masks 5-6-5", {.bits = 16, .compression = BI_BITFIELDS, .masks = rgb565}, true},
      {"32 bits, masks 8-8-8", {.bits = 32, .compression = BI_BITFIELDS, .masks = rgb888}, true},
      {"a mask with a gap", {.bits = 16, .compression = BI_BITFIELDS, .masks = {0xF801, 0x07E0, 0x1E}},
       false},
      {"a mask outside 16 bits", {.bits = 16, .compression = BI_BITFIELDS,
                                  .masks = {0x1F0000, 0x07E0, 0x001F}}, false},
      {"32 bits, a mask with a gap", {.bits = 32, .compression = BI_BITFIELDS,
                                      .masks = {0xFF00FF, 0x00FF00, 0}}, false},
      {"bit fields at 24 bits", {.bits = 24, .compression = BI_BITFIELDS, .masks = rgb888}, false},
      {"RLE8 top-down", {.height = -2, .bits = 8, .compression = BI_RLE8, .pixels = {0, 1}}, false},
      {"a 64-byte header", {.header_size = 64}, false},
      // The rules of the bitmap-file format, not refusals of their own.
      {"two planes", {.bits = 24, .planes = 2}, true},
      {"24 bits with 300 colours", {.bits = 24, .clr_used = 300}, true},
      {"4 bits with 17 colours", {.bits = 4, .clr_used = 17}, true},
      {"a 56-byte header", {.bits = 16, .compression = BI_BITFIELDS, .header_size = 56}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HGLOBAL dib = Load(BuildBmp(c.bmp));
    EXPECT_EQ(dib != 0, c.readable);
    // A refused file passes 0 on to the conversion, which then answers 0 as well. For files that
    // load, the check proves that the loader accepts nothing the conversion cannot draw.
    HBITMAP bitmap = DibToDeviceBitmap(dib, 0);
    EXPECT_EQ(bitmap != 0, c.readable) << "the conversion agrees with the reader";
    DeleteObject(bitmap);
    ReleaseDib(dib);
  }
}

TEST_F(DibTest, TooSmallStoredImageSizeCannotLetTheConversionReadPastTheBlock) {
  HGLOBAL dib = Load(BuildBmp({.width = 64, .height = 64, .bits = 24, .size_image = 16}));
  ASSERT_NE(dib, 0);
  // The 16 stored in the file must be replaced by the computed size: 192 bytes a row, already a
  // multiple of 4, times 64 rows is 12288.
  EXPECT_EQ(Inspect(dib).size_image, 64u * 64u * 3u);
  // Rows are stored bottom up, so the right end of the top row is the very last pixel in the
  // block, the one a short buffer would lose first.
  EXPECT_NE(PixelOf(dib, 63, 0), CLR_INVALID);
  ReleaseDib(dib);
}

TEST_F(DibTest, LongerHeadersAreReadAsTheInfoHeader) {
  for (uint32_t size : {108u, 124u}) {
    SCOPED_TRACE(size);
    HGLOBAL dib = Load(BuildBmp({.width = 4, .height = 2, .bits = 8, .header_size = size, .clr_used = 4,
                                 .pixels = {0, 1, 2, 3, 3, 2, 1, 0}}));
    ASSERT_NE(dib, 0);
    Facts facts = Inspect(dib);
    EXPECT_EQ(facts.colors, 4);
    // The longer header shrinks to the 40-byte one in memory. Four table entries of 4 bytes
    // follow, so the pixels start at 56 whatever the header size in the file was.
    EXPECT_EQ(facts.pixel_offset, 40u + 16u);
    uint32_t rgb = testsupport::PaletteRgb(3);
    // The top row is the second one stored, 3 2 1 0, so its first pixel has index 3.
    EXPECT_EQ(PixelOf(dib, 0, 0), RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    ReleaseDib(dib);
  }
}

// The table has entries 0 and 1 only, so 200 and 255 have no colour of their own and must not pick
// up bytes from beyond the table.
TEST_F(DibTest, PixelValuesBeyondTheColourTableAreBlack) {
  HGLOBAL dib = Load(BuildBmp({.width = 4, .height = 1, .bits = 8, .clr_used = 2,
                               .pixels = {1, 200, 255, 0}}));
  ASSERT_NE(dib, 0);
  uint32_t rgb = testsupport::PaletteRgb(1);
  EXPECT_EQ(PixelOf(dib, 0, 0), RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
  EXPECT_EQ(PixelOf(dib, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(PixelOf(dib, 2, 0), RGB(0, 0, 0));
  ReleaseDib(dib);
}

// A negative height marks rows stored from the top down. Each row here is one pixel in blue,
// green, red order plus one byte of padding, so the first row, 0 0 255, is red and the second is
// blue.
TEST_F(DibTest, TopDownPicturesKeepTheirRowOrder) {
  HGLOBAL dib = Load(BuildBmp({.width = 1, .height = -2, .bits = 24,
                               .pixels = {0, 0, 255, 0, 0xFF, 0, 0, 0}}));
  ASSERT_NE(dib, 0);
  // The sign is kept, so callers who need the number of rows have to take the absolute value.
  EXPECT_EQ(DibPixelHeight(static_cast<LPSTR>(GlobalLock(dib))), -2);
  GlobalUnlock(dib);
  EXPECT_EQ(PixelOf(dib, 0, 0), RGB(255, 0, 0)) << "the first stored row is the top";
  ReleaseDib(dib);
}

TEST_F(DibTest, LargePicturesAreReadInOnePiece) {
  HGLOBAL dib = Load(BuildBmp({.width = 300, .height = 200, .bits = 24}));
  ASSERT_NE(dib, 0);
  // That is 180000 bytes, more than a 16-bit byte count can express.
  EXPECT_EQ(Inspect(dib).size_image, 900u * 200u);
  ReleaseDib(dib);
}

TEST_F(DibTest, AReadThatFailsOrEndsEarlyGivesNoBlockExceptInTheUncheckedColourTable) {
  namespace wt = win16::testing;
  std::string bytes = BuildBmp({.width = 8, .height = 8, .bits = 8});
  // The reads: file header, info header, colour table, pixels.  The count
  // the colour table read gives is not checked: its entries stay black.
  const bool loads[] = {false, false, true, false};
  for (auto fault : {wt::IoFault::kFail, wt::IoFault::kEndEarly}) {
    for (int n = 1; n <= 4; ++n) {
      SCOPED_TRACE(n);
      wt::FailNthIo(wt::IoStep::kRead, n, fault);
      HGLOBAL dib = Load(bytes);
      // Faults are cleared before the result is examined, so that one which did not strike during
      // the load cannot disturb the next round.
      wt::ClearIoFaults();
      EXPECT_EQ(dib != 0, loads[n - 1]);
      if (dib != 0) {
        EXPECT_EQ(PixelOf(dib, 1, 7), RGB(0, 0, 0));
      }
      ReleaseDib(dib);
    }
  }
}

// A load makes two allocations, and the failure of either must give 0. TearDown shows that the
// first block is released when the second cannot be had.
TEST_F(DibTest, OutOfMemoryAtEitherAllocationGivesNoBlock) {
  std::string bytes = BuildBmp({.width = 8, .height = 8, .bits = 8});
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    win16::testing::FailNthGlobalAllocation(n);
    EXPECT_EQ(Load(bytes), 0);
  }
  win16::testing::FailNthGlobalAllocation(0);
  HGLOBAL dib = Load(bytes);
  // Armed only after the picture has loaded, so that the next allocation, made inside
  // MakeDibPalette, is the one that fails. The palette function must leave the picture's own block
  // alone, which is released below.
  win16::testing::FailNthGlobalAllocation(1);
  EXPECT_EQ(MakeDibPalette(dib), 0) << "the palette's own block";
  ReleaseDib(dib);
}

}  // namespace
