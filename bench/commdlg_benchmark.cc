// The Color common dialog: opened fully (made, filled, shown and painted)
// and closed; and one step of a drag in its spectrum.
#include <benchmark/benchmark.h>
#include <colordlg.h>
#include <commdlg.h>
#include <win16/testing.h>
#include <windows.h>

#include <array>
#include <functional>

namespace {

constexpr UINT kTimer = 0x5151;

// What the hook does once the dialog has painted (a timer comes only
// after every paint).
std::function<void(HWND)>& WhenPainted() {
  static std::function<void(HWND)> action;
  return action;
}

UINT CALLBACK BenchHook(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) SetTimer(dialog, kTimer, 1, nullptr);
  if (message == WM_TIMER && wparam == kTimer) {
    KillTimer(dialog, kTimer);
    if (WhenPainted()) WhenPainted()(dialog);
    EndDialog(dialog, IDCANCEL);
    return 1;
  }
  return 0;
}

struct Call {
  std::array<COLORREF, 16> custom{};
  CHOOSECOLOR cc{};
  Call() {
    custom.fill(RGB(255, 255, 255));
    cc.lStructSize = sizeof cc;
    cc.rgbResult = RGB(40, 90, 160);
    cc.lpCustColors = custom.data();
    cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK;
    cc.lpfnHook = BenchHook;
  }
};

void BM_ChooseColorOpenFull(benchmark::State& state) {
  win16::testing::ResetHeadlessScreen();
  WhenPainted() = nullptr;
  Call call;
  ChooseColor(&call.cc);  // the first call also registers the classes
  for (auto _ : state) ChooseColor(&call.cc);
}
BENCHMARK(BM_ChooseColorOpenFull)->Unit(benchmark::kMillisecond);

void BM_ChooseColorSpectrumDragStep(benchmark::State& state) {
  win16::testing::ResetHeadlessScreen();
  WhenPainted() = [&state](HWND dialog) {
    HWND spectrum = GetDlgItem(dialog, COLOR_RAINBOW);
    POINT at{10, 10};
    ClientToScreen(spectrum, &at);
    win16::testing::InjectMouseMove(at.x, at.y);
    win16::testing::InjectButton(win16::testing::MouseButton::kLeft, win16::testing::Press::kDown);
    win16::testing::PumpUntilIdle();
    int step = 0;
    for (auto _ : state) {
      // Back and forth across the spectrum, a few pixels a step.
      int x = 10 + (step % 40) * 4;
      ++step;
      win16::testing::InjectMouseMove(at.x + x - 10, at.y + x / 2);
      win16::testing::PumpUntilIdle();
    }
    win16::testing::InjectButton(win16::testing::MouseButton::kLeft, win16::testing::Press::kUp);
    win16::testing::PumpUntilIdle();
  };
  Call call;
  ChooseColor(&call.cc);
  WhenPainted() = nullptr;
}
BENCHMARK(BM_ChooseColorSpectrumDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace
