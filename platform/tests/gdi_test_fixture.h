// What the GDI tests share: memory DCs with bitmaps of distinct pixels,
// and setting a clip rectangle.
#ifndef WIN16_PLATFORM_TESTS_GDI_TEST_FIXTURE_H_
#define WIN16_PLATFORM_TESTS_GDI_TEST_FIXTURE_H_

#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Picture = std::vector<uint32_t>;  // COLORREFs, rows top first

// A memory DC with its own bitmap, every pixel distinct.
class BitmapDc {
 public:
  // The DC is made first because creating the bitmap needs one. The replaced stock bitmap is kept
  // so that the destructor can select it back.
  BitmapDc(int width, int height, int seed = 0) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(0);
    bitmap_ = CreateCompatibleBitmap(dc_, width, height);
    old_ = SelectObject(dc_, bitmap_);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) SetPixel(dc_, x, y, Distinct(x, y, seed));
    }
  }
  BitmapDc(const BitmapDc&) = delete;
  BitmapDc& operator=(const BitmapDc&) = delete;
  // The order matters: a bitmap still selected cannot be deleted and would leak.
  ~BitmapDc() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }

  // The seed tells bitmaps apart, and adding 1 keeps pixels from being black: (2, 1) with seed 0
  // gives RGB(3, 2, 1). Each part is a byte, so coordinates must stay below 255.
  static COLORREF Distinct(int x, int y, int seed) { return RGB(x + 1, y + 1, seed + 1); }

  HDC dc() const { return dc_; }
  Picture Read() const {
    Picture pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(win16::testing::ReadBitmapPixels(bitmap_, &pixels, &w, &h));
    EXPECT_EQ(w, width_);
    EXPECT_EQ(h, height_);
    return pixels;
  }
  // Expects a picture from Read and a position inside it; nothing checks the range.
  uint32_t At(const Picture& p, int x, int y) const {
    return p[static_cast<size_t>(y * width_ + x)];
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  HDC dc_ = 0;
  HBITMAP bitmap_ = 0;
  HGDIOBJ old_ = 0;
};

// A null clip selects region 0, which removes clipping. SelectClipRgn works from a copy, so the
// region can be deleted at once.
void SetClip(HDC dc, const RECT* clip) {
  HRGN region = clip != nullptr ? CreateRectRgnIndirect(clip) : 0;
  SelectClipRgn(dc, region);
  if (region != 0) DeleteObject(region);
}

}  // namespace

#endif  // WIN16_PLATFORM_TESTS_GDI_TEST_FIXTURE_H_
