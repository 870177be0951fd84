// Painting: erasing with the class background, update rectangles, child
// windows in their top-level's pixels, frames, the screen DC.
#include "user_test_fixture.h"

#include <cstdlib>
#include <string>

#include "temp_dir.h"

namespace usertest {
namespace {

using win16::testing::PumpUntilIdle;
using win16::testing::ScreenPixel;

// Teal is what the headless screen shows where no window covers the desktop, so reading it means
// that nothing was drawn there. Red and blue come from the fixture's brushes.
constexpr COLORREF kTeal = RGB(0, 128, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Copied out of the PAINTSTRUCT, which is gone once the message has been handled.
struct PaintSeen {
  RECT rc_paint;
  BOOL erase;
};
std::vector<PaintSeen>& Paints() {
  static std::vector<PaintSeen> paints;
  return paints;
}

// Logs what it is sent and answers WM_PAINT with a full BeginPaint and EndPaint pair, noting the
// update rectangle and whether erasing was left to the program. A window with a "fill" property is
// also filled with the brush stored there, so windows of one class can paint in different colours
// and change colour between paints.
LRESULT CALLBACK PaintingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Log().push_back({window, message, wparam, lparam});
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    Paints().push_back({paint.rcPaint, paint.fErase});
    // Fills far more than the update area: the DC keeps it inside.
    RECT all{-1000, -1000, 1000, 1000};
    if (GetProp(window, "fill")) FillRect(dc, &all, static_cast<HBRUSH>(GetProp(window, "fill")));
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

LRESULT CALLBACK NeverValidatingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Log().push_back({window, message, wparam, lparam});
  // Returning without BeginPaint leaves the update area invalid, which is the state that could
  // bring WM_PAINT back without end.
  if (message == WM_PAINT) return 0;  // forgets BeginPaint
  return DefWindowProc(window, message, wparam, lparam);
}

class PaintTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    // The list is a static shared by the tests, so what an earlier one painted has to go.
    Paints().clear();
    red_ = CreateSolidBrush(kRed);
    blue_ = CreateSolidBrush(kBlue);
    Register("Test");
    // A NULL_BRUSH background counts as erased although it draws nothing, unlike the 0 of "None",
    // which leaves erasing to the program.
    Register("Null", PaintingProc, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    Register("Red", PaintingProc, red_);
    Register("Blue", PaintingProc, blue_);
    Register("None", PaintingProc, 0);
    // A class may name a system colour instead of a brush, as its index plus one so that 0 can
    // still mean no background.
    Register("Window", PaintingProc, static_cast<HBRUSH>(COLOR_WINDOW + 1));
  }
  void TearDown() override {
    // The reset drops the windows and classes that use the brushes, so it comes before the brushes
    // are deleted.
    UserTest::TearDown();
    DeleteObject(red_);
    DeleteObject(blue_);
  }
  HBRUSH red_ = 0, blue_ = 0;
};

TEST_F(PaintTest, ADcIsReleasedOnlyWithTheWindowItWasTakenFor) {
  HWND window = Popup(0, 0, 50, 50);
  HWND other = Popup(60, 0, 50, 50);
  // The count taken before GetDC is the baseline: a refused release must leave it one higher, and
  // the accepted ones must bring it back.
  int dcs = win16::testing::LiveDcs();
  HDC dc = GetDC(window);
  EXPECT_EQ(ReleaseDC(0, dc), 0);
  EXPECT_EQ(ReleaseDC(other, dc), 0);
  EXPECT_EQ(win16::testing::LiveDcs(), dcs + 1) << "still held";
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  HDC screen = GetDC(0);
  EXPECT_EQ(ReleaseDC(GetDesktopWindow(), screen), 1) << "the screen's DC goes with the desktop";
  EXPECT_EQ(win16::testing::LiveDcs(), dcs);
}

TEST_F(PaintTest, TheClassBackgroundErasesOrNot) {
  // A red window below lets the test tell a window that draws nothing (red stays) from one that
  // erases.
  HWND under = CreateWindow("Red", "", WS_POPUP | WS_VISIBLE, 300, 300, 100, 100, 0, 0, 0,
                            nullptr);
  PumpUntilIdle();
  struct Case {
    const char* class_name;
    int x;
    COLORREF inside;       // what the screen shows in the window
    COLORREF over_window;  // over the red window
    BOOL still_to_erase;   // PAINTSTRUCT.fErase
  };
  const Case cases[] = {
      {"Null", 10, kTeal, kRed, FALSE},  // erases nothing: what was there stays
      {"None", 120, kTeal, kRed, TRUE},  // no background: the program must erase
      {"Red", 230, kRed, kRed, FALSE},
      {"Window", 340, RGB(255, 255, 255), RGB(255, 255, 255), FALSE},  // COLOR_WINDOW + 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.class_name);
    Paints().clear();
    // The first window stands on the bare desktop and is read at its middle, for "Null" at (60,
    // 60). The second covers 350 to 370 inside the red window and is read at (360, 360).
    HWND window = CreateWindow(c.class_name, "", WS_POPUP | WS_VISIBLE, static_cast<INT>(c.x), 10,
                               100, 100, 0, 0, 0, nullptr);
    HWND overlapping = CreateWindow(c.class_name, "", WS_POPUP | WS_VISIBLE, 350, 350, 20, 20, 0,
                                    0, 0, nullptr);
    PumpUntilIdle();
    // Two windows were created and each is painted once.
    ASSERT_EQ(Paints().size(), 2u);
    for (const PaintSeen& paint : Paints()) EXPECT_EQ(paint.erase, c.still_to_erase);
    EXPECT_EQ(ScreenPixel(c.x + 50, 60), c.inside);
    EXPECT_EQ(ScreenPixel(360, 360), c.over_window);
    DestroyWindow(window);
    DestroyWindow(overlapping);
  }
  EXPECT_NE(under, 0);
}

TEST_F(PaintTest, UpdateRectangleGrowsAndPaintingValidates) {
  HWND window = CreateWindow("None", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
  // "None" has no background, so its pixels come from this fill alone. Painting red first and blue
  // later shows exactly which part the second paint reached.
  SetProp(window, "fill", red_);
  PumpUntilIdle();
  SetProp(window, "fill", blue_);
  Paints().clear();
  RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
  // The update rectangle is the box around both parts: (10, 10, 20, 20) and (30, 5, 40, 15) give
  // (10, 5, 40, 20).
  InvalidateRect(window, &a, FALSE);
  InvalidateRect(window, &b, FALSE);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.top, 5);
  EXPECT_EQ(update.right, 40);
  EXPECT_EQ(update.bottom, 20);
  // Validating a band across the top shrinks it; a hole in it does not.
  RECT band{0, 0, 100, 8}, hole{15, 12, 16, 13};
  // The band covers the full width down to y = 8, so the top moves from 5 to 8. The one-pixel hole
  // lies inside the first part and cannot move an edge.
  ValidateRect(window, &band);
  ValidateRect(window, &hole);
  GetUpdateRect(window, &update, FALSE);
  EXPECT_EQ(update.top, 8);
  EXPECT_EQ(update.bottom, 20);

  UpdateWindow(window);  // paints now, without the queue
  ASSERT_EQ(Paints().size(), 1u);
  EXPECT_EQ(Paints()[0].rc_paint.left, 10);
  EXPECT_EQ(Paints()[0].rc_paint.top, 8);
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
  EXPECT_EQ(ScreenPixel(10, 8), kBlue);
  // Right and bottom are exclusive: (39, 19) is the last pixel painted, and (40, 19) keeps the old
  // red.
  EXPECT_EQ(ScreenPixel(39, 19), kBlue);
  EXPECT_EQ(ScreenPixel(9, 8), kRed) << "outside the update rectangle";
  EXPECT_EQ(ScreenPixel(40, 19), kRed);
  UpdateWindow(window);
  EXPECT_EQ(Paints().size(), 1u) << "nothing more to paint";
  // UpdateWindow has validated the window, so no paint is left for the queue.
  EXPECT_EQ(PumpUntilIdle(), 0);
}

TEST_F(PaintTest, AWindowThatNeverValidatesIsNotPaintedForEver) {
  Register("Lazy", NeverValidatingProc, 0);
  CreateWindow("Lazy", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr);
  // Pumping has to come to an end although the window stays invalid; one WM_PAINT is all it gets.
  PumpUntilIdle();
  EXPECT_EQ(Of(WM_PAINT).size(), 1u);
}

TEST_F(PaintTest, ChildrenDrawInTheirTopLevelClippedToTheirParents) {
  HWND parent = CreateWindow("Blue", "", WS_POPUP | WS_VISIBLE, 300, 300, 100, 100, 0, 0, 0,
                             nullptr);
  // The child starts at 300 + 80 = 380 and would reach 430, but its parent ends at 400. The
  // grandchild starts at 385, where its one-pixel border is black, so its white inside begins at
  // 386.
  HWND child = CreateWindow("Red", "", WS_CHILD | WS_VISIBLE, 80, 80, 50, 50, parent, 0, 0,
                            nullptr);
  HWND grandchild = CreateWindow("Window", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 5, 5, 10, 10,
                                 child, 0, 0, nullptr);
  PumpUntilIdle();
  EXPECT_EQ(ScreenPixel(379, 379), kBlue);
  EXPECT_EQ(ScreenPixel(380, 380), kRed);
  EXPECT_EQ(ScreenPixel(399, 399), kRed);
  EXPECT_EQ(ScreenPixel(400, 400), kTeal) << "cut at the parent's edge";
  EXPECT_EQ(ScreenPixel(385, 385), RGB(0, 0, 0)) << "the grandchild's border";
  EXPECT_EQ(ScreenPixel(386, 386), RGB(255, 255, 255));

  // Drawing on a child's DC stays inside the child and the parent.
  HDC dc = GetDC(child);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  RECT all{-500, -500, 500, 500};
  FillRect(dc, &all, green);
  ReleaseDC(child, dc);
  DeleteObject(green);
  EXPECT_EQ(ScreenPixel(379, 380), kBlue);
  // This pixel belongs to the grandchild. The child has no WS_CLIPCHILDREN, so drawing on its DC
  // goes over its own children.
  EXPECT_EQ(ScreenPixel(390, 390), RGB(0, 255, 0));
  EXPECT_EQ(ScreenPixel(400, 390), kTeal);

  // Moving the child repaints the parent where it was.
  MoveWindow(child, 0, 0, 20, 20, TRUE);
  PumpUntilIdle();
  EXPECT_EQ(ScreenPixel(390, 390), kBlue);
  EXPECT_EQ(ScreenPixel(302, 302), kRed);
  EXPECT_EQ(ScreenPixel(310, 310), RGB(255, 255, 255)) << "the grandchild moved with it";
  EXPECT_NE(grandchild, 0);
}

TEST_F(PaintTest, TheScreenDcReadsWhatTheScreenShows) {
  testsupport::TempDir dir;
  // A 4 x 2 24-bit bitmap, bottom row first: distinct colours to find.
  auto le32 = [](uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                       static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
  };
  // The file header and the info header take 14 + 40 = 54 bytes, and the pixels 2 rows of 4 x 3
  // bytes = 24, with no padding because 12 is a multiple of four. The string with planes and bit
  // depth needs its explicit length because it contains zero bytes.
  std::string bmp = "BM" + le32(54 + 24) + le32(0) + le32(54) + le32(40) + le32(4) + le32(2) +
                    std::string("\x01\x00\x18\x00", 4) + le32(0) + le32(24) + le32(2835) +
                    le32(2835) + le32(0) + le32(0);
  for (int y = 1; y >= 0; --y) {
    // Bytes go in the order blue, green, red, so pixel (3, 1) has blue 3 * 60 = 180 and red 200 +
    // 10 = 210.
    for (int x = 0; x < 4; ++x) bmp += std::string{static_cast<char>(x * 60), 0, static_cast<char>(y * 200 + 10)};
  }
  win16::testing::HeadlessScreenOptions options;
  options.desktop_bmp = dir.Write("desktop.bmp", bmp);
  win16::testing::ResetHeadlessScreen(options);
  // The reset dropped the classes registered in SetUp, so the one needed here is registered again.
  Register("Red", PaintingProc, red_);

  HDC screen = GetDC(0);
  ASSERT_NE(screen, 0);
  EXPECT_EQ(GetPixel(screen, 3, 1), RGB(210, 0, 180)) << "the desktop bitmap, top-left";
  EXPECT_EQ(GetPixel(screen, 0, 0), RGB(10, 0, 0));
  EXPECT_EQ(GetPixel(screen, 100, 100), kTeal) << "beyond the bitmap: the plain desktop";
  CreateWindow("Red", "", WS_POPUP | WS_VISIBLE, 90, 90, 20, 20, 0, 0, 0, nullptr);
  PumpUntilIdle();
  EXPECT_EQ(GetPixel(screen, 100, 100), kRed) << "a window on the screen";
  // Drawing on the screen DC does not reach the screen.
  RECT r{0, 0, 640, 480};
  FillRect(screen, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(ScreenPixel(100, 100), kRed);
  EXPECT_EQ(GetPixel(screen, 200, 200), kTeal);

  // Copied into a bitmap, the screen comes as it shows, not as drawn on
  // the DC, and only where the screen has pixels (the rest stays white).
  HDC memory = CreateCompatibleDC(0);
  HBITMAP bitmap = CreateCompatibleBitmap(memory, 30, 30);
  HGDIOBJ old = SelectObject(memory, bitmap);
  struct Copy {
    const char* name;
    int x, y;                // where in the bitmap
    int source_x, source_y;  // from where on the screen
  };
  constexpr int kScreenWidth = 640, kScreenHeight = 480;
  // The two edge cases read partly beyond the screen. From x = 625 only 15 columns exist, so
  // bitmap columns 2 to 16 are filled and 17 onwards stay white; from x = -10 the first ten
  // columns stay white.
  for (const Copy& c : {Copy{"at the origin", 0, 0, 0, 0}, Copy{"the window, shifted", 5, 7, 88, 93},
                        Copy{"across the bottom right edge", 2, 3, 625, 470},
                        Copy{"across the top left edge", 0, 0, -10, -4}}) {
    SCOPED_TRACE(c.name);
    RECT all{0, 0, 30, 30};
    // White again before each copy, so pixels the copy leaves alone can be told from copied ones.
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_TRUE(BitBlt(memory, c.x, c.y, 30 - c.x, 30 - c.y, screen, c.source_x, c.source_y, SRCCOPY));
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 30; ++x) {
        // Maps the bitmap pixel back to the screen: with the window copied to (5, 7) from (88,
        // 93), pixel (7, 7) comes from (90, 93), on the window's left edge.
        const int sx = x - c.x + c.source_x, sy = y - c.y + c.source_y;
        const bool on_screen = x >= c.x && y >= c.y && sx >= 0 && sy >= 0 &&
                               sx < kScreenWidth && sy < kScreenHeight;
        ASSERT_EQ(GetPixel(memory, x, y), on_screen ? ScreenPixel(sx, sy) : RGB(255, 255, 255))
            << x << "," << y;
      }
    }
  }
  // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
  // first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EXPECT_EQ(ReleaseDC(0, screen), 1);
  EXPECT_EQ(ReleaseDC(0, screen), 0) << "released once";
}

