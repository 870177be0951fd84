// Device-independent bitmaps: the decoder's formats and refusals, .bmp
// files and CreateDIBitmap.
#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "pixels/dib_decode.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;  // 0x00RRGGBB, rows top first

// Each colour has three different channel bytes, so swapped channels or misplaced pixels change
// the result. In memory a 24-bit or 32-bit DIB pixel runs blue, green, red, so kA appears in the
// test data as 0x33, 0x22, 0x11.
constexpr uint32_t kA = 0x112233, kB = 0xAABBCC, kC = 0x405060, kD = 0xF0E0D0;

// The sign of `height` carries the row order: positive means the rows are stored bottom first,
// negative means top first. The last two arguments stay 0 unless a case depends on them.
BITMAPINFOHEADER Header(int bits, DWORD compression, LONG width, LONG height,
                        DWORD size_image = 0, DWORD colors_used = 0) {
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bits);
  h.biCompression = compression;
  h.biSizeImage = size_image;
  h.biClrUsed = colors_used;
  return h;
}

// Colour-table entries (or masks) in RGBQUAD layout: 0x00RRGGBB words.
std::vector<RGBQUAD> Table(const std::vector<uint32_t>& words) {
  std::vector<RGBQUAD> table(words.size());
  // On a little-endian machine the word 0x00RRGGBB lies in memory as blue, green, red, 0, which is
  // the field order of RGBQUAD, so a plain copy converts the table. The test for empty keeps a
  // possibly null data() away from memcpy.
  if (!words.empty()) std::memcpy(table.data(), words.data(), words.size() * 4);
  return table;
}

// Walks from y = 0 downwards, so the expected lists are written top row first whatever order the
// DIB stored its rows in.
Pixels Read(const win16::pixels::Surface& surface) {
  Pixels out;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) out.push_back(surface.At(x, y));
  }
  return out;
}

// One decoder call and its outcome. For BI_BITFIELDS headers `colors` carries the red, green and
// blue masks in that order instead of a colour table.
struct DecodeCase {
  const char* name;
  BITMAPINFOHEADER header;
  std::vector<uint32_t> colors;
  Bytes bits;
  std::optional<Pixels> expected;  // none: refused
};

// Runs one case. The height is not compared by itself, but a wrong number of rows changes the
// length of the list that Read returns and so fails the last comparison. A failed ASSERT leaves
// only this function, so the caller's loop goes on to the next case.
void Check(const DecodeCase& c) {
  SCOPED_TRACE(c.name);
  std::vector<RGBQUAD> table = Table(c.colors);
  auto surface = win16::pixels::DecodeDib(c.header, table.data(), static_cast<int>(table.size()),
                                       c.bits.data(), c.bits.size());
  if (!c.expected) {
    EXPECT_EQ(surface, nullptr);
    return;
  }
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->width(), c.header.biWidth);
  EXPECT_EQ(Read(*surface), *c.expected);
}

