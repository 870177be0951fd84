// pelorin.scr with the allocation seam armed from its environment:
// PELORIN_FAIL_ALLOCATION=N makes the N-th allocation of the run fail.
// When the program ends it says on standard error whether that
// allocation came, so that a loop over N knows when to stop.
#include <win16/testing/memory.h>

#include <cstdio>
#include <cstdlib>

namespace {

void ReportUnreached() {
  if (win16::testing::AllocationFailurePending()) {
    std::fputs("allocation probe: the failure was not reached\n", stderr);
  }
}

const bool armed = [] {
  const char* n = std::getenv("PELORIN_FAIL_ALLOCATION");
  if (n == nullptr) return false;
  win16::testing::FailNthAllocation(std::atoi(n));
  std::atexit(ReportUnreached);
  return true;
}();

}  // namespace
