// Device bitmaps of DIBs that lie in large global blocks: read from a
// snapshot of the block, they show what a bitmap converted at once shows,
// and keep it whatever the program does to the block afterwards.
#include <windows.h>
#include <win16/dib_rules.h>
#include <win16/testing.h>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <vector>

#include "gdi_test_fixture.h"

namespace {

// Large enough to live in a memory file, whatever the DIB's size.
constexpr DWORD kBlockSize = DWORD{2} << 20;
constexpr int kWidth = 37, kHeight = 23;  // odd: rows end inside bytes and words

struct Format {
  const char* name;
  WORD bits;
  DWORD compression;
  DWORD masks[3];
};

// A packed DIB (header, colour table or masks, pixels) of pseudo-random
// colours and pixels.
struct Dib {
  std::vector<uint8_t> bytes;
  size_t bits_offset = 0;
  size_t bits_size = 0;
};

Dib MakeDib(const Format& format, LONG height) {
  BITMAPINFOHEADER header{};
  header.biSize = 40;
  header.biWidth = kWidth;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = format.bits;
  header.biCompression = format.compression;
  uint32_t state = 0x9E3779B9u ^ format.bits ^ static_cast<uint32_t>(height);
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<uint8_t>(state >> 24);
  };
  Dib dib;
  dib.bytes.resize(40);
  std::memcpy(dib.bytes.data(), &header, 40);
  if (format.compression == BI_BITFIELDS) {
    dib.bytes.resize(52);
    std::memcpy(dib.bytes.data() + 40, format.masks, 12);
  } else if (format.bits <= 8) {
    for (int i = 0; i < (4 << format.bits); ++i) dib.bytes.push_back(next());
  }
  dib.bits_offset = dib.bytes.size();
  dib.bits_size = static_cast<size_t>(win16::DibPixelBytes(header));
  for (size_t i = 0; i < dib.bits_size; ++i) dib.bytes.push_back(next());
  return dib;
}

HBITMAP CreateFrom(HDC dc, const uint8_t* packed, size_t bits_offset) {
  const auto* info = reinterpret_cast<const BITMAPINFO*>(packed);
  return CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, packed + bits_offset, info,
                        DIB_RGB_COLORS);
}

Picture PixelsOf(HBITMAP bitmap) {
  Picture pixels;
  int w = 0, h = 0;
  win16::testing::ReadBitmapPixels(bitmap, &pixels, &w, &h);
  return pixels;
}

using Draw = std::function<void(HDC dest, HDC source)>;

// What `draw` leaves on a bitmap of distinct pixels, `width` x `height`,
// from `source` selected into a memory DC.
Picture DrawnFrom(HBITMAP source, int width, int height, const Draw& draw) {
  BitmapDc dest(width, height, 3);
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, source);
  draw(dest.dc(), dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  return dest.Read();
}

struct Use {
  const char* name;
  int width, height;  // of the destination
  Draw draw;
};

const Use kUses[] = {
    {"centred on a smaller bitmap", 20, 15,
     [](HDC d, HDC s) {
       BitBlt(d, (20 - kWidth) / 2, (15 - kHeight) / 2, kWidth, kHeight, s, 0, 0, SRCCOPY);
     }},
    {"centred on a larger bitmap", 100, 60,
     [](HDC d, HDC s) {
       BitBlt(d, (100 - kWidth) / 2, (60 - kHeight) / 2, kWidth, kHeight, s, 0, 0, SRCCOPY);
     }},
    {"a part copied", 30, 30, [](HDC d, HDC s) { BitBlt(d, 2, 3, 13, 9, s, 11, 5, SRCCOPY); }},
    {"stretched down", 15, 9,
     [](HDC d, HDC s) { StretchBlt(d, 0, 0, 15, 9, s, 0, 0, kWidth, kHeight, SRCCOPY); }},
    {"stretched up", 100, 60,
     [](HDC d, HDC s) { StretchBlt(d, 0, 0, 100, 60, s, 0, 0, kWidth, kHeight, SRCCOPY); }},
    {"a part stretched and mirrored", 100, 60,
     [](HDC d, HDC s) { StretchBlt(d, 99, 59, -100, -60, s, 5, 3, 20, 15, SRCCOPY); }},
    {"stretched into a clip", 100, 60,
     [](HDC d, HDC s) {
       RECT clip{7, 5, 61, 33};
       SetClip(d, &clip);
       StretchBlt(d, 0, 0, 100, 60, s, 0, 0, kWidth, kHeight, SRCCOPY);
     }},
    {"tiled", 100, 60,
     [](HDC d, HDC s) {
       for (int y = 0; y < 60; y += kHeight) {
         for (int x = 0; x < 100; x += kWidth) BitBlt(d, x, y, kWidth, kHeight, s, 0, 0, SRCCOPY);
       }
     }},
};

class DibSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objects_ = win16::testing::LiveGdiObjects();
    blocks_ = win16::testing::LiveGlobalBlocks();
    dc_ = CreateCompatibleDC(0);
  }
  void TearDown() override {
    DeleteDC(dc_);
    EXPECT_EQ(win16::testing::LiveGdiObjects(), objects_) << "objects leaked";
    EXPECT_EQ(win16::testing::LiveGlobalBlocks(), blocks_) << "blocks leaked";
  }
  HDC dc_ = 0;

 private:
  int objects_ = 0, blocks_ = 0;
};

// Each format the layer reads row by row, either way up, drawn each way
// the background draws a picture: the same pixels from the snapshot as
// from a bitmap converted at once (its bits outside any large block),
// and still a snapshot after every copy and GetPixel.
TEST_F(DibSnapshotTest, CopiesShowWhatAConvertedBitmapShows) {
  const Format formats[] = {
      {"1 bit", 1, BI_RGB, {}},
      {"4 bits", 4, BI_RGB, {}},
      {"8 bits", 8, BI_RGB, {}},
      {"16 bits", 16, BI_RGB, {}},
      {"24 bits", 24, BI_RGB, {}},
      {"32 bits", 32, BI_RGB, {}},
      {"16 bits 5-6-5", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}},
      {"32 bits of 10-bit channels", 32, BI_BITFIELDS, {0x3FF00000, 0x000FFC00, 0x000003FF}},
  };
  for (const Format& format : formats) {
    for (LONG height : {LONG{kHeight}, -LONG{kHeight}}) {
      SCOPED_TRACE(std::string(format.name) + (height < 0 ? ", top-down" : ", bottom-up"));
      Dib dib = MakeDib(format, height);
      HBITMAP converted = CreateFrom(dc_, dib.bytes.data(), dib.bits_offset);
      HGLOBAL block = GlobalAlloc(GHND, kBlockSize);
      auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
      ASSERT_NE(bytes, nullptr);
      std::memcpy(bytes, dib.bytes.data(), dib.bytes.size());
      HBITMAP snapshot = CreateFrom(dc_, bytes, dib.bits_offset);
      GlobalUnlock(block);
      ASSERT_NE(converted, 0);
      ASSERT_NE(snapshot, 0);
      EXPECT_FALSE(win16::testing::BitmapIsSnapshot(converted));
      ASSERT_TRUE(win16::testing::BitmapIsSnapshot(snapshot));
      BITMAP described{};
      ASSERT_EQ(GetObject(snapshot, sizeof described, &described), int{sizeof described});
      EXPECT_EQ(described.bmWidth, kWidth);
      EXPECT_EQ(described.bmHeight, kHeight);

      for (const Use& use : kUses) {
        SCOPED_TRACE(use.name);
        EXPECT_EQ(DrawnFrom(snapshot, use.width, use.height, use.draw),
                  DrawnFrom(converted, use.width, use.height, use.draw));
      }
      {
        HDC a = CreateCompatibleDC(0), b = CreateCompatibleDC(0);
        HGDIOBJ old_a = SelectObject(a, snapshot), old_b = SelectObject(b, converted);
        for (POINT p : {POINT{0, 0}, POINT{kWidth - 1, kHeight - 1}, POINT{17, 3}, POINT{-1, 0}}) {
          EXPECT_EQ(GetPixel(a, p.x, p.y), GetPixel(b, p.x, p.y)) << p.x << "," << p.y;
        }
        SelectObject(a, old_a);
        SelectObject(b, old_b);
        DeleteDC(a);
        DeleteDC(b);
      }
      EXPECT_TRUE(win16::testing::BitmapIsSnapshot(snapshot)) << "a read converted it whole";
      EXPECT_EQ(PixelsOf(snapshot), PixelsOf(converted));
      EXPECT_FALSE(win16::testing::BitmapIsSnapshot(snapshot)) << "reading it whole converts it";
      DeleteObject(snapshot);
      DeleteObject(converted);
      GlobalFree(block);
    }
  }
}

// The device bitmap is a copy by contract: writes through the pointer
// still locked, freeing the block and filling a new one at once leave
// it as it was made; the program's own view shows its writes, a second
// bitmap of the block shows them too, and the block grows with them.
// Drawing on the bitmap converts it whole first.
TEST_F(DibSnapshotTest, KeepsThePixelsWhateverTheProgramDoesToTheBlockAfterwards) {
  Dib dib = MakeDib({"24 bits", 24, BI_RGB, {}}, kHeight);
  HBITMAP converted = CreateFrom(dc_, dib.bytes.data(), dib.bits_offset);
  Picture original = PixelsOf(converted);
  const Use& stretch = kUses[4];
  Picture stretched = DrawnFrom(converted, stretch.width, stretch.height, stretch.draw);

  HGLOBAL block = GlobalAlloc(GHND, kBlockSize);
  auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  std::memcpy(bytes, dib.bytes.data(), dib.bytes.size());
  HBITMAP bitmap = CreateFrom(dc_, bytes, dib.bits_offset);
  ASSERT_TRUE(win16::testing::BitmapIsSnapshot(bitmap));
  std::memset(bytes + dib.bits_offset, 0xFF, dib.bits_size);
  bytes[kBlockSize - 1] = 7;
  EXPECT_EQ(bytes[dib.bits_offset + dib.bits_size / 2], 0xFF) << "the program sees its writes";
  HBITMAP second = CreateFrom(dc_, bytes, dib.bits_offset);
  ASSERT_TRUE(win16::testing::BitmapIsSnapshot(second));
  bytes[dib.bits_offset] = 0;  // after the second snapshot: seen by neither bitmap
  GlobalUnlock(block);

  ASSERT_EQ(GlobalReAlloc(block, 2 * kBlockSize, GMEM_MOVEABLE), block);
  bytes = static_cast<uint8_t*>(GlobalLock(block));
  EXPECT_EQ(bytes[dib.bits_offset], 0);
  EXPECT_EQ(bytes[dib.bits_offset + 1], 0xFF);
  EXPECT_EQ(bytes[kBlockSize - 1], 7) << "growth keeps the block's bytes";
  EXPECT_EQ(bytes[2 * kBlockSize - 1], 0) << "and its new tail is zero";
  GlobalUnlock(block);
  GlobalFree(block);
  HGLOBAL reused = GlobalAlloc(GHND, kBlockSize);
  std::memset(GlobalLock(reused), 0x55, kBlockSize);

  EXPECT_EQ(DrawnFrom(bitmap, stretch.width, stretch.height, stretch.draw), stretched);
  // Drawing on it converts it first: the rest of its pixels stay.
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  EXPECT_TRUE(win16::testing::BitmapIsSnapshot(bitmap)) << "selecting it is no drawing";
  SetPixel(dc, 1, 0, RGB(1, 2, 3));
  EXPECT_FALSE(win16::testing::BitmapIsSnapshot(bitmap));
  SelectObject(dc, old);
  DeleteDC(dc);
  Picture drawn = original;
  drawn[1] = RGB(1, 2, 3);
  EXPECT_EQ(PixelsOf(bitmap), drawn);
  EXPECT_EQ(PixelsOf(second), Picture(original.size(), RGB(255, 255, 255)));
  GlobalUnlock(reused);
  GlobalFree(reused);

  DeleteObject(second);
  DeleteObject(bitmap);
  DeleteObject(converted);
}

