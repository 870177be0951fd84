// The message queue: the order of Windows, timers on the virtual clock,
// WM_QUIT, character translation.
#include "user_test_fixture.h"

namespace usertest {
namespace {

using win16::testing::AdvanceClock;
using win16::testing::ClockMs;
using win16::testing::PumpUntilIdle;
using win16::testing::RunFor;

// Checks the order in which queued messages, paints, timers and the quit come out, and how key
// messages become characters. Tests post messages or inject keys, then take them with Drain,
// GetMessage, PumpUntilIdle or RunFor, and compare either the messages taken or the log of what
// the window received. Time is virtual: AdvanceClock and RunFor move it, and so does GetMessage
// when it waits for a timer, so results do not depend on the speed of the machine. SetUp empties
// the queue and the log, which the exact comparisons rely on.
class MessageTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    Register("Test");
    window_ = Popup(0, 0, 100, 100);
    ASSERT_NE(window_, 0);
    PumpUntilIdle();
    Log().clear();
  }
  // Takes every message there is now with PeekMessage, dispatching it.
  std::vector<UINT> Drain() {
    std::vector<UINT> taken;
    MSG message;
    // The limit of 100 ends the loop even if a message keeps coming back, as WM_PAINT does while a
    // window stays invalid.
    while (taken.size() < 100 && PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
      taken.push_back(message.message);
      DispatchMessage(&message);
    }
    return taken;
  }
  HWND window_ = 0;
};

TEST_F(MessageTest, PostedThenPaintThenTimer) {
  // The sources are made ready in the reverse of the expected order: timer due, then paint, then
  // posts. The result therefore comes from priority, not from age.
  SetTimer(window_, 1, 10, nullptr);
  AdvanceClock(10);
  InvalidateRect(window_, nullptr, FALSE);
  PostMessage(window_, WM_USER, 0, 0);
  PostMessage(window_, WM_USER + 1, 0, 0);
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER, WM_USER + 1, WM_PAINT, WM_TIMER}));

  // PM_NOREMOVE leaves the message where it is.
  PostMessage(window_, WM_USER, 5, 0);
  MSG message;
  ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_NOREMOVE));
  // The same message must come again, recognised by its wParam of 5.
  ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.wParam, 5);
  EXPECT_EQ(message.hwnd, window_);
  // A filter skips what it does not take.
  PostMessage(window_, WM_USER, 0, 0);
  PostMessage(window_, WM_USER + 7, 0, 0);
  // The range holds only WM_USER + 7, so the older WM_USER is passed over.
  ASSERT_TRUE(PeekMessage(&message, 0, WM_USER + 7, WM_USER + 7, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 7u);
}

TEST_F(MessageTest, TimersCoalesceInsteadOfPilingUp) {
  SetTimer(window_, 3, 50, nullptr);
  AdvanceClock(1000);  // twenty periods pass while the program is busy
  std::vector<UINT> taken = Drain();
  // Twenty periods of 50 ms fit into 1000 ms, yet a single message is waiting.
  EXPECT_EQ(std::count(taken.begin(), taken.end(), WM_TIMER), 1);
  EXPECT_EQ(Of(WM_TIMER).at(0).wparam, 3);
}

// A TIMERPROC gets no pointer of the caller's, so the count has to be global, and each use resets
// it first.
int g_ticks = 0;
void CALLBACK CountTicks(HWND, UINT message, UINT, DWORD) {
  if (message == WM_TIMER) ++g_ticks;
}

TEST_F(MessageTest, VirtualTimeRunsTimersAtTheirRate) {
  struct Case {
    UINT period;
    uint32_t run;
    int ticks;
  };
  // Periods under 10 ms run at 10 ms.
  const Case cases[] = {{50, 1000, 20}, {55, 1100, 20}, {0, 100, 10}, {3, 100, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    Log().clear();
    g_ticks = 0;
    // The clock runs on from case to case, so only the difference is compared.
    uint32_t start = ClockMs();
    ASSERT_EQ(SetTimer(window_, 1, c.period, nullptr), 1);
    // Without a window the id passed in is not used; the returned one is needed to kill the timer.
    UINT id = SetTimer(0, 0, c.period, CountTicks);
    ASSERT_NE(id, 0);
    EXPECT_TRUE(RunFor(c.run));
    EXPECT_EQ(ClockMs() - start, c.run);
    EXPECT_EQ(static_cast<int>(Of(WM_TIMER).size()), c.ticks);
    EXPECT_EQ(g_ticks, c.ticks) << "a TIMERPROC is called instead of a window";
    EXPECT_TRUE(KillTimer(window_, 1));
    EXPECT_TRUE(KillTimer(0, id));
    // The second kill fails because the timer is already gone. Stopping both timers also keeps
    // their ticks out of the next case.
    EXPECT_FALSE(KillTimer(0, id));
  }
  // A forged WM_TIMER does not call what its lParam names.
  g_ticks = 0;
  MSG forged{window_, WM_TIMER, 1, reinterpret_cast<LPARAM>(CountTicks), 0, {0, 0}};
  DispatchMessage(&forged);
  EXPECT_EQ(g_ticks, 0);
}

TEST_F(MessageTest, TimerOfAWindowGoesWithIt) {
  SetTimer(window_, 1, 10, nullptr);
  DestroyWindow(window_);
  // Messages from the destruction are dropped; ten periods then pass in which a surviving timer
  // would show up.
  Log().clear();
  RunFor(100);
  EXPECT_TRUE(Of(WM_TIMER).empty());
}

TEST_F(MessageTest, QuitEndsGetMessageAfterThePostedMessages) {
  PostMessage(window_, WM_USER, 0, 0);
  PostQuitMessage(3);
  SetTimer(window_, 1, 10, nullptr);
  // The timer is already due before the first GetMessage, yet it has to wait behind both the
  // posted message and the quit.
  AdvanceClock(20);
  MSG message;
  ASSERT_TRUE(GetMessage(&message, 0, 0, 0));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_USER));
  EXPECT_FALSE(GetMessage(&message, 0, 0, 0));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 3);
  ASSERT_TRUE(GetMessage(&message, 0, 0, 0)) << "the quit is taken once";
  EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
}

