// ChooseFont over every font of the machine: created, filled, painted and
// closed.  The first call of a process loads fontconfig and lists the
// fonts; later calls use the kept list.
#include <benchmark/benchmark.h>
#include <win16/testing.h>
#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "dialog_screen.h"

namespace {

constexpr UINT kPaintAndClose = WM_USER + 100;

UINT CALLBACK PaintAndCloseHook(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) PostMessage(dialog, kPaintAndClose, 0, 0);
  if (message == kPaintAndClose) {
    UpdateWindow(dialog);  // the dialog and every control
    EndDialog(dialog, IDOK);
    return 1;
  }
  return 0;
}

BOOL OpenFontDialog() {
  LOGFONT font{};
  std::strcpy(font.lfFaceName, "Times New Roman");
  font.lfHeight = -16;
  font.lfWeight = FW_NORMAL;
  CHOOSEFONT cf{};
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &font;
  cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
  cf.lpfnHook = PaintAndCloseHook;
  return ChooseFont(&cf);
}

// Run it on its own (--benchmark_filter=BM_FontDialogFirstUse) so that it
// is the process's first use of fonts.
void BM_FontDialogFirstUse(benchmark::State& state) {
  ResetDialogScreen();
  for (auto _ : state) {
    if (!OpenFontDialog()) state.SkipWithError("ChooseFont failed");
  }
}
BENCHMARK(BM_FontDialogFirstUse)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FontDialogOpen(benchmark::State& state) {
  ResetDialogScreen();
  OpenFontDialog();  // the first use, not measured
  for (auto _ : state) {
    if (!OpenFontDialog()) state.SkipWithError("ChooseFont failed");
  }
}
BENCHMARK(BM_FontDialogOpen)->Unit(benchmark::kMillisecond);

}  // namespace
