// Creating, showing and painting a dialog of the background dialog's size
// with its 17 controls, and one key press in its edit control.
#include <benchmark/benchmark.h>
#include <win16/testing.h>
#include <windows.h>

#include "dialog_screen.h"

namespace {

// Builds a modeless dialog from the BenchDialog template for both benchmarks, each on a freshly
// reset screen. Pumping until idle inside the timed loops makes painting and key handling part of
// the figure instead of leaving them queued. The procedure claims only WM_INITDIALOG, and its TRUE
// there leaves the first focus to the dialog manager.
BOOL CALLBACK BenchDialogProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

void BM_CreateShowPaintDialog(benchmark::State& state) {
  ResetDialogScreen();
  HINSTANCE instance = win16::testing::ProgramInstance();
  for (auto _ : state) {
    HWND dialog = CreateDialog(instance, "BenchDialog", 0, BenchDialogProc);
    if (dialog == 0) {
      state.SkipWithError("no dialog");
      break;
    }
    ShowWindow(dialog, SW_SHOWNORMAL);
    win16::testing::PumpUntilIdle();  // every control paints
    // Destruction stays off the clock, and the queue is drained before the next dialog is made.
    state.PauseTiming();
    DestroyWindow(dialog);
    win16::testing::PumpUntilIdle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateShowPaintDialog)->Unit(benchmark::kMillisecond);

void BM_KeyPressInEdit(benchmark::State& state) {
  ResetDialogScreen();
  HWND dialog = CreateDialog(win16::testing::ProgramInstance(), "BenchDialog", 0, BenchDialogProc);
  if (dialog == 0) {
    state.SkipWithError("no dialog");
    return;
  }
  ShowWindow(dialog, SW_SHOWNORMAL);
  SetFocus(GetDlgItem(dialog, 105));
  win16::testing::PumpUntilIdle();
  int typed = 0;
  for (auto _ : state) {
    // Even counts type A and odd ones Backspace, so the text does not grow with the iteration
    // count.
    int key = typed++ % 2 ? VK_BACK : 'A';
    win16::testing::InjectKey(key, win16::testing::Press::kDown);
    win16::testing::InjectKey(key, win16::testing::Press::kUp);
    win16::testing::PumpUntilIdle();
  }
  DestroyWindow(dialog);
}
BENCHMARK(BM_KeyPressInEdit)->Unit(benchmark::kMicrosecond);

}  // namespace
