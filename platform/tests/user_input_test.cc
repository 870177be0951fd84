// Input: mouse and key messages with their flags, system keys,
// activation by click and deactivation.
#include "user_test_fixture.h"

namespace usertest {
namespace {

using win16::testing::InjectButton;
using win16::testing::InjectDeactivate;
using win16::testing::InjectKey;
using win16::testing::InjectMouseMove;
using win16::testing::MouseButton;
using win16::testing::Press;
using win16::testing::PumpUntilIdle;

// Drives mouse and keyboard input through the window system and checks which window gets which
// message, with which parameters and in which order. Each test starts with a visible popup at
// screen (100, 100), 200 by 150, and an empty log. A test injects input, calls PumpUntilIdle to
// have it delivered, then reads the log through Of or Picked, so a check placed before the pump
// would find nothing. Held keys and buttons, focus, activation and capture carry over from one
// injection to the next, which makes the order of steps within a test matter.
class InputTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    Register("Test");
    // Of the two registrations, this one asks for CS_DBLCLKS; the double click test compares the
    // two kinds of window.
    Register("Clicks", RecordingProc, 0, CS_DBLCLKS);
    window_ = Popup(100, 100, 200, 150);
    ASSERT_NE(window_, 0);
    PumpUntilIdle();
    // Creating and showing the popup sends messages of its own, which would upset the exact counts
    // in the tests.
    Log().clear();
  }
  HWND window_ = 0;
};

// The steps build on each other: Shift pressed in the second stays down until the fifth releases
// it, and the buttons pile up before they are let go one by one. The flags give the state after
// the event, so a button's press includes its own MK_ bit and its release does not.
TEST_F(InputTest, MouseMessagesCarryClientPointAndKeyFlags) {
  struct Step {
    const char* what;
    // A plain function pointer, so the lambdas capture nothing and reach the input state through
    // the Inject functions alone.
    void (*inject)();
    UINT message;
    WPARAM flags;
  };
  const Step steps[] = {
      {"move", [] { InjectMouseMove(150, 120); }, WM_MOUSEMOVE, 0},
      {"shift",
       [] {
         InjectKey(VK_SHIFT, Press::kDown);
         InjectMouseMove(151, 120);
       },
       WM_MOUSEMOVE, MK_SHIFT},
      {"left", [] { InjectButton(MouseButton::kLeft, Press::kDown); }, WM_LBUTTONDOWN,
       MK_LBUTTON | MK_SHIFT},
      {"right", [] { InjectButton(MouseButton::kRight, Press::kDown); }, WM_RBUTTONDOWN,
       MK_LBUTTON | MK_RBUTTON | MK_SHIFT},
      {"control",
       [] {
         // Shift goes up before Control goes down, so the move carries MK_CONTROL without MK_SHIFT
         // while both buttons stay held.
         InjectKey(VK_SHIFT, Press::kUp);
         InjectKey(VK_CONTROL, Press::kDown);
         InjectMouseMove(150, 121);
       },
       WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON | MK_CONTROL},
      {"middle", [] { InjectButton(MouseButton::kMiddle, Press::kDown); }, WM_MBUTTONDOWN,
       MK_LBUTTON | MK_RBUTTON | MK_CONTROL | MK_MBUTTON},
      {"left up", [] { InjectButton(MouseButton::kLeft, Press::kUp); }, WM_LBUTTONUP,
       MK_RBUTTON | MK_CONTROL | MK_MBUTTON},
      {"right up", [] { InjectButton(MouseButton::kRight, Press::kUp); }, WM_RBUTTONUP,
       MK_CONTROL | MK_MBUTTON},
      {"middle up", [] { InjectButton(MouseButton::kMiddle, Press::kUp); }, WM_MBUTTONUP,
       MK_CONTROL},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Log().clear();
    step.inject();
    PumpUntilIdle();
    std::vector<Logged> got = Of(step.message);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].window, window_);
    EXPECT_EQ(got[0].wparam, step.flags);
    // The popup's client origin is at screen (100, 100): a pointer at (151, 120) must arrive as
    // (51, 20).
    POINT pointer;
    GetCursorPos(&pointer);
    EXPECT_EQ(LOWORD(got[0].lparam), pointer.x - 100);
    EXPECT_EQ(HIWORD(got[0].lparam), pointer.y - 100);
    // Hit testing and the cursor come first, as in Windows.
    auto order = Picked({WM_NCHITTEST, WM_SETCURSOR, step.message});
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].second, static_cast<UINT>(WM_NCHITTEST));
    EXPECT_EQ(order[1].second, static_cast<UINT>(WM_SETCURSOR));
  }
}

