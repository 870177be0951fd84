// The SCROLLBAR control driven by mouse and keys on the headless screen,
// with a popup standing in for its dialog.
#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <vector>

#include "controls_test_fixture.h"

namespace {

using namespace controlstest;

// Drives a horizontal scroll bar with injected mouse and key input and checks the scroll messages
// its parent receives. SetUp builds the bar with range 0 to 100 and position 50, then empties the
// record, so a test sees just what its own input causes. The parent only records and does not move
// the thumb, so the position stays at 50 until a test sets it. Injected input has to be pumped
// before its messages can be read.
class ScrollBarTest : public ControlPanelTest {
 protected:
  void SetUp() override {
    ControlPanelTest::SetUp();
    // 200 x 17 at (10, 10): arrows 17 wide, thumb 17 wide at 91 for 50 of 0..100.
    bar_ = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, 10, 10,
                        200, 17, parent_, 101, 0, nullptr);
    ASSERT_NE(bar_, 0);
    // The range goes first because a position is kept inside the range in force when it is set.
    SetScrollRange(bar_, SB_CTL, 0, 100, FALSE);
    SetScrollPos(bar_, SB_CTL, 50, FALSE);
    // Creating and showing the bar sends the parent messages too; they are drained here so that
    // the clearing below removes them.
    PumpUntilIdle();
    ClearRecord();
  }

  // The WM_HSCROLL the parent got, each checked to name the bar.
  std::vector<Scroll> Scrolls() const { return ControlPanelTest::Scrolls(bar_); }

  // The bar acts on the press before the release comes.
  static void Click(int x, int y) { ControlPanelTest::Click(x, y, PumpBetween::kYes); }

  HWND bar_ = 0;
};

TEST_F(ScrollBarTest, ClicksOnArrowsAndShaftSendTheirCodeThenEndScroll) {
  // x is the bar's left edge, 10, plus an offset: 5 and 195 fall in the arrows (0..16 and
  // 183..199), 40 and 150 in the shaft on either side of the thumb (91..107).
  struct Case {
    int x;
    WORD code;
  } const cases[] = {
      {10 + 5, SB_LINEUP}, {10 + 195, SB_LINEDOWN}, {10 + 40, SB_PAGEUP}, {10 + 150, SB_PAGEDOWN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    ClearRecord();
    Click(c.x, 18);
    const std::vector<Scroll> got = Scrolls();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, c.code);
    EXPECT_EQ(got[1].code, SB_ENDSCROLL);
    // The position must not change, or the thumb would move and the offsets of the later cases
    // would hit other parts.
    EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 50) << "the owner moves the thumb, not the bar";
  }
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenReportsThePosition) {
  // Offset 99 is the thumb's middle column. The press alone sends nothing: the first message below
  // comes from the move.
  InjectMouseMove(10 + 99, 18);
  InjectButton(MouseButton::kLeft, Press::kDown);
  PumpUntilIdle();
  InjectMouseMove(10 + 129, 18);
  PumpUntilIdle();
  InjectButton(MouseButton::kLeft, Press::kUp);
  PumpUntilIdle();
  const std::vector<Scroll> got = Scrolls();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].code, SB_THUMBTRACK);
  // The travel is 200 less two arrows of 17 and the thumb's 17, which is 149. 30 * 100 / 149 is
  // about 20, added to 50.
  EXPECT_EQ(got[0].position, 70);  // 30 of the 149 pixels the thumb travels, rounded
  EXPECT_EQ(got[1].code, SB_THUMBPOSITION);
  EXPECT_EQ(got[1].position, 70);
  EXPECT_EQ(got[2].code, SB_ENDSCROLL);
  EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 50);
  EXPECT_EQ(GetCapture(), 0);
}

