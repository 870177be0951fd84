// Driving a modal dialog from a test: steps run one per timer tick while
// the dialog's own loop runs, with keys and clicks as a person gives them.
// Keys go to the window that has the focus when they are injected, so a
// step that moves the focus (Tab, a click) should end there.
#ifndef TESTS_SUPPORT_MODAL_STEPS_H_
#define TESTS_SUPPORT_MODAL_STEPS_H_

#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using Step = std::function<void(HWND dialog)>;

inline void Key(int vk) {
  win16::testing::InjectKey(vk, win16::testing::Press::kDown);
  win16::testing::InjectKey(vk, win16::testing::Press::kUp);
}

inline void Chord(int modifier, int vk) {
  win16::testing::InjectKey(modifier, win16::testing::Press::kDown);
  Key(vk);
  win16::testing::InjectKey(modifier, win16::testing::Press::kUp);
}

// Letters, digits and blanks, as typed.
inline void Type(const std::string& text) {
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') {
      Chord(VK_SHIFT, c);
    } else if (c >= 'a' && c <= 'z') {
      Key(c - 'a' + 'A');
    } else if (c == ' ') {
      Key(VK_SPACE);
    } else {
      Key(static_cast<unsigned char>(c));
    }
  }
}

// A click at (x, y) of `window`'s client area.
inline void Click(HWND window, int x, int y) {
  POINT point{static_cast<INT>(x), static_cast<INT>(y)};
  ClientToScreen(window, &point);
  win16::testing::InjectMouseMove(point.x, point.y);
  win16::testing::InjectButton(win16::testing::MouseButton::kLeft, win16::testing::Press::kDown);
  win16::testing::InjectButton(win16::testing::MouseButton::kLeft, win16::testing::Press::kUp);
}

inline void ClickCentre(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  Click(window, client.right / 2, client.bottom / 2);
}

// Clicks the item of a simple combo box's list (its child 1000) that
// shows `text`.
inline void ClickComboItem(HWND combo, const std::string& text) {
  HWND list = GetDlgItem(combo, 1000);
  ASSERT_NE(list, 0) << "not a simple combo box";
  const auto index = static_cast<int16_t>(SendMessage(
      list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
  ASSERT_GE(index, 0) << text;
  SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
  RECT item;
  SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  Click(list, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
}

class ModalSteps {
 public:
  // `find` names the dialog among the windows open.
  explicit ModalSteps(std::function<HWND()> find) : find_(std::move(find)) {}

  // Calls `open` (which runs the modal loop) with `steps` run one a tick;
  // the last step should close the dialog.  Returns what `open` returned.
  int Run(const std::function<int()>& open, std::vector<Step> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    idle_ticks_ = 0;
    overran_ = false;
    Current() = this;
    const UINT timer = SetTimer(0, 0, 20, Tick);
    const int result = open();
    KillTimer(0, timer);
    Current() = nullptr;
    EXPECT_FALSE(overran_) << "the dialog was still open after its steps";
    EXPECT_EQ(next_, steps_.size()) << "the dialog closed before its steps ran";
    return result;
  }

 private:
  static ModalSteps*& Current() {
    static ModalSteps* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT, DWORD) {
    ModalSteps* self = Current();
    if (self == nullptr) return;
    HWND dialog = self->find_();
    if (dialog == 0) return;
    if (self->next_ < self->steps_.size()) {
      self->steps_[self->next_++](dialog);
    } else if (++self->idle_ticks_ > 50) {
      // The steps should have closed it: end it rather than hang.
      self->overran_ = true;
      EndDialog(dialog, IDABORT);
    }
  }

  std::function<HWND()> find_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  int idle_ticks_ = 0;
  bool overran_ = false;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_MODAL_STEPS_H_
