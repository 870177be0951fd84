// USER's own records: classes, windows, the message queue, timers and the
// input state, and the helpers the USER sources share.
//
// Window records are reference-counted: every function that calls out to
// a window procedure holds a WindowPtr across the call, so a window
// destroyed inside its own handler stays a valid record (with its handle
// gone from the table) until the outermost call returns.  After
// destruction the handle no longer names a window: messages to it do
// nothing and return 0.
#ifndef WIN16_USER_USER_STATE_H_
#define WIN16_USER_USER_STATE_H_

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

namespace win16::user {

using pixels::IntRect;

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int class_extra = 0;
  int window_extra = 0;
  HINSTANCE instance = 0;
  HICON icon = 0;
  HCURSOR cursor = 0;
  HBRUSH background = 0;
  std::vector<uint8_t> extra;
  ATOM atom = 0;
  int windows = 0;  // live windows of the class
};

enum class Life { kAlive, kDestroying };

struct Window {
  HWND handle = 0;
  std::shared_ptr<WindowClass> window_class;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND parent = 0;  // a child's parent; 0 for top-levels
  HWND owner = 0;   // a top-level's owner (a top-level), 0 for none
  HINSTANCE instance = 0;
  WORD id = 0;
  std::vector<HWND> children;  // the top of the z-order first
  IntRect rect;                // outer rectangle, parent's client coordinates (top-levels: screen)
  IntRect client;              // client area in window coordinates
  std::string title;
  std::vector<uint8_t> extra;
  std::vector<std::pair<std::string, HANDLE>> props;

  IntRect update;  // client coordinates; empty: nothing to paint
  bool erase_pending = false;
  bool frame_pending = false;
  unsigned paint_serial = 0;  // counts validations, for DispatchMessage
  bool caption_active = false;
  IntRect restore_rect;  // while minimized or maximized

  Life life = Life::kAlive;
  bool destroy_sent = false;
  std::unique_ptr<display::TopLevel> top_level;  // visible top-levels' pixels
  HDC own_dc = 0;                                // CS_OWNDC / CS_CLASSDC
  bool desktop = false;
  std::optional<display::ForeignWindow> foreign;  // a stand-in for another program's window
  std::string foreign_class;
};
using WindowPtr = std::shared_ptr<Window>;

struct Timer {
  HWND window = 0;
  UINT id = 0;
  uint32_t period = 0;
  TIMERPROC proc = nullptr;
  uint64_t due = 0;
};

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
  };
  std::deque<Queued> queue;  // posted and input messages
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

WindowPtr Find(HWND window);
// The window record, alive or being destroyed; null for a bad handle.
Window* Raw(HWND window);
bool IsTopLevel(const Window& window);
Window* TopLevelOf(Window* window);
Window* Desktop();
// The window's outer rectangle and its client area, in screen coordinates.
IntRect ScreenRectOf(const Window& window);
IntRect ClientScreenRectOf(const Window& window);
// The window's outer rectangle in the pixels of its top-level.
IntRect RectInTopLevel(const Window& window);
// The part of RectInTopLevel that can be seen: cut to every ancestor's
// client area and to the pixels.  Empty when the window is not visible.
IntRect VisibleInTopLevel(const Window& window);
bool VisibleChain(const Window& window);
std::string Lower(const std::string& text);
// Text of a pointer that may be a MAKEINTRESOURCE / MAKEINTATOM value.
bool IsIntResource(LPCSTR name);
std::string NameKey(LPCSTR name);

// Frames: what the window's style gives.
struct FrameInfo {
  int frame = 0;        // width of the border all round
  bool caption = false;
  bool thick = false;   // sizing frame
  bool dialog = false;  // dialog frame
};
FrameInfo FrameOf(DWORD style, DWORD ex_style);
// The client area for a window rectangle (same coordinates).
IntRect DefaultClientRect(DWORD style, DWORD ex_style, const IntRect& window_rect);
// Asks the window (WM_NCCALCSIZE) for its client area and stores it.
void RecalculateClient(const WindowPtr& window);
// Draws frame and caption into the window's pixels (WM_NCPAINT's default).
void DrawFrame(Window& window);
LRESULT HitTest(const Window& window, int screen_x, int screen_y);

