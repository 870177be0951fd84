#include <benchmark/benchmark.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  // Full HD on the headless screen, whatever the caller's environment.
  setenv("WIN16_DISPLAY", "headless", 1);
  setenv("WIN16_SCREEN", "1920x1080", 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
