// Driving a modal dialog from a test as a person would: the test lists
// steps; each runs from a timer while the dialog's own loop runs, once the
// input of the step before has been handled, and may look at the dialog
// and inject clicks and keys.  A dialog still open long after the last
// step is cancelled (and the test fails), so a test never hangs.
#ifndef TESTS_SUPPORT_MODAL_DRIVER_H_
#define TESTS_SUPPORT_MODAL_DRIVER_H_

#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace testsupport {

class ModalDriver {
 public:
  using Step = std::function<void(HWND dialog)>;

  explicit ModalDriver(std::vector<Step> steps) : steps_(std::move(steps)) {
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

  // Where a person clicks: the centre of control `id`, in screen pixels.
  static POINT CentreOf(HWND dialog, int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    return POINT{static_cast<INT>((rect.left + rect.right) / 2), static_cast<INT>((rect.top + rect.bottom) / 2)};
  }
  static void Click(POINT at, int times = 1) {
    win16::testing::InjectMouseMove(at.x, at.y);
    for (int i = 0; i < times; ++i) {
      win16::testing::InjectButton(win16::testing::MouseButton::kLeft, win16::testing::Press::kDown);
      win16::testing::InjectButton(win16::testing::MouseButton::kLeft, win16::testing::Press::kUp);
    }
  }
  // Clicks (or double-clicks) item `index` of list box `id`.
  static void ClickListItem(HWND dialog, int id, int index, int times = 1) {
    HWND list = GetDlgItem(dialog, id);
    RECT item{};
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    POINT at{static_cast<INT>(item.left + 4), static_cast<INT>((item.top + item.bottom) / 2)};
    ClientToScreen(list, &at);
    Click(at, times);
  }
  static void Key(int vk) {
    win16::testing::InjectKey(vk, win16::testing::Press::kDown);
    win16::testing::InjectKey(vk, win16::testing::Press::kUp);
  }
  // Alt+`vk`: a mnemonic.
  static void Alt(int vk) {
    win16::testing::InjectKey(VK_MENU, win16::testing::Press::kDown);
    Key(vk);
    win16::testing::InjectKey(VK_MENU, win16::testing::Press::kUp);
  }
  static void Type(const char* text) {
    for (; *text != '\0'; ++text) {
      char c = *text;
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
                                    : c;
      if (shift) win16::testing::InjectKey(VK_SHIFT, win16::testing::Press::kDown);
      Key(vk);
      if (shift) win16::testing::InjectKey(VK_SHIFT, win16::testing::Press::kUp);
    }
  }

 private:
  static ModalDriver*& Current() {
    static ModalDriver* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT, DWORD) {
    ModalDriver* self = Current();
    if (self == nullptr) return;
    HWND dialog = GetActiveWindow();
    if (self->next_ < self->steps_.size()) {
      Step step = self->steps_[self->next_++];
      step(dialog);
      return;
    }
    if (++self->idle_ticks_ == 50 && dialog != 0) {
      ADD_FAILURE() << "the dialog stayed open after the last step";
      SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    }
  }

  std::vector<Step> steps_;
  size_t next_ = 0;
  int idle_ticks_ = 0;
  UINT timer_ = 0;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_MODAL_DRIVER_H_
