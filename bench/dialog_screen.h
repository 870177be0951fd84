// The screen the dialog benchmarks run on: a fresh headless one of
// 1024x768, whatever size WIN16_SCREEN gives the process.
#ifndef BENCH_DIALOG_SCREEN_H_
#define BENCH_DIALOG_SCREEN_H_

#include <win16/testing.h>

inline void ResetDialogScreen() {
  win16::testing::HeadlessScreenOptions options;
  options.width = 1024;
  options.height = 768;
  win16::testing::ResetHeadlessScreen(options);
}

#endif  // BENCH_DIALOG_SCREEN_H_
