// MessageBox: the headless answer on standard error, and the real modal
// box with its owner (and, task-modal, every other top-level) disabled,
// answered by keys and by the mouse.
#include "user_test_fixture.h"

#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace usertest {
namespace {

using win16::testing::InjectButton;
using win16::testing::InjectKey;
using win16::testing::InjectMouseMove;
using win16::testing::MouseButton;
using win16::testing::Press;

// MessageBox does not return until the box is answered, so the tests of the real box store their
// checks and their answer in WhileOpen() and start a timer before the call. OnTimer then runs
// inside the open box and injects the input that ends it. The owner made here is the one top-level
// left when no box is open, which the checks for a count of 1 rely on.
class MessageBoxTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    Register("Test");
    owner_ = CreateWindow("Test", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300, 0,
                          0, 0, nullptr);
    ASSERT_NE(owner_, 0);
    win16::testing::PumpUntilIdle();
  }
  HWND owner_ = 0;
};

TEST_F(MessageBoxTest, TheHeadlessDisplayWritesTheBoxAndAnswersIt) {
  struct Case {
    const char* caption;
    const char* text;
    UINT flags;
    int answer;
    const char* line;
  };
  // The answer is the default button, so MB_DEFBUTTON2 on Yes/No gives IDNO. Both "\r\n" and "\n"
  // end a printed line, an empty text prints no line between the two rules, and a null caption
  // becomes "Error".
  const Case cases[] = {
      {"Caption", "Line one\r\nLine two\nthree", MB_OK | MB_ICONSTOP, IDOK,
       "---- Message box: Caption ----\nLine one\nLine two\nthree\n---- End of message box ----\n"},
      {"Ask", "Sure?", MB_YESNO | MB_DEFBUTTON2, IDNO,
       "---- Message box: Ask ----\nSure?\n---- End of message box ----\n"},
      {nullptr, "", MB_OKCANCEL, IDOK, "---- Message box: Error ----\n---- End of message box ----\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(owner_, c.text, c.caption, c.flags), c.answer);
    // Reading the captured text also ends the capture, so it happens once per case, before the
    // next capture starts.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
  }
  // The record keeps the text as it was passed, "\r\n" included, but holds the caption after
  // "Error" was filled in.
  std::vector<win16::testing::MessageBoxInfo> shown = win16::testing::MessageBoxesShown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].caption, "Caption");
  EXPECT_EQ(shown[0].text, "Line one\r\nLine two\nthree");
  EXPECT_EQ(shown[0].flags, static_cast<UINT>(MB_OK | MB_ICONSTOP));
  EXPECT_EQ(shown[2].caption, "Error");
  EXPECT_EQ(win16::testing::TopLevelWindows().size(), 1u) << "no window was made";
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

// What the timer does while the box is open; set by each case.
std::function<void()>& WhileOpen() {
  // The action outlives the case that set it, along with references to that case's locals, so a
  // test sets a new one before it starts a timer.
  static std::function<void()> action;
  return action;
}
void CALLBACK OnTimer(HWND, UINT, UINT id, DWORD) {
  // A timer repeats until it is killed. Killing it first makes the action run once for each
  // SetTimer, so no second round of keys is injected.
  KillTimer(0, id);
  if (WhileOpen()) WhileOpen()();
}

// The windows these tests create are of class "Test", so the first top-level of another class is
// the box. With no box open the result is a value-initialised info.
win16::testing::TopLevelInfo FindBox() {
  for (const auto& window : win16::testing::TopLevelWindows()) {
    if (window.class_name != "Test") return window;
  }
  return {};
}

// A point on the face of the box's lowest button under its centre.
POINT ButtonPoint(const win16::testing::TopLevelInfo& box, int x) {
  // rect.bottom is exclusive, so a box ending at 200 is searched from y = 198 upwards. The first
  // face-coloured pixel in the column wins; a column without one gives (0, 0).
  for (int y = box.rect.bottom - 2; y > box.rect.top; --y) {
    if (win16::testing::ScreenPixel(x, y) == GetSysColor(COLOR_BTNFACE)) {
      return {static_cast<INT>(x), static_cast<INT>(y)};
    }
  }
  return {0, 0};
}

void Click(POINT at) {
  // The button events carry no position, so the pointer has to be moved before the press.
  InjectMouseMove(at.x, at.y);
  InjectButton(MouseButton::kLeft, Press::kDown);
  InjectButton(MouseButton::kLeft, Press::kUp);
}