// All the points lie outside the popup, so only the capture can bring the moves to it. The three
// are injected before one pump, and a single message with the last place is expected.
TEST_F(InputTest, CaptureTakesTheMouseEverywhereAndMovesCoalesce) {
  SetCapture(window_);
  InjectMouseMove(10, 5);
  InjectMouseMove(20, 6);
  InjectMouseMove(30, 7);
  PumpUntilIdle();
  std::vector<Logged> moves = Of(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u) << "only the latest place is kept";
  EXPECT_EQ(moves[0].window, window_);
  // Left of and above the window the client coordinates are negative. 30 - 100 is -70, which
  // LOWORD yields as 65466; the cast to SHORT restores the sign.
  EXPECT_EQ(static_cast<SHORT>(LOWORD(moves[0].lparam)), 30 - 100);
  EXPECT_EQ(static_cast<SHORT>(HIWORD(moves[0].lparam)), 7 - 100);
  ReleaseCapture();
  Log().clear();
  InjectMouseMove(40, 8);
  InjectButton(MouseButton::kLeft, Press::kDown);
  PumpUntilIdle();
  EXPECT_TRUE(Log().empty()) << "over the desktop nothing is sent";
}

// Two quick clicks at one spot: a class with CS_DBLCLKS gets one WM_LBUTTONDOWN and then
// WM_LBUTTONDBLCLK, the other class two WM_LBUTTONDOWN.
TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem) {
  HWND clicks = CreateWindow("Clicks", "", WS_POPUP | WS_VISIBLE, 400, 0, 50, 50, 0, 0, 0,
                             nullptr);
  for (HWND target : {window_, clicks}) {
    Log().clear();
    RECT r;
    GetWindowRect(target, &r);
    InjectMouseMove(r.left + 5, r.top + 5);
    for (int i = 0; i < 2; ++i) {
      InjectButton(MouseButton::kLeft, Press::kDown);
      InjectButton(MouseButton::kLeft, Press::kUp);
    }
    PumpUntilIdle();
    EXPECT_EQ(Of(WM_LBUTTONDBLCLK).size(), target == clicks ? 1u : 0u);
    EXPECT_EQ(Of(WM_LBUTTONDOWN).size(), target == clicks ? 1u : 2u);
  }
}

