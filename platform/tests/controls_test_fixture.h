// The fixture of the controls' tests: a fresh headless screen, a "Panel"
// parent at the screen's origin whose procedure records what it is sent,
// and the mouse and key verbs the tests drive the controls with.
#ifndef PLATFORM_TESTS_CONTROLS_TEST_FIXTURE_H_
#define PLATFORM_TESTS_CONTROLS_TEST_FIXTURE_H_

#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <vector>

#include "modal_driver.h"

namespace controlstest {

using win16::testing::InjectButton;
using win16::testing::InjectKey;
using win16::testing::InjectMouseMove;
using win16::testing::MouseButton;
using win16::testing::Press;
using win16::testing::PumpUntilIdle;
using win16::testing::ScreenPixel;

// One message the parent got; lParam is kept whole, the queries split it.
struct ParentMessage {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// A WM_COMMAND in the Win16 layout: the id in wParam, the control in
// lParam's low word, the notification code in its high word.
struct Command {
  WPARAM id;
  HWND control;
  WORD code;
};

// A WM_HSCROLL or WM_VSCROLL: the code in wParam, the position in lParam's
// low word.
struct Scroll {
  WORD code;
  WORD position;
};

inline std::vector<ParentMessage>& Record() {
  static std::vector<ParentMessage> record;
  return record;
}
// Copies of the owner-draw structures the parent was handed.
inline std::vector<MEASUREITEMSTRUCT>& Measured() {
  static std::vector<MEASUREITEMSTRUCT> measured;
  return measured;
}
inline std::vector<DRAWITEMSTRUCT>& Drawn() {
  static std::vector<DRAWITEMSTRUCT> drawn;
  return drawn;
}
// The text height of `font` on the screen.
inline int FontHeight(HGDIOBJ font) {
  HDC screen = GetDC(0);
  HGDIOBJ old = SelectObject(screen, font);
  TEXTMETRIC metrics{};
  GetTextMetrics(screen, &metrics);
  SelectObject(screen, old);
  ReleaseDC(0, screen);
  return metrics.tmHeight;
}
// The text height of the font in each WM_DRAWITEM's DC, beside Drawn().
inline std::vector<int>& DrawnFontHeights() {
  static std::vector<int> heights;
  return heights;
}
// The item height the parent answers WM_MEASUREITEM with; 0 leaves the
// control's own.
inline UINT& MeasureAnswer() {
  static UINT height = 0;
  return height;
}

// Records every message, keeps the owner-draw structures and answers
// WM_MEASUREITEM as MeasureAnswer() says; the rest goes to DefWindowProc.
inline LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Record().push_back({window, message, wparam, lparam});
  if (message == WM_MEASUREITEM) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
    Measured().push_back(*measure);
    if (MeasureAnswer() != 0) measure->itemHeight = MeasureAnswer();
  }
  if (message == WM_DRAWITEM) {
    const auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
    Drawn().push_back(*draw);
    TEXTMETRIC metrics{};
    GetTextMetrics(draw->hDC, &metrics);
    DrawnFontHeights().push_back(metrics.tmHeight);
  }
  return DefWindowProc(window, message, wparam, lparam);
}

// The recorded messages of one kind, in order.
inline std::vector<ParentMessage> Of(UINT message) {
  std::vector<ParentMessage> found;
  for (const ParentMessage& entry : Record()) {
    if (entry.message == message) found.push_back(entry);
  }
  return found;
}

// Every WM_COMMAND the parent got, in order.
inline std::vector<Command> Commands() {
  std::vector<Command> commands;
  for (const ParentMessage& entry : Of(WM_COMMAND)) {
    commands.push_back({entry.wparam, static_cast<HWND>(LOWORD(entry.lparam)), HIWORD(entry.lparam)});
  }
  return commands;
}

// The notification codes of every WM_COMMAND, whichever control sent it.
inline std::vector<WORD> Codes() {
  std::vector<WORD> codes;
  for (const Command& command : Commands()) codes.push_back(command.code);
  return codes;
}

// The notification codes `control` sent, checking each carries `id`.
inline std::vector<WORD> CodesFrom(HWND control, WPARAM id) {
  std::vector<WORD> codes;
  for (const Command& command : Commands()) {
    if (command.control != control) continue;
    EXPECT_EQ(command.id, id);
    codes.push_back(command.code);
  }
  return codes;
}

inline int ParentPaints() {
  return static_cast<int>(Of(WM_PAINT).size());
}

enum class PumpBetween { kNo, kYes };

class ControlPanelTest : public ::testing::Test {
 protected:
  explicit ControlPanelTest(HBRUSH background = static_cast<HBRUSH>(COLOR_BTNFACE + 1))
      : background_(background) {}

  void SetUp() override {
    win16::testing::ResetHeadlessScreen();
    ClearRecord();
    MeasureAnswer() = 0;
    WNDCLASS window_class{};
    window_class.lpfnWndProc = ParentProc;
    window_class.hbrBackground = background_;
    window_class.hCursor = LoadCursor(0, IDC_ARROW);
    window_class.lpszClassName = "Panel";
    ASSERT_NE(RegisterClass(&window_class), 0);
    // At the screen's origin, no frame: client and screen coordinates agree.
    parent_ = CreateWindow("Panel", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, nullptr);
    ASSERT_NE(parent_, 0);
  }
  // The screen reset drops windows without destroying them: the controls'
  // state would never be freed.
  void TearDown() override {
    for (const auto& top : win16::testing::TopLevelWindows()) DestroyWindow(top.window);
    win16::testing::ResetHeadlessScreen();
  }

  static void ClearRecord() {
    Record().clear();
    Measured().clear();
    Drawn().clear();
  }

  // The scroll messages of `message`'s kind the parent got, checking each
  // came to the parent and names `bar`.
  std::vector<Scroll> Scrolls(HWND bar, UINT message = WM_HSCROLL) const {
    std::vector<Scroll> found;
    for (const ParentMessage& entry : Of(message)) {
      EXPECT_EQ(entry.window, parent_);
      EXPECT_EQ(HIWORD(entry.lparam), bar);
      found.push_back({static_cast<WORD>(entry.wparam), LOWORD(entry.lparam)});
    }
    return found;
  }

  // A left click at screen (x, y); kYes lets the control act on the press
  // before the release comes.
  static void Click(int x, int y, PumpBetween pump = PumpBetween::kNo) {
    InjectMouseMove(x, y);
    InjectButton(MouseButton::kLeft, Press::kDown);
    if (pump == PumpBetween::kYes) PumpUntilIdle();
    InjectButton(MouseButton::kLeft, Press::kUp);
    PumpUntilIdle();
  }

  // A press and release of `key`, inside `modifier`'s when one is given.
  static void Key(int key, int modifier = 0) {
    if (modifier) {
      testsupport::Chord(modifier, key);
    } else {
      testsupport::Key(key);
    }
    PumpUntilIdle();
  }

  HBRUSH background_;
  HWND parent_ = 0;
};

}  // namespace controlstest

#endif  // PLATFORM_TESTS_CONTROLS_TEST_FIXTURE_H_
