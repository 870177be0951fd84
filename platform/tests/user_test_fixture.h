// The fixture of USER's tests: a fresh headless screen per test and a
// window procedure that records what it is sent.
#ifndef PLATFORM_TESTS_USER_TEST_FIXTURE_H_
#define PLATFORM_TESTS_USER_TEST_FIXTURE_H_

#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace usertest {

struct Logged {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

inline std::vector<Logged>& Log() {
  static std::vector<Logged> log;
  return log;
}

inline LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Log().push_back({window, message, wparam, lparam});
  return DefWindowProc(window, message, wparam, lparam);
}

// The logged messages among `wanted`, in order, as (window, message).
inline std::vector<std::pair<HWND, UINT>> Picked(std::initializer_list<UINT> wanted) {
  std::vector<std::pair<HWND, UINT>> picked;
  for (const Logged& entry : Log()) {
    if (std::find(wanted.begin(), wanted.end(), entry.message) != wanted.end()) {
      picked.emplace_back(entry.window, entry.message);
    }
  }
  return picked;
}

inline std::vector<Logged> Of(UINT message) {
  std::vector<Logged> found;
  for (const Logged& entry : Log()) {
    if (entry.message == message) found.push_back(entry);
  }
  return found;
}

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win16::testing::ResetHeadlessScreen();
    Log().clear();
  }
  void TearDown() override { win16::testing::ResetHeadlessScreen(); }

  static void Register(const char* name, WNDPROC proc = RecordingProc, HBRUSH background = 0,
                       UINT style = 0, INT window_extra = 0) {
    WNDCLASS window_class{};
    window_class.style = style;
    window_class.lpfnWndProc = proc;
    window_class.cbWndExtra = window_extra;
    window_class.hbrBackground = background;
    window_class.hCursor = LoadCursor(0, IDC_ARROW);
    window_class.lpszClassName = name;
    ASSERT_NE(RegisterClass(&window_class), 0) << name;
  }

  // A shown popup of the "Test" class at (x, y) of size w x h.
  static HWND Popup(int x, int y, int w, int h, DWORD extra_style = 0) {
    return CreateWindow("Test", "popup", WS_POPUP | WS_VISIBLE | extra_style, static_cast<INT>(x),
                        static_cast<INT>(y), static_cast<INT>(w), static_cast<INT>(h), 0, 0, 0,
                        nullptr);
  }
};

}  // namespace usertest

#endif  // PLATFORM_TESTS_USER_TEST_FIXTURE_H_
