// Edit controls and list boxes show right-to-left and joined text shaped,
// the same glyphs in the same order as TextOut draws them.
#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "controls_test_fixture.h"
#include "text_canvas.h"

namespace {

using namespace controlstest;
using win16::testing::CodePage;
using win16::testing::ScopedCodePage;

// Which pixels of a box differ from `background`, cropped to their
// bounding box: the shape of the ink, wherever it lies.
struct Ink {
  int width = 0, height = 0;
  std::vector<bool> set;
  bool operator==(const Ink&) const = default;
};

template <typename PixelAt>
Ink InkOf(int width, int height, COLORREF background, PixelAt at) {
  int left = width, top = height, right = 0, bottom = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (at(x, y) == background) continue;
      left = std::min(left, x), top = std::min(top, y);
      right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
    }
  }
  Ink ink;
  if (right <= left) return ink;
  ink.width = right - left;
  ink.height = bottom - top;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) ink.set.push_back(at(x, y) != background);
  }
  return ink;
}

// The ink of `text` drawn by TextOut in the system font, black on white.
Ink TextOutInk(const char* text) {
  LOGFONT system{};
  GetObject(GetStockObject(SYSTEM_FONT), sizeof system, &system);
  text_tests::Canvas canvas(300, 40, RGB(255, 255, 255), system);
  TextOut(canvas.dc(), 4, 4, text, static_cast<INT>(std::strlen(text)));
  const std::vector<uint32_t> pixels = canvas.Pixels();
  return InkOf(300, 40, RGB(255, 255, 255), [&](int x, int y) { return canvas.At(pixels, x, y); });
}

// The ink inside the screen rectangle, on the window colour.
Ink ScreenInk(int left, int top, int width, int height) {
  return InkOf(width, height, GetSysColor(COLOR_WINDOW),
               [&](int x, int y) { return ScreenPixel(left + x, top + y); });
}

class ShapedControlTest : public ControlPanelTest {};

TEST_F(ShapedControlTest, EditAndListBoxDrawTheirTextShaped) {
  ScopedCodePage mode(CodePage::kUtf8);
  const char* arabic = "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645";
  const char* hebrew = "\u05E9\u05E0\u05EA 2024 \u05D4\u05D9\u05D0";
  HWND edit = CreateWindow("EDIT", arabic, WS_CHILD | WS_VISIBLE, 20, 20, 200, 30, parent_, 0, 0, nullptr);
  HWND list = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE, 20, 70, 200, 60, parent_, 0, 0, nullptr);
  ASSERT_NE(edit, 0);
  ASSERT_NE(list, 0);
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(hebrew));
  PumpUntilIdle();
  if (const char* dir = std::getenv("WIN16_TEST_SNAPSHOTS")) {
    win16::testing::WriteScreenPng(std::string(dir) + "/shaped_edit_and_list.png");
  }
  EXPECT_TRUE(ScreenInk(20, 20, 200, 30) == TextOutInk(arabic)) << "the edit control";
  EXPECT_TRUE(ScreenInk(20, 70, 200, 60) == TextOutInk(hebrew)) << "the list box";
  EXPECT_FALSE(TextOutInk(arabic) == TextOutInk("\u0627 \u0644")) << "the comparison sees glyphs";
}

// Typed right-to-left text arrives as the WM_CHARs of its bytes, as any
// other: the edit control inserts the characters in the order typed, and
// the caret follows them logically.
TEST_F(ShapedControlTest, TypedHebrewAndArabicAreInsertedInOrder) {
  ScopedCodePage mode(CodePage::kUtf8);
  HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 20, 20, 200, 30, parent_, 0, 0, nullptr);
  ASSERT_NE(edit, 0);
  SetFocus(edit);
  const std::string typed = "\u05E9\u05DC\u05D5\u05DD \u0633\u0644\u0627\u0645 12";
  for (char c : typed) SendMessage(edit, WM_CHAR, static_cast<WPARAM>(static_cast<BYTE>(c)), 1);
  char text[128] = {};
  GetWindowText(edit, text, sizeof text);
  EXPECT_EQ(std::string(text), typed);
  const LRESULT selection = SendMessage(edit, EM_GETSEL, 0, 0);
  EXPECT_EQ(LOWORD(selection), typed.size());
  EXPECT_EQ(HIWORD(selection), typed.size());
  SetFocus(parent_);  // no caret in the picture
  PumpUntilIdle();
  EXPECT_TRUE(ScreenInk(20, 20, 200, 30) == TextOutInk(typed.c_str())) << "shown shaped";
}

}  // namespace