// In the 1-bit case the first byte, 0xA0, is binary 101 for the bottom row (kB, kA, kB), and 0x60
// is 011 for the top row (kA, kB, kB), which therefore comes first in the expected list. The 8-bit
// case passes three colours but sets biClrUsed to 2, so index 2 reads as black although an entry
// for kC is there.
TEST(DecodeDib, UncompressedFormats) {
  // Narrow channels are scaled to the full 0 to 255 range, not just shifted: 16 of 31 becomes 132
  // (0x84), and 31 becomes 255. In the 5-6-5 case the word 0x0841 holds red 1, green 2 and blue 1,
  // and each of them scales to 8. A mask of zero is accepted and its channel reads as 0, so 0xFFFF
  // without a red mask gives 0x00FFFF.
  const DecodeCase cases[] = {
      // Rows bottom first, each padded to 4 bytes.
      {"1 bit", Header(1, BI_RGB, 3, 2), {kA, kB}, {0xA0, 0, 0, 0, 0x60, 0, 0, 0},
       Pixels{kA, kB, kB, kB, kA, kB}},
      // Top-down; index 15 is past the three-entry table: black.
      {"4 bit top-down", Header(4, BI_RGB, 3, -2), {kA, kB, kC}, {0x01, 0x20, 0, 0, 0xF1, 0, 0, 0},
       Pixels{kA, kB, kC, 0, kB, kA}},
      {"8 bit, index past the table", Header(8, BI_RGB, 2, 2, 0, 2), {kA, kB, kC},
       {1, 2, 0, 0, 200, 0, 0, 0}, Pixels{0, kA, kB, 0}},
      {"24 bit", Header(24, BI_RGB, 2, 2), {},
       {0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA, 0, 0, 0x60, 0x50, 0x40, 0xD0, 0xE0, 0xF0, 0, 0},
       Pixels{kC, kD, kA, kB}},
      // 5-5-5: 0x4210 is 16 of 31 in each channel.
      {"16 bit", Header(16, BI_RGB, 3, 1), {}, {0xFF, 0x7F, 0x1F, 0x00, 0x10, 0x42, 0, 0},
       Pixels{0xFFFFFF, 0x0000FF, 0x848484}},
      {"16 bit 5-6-5 bitfields", Header(16, BI_BITFIELDS, 3, 1), {0xF800, 0x07E0, 0x001F},
       {0x00, 0xF8, 0xE0, 0x07, 0x41, 0x08, 0, 0}, Pixels{0xFF0000, 0x00FF00, 0x080808}},
      {"32 bit", Header(32, BI_RGB, 2, 1), {}, {0x56, 0x34, 0x12, 0xFF, 0xD0, 0xE0, 0xF0, 0},
       Pixels{0x123456, kD}},
      {"32 bit high-byte masks", Header(32, BI_BITFIELDS, 1, 1),
       {0xFF000000, 0x00FF0000, 0x0000FF00}, {0x44, 0x33, 0x22, 0x11}, Pixels{kA}},
      // 10 bits a channel: red 1023, green 512, blue 0.
      {"32 bit 10-bit masks", Header(32, BI_BITFIELDS, 1, 1), {0x3FF00000, 0x000FFC00, 0x3FF},
       {0x00, 0x00, 0xF8, 0x3F}, Pixels{0xFF8000}},
      {"zero mask", Header(16, BI_BITFIELDS, 1, 1), {0, 0x07E0, 0x001F}, {0xFF, 0xFF, 0, 0},
       Pixels{0x00FFFF}},
  };
  for (const DecodeCase& c : cases) Check(c);
}

// Pixels that no run touches stay 0, not table entry 0: the last pixel of the bottom RLE8 row is
// black although entry 0 is kA. Damaged streams are not refused here; decoding keeps what was
// drawn before the data ran out.
TEST(DecodeDib, RunLengthEncoded) {
  // In the RLE4 case the run {3, 0x12} alternates its two nibbles and gives indexes 1, 2, 1. The
  // absolute run of three then takes 2, 1, 3 from 0x21 and 0x30, and the stream may stop there
  // without an end marker. A run that overflows its row is cut, not wrapped: of two runs of 255,
  // the second draws nothing, and only the end-of-line code moves up to the next row.
  const DecodeCase cases[] = {
      // Bottom row: a run of three; then an absolute run (padded to a WORD)
      // and a delta up one row; a run cut at the row end; end of bitmap.
      {"RLE8",
       Header(8, BI_RLE8, 4, 3),
       {kA, kB, kC},
       {3, 1, 0, 0, 0, 3, 2, 1, 0, 0, 0, 2, 0, 1, 2, 1, 0, 1},
       Pixels{0, 0, 0, kB, kC, kB, kA, 0, kB, kB, kB, 0}},
      {"RLE4",
       Header(4, BI_RLE4, 5, 2),
       {kA, kB, kC, kD},
       {3, 0x12, 0, 0, 0, 3, 0x21, 0x30},
       Pixels{kC, kB, kD, 0, 0, kB, kC, kB, 0, 0}},
      {"absolute run past the data", Header(8, BI_RLE8, 4, 1), {kA, kB, kC}, {0, 255, 1, 2},
       Pixels{kB, kC, 0, 0}},
      {"delta past the top", Header(8, BI_RLE8, 2, 2), {kA, kB}, {0, 2, 0, 200, 2, 1},
       Pixels{0, 0, 0, 0}},
      {"runs past the row without end of line", Header(8, BI_RLE8, 2, 2), {kA, kB},
       {255, 1, 255, 1, 0, 0, 1, 0}, Pixels{kA, 0, kB, kB}},
      {"a lone byte", Header(4, BI_RLE4, 2, 1), {kA}, {7}, Pixels{0, 0}},
  };
  for (const DecodeCase& c : cases) Check(c);
}

