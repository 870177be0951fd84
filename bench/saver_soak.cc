// The saver over a long run on the headless screen: a million ticks at
// Delay 0 (the timer's fastest rate) with a random text colour, checking
// that memory, GDI objects, DCs and global blocks stay flat.
//
//   saver_soak [TICKS]      (default 1000000)
//
// Prints a line per tenth of the run and ends with status 1 when any
// count changed after the first tenth.
#include <win16/testing.h>
#include <windows.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <owl/window.h>

#include "saver/app/globals.h"
#include "saver/display/saver_window.h"
#include "saver/settings/settings.h"
#include "temp_dir.h"

namespace {

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Counts {
  long rss_kb;
  int objects, dcs, blocks;
};

Counts Now() {
  return {ResidentKb(), win16::testing::LiveGdiObjects(), win16::testing::LiveDcs(),
          win16::testing::LiveGlobalBlocks()};
}

// The saver window, counting its ticks.
class TSoakWindow : public TSaverWindow {
 public:
  TSoakWindow() : TSaverWindow(nullptr) {}
  void WMTimer(TMessage& msg) {
    ++Ticks;
    TSaverWindow::WMTimer(msg);
  }
  long Ticks = 0;

  DECLARE_RESPONSE_TABLE(TSoakWindow);
};

DEFINE_RESPONSE_TABLE(TSoakWindow, TSaverWindow)
  EV_MESSAGE(WM_TIMER, WMTimer)
END_RESPONSE_TABLE;

}  // namespace

int main(int argc, char** argv) {
  long ticks = argc > 1 ? std::atol(argv[1]) : 1000000;
  testsupport::TempDir dir;
  testsupport::ScopedEnv windir("WIN16_WINDIR", dir.path().c_str());
  dir.Write("Quotes/one.txt", "The quick brown fox jumps over the lazy dog.\nA second line.\n\n"
                              "And a last one, long enough to be wrapped on a small screen.\n");
  win16::testing::ResetHeadlessScreen();
  TSettings settings;
  Settings = &settings;
  AppInstance = win16::testing::ProgramInstance();
  char windows_directory[80];
  std::strcpy(windows_directory, dir.path().c_str());
  WindowsDirectory = windows_directory;
  std::strcpy(settings.QuoteDirectory, (dir / "Quotes").c_str());
  settings.Delay = 0;
  settings.TextSettings->RandomTextColor = 1;

  auto* saver = new TSoakWindow;
  if (!saver->Create()) return 2;
  ShowWindow(saver->HWindow, SW_SHOWNORMAL);
  win16::testing::PumpUntilIdle();

  // Delay 0 runs at the layer's fastest timer period, 10 ms a tick; the
  // virtual clock moves one period at a time so that no tick is dropped.
  const uint32_t period = 10;
  const long step = ticks / 10 > 0 ? ticks / 10 : 1;
  Counts first{};
  bool changed = false;
  std::printf("%10s %10s %8s %5s %7s\n", "ticks", "rss kB", "objects", "DCs", "blocks");
  for (long mark = step; saver->Ticks < ticks; mark += step) {
    while (saver->Ticks < std::min(mark, ticks)) win16::testing::RunFor(period);
    Counts c = Now();
    std::printf("%10ld %10ld %8d %5d %7d\n", saver->Ticks, c.rss_kb, c.objects, c.dcs, c.blocks);
    if (mark == step) {
      first = c;
    } else if (c.objects != first.objects || c.dcs != first.dcs || c.blocks != first.blocks ||
               c.rss_kb > first.rss_kb + 1024) {
      changed = true;
    }
  }
  DestroyWindow(saver->HWindow);
  Settings = nullptr;
  WindowsDirectory = nullptr;
  std::printf(changed ? "CHANGED after the first tenth\n" : "flat\n");
  return changed ? 1 : 0;
}
