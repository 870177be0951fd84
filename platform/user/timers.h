// Timers: what is due when, on USER's widened clock.
#ifndef WIN16_USER_TIMERS_H_
#define WIN16_USER_TIMERS_H_

#include <windows.h>

#include <cstdint>
#include <optional>

namespace win16::user {

struct Timer {
  HWND window = 0;
  UINT id = 0;
  uint32_t period = 0;
  TIMERPROC proc = nullptr;
  uint64_t due = 0;
};

// The earliest due time of the timers `filter` lets through (0: all).
std::optional<uint64_t> NextTimerDue(HWND filter);
// A time of Now()'s scale on the display's NowMs scale.
uint32_t ToDisplayMs(uint64_t when);
void KillTimersOf(HWND window);

}  // namespace win16::user

#endif  // WIN16_USER_TIMERS_H_