// Geometry, depth, compression and masks are each broken in turn, and the decoder must return null
// instead of a partial picture.
TEST(DecodeDib, RefusesWhatItCannotDecodeExactly) {
  // Enough data for the small shapes below, so that they are not turned down merely for being
  // short. The two huge shapes with a 40000 side get buffers of their exact size for the same
  // reason: 40000 one-bit pixels take 5000 bytes, and 40000 rows of 4 bytes take 160000.
  Bytes plenty(64, 0);
  BITMAPINFOHEADER most_negative = Header(8, BI_RGB, 1, 1);
  // The one height whose sign cannot be flipped in 32 bits, so a decoder that negates it to get
  // the row count would overflow.
  most_negative.biHeight = INT32_MIN;
  // The 2 by 2 picture of 24 bits needs two rows of 8 bytes, so 15 bytes are one too few. The
  // split mask 0xF0F000 has a gap between its set bits, so it does not describe one contiguous
  // channel.
  const DecodeCase cases[] = {
      {"zero width", Header(8, BI_RGB, 0, 1), {}, plenty, std::nullopt},
      {"zero height", Header(8, BI_RGB, 1, 0), {}, plenty, std::nullopt},
      {"negative width", Header(8, BI_RGB, -4, 1), {}, plenty, std::nullopt},
      {"huge width", Header(1, BI_RGB, 40000, 1), {}, Bytes(5000), std::nullopt},
      {"huge top-down height", Header(1, BI_RGB, 1, -40000), {}, Bytes(160000), std::nullopt},
      {"most negative height", most_negative, {}, plenty, std::nullopt},
      {"too many pixels", Header(1, BI_RGB, 20000, 20000), {}, plenty, std::nullopt},
      {"row size times height past 32 bits", Header(32, BI_RGB, 32767, 32767), {}, plenty,
       std::nullopt},
      {"one byte short", Header(24, BI_RGB, 2, 2), {}, Bytes(15), std::nullopt},
      {"2 bits", Header(2, BI_RGB, 4, 1), {}, plenty, std::nullopt},
      {"64 bits", Header(64, BI_RGB, 1, 1), {}, plenty, std::nullopt},
      {"RLE8 of 4 bits", Header(4, BI_RLE8, 2, 2), {}, plenty, std::nullopt},
      {"RLE4 of 8 bits", Header(8, BI_RLE4, 2, 2), {}, plenty, std::nullopt},
      {"top-down RLE", Header(8, BI_RLE8, 2, -2), {}, plenty, std::nullopt},
      {"bitfields of 24 bits", Header(24, BI_BITFIELDS, 1, 1), {0xFF0000, 0xFF00, 0xFF}, plenty,
       std::nullopt},
      {"bitfields without masks", Header(16, BI_BITFIELDS, 1, 1), {}, plenty, std::nullopt},
      {"split mask", Header(32, BI_BITFIELDS, 1, 1), {0xF0F000, 0xFF00, 0xFF}, plenty,
       std::nullopt},
      {"16-bit mask above 16 bits", Header(16, BI_BITFIELDS, 1, 1), {0x1F0000, 0x7E0, 0x1F},
       plenty, std::nullopt},
      {"JPEG", Header(24, 4, 1, 1), {}, plenty, std::nullopt},
  };
  for (const DecodeCase& c : cases) Check(c);
  BITMAPINFOHEADER h = Header(8, BI_RGB, 1, 1);
  // The size of 4 would be enough for this one-pixel row, which leaves the null pointer as the
  // reason to refuse.
  EXPECT_EQ(win16::pixels::DecodeDib(h, nullptr, 0, nullptr, 4), nullptr) << "no bits";
}

