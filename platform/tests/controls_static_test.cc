// STATIC on the headless screen: where the text lands for each alignment,
// wrapping, prefixes, frames, and the messages a dialog relies on.
#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "controls_test_fixture.h"

namespace {

using namespace controlstest;

// Places controls on the panel and judges them mostly by the pixels they leave. Static creates one
// and pumps until it is painted, then InkIn or ScreenPixel reads the screen. A test that draws
// several controls in the same place destroys the old one, invalidates the parent with erasing and
// pumps, or the old ink would be measured with the new.
class StaticTest : public ControlPanelTest {
 protected:
  // Window-coloured, not button-face: the pixel checks read against it.
  StaticTest() : ControlPanelTest(static_cast<HBRUSH>(COLOR_WINDOW + 1)) {}

  HWND Static(const char* text, DWORD style, int x, int y, int w, int h) {
    HWND control = CreateWindow("STATIC", text, WS_CHILD | WS_VISIBLE | style, static_cast<INT>(x),
                                static_cast<INT>(y), static_cast<INT>(w), static_cast<INT>(h),
                                parent_, 0, 0, nullptr);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns a handle.
    EXPECT_NE(control, 0);
    PumpUntilIdle();
    return control;
  }

  // The leftmost and rightmost columns with text-coloured pixels in the
  // rectangle, and the number of rows that have any.
  struct Ink {
    // Start values that the first dark pixel replaces. With no ink they stay, and left = 10000
    // then fails the upper bounds of the alignment test.
    int left = 10000, right = -1, rows = 0;
  };
  // The right and bottom edges are exclusive: a control at 10 that is 90 wide is scanned with x1 =
  // 100.
  static Ink InkIn(int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y) {
      bool any = false;
      for (int x = x0; x < x1; ++x) {
        COLORREF c = ScreenPixel(x, y);
        // Looking at red alone is enough to tell dark text from the light background; a pure blue
        // text would count as ink as well.
        if (GetRValue(c) < 128) {
          ink.left = std::min(ink.left, x);
          ink.right = std::max(ink.right, x);
          any = true;
        }
      }
      ink.rows += any;
    }
    return ink;
  }
};

TEST_F(StaticTest, AlignmentPlacesTheText) {
  struct Case {
    DWORD style;
    // Ranges rather than exact columns leave room for the width of the font. The control covers
    // columns 10 to 209.
    int min_left, max_left, min_right, max_right;  // where the ink may start and end
  } cases[] = {
      {SS_LEFT, 10, 12, 20, 160},
      {SS_CENTER, 40, 140, 70, 180},
      {SS_RIGHT, 60, 198, 205, 210},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    HWND control = Static("Faster", c.style, 10, 10, 200, 20);
    // The scan is wider than the control, so ink that strays outside it is measured too.
    Ink ink = InkIn(0, 0, 400, 40);
    EXPECT_GE(ink.left, c.min_left);
    EXPECT_LE(ink.left, c.max_left);
    EXPECT_GE(ink.right, c.min_right);
    EXPECT_LE(ink.right, c.max_right);
    DestroyWindow(control);
    InvalidateRect(parent_, nullptr, TRUE);
    PumpUntilIdle();
  }
  // Centred text is centred: as much room on each side.
  HWND centred = Static("Faster", SS_CENTER, 10, 10, 200, 20);
  Ink ink = InkIn(0, 0, 400, 40);
  // Ink from 90 to 129 would leave 80 columns on either side. A difference of up to 3 allows for
  // rounding and for blank columns at the edges of the glyphs.
  EXPECT_NEAR((ink.left - 10) - (209 - ink.right), 0, 3);
  DestroyWindow(centred);
}

TEST_F(StaticTest, TextWrapsUnlessNoWordWrap) {
  const char* text = "several words that cannot fit on one line";
  HWND wrapping = Static(text, SS_LEFT, 10, 10, 90, 120);
  // Rows with ink are counted, not lines: three lines with at least 8 inked rows apiece give 24.
  EXPECT_GE(InkIn(10, 10, 100, 130).rows, 3 * 8) << "three lines or more";
  DestroyWindow(wrapping);
  InvalidateRect(parent_, nullptr, TRUE);
  PumpUntilIdle();
  HWND single = Static(text, SS_LEFTNOWORDWRAP, 10, 10, 90, 120);
  Ink ink = InkIn(10, 10, 100, 130);
  EXPECT_LE(ink.rows, 16) << "one line";
  EXPECT_LE(ink.right, 99) << "clipped to the control";
  DestroyWindow(single);
}

TEST_F(StaticTest, PrefixUnderlinesUnlessNoPrefix) {
  HWND with = Static("&Directory", SS_LEFT, 10, 10, 200, 20);
  Ink underlined = InkIn(10, 10, 210, 30);
  DestroyWindow(with);
  InvalidateRect(parent_, nullptr, TRUE);
  PumpUntilIdle();
  HWND without = Static("&Directory", SS_LEFT | SS_NOPREFIX, 10, 10, 200, 20);
  Ink literal = InkIn(10, 10, 210, 30);
  // The literal "&" takes room: the text ends further right.
  EXPECT_GT(literal.right, underlined.right);
  DestroyWindow(without);
}

