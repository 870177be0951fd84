/*
 * Drives a real saver window on a simulated screen and judges it from outside: by screen pixels,
 * cursor visibility, message boxes and counts of live objects. Each test first puts files and
 * settings in place, then creates the window, lets the posted start message run and advances time
 * with RunFor. The window reads the process-wide Settings, so a setting must be changed before the
 * window starts. Closing is observed through the window handle, which stops being valid once the
 * window is destroyed.
 */
#include "saver/display/saver_window.h"

#include <rtl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "saver/display/random_color.h"

#include "saver_fixture.h"

namespace {

namespace wt = win16::testing;

// A saver window over a message directory on a 640x480 headless screen,
// started as the framework starts it, and verbs to drive it.
class SaverWindowTest : public testsupport::SaverFixture {
 protected:
  // The base constructor has already pointed Settings at a new object. The fill is a dark blue
  // because the default background is black, which could not be told from an unpainted screen.
  SaverWindowTest() {
    quotes_ = dir_.MakeDir("Quotes");
    std::strcpy(Settings->QuoteDirectory, quotes_.c_str());
    Settings->Delay = 50;
    Settings->BackgroundSettings->BackgroundColor = kFill;
  }

  // Creates and shows the window, then handles what set-up posted.
  void Start() {
    auto* saver = new TSaverWindow(nullptr);
    ASSERT_TRUE(saver->Create());
    window_ = saver->HWindow;
    ShowWindow(window_, SW_SHOWNORMAL);
    // Creation only posts the start message; without this pump the window would still ignore input
    // and have no background.
    wt::PumpUntilIdle();
  }
  bool Open() const { return IsWindow(window_) != FALSE; }
  // Whether any pixel of the screen's middle band differs from the fill.
  static bool TextShown() {
    // Every second pixel in both directions is enough to find text: 220 columns by 40 rows, 8800
    // samples at most.
    for (int y = 200; y < 280; y += 2) {
      for (int x = 100; x < 540; x += 2) {
        if (wt::ScreenPixel(x, y) != kFill) return true;
      }
    }
    return false;
  }