TEST_F(ScrollBarTest, DraggingStopsAtTheEndsOfTheRange) {
  InjectMouseMove(10 + 99, 18);
  InjectButton(MouseButton::kLeft, Press::kDown);
  PumpUntilIdle();
  // Both moves end outside the bar, which still follows them while the button is held. Pumping
  // after each keeps the two from merging into one move, which would lose the report of 0.
  InjectMouseMove(-300, 18);
  PumpUntilIdle();
  InjectMouseMove(900, 18);
  PumpUntilIdle();
  InjectButton(MouseButton::kLeft, Press::kUp);
  PumpUntilIdle();
  const std::vector<Scroll> got = Scrolls();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].position, 0);
  EXPECT_EQ(got[1].position, 100);
  EXPECT_EQ(got[2].code, SB_THUMBPOSITION);
  EXPECT_EQ(got[2].position, 100);
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsUntilReleased) {
  InjectMouseMove(10 + 195, 18);
  InjectButton(MouseButton::kLeft, Press::kDown);
  win16::testing::RunFor(1000);
  InjectButton(MouseButton::kLeft, Press::kUp);
  PumpUntilIdle();
  // Counted after the release was pumped, so it includes SB_ENDSCROLL.
  const size_t held = Scrolls().size();
  win16::testing::RunFor(500);
  const std::vector<Scroll> got = Scrolls();
  EXPECT_EQ(got.size(), held) << "no repeat after the release";
  // Four repeats and the end at the least; a lower bound keeps the test independent of the exact
  // repeat rate.
  ASSERT_GE(got.size(), 5u);
  for (size_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(got[i].code, SB_LINEDOWN);
  EXPECT_EQ(got.back().code, SB_ENDSCROLL);
}

TEST_F(ScrollBarTest, KeysWhenFocusedSendTheirCodes) {
  Click(10 + 5, 18);
  ASSERT_EQ(GetFocus(), bar_) << "a tab-stop bar takes the focus on a click";
  struct Case {
    int key;
    WORD code;
  } const cases[] = {{VK_LEFT, SB_LINEUP},    {VK_UP, SB_LINEUP},     {VK_RIGHT, SB_LINEDOWN},
                     {VK_DOWN, SB_LINEDOWN},  {VK_PRIOR, SB_PAGEUP},  {VK_NEXT, SB_PAGEDOWN},
                     {VK_HOME, SB_TOP},       {VK_END, SB_BOTTOM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ClearRecord();
    Key(c.key);
    const std::vector<Scroll> got = Scrolls();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, c.code);
    EXPECT_EQ(got[1].code, SB_ENDSCROLL);
  }
  // With this answer the dialog manager leaves the arrow keys to the bar instead of moving the
  // focus.
  EXPECT_EQ(SendMessage(bar_, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(ScrollBarTest, RangeAndPositionRules) {
  EXPECT_EQ(SetScrollPos(bar_, SB_CTL, 70, TRUE), 50);
  SetScrollRange(bar_, SB_CTL, 20, 10, TRUE);  // reversed: 10..20, the position kept inside
  INT low = -1, high = -1;
  GetScrollRange(bar_, SB_CTL, &low, &high);
  EXPECT_EQ(low, 10);
  EXPECT_EQ(high, 20);
  EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 20);
  // The old position comes back, 20, and -5 is raised to the low end, 10.
  EXPECT_EQ(SetScrollPos(bar_, SB_CTL, -5, TRUE), 20);
  EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 10);
  SetScrollRange(bar_, SB_CTL, -20000, 20000, TRUE);  // wider than 32767: refused
  GetScrollRange(bar_, SB_CTL, &low, &high);
  EXPECT_EQ(low, 10);
  EXPECT_EQ(high, 20);
  // Window scroll bars are not drawn by USER; other windows are not bars.
  EXPECT_EQ(SetScrollPos(parent_, SB_HORZ, 5, TRUE), 0);
  EXPECT_EQ(GetScrollPos(parent_, SB_CTL), 0);
  // low and high still hold 10 and 20, so the zeros show that the call writes both.
  GetScrollRange(parent_, SB_VERT, &low, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 0);
  EXPECT_EQ(GetScrollPos(0x7777, SB_CTL), 0);
}

TEST_F(ScrollBarTest, AnEmptyRangeIgnoresTheMouse) {
  SetScrollRange(bar_, SB_CTL, 0, 0, TRUE);
  Click(10 + 195, 18);
  EXPECT_TRUE(Scrolls().empty());
}

TEST_F(ScrollBarTest, DestroyingTheBarWhileHeldLeavesNoCapture) {
  InjectMouseMove(10 + 195, 18);
  InjectButton(MouseButton::kLeft, Press::kDown);
  PumpUntilIdle();
  ASSERT_EQ(GetCapture(), bar_);
  DestroyWindow(bar_);
  // Gives a repeat left over from the held arrow time to fire at the destroyed window.
  win16::testing::RunFor(600);
  InjectButton(MouseButton::kLeft, Press::kUp);
  PumpUntilIdle();
  EXPECT_NE(GetCapture(), bar_);
}

}  // namespace