// Painting.
// Adds `client_area` (client coordinates) to the update rectangle, and
// the parts of visible children under it to theirs.
void InvalidateClientArea(Window& window, const IntRect& client_area, bool erase);
// Invalidates the whole window, frame included, and its children.
void InvalidateWhole(Window& window);
// Invalidates the area `rect` (parent client coordinates) of a parent, as
// when a child there moves away.
void InvalidateParentArea(HWND parent, const IntRect& rect);
void ValidateAll(Window& window);
// Sends WM_NCPAINT / WM_PAINT now to the window if it needs it.
void PaintNow(const WindowPtr& window);
// The window, or its first descendant in paint order, with something to
// paint within `filter` (0: all); 0 for none.  Pending frames found on the
// way are drawn.
HWND FindWindowToPaint(HWND filter);
// Fills the top-level's pixels with what the screen shows under it.
void CopyScreenUnder(Window& top_level);
void DestroyOwnDc(Window& window);
HBRUSH SysColorBrush(int index);
// The brush a class background stands for (a system colour + 1 becomes
// its brush); 0 for none.
HBRUSH BackgroundBrush(HBRUSH background);

// Activation and focus.
void ActivateWindow(HWND window, UINT how);
void DeactivateProgram();
// Called when a window goes (hidden or destroyed): moves the capture,
// the focus and the activation away from it and its children.
void LetGoOf(HWND window);

// Messages.
// The next message for `filter` within [first, last] in the order of
// GetMessage, taken off the queue when `remove`; false when there is
// none now.  Never waits and never moves the clock.
bool FindMessage(MSG* out, HWND filter, UINT first, UINT last, bool remove);
bool PostInput(const MSG& message);
// Updates GetKeyState's state for an input message taken off the queue.
void TakeInputState(const MSG& message);
// The earliest due time of the timers `filter` lets through (0: all).
std::optional<uint64_t> NextTimerDue(HWND filter);
// A time of Now()'s scale on the display's NowMs scale.
uint32_t ToDisplayMs(uint64_t when);
void ConvertEvent(const display::Event& event);
void KillTimersOf(HWND window);
void RemoveQueuedMessagesOf(HWND window);
WNDPROC ProcFromToken(LONG token);
LONG TokenForProc(WNDPROC proc);

// Classes.
std::shared_ptr<WindowClass> FindClass(LPCSTR name);
// Copies `text` into `buffer` of `size` bytes, cut and NUL-terminated;
// returns the characters copied.
INT CopyOut(const std::string& text, LPSTR buffer, INT size);

bool ReadWindowExtraWord(Window& w, INT offset, WORD* value);
bool WriteWindowExtraWord(Window& w, INT offset, WORD value, WORD* old);
bool ReadWindowExtraLong(Window& w, INT offset, LONG* value);
// Pointer-sized values in the extra bytes (GetWindowLongPtr with an offset).
bool ReadWindowExtraPointer(Window& w, INT offset, LONG_PTR* value);
bool WriteWindowExtraPointer(Window& w, INT offset, LONG_PTR value, LONG_PTR* old);
bool WriteWindowExtraLong(Window& w, INT offset, LONG value, LONG* old);

// Windows.
// The list a window's siblings are kept in: its parent's children, or
// the top-levels.
std::vector<HWND>* SiblingList(Window& window);
// Moves a top-level (and the windows it owns) to the front.
void RaiseTopLevel(Window& top_level);
// The deepest visible, enabled window at a screen point within the
// top-level the display knows as `top_level_id` (0: the front-most
// there); 0 for none.
HWND WindowAtPoint(uint32_t top_level_id, int x, int y);
// True when `window` is `root` or one of its descendants.
bool InTree(HWND root, HWND window);
display::TopLevelKind KindFor(DWORD style, DWORD ex_style, const IntRect& rect);

// A message as the queue holds it: stamped with the time now and the
// cursor position.
MSG MakeMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Cursors.
void ApplyCursorState();
HCURSOR ArrowCursor();

// Message boxes: the box's own answer path for the headless display.
void RecordBox(const std::string& caption, const std::string& text, UINT flags);

// Drops every window, timer, message and the focus (no messages sent);
// classes stay.
void ReleaseBackendResources();
// For tests: also classes, key state and the message box record.
void ResetForTesting();

}  // namespace win16::user

#endif  // WIN16_USER_USER_STATE_H_