// Key state runs through the table: the second 'A' press has bit 30 set because the first was not
// released, and 'X' is a system key because Alt is still held. F10 is a system key without Alt,
// hence its clear context bit.
TEST_F(InputTest, KeysAndSystemKeys) {
  struct Step {
    int key;
    Press press;
    UINT message;
    bool context;   // bit 29: Alt is down
    bool previous;  // bit 30: the key was down
  };
  const Step steps[] = {
      {'A', Press::kDown, WM_KEYDOWN, false, false},
      {'A', Press::kDown, WM_KEYDOWN, false, true},  // held: a repeat
      {'A', Press::kUp, WM_KEYUP, false, true},
      {VK_MENU, Press::kDown, WM_SYSKEYDOWN, true, false},
      {'X', Press::kDown, WM_SYSKEYDOWN, true, false},
      {'X', Press::kUp, WM_SYSKEYUP, true, true},
      {VK_MENU, Press::kUp, WM_SYSKEYUP, true, true},
      {VK_F10, Press::kDown, WM_SYSKEYDOWN, false, false},
      {VK_F10, Press::kUp, WM_SYSKEYUP, false, true},
      {VK_ESCAPE, Press::kDown, WM_KEYDOWN, false, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    Log().clear();
    InjectKey(step.key, step.press);
    PumpUntilIdle();
    // Picks all four kinds, so a key reported as the wrong kind, or as two, fails as well.
    auto keys = Picked({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP});
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].first, window_);
    EXPECT_EQ(keys[0].second, step.message);
    const Logged got = Of(step.message)[0];
    EXPECT_EQ(got.wparam, step.key);
    DWORD bits = static_cast<DWORD>(got.lparam);
    EXPECT_EQ(LOWORD(bits), 1) << "repeat count";
    EXPECT_EQ((bits >> 29) & 1, step.context ? 1u : 0u);
    EXPECT_EQ((bits >> 30) & 1, step.previous ? 1u : 0u);
    EXPECT_EQ((bits >> 31) & 1, step.press == Press::kUp ? 1u : 0u);
  }
}

TEST_F(InputTest, KeysGoToTheFocus) {
  HWND child = CreateWindow("Test", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window_, 0, 0,
                            nullptr);
  // SetFocus returns the window that had the focus before, which shows that the popup held it.
  EXPECT_EQ(SetFocus(child), window_);
  Log().clear();
  InjectKey('B', Press::kDown);
  PumpUntilIdle();
  ASSERT_EQ(Of(WM_KEYDOWN).size(), 1u);
  EXPECT_EQ(Of(WM_KEYDOWN)[0].window, child);
  // A negative result means the high bit is set: the key is down.
  EXPECT_LT(GetKeyState('B'), 0);
  EXPECT_LT(GetAsyncKeyState('B'), 0);
  EXPECT_EQ(GetAsyncKeyState('B') & 1, 0) << "the press was reported by the first call";
}

// Alt makes F4 a system key, whose default handling goes from WM_SYSCOMMAND with SC_CLOSE to
// WM_CLOSE and on to destroying the window.
TEST_F(InputTest, AltF4ClosesTheWindow) {
  InjectKey(VK_MENU, Press::kDown);
  InjectKey(VK_F4, Press::kDown);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(window_));
  ASSERT_EQ(Of(WM_SYSCOMMAND).size(), 1u);
  EXPECT_EQ(Of(WM_SYSCOMMAND)[0].wparam, SC_CLOSE);
  EXPECT_EQ(Of(WM_CLOSE).size(), 1u);
}

TEST_F(InputTest, DeactivationAndActivationByClick) {
  HWND other = Popup(400, 300, 50, 50);
  PumpUntilIdle();
  ASSERT_EQ(GetActiveWindow(), other);
  Log().clear();
  InjectDeactivate();
  PumpUntilIdle();
  // Only the active window hears WM_ACTIVATE, but both top-level windows hear WM_ACTIVATEAPP, and
  // the focus is lost last.
  const std::vector<std::pair<HWND, UINT>> expected = {
      {other, WM_ACTIVATE}, {other, WM_ACTIVATEAPP}, {window_, WM_ACTIVATEAPP},
      {other, WM_KILLFOCUS}};
  EXPECT_EQ(Picked({WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS}), expected);
  EXPECT_EQ(Of(WM_ACTIVATE)[0].wparam, WA_INACTIVE);
  for (const Logged& entry : Of(WM_ACTIVATEAPP)) EXPECT_EQ(entry.wparam, FALSE);
  EXPECT_EQ(GetActiveWindow(), 0);
  EXPECT_EQ(GetFocus(), 0);

  // A click brings the program back.
  Log().clear();
  // This point is inside window_ and outside the other popup, so the window clicked becomes
  // active, not the one active before.
  InjectMouseMove(150, 150);
  InjectButton(MouseButton::kLeft, Press::kDown);
  PumpUntilIdle();
  EXPECT_EQ(GetActiveWindow(), window_);
  ASSERT_EQ(Of(WM_MOUSEACTIVATE).size(), 1u);
  EXPECT_EQ(Of(WM_ACTIVATEAPP).size(), 2u);
  EXPECT_EQ(Of(WM_ACTIVATEAPP)[0].wparam, TRUE);
  ASSERT_EQ(Of(WM_ACTIVATE).size(), 1u);
  EXPECT_EQ(Of(WM_ACTIVATE)[0].wparam, WA_CLICKACTIVE);
  // The click that activates the window is also delivered to it.
  EXPECT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
}