// A .bmp file: the file header, `header` (its first DWORD is its size),
// the colour table and the pixels; `offset` overrides bfOffBits.
std::string BmpFile(const Bytes& header, const Bytes& table, const Bytes& bits,
                    std::optional<uint32_t> offset = std::nullopt) {
  BITMAPFILEHEADER file{};
  // Stored low byte first, this value puts the letters B and M at the start of the file.
  file.bfType = 0x4D42;
  // The 14 is the size of the file header on disk. With a 40-byte info header and no table the
  // pixels start at 14 + 40 = 54. An override changes only this field; the bytes stay where they
  // are, so the offset can be made to point at the wrong place.
  file.bfOffBits = offset.value_or(static_cast<uint32_t>(14 + header.size() + table.size()));
  file.bfSize = static_cast<uint32_t>(14 + header.size() + table.size() + bits.size());
  // Relies on BITMAPFILEHEADER being packed to 14 bytes; padding inside it would shift the parts
  // appended next and make bfOffBits wrong.
  std::string out(reinterpret_cast<const char*>(&file), sizeof file);
  out.append(header.begin(), header.end());
  out.append(table.begin(), table.end());
  out.append(bits.begin(), bits.end());
  return out;
}

// Grows a 40-byte header to `size` bytes by adding zeros, and rewrites biSize to agree. `size`
// must be at least 40, because the whole structure is copied in.
Bytes InfoHeaderBytes(const BITMAPINFOHEADER& h, size_t size = 40) {
  Bytes out(size, 0);
  BITMAPINFOHEADER copy = h;
  copy.biSize = static_cast<DWORD>(size);
  std::memcpy(out.data(), &copy, sizeof copy);
  return out;
}

// The older 12-byte header has WORD dimensions and no compression or colour count; its colour
// table holds 3-byte entries.
Bytes CoreHeaderBytes(WORD width, WORD height, WORD bits) {
  BITMAPCOREHEADER core{12, width, height, 1, bits};
  Bytes out(12);
  std::memcpy(out.data(), &core, 12);
  return out;
}

// Goes through a real file on disk for each case, reusing one name, so every load must see the
// content just written.
TEST(LoadBmpFile, ReadsEveryHeaderFormAndRefusesBrokenFiles) {
  testsupport::TempDir dir;
  const Bytes pixels24 = {0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA, 0, 0};  // one row: kA, kB
  // A V5 header holds its bitfield masks at byte 40.
  Bytes v5 = InfoHeaderBytes(Header(32, BI_BITFIELDS, 1, 1), 124);
  // Red, green and blue in that order, placed unlike the usual layout. The pixel bytes 44 33 22 11
  // form 0x11223344, from which the masks pick red 0x33, green 0x22 and blue 0x11.
  const uint32_t masks[3] = {0x0000FF00, 0x00FF0000, 0xFF000000};
  std::memcpy(v5.data() + 40, masks, sizeof masks);
  // Two entries and biClrUsed 1000: the file lacks the other 254 (black).
  Bytes two_colors = {0xCC, 0xBB, 0xAA, 0, 0x33, 0x22, 0x11, 0};
  Bytes info_1000 = InfoHeaderBytes(Header(8, BI_RGB, 3, 1, 0, 1000));
  // Declares two entries, while its case supplies only one. The pixel offset then ends the table
  // early, so index 1 reads as black instead of taking pixel bytes for a colour.
  Bytes info_2 = InfoHeaderBytes(Header(8, BI_RGB, 3, 1, 0, 2));

  struct Case {
    const char* name;
    std::string file;
    std::optional<Pixels> expected;
  };
  const Bytes header24 = InfoHeaderBytes(Header(24, BI_RGB, 2, 1));
  // Also the source of the damaged variants. Cutting three bytes removes the two padding bytes and
  // the red byte of the second pixel, so kB loses its red and becomes 0x00BBCC.
  const std::string good24 = BmpFile(header24, {}, pixels24);
  // The 16000 by 16000 case declares about a gigabyte of pixels and supplies 4 bytes, far beyond a
  // shortage that is filled with zeros. Offset 20 falls between byte 14 and byte 54, inside the
  // info header.
  const Case cases[] = {
      {"24 bit", good24, Pixels{kA, kB}},
      {"core header with RGBTRIPLEs",
       BmpFile(CoreHeaderBytes(2, 1, 8), {0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA}, {1, 0, 0, 0}),
       Pixels{kB, kA}},
      {"V5 header with masks", BmpFile(v5, {}, {0x44, 0x33, 0x22, 0x11}),
       Pixels{0x332211}},
      {"biClrUsed past the bit depth", BmpFile(info_1000, two_colors, {0, 1, 9, 0}),
       Pixels{kB, kA, 0}},
      {"table shorter than biClrUsed", BmpFile(info_2, {0xCC, 0xBB, 0xAA, 0}, {0, 1, 0, 0}),
       Pixels{kB, 0, kB}},
      {"short by three bytes: read as zeros", good24.substr(0, good24.size() - 3),
       Pixels{kA, kB & 0x00FFFF}},
      {"short by more than the allowance",
       BmpFile(InfoHeaderBytes(Header(32, BI_RGB, 16000, 16000)), {}, {0, 0, 0, 0}), std::nullopt},
      {"pixel offset past the end", BmpFile(header24, {}, pixels24, 4000), std::nullopt},
      {"pixel offset inside the header", BmpFile(header24, {}, pixels24, 20), std::nullopt},
      {"64-byte header", BmpFile(InfoHeaderBytes(Header(24, BI_RGB, 2, 1), 64), {}, pixels24),
       std::nullopt},
      {"not BM", "XY" + good24.substr(2), std::nullopt},
      {"ten bytes", good24.substr(0, 10), std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto surface = win16::pixels::LoadBmpFile(dir.Write("picture.bmp", c.file));
    if (!c.expected) {
      EXPECT_EQ(surface, nullptr);
      continue;
    }
    // Unlike the one in Check, this ASSERT sits in the test body, so a failure here ends the whole
    // test.
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(Read(*surface), *c.expected);
  }
  EXPECT_EQ(win16::pixels::LoadBmpFile(dir / "missing.bmp"), nullptr);
  // A path that exists but names a directory must fail like a missing one.
  EXPECT_EQ(win16::pixels::LoadBmpFile(dir.MakeDir("folder.bmp")), nullptr);
}

// Gives each test a memory DC and checks that the test leaves no GDI object behind. A test must
// delete whatever bitmaps it creates, usually by passing them to Take.
class CreateDibitmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counted before the DC is made, and compared after it is deleted, so the DC itself cannot
    // upset the balance.
    live_ = win16::testing::LiveGdiObjects();
    dc_ = CreateCompatibleDC(0);
  }
  void TearDown() override {
    DeleteDC(dc_);
    EXPECT_EQ(win16::testing::LiveGdiObjects(), live_) << "leaked";
  }
  // The bitmap's pixels as COLORREFs, and it deleted; empty for 0.
  static std::vector<uint32_t> Take(HBITMAP bitmap) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    // A failed creation gives an empty list, which differs from the expected pixels and fails the
    // comparison without reading a null handle.
    if (bitmap != 0) win16::testing::ReadBitmapPixels(bitmap, &pixels, &w, &h);
    DeleteObject(bitmap);
    return pixels;
  }
  HDC dc_ = 0;

 private:
  int live_ = 0;
};