  static constexpr COLORREF kFill = RGB(0, 0, 96);
  std::string quotes_;
  HWND window_ = 0;
};

TEST_F(SaverWindowTest, ShowsTheBackgroundThenOneLinePerTick) {
  dir_.Write("Quotes/one.txt", "Hello, world\n");
  Start();
  ASSERT_TRUE(Open());
  EXPECT_FALSE(wt::CursorVisible());
  RECT r;
  GetWindowRect(window_, &r);
  EXPECT_EQ(r.right - r.left, 640);
  EXPECT_EQ(r.bottom - r.top, 480);
  EXPECT_EQ(wt::ScreenPixel(0, 0), kFill);
  EXPECT_FALSE(TextShown()) << "the first line comes one Delay after the background";
  // With a Delay of 50, 60 ms covers the first tick but not the second.
  wt::RunFor(60);
  EXPECT_TRUE(TextShown());
  EXPECT_EQ(wt::ScreenPixel(0, 0), kFill);
  // About ten more ticks on a file of one line: running out of lines must not close the window.
  wt::RunFor(500);
  EXPECT_TRUE(Open());
}

TEST_F(SaverWindowTest, InputClosesOnlyWhileRunningAndAsTheRuleSays) {
  dir_.Write("Quotes/one.txt", "Hello\n");
  struct Case {
    const char* name;
    void (*input)();
    bool closes;
  } cases[] = {
      {"move back to the start", [] { wt::InjectMouseMove(320, 240); }, false},
      {"move one pixel", [] { wt::InjectMouseMove(321, 240); }, true},
      {"left button", [] { wt::InjectButton(wt::MouseButton::kLeft, wt::Press::kDown); }, true},
      {"key", [] { wt::InjectKey(VK_SPACE, wt::Press::kDown); }, true},
      {"alt", [] { wt::InjectKey(VK_MENU, wt::Press::kDown); }, true},
      {"right button", [] { wt::InjectButton(wt::MouseButton::kRight, wt::Press::kDown); }, true},
      {"middle button", [] { wt::InjectButton(wt::MouseButton::kMiddle, wt::Press::kDown); }, true},
      {"another program activates", [] { wt::InjectDeactivate(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs its own screen, with the cursor shown again and no window left from the row
    // before. The cursor then rests at (320, 240), the middle of 640x480, so a move to that point
    // is no movement.
    wt::ResetHeadlessScreen();
    Start();
    ASSERT_TRUE(Open());
    c.input();
    wt::RunFor(20);
    EXPECT_EQ(!Open(), c.closes);
    EXPECT_EQ(wt::CursorVisible(), c.closes) << "the cursor comes back with the close";
  }
}

TEST_F(SaverWindowTest, MovingWithAButtonOrShiftHeldDoesNotClose) {
  dir_.Write("Quotes/one.txt", "Hello\n");
  Start();
  // These moves are sent straight to the window so that wParam can carry the held button or key.
  // The position changes every time, so only the flags can be what keeps the window open; the last
  // move has none and closes it.
  SendMessage(window_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(400, 300));
  SendMessage(window_, WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(401, 300));
  wt::PumpUntilIdle();
  EXPECT_TRUE(Open());
  SendMessage(window_, WM_MOUSEMOVE, 0, MAKELPARAM(402, 300));
  wt::PumpUntilIdle();
  EXPECT_FALSE(Open());
}

TEST_F(SaverWindowTest, InputBeforeTheStartAndScreenSaveRequestsAreIgnored) {
  dir_.Write("Quotes/one.txt", "Hello\n");
  auto* saver = new TSaverWindow(nullptr);
  ASSERT_TRUE(saver->Create());
  window_ = saver->HWindow;
  SendMessage(window_, WM_KEYDOWN, VK_SPACE, 0);  // before UM_START is handled
  wt::PumpUntilIdle();
  EXPECT_TRUE(Open());
  // The answer 1 means the window handled the request itself, so a second start of the screen
  // saver is not passed on while this one runs.
  EXPECT_EQ(SendMessage(window_, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 1);
  wt::PumpUntilIdle();
  EXPECT_TRUE(Open());
}

TEST_F(SaverWindowTest, MissingDirectoryShowsBox590AndClosesWithoutHidingTheCursor) {
  std::strcpy(Settings->QuoteDirectory, (dir_ / "missing").c_str());
  // Creation still succeeds with a bad directory; the box and the close both come while Start
  // pumps the posted messages.
  Start();
  EXPECT_FALSE(Open());
  EXPECT_TRUE(wt::CursorVisible());
  auto boxes = wt::MessageBoxesShown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Pelorin");
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // rest of the text free.
  EXPECT_EQ(boxes[0].text.rfind("One or more of the directories", 0), 0u);
}

TEST_F(SaverWindowTest, BadPictureShowsBox580WithThePathInCapitals) {
  dir_.Write("Quotes/one.txt", "Hello\n");
  std::string pictures = dir_.MakeDir("pics");
  dir_.Write("pics/broken.bmp", "this is no bitmap");
  TBackgroundSettings& background = *Settings->BackgroundSettings;
  background.DisplayPicture = 1;
  std::strcpy(background.PictureDirectory, pictures.c_str());
  Start();
  EXPECT_FALSE(Open());
  EXPECT_TRUE(wt::CursorVisible());
  auto boxes = wt::MessageBoxesShown();
  ASSERT_EQ(boxes.size(), 1u);
  // The expected path joins directory and file with a backslash, even though the directory itself
  // has forward slashes.
  std::string capitals = pictures + "\\broken.bmp";
  std::transform(capitals.begin(), capitals.end(), capitals.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; });
  EXPECT_EQ(boxes[0].text.rfind("The picture file " + capitals + " could not be loaded.", 0), 0u)
      << boxes[0].text;
}

TEST_F(SaverWindowTest, ClosingReleasesTheDcAndEveryObjectWhileTheWindowIsThere) {
  dir_.Write("Quotes/one.txt", "Hello\n");
  // Counts are taken before the window exists and compared as differences, since the fixture or
  // the platform may already hold objects of its own.
  int dcs = wt::LiveDcs(), objects = wt::LiveGdiObjects(), blocks = wt::LiveGlobalBlocks();
  Start();
  // Several ticks pass first, so an object left behind by each tick would show in the counts as
  // well.
  wt::RunFor(200);
  ASSERT_TRUE(Open());
  wt::InjectKey(VK_SPACE, wt::Press::kDown);
  wt::RunFor(20);
  ASSERT_FALSE(Open());
  EXPECT_EQ(wt::LiveDcs(), dcs) << "the window's DC is released with its window";
  EXPECT_EQ(wt::LiveGdiObjects(), objects);
  EXPECT_EQ(wt::LiveGlobalBlocks(), blocks);
  EXPECT_TRUE(wt::CursorVisible());
}

TEST_F(SaverWindowTest, RandomTextColourGivesEveryTickANewColourFromTheSharedSource) {
  dir_.Write("Quotes/one.txt", "Hello\n");
  Settings->TextSettings->RandomTextColor = 1;
  auto* saver = new TSaverWindow(nullptr);
  ASSERT_TRUE(saver->Create());
  window_ = saver->HWindow;
  ShowWindow(window_, SW_SHOWNORMAL);
  wt::PumpUntilIdle();
  // Seeding comes after start-up so that no draw made there shifts the sequence. Five colours are
  // drawn, the same seed is set again, and the window must then produce the same five. This holds
  // only while a tick takes exactly one colour from the generator and nothing else draws from it.
  rtl::srand(321);
  std::vector<COLORREF> expected;
  for (int i = 0; i < 5; ++i) expected.push_back(RandomColor());
  rtl::srand(321);
  for (COLORREF colour : expected) {
    wt::RunFor(50);
    EXPECT_EQ(GetTextColor(saver->DC), colour);
  }
}

TEST_F(SaverWindowTest, NoMessageShowsTheBackgroundAloneAndStillCloses) {
  // The message directory exists but is empty, which is no error: no text appears and input still
  // closes the window.
  Start();
  ASSERT_TRUE(Open());
  wt::RunFor(500);
  EXPECT_FALSE(TextShown());
  wt::InjectMouseMove(10, 10);
  wt::RunFor(20);
  EXPECT_FALSE(Open());
}

TEST_F(SaverWindowTest, DelayZeroIsTheFastestRateAndTheLargestDelayStillRuns) {
  dir_.Write("Quotes/one.txt", "Hello\n");
  Settings->Delay = 0;
  Start();
  wt::RunFor(20);
  EXPECT_TRUE(TextShown()) << "period 0 ticks at the platform's fastest rate";
  wt::InjectKey(VK_ESCAPE, wt::Press::kDown);
  wt::RunFor(20);
  ASSERT_FALSE(Open());

  wt::ResetHeadlessScreen();
  Settings->Delay = static_cast<INT>(65535);  // stored as -1, set as 65535 ms
  Start();
  // 60000 ms is short of the 65535 ms period and 66000 ms is past it. A delay read as negative or
  // cut to a small number would show text too early.
  wt::RunFor(60000);
  EXPECT_FALSE(TextShown());
  wt::RunFor(6000);
  EXPECT_TRUE(TextShown());
  EXPECT_TRUE(Open());
}

TEST_F(SaverWindowTest, LinesRepeatInARing) {
  // Three lines: a narrow one, a wide one and an empty one, so that each tick gives a different
  // picture.
  dir_.Write("Quotes/three.txt", "I\nWWWWWWWWWWWWWW\n\n");
  Start();
  // Turns one pixel row through the middle of the screen into a string, '#' for text and '.' for
  // fill, sampled at every third column.
  auto band = [] {
    std::string seen;
    for (int x = 100; x < 540; x += 3) seen += wt::ScreenPixel(x, 240) == kFill ? '.' : '#';
    return seen;
  };
  wt::RunFor(50);
  std::string first = band();
  wt::RunFor(50);
  std::string second = band();
  wt::RunFor(50);
  std::string empty = band();
  wt::RunFor(50);
  EXPECT_NE(first, second);
  EXPECT_EQ(empty, std::string(empty.size(), '.')) << "an empty line wipes the previous one";
  EXPECT_EQ(band(), first) << "after the last line the first comes again";
}

}  // namespace