// A disabled window's children are disabled with it (the owner of a modal
// box, its buttons included).
TEST_F(InputTest, ADisabledWindowTakesNoClicks) {
  HWND child = CreateWindow("Test", "", WS_CHILD | WS_VISIBLE, 60, 60, 40, 40, window_, 0, 0,
                            nullptr);
  ASSERT_NE(child, 0);
  // The child's own state is left alone; it must refuse clicks because its parent is disabled.
  EnableWindow(window_, FALSE);
  int beeps = win16::testing::Beeps();
  // The child covers 160 to 199 on both screen axes, so at y 170 an x of 150 hits the parent and
  // 170 the child.
  for (int x : {150, 170}) {  // the window, then its child
    InjectMouseMove(x, 170);
    InjectButton(MouseButton::kLeft, Press::kDown);
    InjectButton(MouseButton::kLeft, Press::kUp);
  }
  InjectKey('Z', Press::kDown);
  PumpUntilIdle();
  EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
  EXPECT_TRUE(Of(WM_KEYDOWN).empty());
  // One beep for each press; the releases and the key add none.
  EXPECT_EQ(win16::testing::Beeps(), beeps + 2);
}

// Nested modal boxes: the owner and the first box disabled, the second
// enabled.  A click inside the owner (on an enabled child too) is taken by
// nobody, beeps and activates the box in front, its last active popup.
TEST_F(InputTest, ADisabledOwnerPassesClicksToItsLastActivePopup) {
  HWND child = CreateWindow("Test", "", WS_CHILD | WS_VISIBLE, 10, 10, 60, 30, window_, 0, 0,
                            nullptr);
  auto owned_by = [](HWND owner, int x) {
    // For a WS_POPUP window this argument names the owner, not a parent, so the boxes form a
    // chain: window_, first, second.
    return CreateWindow("Test", "box", WS_POPUP | WS_VISIBLE, static_cast<INT>(x), 300, 50, 50,
                        owner, 0, 0, nullptr);
  };
  HWND first = owned_by(window_, 400);
  HWND second = owned_by(first, 500);
  EnableWindow(window_, FALSE);
  EnableWindow(first, FALSE);
  // An unrelated popup takes the activation away, so that the click has to bring the second box
  // back.
  HWND other = Popup(600, 300, 50, 50);
  PumpUntilIdle();
  ASSERT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(GetLastActivePopup(window_), second) << "through the disabled first box";
  EXPECT_EQ(GetLastActivePopup(first), second);
  // A window that owns no popup is its own last active popup.
  EXPECT_EQ(GetLastActivePopup(other), other);
  Log().clear();
  int beeps = win16::testing::Beeps();
  InjectMouseMove(120, 120);  // on the child
  InjectButton(MouseButton::kLeft, Press::kDown);
  InjectButton(MouseButton::kLeft, Press::kUp);
  PumpUntilIdle();
  EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
  EXPECT_TRUE(Of(WM_LBUTTONUP).empty());
  EXPECT_EQ(win16::testing::Beeps(), beeps + 1);
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_EQ(GetLastActivePopup(window_), second);
  DestroyWindow(child);
}

}  // namespace
}  // namespace usertest
