// The cursor and its display count, system metrics and colours,
// rectangles.
#include "user_test_fixture.h"

namespace usertest {
namespace {

// Checks what USER answers without a window of the test's own: the cursor and its display count,
// metrics and colours, and the arithmetic on rectangles. The cursor tests run as chains, where one
// call starts from the state the last one left, so the order of their steps matters. The metrics
// test sets up the screen a second time to choose its size.
class SystemTest : public UserTest {};

TEST_F(SystemTest, ShowCursorCountsAndThePointerShowsFromZeroOn) {
  struct Step {
    BOOL show;
    INT count;
    bool visible;
  };
  // The count starts at 0. Two hides take it to -2, so the first show, to -1, is not enough. The
  // last hide goes from 1 to 0 and leaves the pointer showing.
  const Step steps[] = {{FALSE, -1, false}, {FALSE, -2, false}, {TRUE, -1, false},
                        {TRUE, 0, true},    {TRUE, 1, true},    {FALSE, 0, true}};
  EXPECT_TRUE(win16::testing::CursorVisible());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.count);
    EXPECT_EQ(ShowCursor(step.show), step.count);
    EXPECT_EQ(win16::testing::CursorVisible(), step.visible);
  }
}

TEST_F(SystemTest, SystemCursors) {
  HCURSOR arrow = LoadCursor(0, IDC_ARROW);
  HCURSOR wait = LoadCursor(0, IDC_WAIT);
  EXPECT_NE(arrow, 0);
  EXPECT_NE(wait, 0);
  EXPECT_NE(arrow, wait);
  EXPECT_EQ(LoadCursor(0, IDC_ARROW), arrow) << "one handle each";
  EXPECT_EQ(LoadCursor(0, MAKEINTRESOURCE(1)), 0);
  EXPECT_EQ(LoadCursor(0, "Arrow"), 0);
  // SetCursor returns the cursor it replaces, so each call also checks what the one before had
  // set.
  EXPECT_EQ(SetCursor(wait), arrow) << "the arrow is there at first";
  EXPECT_EQ(SetCursor(0), wait);
  EXPECT_FALSE(win16::testing::CursorVisible()) << "no cursor: nothing shows";
  EXPECT_EQ(SetCursor(arrow), 0);
  EXPECT_TRUE(win16::testing::CursorVisible());
}

TEST_F(SystemTest, MetricsAndColoursOfWindows31) {
  win16::testing::HeadlessScreenOptions options;
  options.width = 1024;
  options.height = 768;
  win16::testing::ResetHeadlessScreen(options);
  struct Case {
    INT index;
    INT value;
  };
  // SM_CYFULLSCREEN is the height less one caption: 768 - 20 = 748. Indexes that name no metric
  // give 0.
  const Case cases[] = {{SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768},  {SM_CYCAPTION, 20},
                        {SM_CXBORDER, 1},    {SM_CYBORDER, 1},    {SM_CXDLGFRAME, 4},
                        {SM_CYDLGFRAME, 4},  {SM_CXICON, 32},     {SM_CYICON, 32},
                        {SM_CXCURSOR, 32},   {SM_CYCURSOR, 32},   {SM_CXVSCROLL, 17},
                        {SM_CYHSCROLL, 17},  {SM_MOUSEPRESENT, 1}, {SM_CYFULLSCREEN, 748},
                        {-1, 0},             {999, 0}};
  for (const Case& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 128));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(21), 0u);
}

TEST_F(SystemTest, Rectangles) {
  // The third rectangle is empty because left equals right, whatever its height.
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, empty{3, 3, 3, 9}, r;
  EXPECT_TRUE(IntersectRect(&r, &a, &b));
  const RECT overlap{5, 5, 10, 10};
  EXPECT_TRUE(EqualRect(&r, &overlap));
  RECT apart{30, 30, 40, 40};
  // With nothing in common the result is also set to an empty rectangle, so r does not keep the
  // earlier overlap.
  EXPECT_FALSE(IntersectRect(&r, &a, &apart));
  EXPECT_TRUE(IsRectEmpty(&r));
  EXPECT_TRUE(UnionRect(&r, &a, &empty)) << "an empty side is ignored";
  EXPECT_TRUE(EqualRect(&r, &a));
  EXPECT_TRUE(UnionRect(&r, &a, &b));
  EXPECT_EQ(r.right, 20);
  EXPECT_TRUE(PtInRect(&a, POINT{0, 9}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 0})) << "right and bottom are outside";
  // Each side moves outwards: left 0 - 2, top 0 - 3, bottom 10 + 3. The offset then takes left
  // from -2 to 0 and top from -3 to -4.
  InflateRect(&a, 2, 3);
  EXPECT_EQ(a.left, -2);
  EXPECT_EQ(a.bottom, 13);
  OffsetRect(&a, 2, -1);
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(a.top, -4);
}

}  // namespace
}  // namespace usertest