TEST_F(MessageTest, GetMessageWaitsForTheNextTimerOnTheVirtualClock) {
  SetTimer(window_, 1, 250, nullptr);
  MSG message;
  ASSERT_TRUE(GetMessage(&message, 0, 0, 0));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
  // Nothing else is queued, so the wait moves the clock from 0 straight to the timer's due time.
  EXPECT_EQ(ClockMs(), 250u);
  EXPECT_EQ(GetTickCount(), 250u);
}

TEST_F(MessageTest, TranslateMessageTypesCharacters) {
  using win16::testing::InjectKey;
  using win16::testing::Press;
  struct Case {
    std::vector<int> held;
    int key;
    UINT message;  // 0: none
    int character;
  };
  // Control with a letter gives its place in the alphabet, so C gives 3. Under Alt the character
  // arrives as WM_SYSCHAR, and keys without a character give no message.
  const Case cases[] = {
      {{}, 'A', WM_CHAR, 'a'},
      {{VK_SHIFT}, 'A', WM_CHAR, 'A'},
      {{VK_SHIFT}, '1', WM_CHAR, '!'},
      {{}, '1', WM_CHAR, '1'},
      {{VK_CONTROL}, 'C', WM_CHAR, 3},
      {{}, VK_RETURN, WM_CHAR, '\r'},
      {{}, VK_SPACE, WM_CHAR, ' '},
      {{VK_SHIFT}, 0xBF, WM_CHAR, '?'},
      {{}, VK_NUMPAD7, WM_CHAR, '7'},
      {{VK_MENU}, 'X', WM_SYSCHAR, 'x'},
      {{}, VK_F1, 0, 0},
      {{}, VK_LEFT, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    for (int key : c.held) InjectKey(key, Press::kDown);
    InjectKey(c.key, Press::kDown);
    InjectKey(c.key, Press::kUp);
    // The held keys are released before anything is pumped. Translation must therefore use the key
    // state belonging to each message; with the latest state, Shift and A would give 'a'.
    for (int key : c.held) InjectKey(key, Press::kUp);
    Log().clear();
    PumpUntilIdle();
    std::vector<Logged> typed = Of(WM_CHAR);
    // Both kinds are joined, so the size check below also catches a character sent twice under
    // different messages.
    for (const Logged& sys : Of(WM_SYSCHAR)) typed.push_back(sys);
    if (c.message == 0) {
      EXPECT_TRUE(typed.empty());
      continue;
    }
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].message, c.message);
    EXPECT_EQ(typed[0].wparam, c.character);
  }
  // Caps Lock toggles with each press and makes capitals.
  InjectKey(VK_CAPITAL, Press::kDown);
  InjectKey(VK_CAPITAL, Press::kUp);
  InjectKey('Q', Press::kDown);
  Log().clear();
  PumpUntilIdle();
  // The low bit is the toggle state, the sign bit tells whether the key is down.
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  ASSERT_EQ(Of(WM_CHAR).size(), 1u);
  EXPECT_EQ(Of(WM_CHAR)[0].wparam, 'Q');
  EXPECT_LT(GetKeyState('Q'), 0) << "still down";
}

TEST_F(MessageTest, SendAndBroadcast) {
  HWND other = Popup(200, 0, 10, 10);
  Log().clear();
  SendMessage(HWND_BROADCAST, WM_USER + 3, 0, 0);
  // Both top-level popups receive the broadcast, sent or posted.
  EXPECT_EQ(Of(WM_USER + 3).size(), 2u);
  EXPECT_TRUE(PostMessage(HWND_BROADCAST, WM_USER + 4, 0, 0));
  PumpUntilIdle();
  EXPECT_EQ(Of(WM_USER + 4).size(), 2u);
  EXPECT_TRUE(PostMessage(0, WM_USER + 5, 1, 2)) << "a message for the program";
  MSG message;
  ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.hwnd, 0);
  EXPECT_EQ(message.message, WM_USER + 5u);
  // With no window there is no procedure to call, so the result is 0.
  EXPECT_EQ(DispatchMessage(&message), 0);
  EXPECT_NE(other, 0);
}

}  // namespace
}  // namespace usertest