TEST_F(StaticTest, FramesAndRectanglesUseTheirColours) {
  struct Case {
    // A rectangle has one colour throughout; a frame leaves the panel's window colour inside.
    DWORD style;
    COLORREF edge, inside;
  } cases[] = {
      {SS_BLACKRECT, RGB(0, 0, 0), RGB(0, 0, 0)},
      {SS_BLACKFRAME, RGB(0, 0, 0), GetSysColor(COLOR_WINDOW)},
      {SS_GRAYRECT, GetSysColor(COLOR_BACKGROUND), GetSysColor(COLOR_BACKGROUND)},
      {SS_GRAYFRAME, GetSysColor(COLOR_BACKGROUND), GetSysColor(COLOR_WINDOW)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    HWND control = Static("", c.style, 20, 20, 30, 20);
    EXPECT_EQ(ScreenPixel(20, 20), c.edge);
    // The control covers columns 20 to 49 and rows 20 to 39, so this is its last pixel, opposite
    // the corner tested above.
    EXPECT_EQ(ScreenPixel(49, 39), c.edge);
    EXPECT_EQ(ScreenPixel(35, 30), c.inside);
    DestroyWindow(control);
    InvalidateRect(parent_, nullptr, TRUE);
    PumpUntilIdle();
  }
}

// A parent that colours its controls: a red background and blue text for
// every kind, recording which kinds asked.
std::vector<std::pair<HWND, WORD>>& Asked() {
  // Lives as long as the process, since a window procedure has no access to the test object; the
  // test clears it before each control.
  static std::vector<std::pair<HWND, WORD>> asked;
  return asked;
}

LRESULT CALLBACK ColouringParent(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CTLCOLOR) {
    // Made once and kept, because the control paints with the brush after this procedure has
    // returned.
    static HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The Win16 layout: the control in lParam's low word, the kind in its high word.
    Asked().emplace_back(static_cast<HWND>(LOWORD(lparam)), HIWORD(lparam));
    SetTextColor(static_cast<HDC>(wparam), RGB(0, 0, 255));
    return red;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

TEST_F(StaticTest, ParentColoursEachKindThroughCtlColor) {
  // Replaces the recording procedure before any control exists, so that the first paint already
  // asks this one.
  SetWindowLongPtr(parent_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ColouringParent));
  struct Case {
    const char* cls;
    DWORD style;
    WORD kind;
  } cases[] = {
      {"STATIC", SS_LEFT, CTLCOLOR_STATIC},
      {"BUTTON", BS_AUTOCHECKBOX, CTLCOLOR_BTN},
      {"EDIT", WS_BORDER, CTLCOLOR_EDIT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    Asked().clear();
    HWND control = CreateWindow(c.cls, "WWWW", WS_CHILD | WS_VISIBLE | c.style, 20, 20, 120, 24,
                                parent_, 0, 0, nullptr);
    PumpUntilIdle();
    ASSERT_FALSE(Asked().empty());
    // Only the first request is compared; a control may ask again when it repaints.
    EXPECT_EQ(Asked()[0], std::make_pair(control, c.kind));
    // Near the bottom right corner of the control, inside its border and away from the text.
    EXPECT_EQ(ScreenPixel(135, 38), RGB(255, 0, 0)) << "the parent's brush";
    int blue = 0;
    for (int y = 20; y < 44; ++y) {
      for (int x = 20; x < 140; ++x) blue += ScreenPixel(x, y) == RGB(0, 0, 255);
    }
    EXPECT_GT(blue, 4) << "the parent's text colour";
    // The test does not invalidate anything here: the control has to repaint itself when it is
    // disabled.
    EnableWindow(control, FALSE);
    PumpUntilIdle();
    int grey = 0;
    for (int y = 20; y < 44; ++y) {
      for (int x = 20; x < 140; ++x) grey += ScreenPixel(x, y) == GetSysColor(COLOR_GRAYTEXT);
    }
    EXPECT_GT(grey, 4) << "disabled text is grey after WM_ENABLE";
    DestroyWindow(control);
  }
}

TEST_F(StaticTest, AnswersAsAStatic) {
  HWND control = Static("x", SS_LEFT, 10, 10, 50, 20);
  EXPECT_EQ(SendMessage(control, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  // HTTRANSPARENT is -1. The cast to 16 bits makes a result of 65535 compare equal to it.
  EXPECT_EQ(static_cast<SHORT>(SendMessage(control, WM_NCHITTEST, 0, MAKELPARAM(15, 15))),
            HTTRANSPARENT);
  SetWindowText(control, "Slower");
  char buffer[4];
  // Four bytes hold three characters and the terminator, which the returned length leaves out.
  EXPECT_EQ(GetWindowText(control, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "Slo");
}

}  // namespace
