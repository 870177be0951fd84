// The real clock of the display backends.
#include <gtest/gtest.h>

#include <time.h>

#include <cstdint>

#include "display/monotonic_clock.h"

namespace win16::display {
namespace {

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// NowMs never runs ahead of the time that has passed, in any part of a
// second: a clock a millisecond ahead makes a wait for a deadline end
// before it, and the program sleep a second time (once a second, where
// the clock's count of nanoseconds wraps before that of the clock it
// was made from).  Sampled until the system clock has started a new
// second and gone a little further (at most a second and a bit).
TEST(MonotonicClockTest, NeverRunsAheadOfTheTimePassed) {
  const int64_t before = MonotonicNs();
  const MonotonicClock clock;
  const int64_t start_second = before / 1'000'000'000;
  int ahead = 0;
  int64_t now = before;
  do {
    const uint32_t ms = clock.NowMs();
    now = MonotonicNs();
    // At most the milliseconds from before the clock was made to after
    // it was read.
    if (static_cast<int64_t>(ms) > (now - before) / MonotonicClock::kNsPerMs) ++ahead;
  } while (now / 1'000'000'000 == start_second ||
           now % 1'000'000'000 < 2 * MonotonicClock::kNsPerMs);
  EXPECT_EQ(ahead, 0) << "readings ahead of the time passed";
}

}  // namespace
}  // namespace win16::display
