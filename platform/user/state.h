// USER's state: every record of the window system in one place, its
// clock, and the reset before a backend goes.
#ifndef WIN16_USER_STATE_H_
#define WIN16_USER_STATE_H_

#include <windows.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/backend.h"
#include "pixels/surface.h"
#include "user/timers.h"
#include "user/window.h"

namespace win16::user {

struct ShownBox {
  std::string caption;
  std::string text;
  UINT flags = 0;
};

struct State {
  std::unordered_map<HWND, WindowPtr> windows;
  std::vector<HWND> top_levels;  // z-order, front first
  std::vector<std::shared_ptr<WindowClass>> classes;
  HWND desktop = 0;
  HWND active = 0;
  HWND focus = 0;
  HWND capture = 0;
  bool app_active = false;

  struct Queued {
    MSG message;
    bool input;  // from the display: taking it updates the keyboard state
    // A key press whose characters the display knows (its keyboard
    // layout or input method), as UTF-8; none: the US layout applies.
    std::optional<std::string> typed = std::nullopt;
    // Typed input (a key's WM_KEYDOWN/UP or WM_SYSKEYDOWN/UP as its keys
    // make it, an input method's WM_CHAR), 0 for other messages: it goes
    // to the focus of the moment it is taken (see AimTyped).
    UINT as_typed = 0;
  };
  std::deque<Queued> queue;  // posted and input messages
  // The key press last taken off the queue with characters, for
  // TranslateMessage.
  std::optional<Queued> typed_key;
  bool quit_pending = false;
  INT quit_code = 0;
  std::vector<Timer> timers;
  UINT next_timer_id = 1;

  // 0x80 down, 0x01 toggled: `keys` as of the input messages taken so far
  // (GetKeyState), `async_keys` as of the input the display reported.
  std::array<uint8_t, 256> keys{};
  std::array<uint8_t, 256> async_keys{};
  std::array<bool, 256> pressed_since_asked{};

  display::Backend* clock_backend = nullptr;  // the backend the clock below counts
  uint32_t last_ms = 0;
  uint64_t now_ms = 0;
  DWORD message_time = 0;
  DWORD message_pos = 0;

  // The last button press, for double clicks.
  UINT last_down_message = 0;
  HWND last_down_window = 0;
  uint64_t last_down_time = 0;
  int last_down_x = 0, last_down_y = 0;

  INT cursor_count = 0;
  HCURSOR cursor = 0;         // 0 and not null_cursor: the arrow
  bool null_cursor = false;   // SetCursor(0) took the pointer off the screen

  std::unique_ptr<pixels::Surface> screen_copy;  // what GetDC(0) draws on and reads into
  std::vector<ShownBox> boxes;
  std::vector<WNDPROC> proc_tokens;  // GWL_WNDPROC tokens, see GetWindowLong
};

State& S();
display::Backend& Display();
// Milliseconds on the display's clock, widened so that it never wraps.
uint64_t Now();

// Message boxes: the box's own answer path for the headless display.
void RecordBox(const std::string& caption, const std::string& text, UINT flags);

// Drops every window, timer, message and the focus (no messages sent);
// classes stay.
void ReleaseBackendResources();
// For tests: also classes, key state and the message box record.
void ResetForTesting();

}  // namespace win16::user

#endif  // WIN16_USER_STATE_H_
