// The real clock of a display: milliseconds since the clock was made, on
// the monotonic clock (never set back).
#ifndef WIN16_DISPLAY_MONOTONIC_CLOCK_H_
#define WIN16_DISPLAY_MONOTONIC_CLOCK_H_

#include <time.h>

#include <cstdint>

namespace win16::display {

class MonotonicClock {
 public:
  MonotonicClock() { clock_gettime(CLOCK_MONOTONIC, &start_); }
  // Wraps after about 49 days, as Windows' tick count does.  Rounds
  // down, so that a wait of `deadline - NowMs()` never ends before the
  // deadline.
  uint32_t NowMs() const { return static_cast<uint32_t>(NowNs() / kNsPerMs); }
  // Nanoseconds since the clock was made.
  int64_t NowNs() const {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (static_cast<int64_t>(now.tv_sec) - start_.tv_sec) * 1'000'000'000 +
           (now.tv_nsec - start_.tv_nsec);
  }

  static constexpr int64_t kNsPerMs = 1'000'000;

 private:
  timespec start_{};
};

}  // namespace win16::display

#endif  // WIN16_DISPLAY_MONOTONIC_CLOCK_H_
