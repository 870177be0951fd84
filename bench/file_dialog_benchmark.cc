// GetOpenFileName made, filled and painted over a directory of 10,000
// files and 1,000 subdirectories, then cancelled.
#include <benchmark/benchmark.h>
#include <win16/testing.h>
#include <windows.h>
#include <commdlg.h>

#include <string>

#include "dialog_screen.h"
#include "temp_dir.h"

namespace {

// Each iteration runs the whole modal dialog: the hook paints it during WM_INITDIALOG and cancels
// it at once, so GetOpenFileName returns without input. The directory is filled once, before
// timing.
UINT CALLBACK PaintAndCancel(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    win16::testing::PumpUntilIdle();  // every control paints
    EndDialog(dialog, IDCANCEL);
  }
  return 0;
}

void BM_OpenDialogBigDirectory(benchmark::State& state) {
  ResetDialogScreen();
  testsupport::TempDir dir;
  for (int i = 0; i < 1000; ++i) dir.MakeDir("folder" + std::to_string(i));
  for (int i = 0; i < 10000; ++i) dir.Write("file" + std::to_string(i) + ".txt", "");
  testsupport::ScopedEnv drives("WIN16_DRIVES", ("C=" + dir.path()).c_str());
  char file[260] = "";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  // Description and pattern form a pair; the literal's own terminator adds the second null that
  // ends the list.
  ofn.lpstrFilter = "Text Files (*.txt)\0*.txt\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrInitialDir = "c:\\";
  ofn.Flags = OFN_ENABLEHOOK | OFN_NOCHANGEDIR;
  ofn.lpfnHook = PaintAndCancel;
  for (auto _ : state) {
    GetOpenFileName(&ofn);
    // Cancelling also returns FALSE; only a nonzero code here means failure.
    if (CommDlgExtendedError() != 0) {
      state.SkipWithError("the dialog failed");
      break;
    }
  }
}
BENCHMARK(BM_OpenDialogBigDirectory)->Unit(benchmark::kMillisecond);

}  // namespace