// Bits outside a large block, or compressed ones, are converted at once.
TEST_F(DibSnapshotTest, OnlyUncompressedBitsInsideOneLargeBlockAreSnapshots) {
  Dib dib = MakeDib({"8 bits", 8, BI_RGB, {}}, kHeight);
  HGLOBAL small = GlobalAlloc(GHND, static_cast<DWORD>(dib.bytes.size()));
  auto* bytes = static_cast<uint8_t*>(GlobalLock(small));
  std::memcpy(bytes, dib.bytes.data(), dib.bytes.size());
  HBITMAP from_small = CreateFrom(dc_, bytes, dib.bits_offset);
  EXPECT_FALSE(win16::testing::BitmapIsSnapshot(from_small)) << "a small block";
  GlobalUnlock(small);
  GlobalFree(small);

  // Runs of RLE8: two pixels of entry 1, end of bitmap.
  HGLOBAL large = GlobalAlloc(GHND, kBlockSize);
  bytes = static_cast<uint8_t*>(GlobalLock(large));
  BITMAPINFOHEADER rle{40, 2, 1, 1, 8, BI_RLE8, 4, 0, 0, 2, 0};
  const uint8_t runs[] = {2, 1, 0, 1};
  std::memcpy(bytes, &rle, sizeof rle);
  std::memcpy(bytes + 40, dib.bytes.data() + 40, 8);
  std::memcpy(bytes + 48, runs, sizeof runs);
  HBITMAP compressed = CreateFrom(dc_, bytes, 48);
  EXPECT_FALSE(win16::testing::BitmapIsSnapshot(compressed)) << "RLE";
  Picture expected(2, RGB(dib.bytes[46], dib.bytes[45], dib.bytes[44]));
  EXPECT_EQ(PixelsOf(compressed), expected);
  GlobalUnlock(large);
  GlobalFree(large);
  DeleteObject(compressed);
  DeleteObject(from_small);
}

// A process out of file descriptors still gets its large blocks (plain
// memory, then) and bitmaps converted at once; once it has descriptors
// again, a bitmap of such a block is a snapshot of a copy of it.
TEST_F(DibSnapshotTest, WithoutDescriptorsToSpareBlocksAreMemoryAndBitmapsConverted) {
  Dib dib = MakeDib({"8 bits", 8, BI_RGB, {}}, -kHeight);
  HBITMAP converted = CreateFrom(dc_, dib.bytes.data(), dib.bits_offset);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  int lowest_free = dup(0);
  ASSERT_GE(lowest_free, 0);
  close(lowest_free);
  rlimit none = saved;
  none.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  HGLOBAL block = GlobalAlloc(GHND, kBlockSize);
  auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
  HBITMAP without = 0;
  if (bytes != nullptr) {
    std::memcpy(bytes, dib.bytes.data(), dib.bytes.size());
    without = CreateFrom(dc_, bytes, dib.bits_offset);
  }
  EXPECT_EQ(dup(0), -1) << "no descriptor was to be had";
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[kBlockSize - 1], 0);
  EXPECT_FALSE(win16::testing::BitmapIsSnapshot(without));
  HBITMAP with = CreateFrom(dc_, bytes, dib.bits_offset);
  EXPECT_TRUE(win16::testing::BitmapIsSnapshot(with));
  std::memset(bytes, 0, kBlockSize);
  Picture expected = PixelsOf(converted);
  EXPECT_EQ(PixelsOf(without), expected);
  EXPECT_EQ(PixelsOf(with), expected);
  GlobalUnlock(block);
  GlobalFree(block);
  DeleteObject(with);
  DeleteObject(without);
  DeleteObject(converted);
}

}  // namespace
