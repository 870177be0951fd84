// Timers.
#include "user/timers.h"

#include <algorithm>
#include <vector>

#include "user/queue.h"
#include "user/state.h"

namespace win16::user {
namespace {

// Keeps one list of timers and turns those that are due into WM_TIMER messages when asked; nothing
// here fires by itself. NextTimerDue tells how long a wait may last, TakeDueTimer makes the
// message and moves its timer on, and TimerProcOf finds the procedure for such a message. SetTimer
// and KillTimer edit the same list, and due times are on Now()'s scale.
constexpr size_t kTimerLimit = 1024;
// SetTimer raises shorter periods to this, so 0 becomes 10. TakeDueTimer divides by the period and
// relies on its never being 0.
constexpr uint32_t kFastestTimerMs = 10;

struct Timer {
  HWND window = 0;
  UINT id = 0;
  uint32_t period = 0;
  TIMERPROC proc = nullptr;
  uint64_t due = 0;
};

struct Timers {
  std::vector<Timer> list;
  UINT next_id = 1;  // of window 0's timers
};
Timers& T() {
  static auto* timers = new Timers;  // never destroyed, as the window records
  return *timers;
}
[[maybe_unused]] const bool kResets = ResetsWith([](Reset scope) {
  T().list.clear();
  if (scope == Reset::kForTesting) T().next_id = 1;
});

bool TimerMatches(const Timer& timer, HWND filter) {
  // A timer of window 0 is found only when no window is asked for.
  return timer.window == 0 ? filter == 0 : WindowMatches(filter, timer.window);
}

// A fresh id no timer of window 0 uses.
UINT FreshId() {
  Timers& t = T();
  UINT id = 0;
  for (size_t tries = 0; tries < 0x10000; ++tries) {
    id = t.next_id;
    // Wraps from 0xFFFF to 1, passing over 0, which SetTimer returns for failure. The list holds
    // at most kTimerLimit timers, so a free id turns up well before the tries run out.
    t.next_id = t.next_id == 0xFFFF ? 1 : t.next_id + 1;
    bool used = std::any_of(t.list.begin(), t.list.end(),
                            [id](const Timer& timer) { return timer.window == 0 && timer.id == id; });
    if (!used) break;
  }
  return id;
}

}  // namespace

std::optional<uint64_t> NextTimerDue(HWND filter) {
  std::optional<uint64_t> next;
  for (const Timer& timer : T().list) {
    if (!TimerMatches(timer, filter)) continue;
    if (!next || timer.due < *next) next = timer.due;
  }
  return next;
}

bool TakeDueTimer(MSG* out, HWND filter, bool remove) {
  uint64_t now = Now();
  Timer* best = nullptr;
  for (Timer& timer : T().list) {
    if (timer.due > now || !TimerMatches(timer, filter)) continue;
    if (best == nullptr || timer.due < best->due) best = &timer;
  }
  if (best == nullptr) return false;
  *out = MakeMessage(best->window, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc));
  if (remove) {
    // Periods missed are skipped, not made up. Due at 1000 with period 100 and taken at 1350,
    // three were missed and the next is due at 1400: one message, and the rhythm is kept.
    uint64_t missed = (now - best->due) / best->period;
    best->due += (missed + 1) * best->period;
  }
  return true;
}

TIMERPROC TimerProcOf(const MSG& message) {
  for (const Timer& timer : T().list) {
    // All three must match a timer still in the list, so a message left from a killed timer, or
    // from before its procedure changed, gives null.
    if (timer.window == message.hwnd && timer.id == message.wParam &&
        reinterpret_cast<LPARAM>(timer.proc) == message.lParam) {
      return timer.proc;
    }
  }
  return nullptr;
}

void KillTimersOf(HWND window) {
  auto& timers = T().list;
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [window](const Timer& t) { return t.window == window; }),
               timers.end());
}

}  // namespace win16::user

using namespace win16::user;

UINT SetTimer(HWND window, UINT id, UINT elapse_ms, TIMERPROC procedure) {
  Timers& t = T();
  if (window != 0) {
    Window* w = Raw(window);
    if (w == nullptr || w->foreign || w->desktop || w->life != Life::kAlive) return 0;
  }
  uint32_t period = std::max<uint32_t>(elapse_ms, kFastestTimerMs);
  if (window == 0) {
    // The caller's id is ignored, so each call without a window makes a new timer.
    id = FreshId();
  } else {
    for (Timer& timer : t.list) {
      if (timer.window == window && timer.id == id) {
        // Setting an existing timer again restarts its countdown and takes no further room in the
        // list.
        timer.period = period;
        timer.proc = procedure;
        timer.due = Now() + period;
        return id != 0 ? id : 1;
      }
    }
  }
  if (t.list.size() >= kTimerLimit) return 0;
  t.list.push_back(Timer{window, id, period, procedure, Now() + period});
  // A window's timer may have id 0 and is stored so, but 1 is returned because 0 means failure.
  return id != 0 ? id : 1;
}

BOOL KillTimer(HWND window, UINT id) {
  auto& timers = T().list;
  auto it = std::find_if(timers.begin(), timers.end(), [window, id](const Timer& t) {
    return t.window == window && t.id == id;
  });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}
