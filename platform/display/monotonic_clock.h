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
  // Wraps after about 49 days, as Windows' tick count does.
  uint32_t NowMs() const {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    int64_t ms = (static_cast<int64_t>(now.tv_sec) - start_.tv_sec) * 1000 +
                 (now.tv_nsec - start_.tv_nsec) / 1'000'000;
    return static_cast<uint32_t>(ms);
  }

 private:
  timespec start_{};
};

}  // namespace win16::display

#endif  // WIN16_DISPLAY_MONOTONIC_CLOCK_H_
