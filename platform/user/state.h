// USER's window records, its clock, and the reset before a backend goes.
#ifndef WIN16_USER_STATE_H_
#define WIN16_USER_STATE_H_

#include <windows.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "display/backend.h"
#include "user/window.h"

namespace win16::user {

// The window records: every window by its handle, the top-levels in
// z-order, the desktop.  What else USER keeps belongs to the file that
// acts on it (activation, the queue, timers, the keyboard, cursors, ...),
// which drops it through ResetsWith.
struct State {
  std::unordered_map<HWND, WindowPtr> windows;
  std::vector<HWND> top_levels;  // z-order, front first
  HWND desktop = 0;
};

State& S();
display::Backend& Display();
// Milliseconds on the display's clock, widened so that it never wraps.
uint64_t Now();
// A time of Now()'s scale on the display's NowMs scale.
uint32_t ToDisplayMs(uint64_t when);

// What a reset drops: what belongs to the backend that goes (windows,
// timers, messages, activation), or for a test also what outlives a
// backend (classes, key state, timer ids).
enum class Reset { kBackend, kForTesting };
// Adds `drop` to what the resets below run, before the window records go
// (so a window's own resources may still be found through them).  Files
// with state of their own call it as the program starts.
bool ResetsWith(void (*drop)(Reset scope));

// Drops every window, timer, message and the focus (no messages sent);
// classes stay.
void ReleaseBackendResources();
// For tests: also classes and key state.
void ResetForTesting();

}  // namespace win16::user

#endif  // WIN16_USER_STATE_H_
