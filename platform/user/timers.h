// Timers: what is due when, on USER's widened clock.
#ifndef WIN16_USER_TIMERS_H_
#define WIN16_USER_TIMERS_H_

#include <windows.h>

#include <cstdint>
#include <optional>

namespace win16::user {

// The earliest due time of the timers `filter` lets through (0: all).
std::optional<uint64_t> NextTimerDue(HWND filter);
// WM_TIMER of the timer `filter` lets through that is most overdue now;
// when `remove`, the timer's next tick is set (one tick per period at
// most: missed ones are dropped, the phase kept).  False when none is due.
bool TakeDueTimer(MSG* out, HWND filter, bool remove);
// The procedure of the live timer a WM_TIMER names; null for none (a
// forged lParam names none).
TIMERPROC TimerProcOf(const MSG& message);
void KillTimersOf(HWND window);

}  // namespace win16::user

#endif  // WIN16_USER_TIMERS_H_