// A BITMAPINFO with room for a table of up to 16 entries (biClrUsed must
// say how many there are).
struct Info {
  // The header must stay first with the table directly after it, because get() presents this
  // memory as a BITMAPINFO.
  BITMAPINFOHEADER header;
  uint32_t table[16];
  const BITMAPINFO* get() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

TEST_F(CreateDibitmapTest, ConvertsWithEitherColourUsage) {
  // The bits hold index 1 and then index 0, so kB comes out first. The results are COLORREFs with
  // red in the low byte, hence RGB() in the expected lists and not the constants themselves.
  Info info{Header(8, BI_RGB, 2, 1, 0, 2), {kA, kB}};
  const BYTE bits[] = {1, 0, 0, 0};
  EXPECT_EQ(Take(CreateDIBitmap(dc_, &info.header, CBM_INIT, bits, info.get(), DIB_RGB_COLORS)),
            (std::vector<uint32_t>{RGB(0xAA, 0xBB, 0xCC), RGB(0x11, 0x22, 0x33)}));

  // WORD indexes into the DC's palette: 19 is white, 1 dark red.
  Info indexed{Header(8, BI_RGB, 2, 1, 0, 2), {}};
  const WORD indexes[2] = {19, 1};
  // With DIB_PAL_COLORS the table is an array of 16-bit indexes, so both fit in the first 32-bit
  // word. Pixel value 1 looks up palette entry 1, and pixel value 0 looks up entry 19.
  std::memcpy(indexed.table, indexes, sizeof indexes);
  EXPECT_EQ(Take(CreateDIBitmap(dc_, &indexed.header, CBM_INIT, bits, indexed.get(),
                                DIB_PAL_COLORS)),
            (std::vector<uint32_t>{RGB(128, 0, 0), RGB(255, 255, 255)}));

  // A core header with its 3-byte colours, stored blue first: {0, 0, 255} is red and {0, 255, 0}
  // is green. The byte 0x40 is binary 010, so the three pixels are red, green, red.
  struct {
    BITMAPCOREHEADER header;
    RGBTRIPLE colors[2];
  } core{{12, 3, 1, 1, 1}, {{0, 0, 255}, {0, 255, 0}}};
  const BYTE mono[] = {0x40, 0, 0, 0};
  EXPECT_EQ(Take(CreateDIBitmap(dc_, reinterpret_cast<const BITMAPINFOHEADER*>(&core.header),
                                CBM_INIT, mono, reinterpret_cast<const BITMAPINFO*>(&core),
                                DIB_RGB_COLORS)),
            (std::vector<uint32_t>{RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 0, 0)}));