TEST_F(MessageBoxTest, TheRealBoxIsModalAndAnswersKeysAndClicks) {
  // Without this the call would be answered at once and there would be no window to look at.
  win16::testing::SetMessageBoxesAnswered(false);
  struct Case {
    const char* name;
    UINT flags;
    std::function<void(const win16::testing::TopLevelInfo&)> answer;
    int expected;
  };
  auto keys = [](std::vector<int> vks) {
    // The keys are captured by copy because the returned function outlives the parameter.
    return [vks](const win16::testing::TopLevelInfo&) {
      for (int vk : vks) {
        InjectKey(vk, Press::kDown);
        InjectKey(vk, Press::kUp);
      }
    };
  };
  auto key = [&keys](int vk) { return keys({vk}); };
  // The rows with two keys show what the first one did through the answer to the second: Escape on
  // a plain Yes/No box leaves it open, so Enter still gives IDYES, while Right moves from Abort to
  // Retry before Enter.
  const Case cases[] = {
      {"enter", MB_OK | MB_ICONINFORMATION, key(VK_RETURN), IDOK},
      {"space", MB_OK, key(VK_SPACE), IDOK},
      {"escape", MB_OK | MB_ICONSTOP, key(VK_ESCAPE), IDOK},
      {"escape cancels", MB_OKCANCEL, key(VK_ESCAPE), IDCANCEL},
      {"enter presses the MB_DEFBUTTON2 default", MB_YESNO | MB_DEFBUTTON2, key(VK_RETURN), IDNO},
      {"escape does nothing without Cancel", MB_YESNO, keys({VK_ESCAPE, VK_RETURN}), IDYES},
      {"the arrow moves the focus", MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION,
       keys({VK_RIGHT, VK_RETURN}), IDRETRY},
      {"tab moves the focus", MB_RETRYCANCEL, keys({VK_TAB, VK_RETURN}), IDCANCEL},
      {"the underlined letter", MB_YESNOCANCEL, key('N'), IDNO},
      {"click OK",
       MB_OK | MB_ICONSTOP,
       [](const win16::testing::TopLevelInfo& box) {
         Click(ButtonPoint(box, (box.rect.left + box.rect.right) / 2));
       },
       IDOK},
      {"click No",
       MB_YESNO | MB_ICONQUESTION,
       [](const win16::testing::TopLevelInfo& box) {
         // The second of two buttons lies right of the centre.
         Click(ButtonPoint(box, (box.rect.left + box.rect.right) / 2 + 30));
       },
       IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These start with the values that fail, so a case whose action never runs cannot pass.
    bool owner_was_enabled = true;
    win16::testing::TopLevelInfo seen;
    bool made_of_controls = false;
    WhileOpen() = [&] {
      owner_was_enabled = IsWindowEnabled(owner_);
      seen = FindBox();
      // A dialog whose answer is a real push button with the focus.
      char name[32] = "";
      // One buffer holds two names: the box's at the start and the button's from offset 16.
      // "#32770", the class of dialogs, takes 7 bytes with its terminator and stays clear of the
      // second half.
      GetClassName(seen.window, name, sizeof name);
      // The buttons carry their answers as control ids, so the expected result also finds the
      // button.
      HWND button = GetDlgItem(seen.window, c.expected);
      GetClassName(button, name + 16, 16);
      made_of_controls = std::string(name) == "#32770" && std::string(name + 16) == "BUTTON";
      // The answer comes last because it closes the box that the checks above look at.
      c.answer(seen);
    };
    // With no window the system picks the timer's id and hands it to OnTimer, which needs it to
    // kill the timer.
    SetTimer(0, 0, 100, OnTimer);
    EXPECT_EQ(MessageBox(owner_, "Some text for the box", "Box caption", c.flags), c.expected);
    EXPECT_FALSE(owner_was_enabled) << "the owner is disabled while the box is open";
    EXPECT_TRUE(made_of_controls);
    EXPECT_EQ(seen.title, "Box caption");
    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_EQ(win16::testing::TopLevelWindows().size(), 1u) << "the box is gone";
    EXPECT_EQ(GetActiveWindow(), owner_);
  }
  // Boxes really shown are recorded too, one for each case.
  EXPECT_EQ(win16::testing::MessageBoxesShown().size(), std::size(cases));
}

TEST_F(MessageBoxTest, WorksWithoutOwnerAndEndsOnQuit) {
  win16::testing::SetMessageBoxesAnswered(false);
  WhileOpen() = [] {
    EXPECT_TRUE(IsWindowEnabled(GetParent(FindBox().window)) || GetParent(FindBox().window) == 0);
    // The quit ends the box's own message loop, and an MB_OK box then still reports IDOK. It must
    // be posted again for the caller, whose GetMessage returns 0 and finds the 5 in wParam.
    PostQuitMessage(5);
  };
  SetTimer(0, 0, 10, OnTimer);
  EXPECT_EQ(MessageBox(0, "No owner", "Alone", MB_OK), IDOK);
  MSG message;
  ASSERT_FALSE(GetMessage(&message, 0, 0, 0)) << "the quit goes on to the program";
  EXPECT_EQ(message.wParam, 5);
}

TEST_F(MessageBoxTest, TaskModalDisablesTheOtherTopLevelsUntilItGoes) {
  win16::testing::SetMessageBoxesAnswered(false);
  HWND child = CreateWindow("Test", "Child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, owner_, 0, 0,
                            nullptr);
  HWND other = CreateWindow("Test", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 200, 150,
                            0, 0, 0, nullptr);
  // This one is disabled before any box opens, to show that closing a task-modal box enables again
  // just the windows the box itself disabled.
  HWND was_disabled = CreateWindow("Test", "Disabled",
                                   WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_DISABLED, 350, 250, 200,
                                   150, 0, 0, 0, nullptr);
  ASSERT_NE(child, 0);
  ASSERT_NE(other, 0);
  ASSERT_NE(was_disabled, 0);
  struct Case {
    const char* name;
    HWND owner;
    UINT flags;
    bool other_enabled_while_open;
  };
  // In the last row the owner passed is a child, yet owner_, its top-level, is the window expected
  // to be disabled.
  const Case cases[] = {
      {"application modal", owner_, MB_OK, true},
      {"task modal", owner_, MB_OK | MB_TASKMODAL, false},
      {"task modal, owned by a child", child, MB_OK | MB_TASKMODAL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The other top-levels were created later, so the owner is made active again to give the check
    // after the box a known start.
    SetActiveWindow(owner_);
    win16::testing::PumpUntilIdle();
    // Both start opposite to what is expected, so an action that does not run fails the case.
    bool owner_enabled = true, other_enabled = !c.other_enabled_while_open;
    WhileOpen() = [&] {
      owner_enabled = IsWindowEnabled(owner_);
      other_enabled = IsWindowEnabled(other);
      InjectKey(VK_RETURN, Press::kDown);
      InjectKey(VK_RETURN, Press::kUp);
    };
    SetTimer(0, 0, 10, OnTimer);
    EXPECT_EQ(MessageBox(c.owner, "Wait", "Box", c.flags), IDOK);
    EXPECT_FALSE(owner_enabled);
    EXPECT_EQ(other_enabled, c.other_enabled_while_open);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_FALSE(IsWindowEnabled(was_disabled)) << "a window disabled before stays so";
    EXPECT_EQ(GetActiveWindow(), owner_);
  }
}

TEST_F(MessageBoxTest, SnapshotsOfBoxes) {
  win16::testing::SetMessageBoxesAnswered(false);
  testsupport::TempDir dir;
  const char* keep = std::getenv("WIN16_TEST_SNAPSHOTS");  // to look at them
  std::string folder = keep != nullptr ? std::string(keep) : dir.path();
  struct Case {
    const char* file;
    const char* text;
    UINT flags;
  };
  const Case cases[] = {
      {"box_information.png",
       "The folder cannot be read. The program goes on with the files it has found so "
       "far.\n\nCheck the folder in the settings.",
       MB_OK | MB_ICONINFORMATION},
      {"box_stop.png", "Not enough memory to show this file.", MB_OK | MB_ICONSTOP},
      {"box_yesno.png", "Keep the changes?", MB_YESNOCANCEL | MB_ICONQUESTION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = folder + "/" + c.file;
    bool written = false;
    WhileOpen() = [&] {
      // The picture is taken before Escape goes in, while the box is still on the screen.
      written = win16::testing::WriteScreenPng(path);
      // (A second key would be typed ahead into the next box.)
      InjectKey(VK_ESCAPE, Press::kDown);
    };
    SetTimer(0, 0, 10, OnTimer);
    MessageBox(owner_, c.text, "Program", c.flags);
    EXPECT_TRUE(written);
    // A PNG file starts with one byte that is not text, followed by the letters "PNG".
    EXPECT_EQ(testsupport::TempDir::ReadFile(path).substr(1, 3), "PNG");
  }
}

}  // namespace
}  // namespace usertest
