// A memory DC to draw text on, for the text tests: a 32-bit bitmap of one
// colour with a font selected.
#ifndef WIN16_TESTS_TEXT_CANVAS_H_
#define WIN16_TESTS_TEXT_CANVAS_H_

#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pixels/png.h"
#include "pixels/surface.h"

namespace text_tests {

// The value-initialized LOGFONT leaves every field not set here at zero. In GDI a negative height
// asks for a character height and a positive one for a cell height, so -20 and 20 give different
// sizes.
inline LOGFONT Arial(INT height) {
  LOGFONT font{};
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  std::strcpy(font.lfFaceName, "Arial");
  return font;
}

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right, bottom exclusive
  // Looks only at the horizontal extent, which is enough for the boxes Ink() returns: they either
  // hold at least one pixel or are all zero.
  bool empty() const { return right <= left; }
  bool operator==(const Box&) const = default;
};

// A memory DC on a 32-bit bitmap filled with one colour, with a font.
class Canvas {
 public:
  // Members are initialized in the order they are declared, so dc_ must stay ahead of bitmap_,
  // which is created from it.
  Canvas(int width, int height, COLORREF background, const LOGFONT& log_font = Arial(-20))
      : width_(width), height_(height), background_(background), dc_(CreateCompatibleDC(0)),
        bitmap_(CreateCompatibleBitmap(dc_, width, height)), font_(CreateFontIndirect(&log_font)) {
    old_bitmap_ = SelectObject(dc_, bitmap_);
    old_font_ = SelectObject(dc_, font_);
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
    // With an opaque background, text would also paint its cells in the DC's background colour,
    // and on a canvas of another colour Ink() would count those cells as ink.
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(0, 0, 0));
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas() {
    // The old objects go back in first because GDI does not delete a bitmap or font properly while
    // it is selected into a DC.
    SelectObject(dc_, old_font_);
    SelectObject(dc_, old_bitmap_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
    DeleteObject(font_);
  }

  HDC dc() const { return dc_; }

  // Writes the canvas as NAME.png into $WIN16_TEST_SNAPSHOTS, when set.
  void Snapshot(const std::string& name) const {
    const char* dir = std::getenv("WIN16_TEST_SNAPSHOTS");
    if (dir == nullptr) return;
    std::vector<uint32_t> pixels = Pixels();
    std::unique_ptr<win16::pixels::Surface> surface = win16::pixels::Surface::Create(width_, height_);
    ASSERT_TRUE(surface);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const COLORREF c = At(pixels, x, y);
        // A COLORREF keeps red in its low byte, while the surface row takes red in bits 16-23:
        // pure red 0x0000FF becomes 0xFF0000.
        surface->Row(y)[x] = static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
      }
    }
    EXPECT_TRUE(win16::pixels::WritePng(*surface, std::string(dir) + "/" + name + ".png"));
  }

  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    // EXPECT, since the ASSERT macros can only be used in functions that return void.
    EXPECT_TRUE(win16::testing::ReadDcPixels(dc_, &pixels, &width, &height));
    EXPECT_EQ(width, width_);
    EXPECT_EQ(height, height_);
    return pixels;
  }
  COLORREF At(const std::vector<uint32_t>& pixels, int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  }

  // The bounding box of the pixels that differ from the background.
  Box Ink() const {
    std::vector<uint32_t> pixels = Pixels();
    // Starts inside out so that the first differing pixel sets all four sides: a lone pixel at (5,
    // 7) gives {5, 7, 6, 8}.
    Box box{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (At(pixels, x, y) != background_) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
      }
    }
    // Without ink the box is still inside out, so a zero box is returned that compares equal to
    // Box{}.
    return box.right <= box.left ? Box{} : box;
  }

  TEXTMETRIC Metrics() const {
    TEXTMETRIC metrics{};
    EXPECT_TRUE(GetTextMetrics(dc_, &metrics));
    return metrics;
  }
  int Extent(const char* text) const {
    // The low word of the result is the width; the high word is the height.
    return LOWORD(GetTextExtent(dc_, text, static_cast<INT>(std::strlen(text))));
  }

 private:
  int width_, height_;
  COLORREF background_;
  HDC dc_;
  HBITMAP bitmap_;
  HFONT font_;
  HGDIOBJ old_bitmap_ = 0, old_font_ = 0;
};

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
}  // namespace text_tests

#endif  // WIN16_TESTS_TEXT_CANVAS_H_
