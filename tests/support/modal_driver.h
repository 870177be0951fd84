// Driving a modal dialog from a test as a person would: the input verbs
// (keys, typing, clicks), and a driver that runs the test's steps from a
// timer while the dialog's own loop runs.  A timer tick comes only once
// the queue is empty, so each step runs after the input of the one
// before has been handled.  Keys go to the window that has the focus when
// they are injected, so a step that moves the focus should end there.
#ifndef TESTS_SUPPORT_MODAL_DRIVER_H_
#define TESTS_SUPPORT_MODAL_DRIVER_H_

#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

inline void Key(int vk) {
  win16::testing::InjectKey(vk, win16::testing::Press::kDown);
  win16::testing::InjectKey(vk, win16::testing::Press::kUp);
}

// `vk` pressed inside `modifier`'s press.
inline void Chord(int modifier, int vk) {
  win16::testing::InjectKey(modifier, win16::testing::Press::kDown);
  Key(vk);
  win16::testing::InjectKey(modifier, win16::testing::Press::kUp);
}

// Alt+`vk`: a mnemonic.
inline void Alt(int vk) { Chord(VK_MENU, vk); }

// Letters, digits, blanks and the punctuation of paths and patterns, on
// a US keyboard.
inline void Type(const std::string& text) {
  for (char c : text) {
    bool shift = (c >= 'A' && c <= 'Z') || c == ':' || c == '*' || c == '?' || c == '_';
    int vk = c >= 'a' && c <= 'z' ? c - 'a' + 'A'
             : c == '.'           ? 0xBE
             : c == '\\'          ? 0xDC
             : c == ':'           ? 0xBA
             : c == '*'           ? '8'
             : c == '?'           ? 0xBF
             : c == '/'           ? 0xBF
             : c == '_'           ? 0xBD
             : c == '-'           ? 0xBD
             : c == ' '           ? VK_SPACE
                                  : static_cast<unsigned char>(c);
    if (shift) {
      Chord(VK_SHIFT, vk);
    } else {
      Key(vk);
    }
  }
}

// Left clicks (two make a double-click) at screen point `at`.
inline void Click(POINT at, int times = 1) {
  win16::testing::InjectMouseMove(at.x, at.y);
  for (int i = 0; i < times; ++i) {
    win16::testing::InjectButton(win16::testing::MouseButton::kLeft, win16::testing::Press::kDown);
    win16::testing::InjectButton(win16::testing::MouseButton::kLeft, win16::testing::Press::kUp);
  }
}

// Left clicks at (x, y) of `window`'s client area.
inline void Click(HWND window, int x, int y, int times = 1) {
  POINT at{static_cast<INT>(x), static_cast<INT>(y)};
  ClientToScreen(window, &at);
  Click(at, times);
}

// Where a person clicks control `id`: the centre of its window, on the screen.
inline POINT CentreOf(HWND dialog, int id) {
  RECT rect{};
  GetWindowRect(GetDlgItem(dialog, id), &rect);
  return POINT{static_cast<INT>((rect.left + rect.right) / 2), static_cast<INT>((rect.top + rect.bottom) / 2)};
}

inline void ClickCentre(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  Click(window, client.right / 2, client.bottom / 2);
}

// Clicks (or double-clicks) item `index` of list box `id`.
inline void ClickListItem(HWND dialog, int id, int index, int times = 1) {
  HWND list = GetDlgItem(dialog, id);
  RECT item{};
  SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  Click(list, item.left + 4, (item.top + item.bottom) / 2, times);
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

// One thing a test does while the dialog is open; it is handed the dialog.
using Step = std::function<void(HWND dialog)>;

// Runs `steps`, one a timer tick, for as long as it lives.  A step waits
// until the dialog is there; a dialog still open long after the last step
// is ended (and the test fails), so a test never hangs.
class ModalDriver {
 public:
  // `find` names the dialog the steps are handed; by default the active window.
  explicit ModalDriver(std::vector<Step> steps, std::function<HWND()> find = [] { return GetActiveWindow(); })
      : steps_(std::move(steps)), find_(std::move(find)) {
    Current() = this;
    timer_ = SetTimer(0, 0, 20, Tick);
  }
  ~ModalDriver() {
    if (timer_ != 0) KillTimer(0, timer_);
    Current() = nullptr;
  }
  ModalDriver(const ModalDriver&) = delete;
  ModalDriver& operator=(const ModalDriver&) = delete;

  bool Finished() const { return next_ >= steps_.size(); }

  // Calls `open`, which runs the dialog's modal loop, and fails the test
  // when the dialog closed before its last step.  Returns what `open` did.
  template <typename Open>
  auto Run(Open open) {
    auto result = open();
    EXPECT_TRUE(Finished()) << "the dialog closed before its last step";
    return result;
  }

 private:
  static constexpr int kIdleTicks = 50;

  static ModalDriver*& Current() {
    static ModalDriver* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT, DWORD) {
    ModalDriver* self = Current();
    if (self == nullptr) return;
    HWND dialog = self->find_();
    if (dialog == 0) return;
    if (self->next_ < self->steps_.size()) {
      Step step = self->steps_[self->next_++];
      step(dialog);
      return;
    }
    if (++self->idle_ticks_ < kIdleTicks) return;
    if (self->idle_ticks_ == kIdleTicks) ADD_FAILURE() << "the dialog stayed open after the last step";
    EndDialog(dialog, IDABORT);
  }

  std::vector<Step> steps_;
  std::function<HWND()> find_;
  size_t next_ = 0;
  int idle_ticks_ = 0;
  UINT timer_ = 0;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_MODAL_DRIVER_H_