TEST_F(PaintTest, AnOwnDcLastsAsLongAsItsWindow) {
  Register("Own", PaintingProc, red_, CS_OWNDC);
  HWND window = CreateWindow("Own", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
  PumpUntilIdle();
  HDC dc = GetDC(window);
  ASSERT_NE(dc, 0);
  EXPECT_EQ(GetDC(window), dc);
  // Releasing an own DC succeeds but does not end it: the handle is used again below without
  // another GetDC.
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  SetTextColor(dc, RGB(1, 2, 3));
  EXPECT_EQ(GetTextColor(GetDC(window)), RGB(1, 2, 3)) << "it keeps what was set in it";

  // Painting uses it too, clipped to the update rectangle meanwhile.
  SetProp(window, "fill", blue_);
  RECT part{0, 0, 10, 10};
  InvalidateRect(window, &part, FALSE);
  PumpUntilIdle();
  EXPECT_EQ(ScreenPixel(5, 5), kBlue);
  EXPECT_EQ(ScreenPixel(50, 50), kRed);
  RECT all{0, 0, 100, 100};
  // Fills the whole client area through the kept DC. Had the clip to the 10 x 10 update part
  // remained, (50, 50) would still be red.
  FillRect(dc, &all, blue_);
  EXPECT_EQ(ScreenPixel(50, 50), kBlue) << "the clip of the painting is gone again";
  DestroyWindow(window);
  EXPECT_EQ(GetTextColor(dc), CLR_INVALID) << "gone with its window";
}

TEST_F(PaintTest, FramesCaptionsAndASnapshot) {
  HWND window = CreateWindow("Window", "Test window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                             300, 200, 0, 0, 0, nullptr);
  HWND child = CreateWindow("Red", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 60, 40, window,
                            0, 0, nullptr);
  PumpUntilIdle();
  int frame = GetSystemMetrics(SM_CXFRAME);
  EXPECT_EQ(ScreenPixel(40, 40), RGB(0, 0, 0)) << "the frame's outer line";
  EXPECT_EQ(ScreenPixel(41, 60), GetSysColor(COLOR_ACTIVEBORDER));
  // Two pixels below the sizing frame and well right of the left edge, which is inside the caption
  // bar.
  EXPECT_EQ(ScreenPixel(40 + 60, 40 + frame + 2), GetSysColor(COLOR_ACTIVECAPTION))
      << "an active caption";
  RECT client;
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  EXPECT_EQ(ScreenPixel(origin.x + 5, origin.y + 5), RGB(255, 255, 255));
  // The child starts at (20, 20) in the client area, so (30, 30) is inside it while (5, 5) above
  // shows the parent's own background.
  EXPECT_EQ(ScreenPixel(origin.x + 30, origin.y + 30), kRed);

  std::string snapshots;
  testsupport::TempDir dir;
  const char* keep = std::getenv("WIN16_TEST_SNAPSHOTS");  // to look at them
  std::string path = (keep != nullptr ? std::string(keep) : dir.path()) + "/user_window.png";
  ASSERT_TRUE(win16::testing::WriteScreenPng(path));
  EXPECT_EQ(testsupport::TempDir::ReadFile(path).substr(1, 3), "PNG");

  // Deactivating must repaint the caption without the window being moved or invalidated by the
  // test.
  win16::testing::InjectDeactivate();
  PumpUntilIdle();
  EXPECT_EQ(ScreenPixel(40 + 60, 40 + frame + 2), GetSysColor(COLOR_INACTIVECAPTION))
      << "an inactive caption";
  EXPECT_NE(child, 0);
}

}  // namespace
}  // namespace usertest