  // The 4 is biSizeImage, the length of the run data. It has to be given for RLE, since the call
  // has no other way to learn how many bytes `bits` holds.
  Info rle{Header(8, BI_RLE8, 2, 1, 4, 2), {kA, kB}};
  const BYTE runs[] = {2, 1, 0, 1};
  EXPECT_EQ(Take(CreateDIBitmap(dc_, &rle.header, CBM_INIT, runs, rle.get(), DIB_RGB_COLORS)),
            (std::vector<uint32_t>{RGB(0xAA, 0xBB, 0xCC), RGB(0xAA, 0xBB, 0xCC)}));
}

TEST_F(CreateDibitmapTest, WithoutInitGivesABlackBitmapAndRefusesMismatches) {
  // The negative height only states row order; the bitmap made from it reports a height of 3.
  BITMAPINFOHEADER shape = Header(24, BI_RGB, 5, -3);
  // Without CBM_INIT neither the bits nor the BITMAPINFO is needed, so both may be null.
  HBITMAP blank = CreateDIBitmap(dc_, &shape, 0, nullptr, nullptr, DIB_RGB_COLORS);
  BITMAP described{};
  GetObject(blank, sizeof described, &described);
  EXPECT_EQ(described.bmWidth, 5);
  EXPECT_EQ(described.bmHeight, 3);
  EXPECT_EQ(Take(blank), std::vector<uint32_t>(15, 0));

  Info info{Header(8, BI_RGB, 2, 1, 0, 2), {kA, kB}};
  const BYTE bits[] = {1, 0, 0, 0};
  // Three pixels wide, while the info describes two: the shape and the source must agree.
  BITMAPINFOHEADER wider = Header(8, BI_RGB, 3, 1);
  // Compressed data with biSizeImage left at 0, so its length is unknown.
  Info rle_without_size{Header(8, BI_RLE8, 2, 1, 0, 1), {kA}};
  Info bad_size{Header(8, BI_RGB, 2, 1), {}};
  // A size that matches neither the 12-byte nor the 40-byte header used above.
  bad_size.header.biSize = 64;
  EXPECT_EQ(CreateDIBitmap(dc_, &wider, CBM_INIT, bits, info.get(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(CreateDIBitmap(dc_, &rle_without_size.header, CBM_INIT, bits, rle_without_size.get(),
                           DIB_RGB_COLORS),
            0);
  EXPECT_EQ(CreateDIBitmap(dc_, &info.header, CBM_INIT, bits, info.get(), 7), 0);
  EXPECT_EQ(CreateDIBitmap(dc_, &info.header, CBM_INIT, nullptr, info.get(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(CreateDIBitmap(dc_, &bad_size.header, CBM_INIT, bits, bad_size.get(), DIB_RGB_COLORS),
            0);
  EXPECT_EQ(CreateDIBitmap(GetStockObject(BLACK_BRUSH), &info.header, CBM_INIT, bits, info.get(),
                           DIB_RGB_COLORS),
            0)
      << "not a DC";
  // 900 million pixels must be refused even though no bits are to be converted.
  BITMAPINFOHEADER huge = Header(24, BI_RGB, 30000, 30000);
  EXPECT_EQ(CreateDIBitmap(dc_, &huge, 0, nullptr, nullptr, DIB_RGB_COLORS), 0);
}

}  // namespace
