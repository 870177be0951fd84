// Sending, posting, taking and dispatching messages.
#include <algorithm>
#include <string>

#include "host/ansi_code_page.h"
#include "display/program_end.h"
#include "user/input.h"
#include "user/painting.h"
#include "user/queue.h"
#include "user/state.h"
#include "user/timers.h"
#include "user/window.h"

namespace win16::user {
namespace {

// How far an empty PeekMessage moves a virtual clock that has no timer
// to jump to (it still stops at the next input event).
constexpr uint32_t kIdleStepMs = 1000;

// The time and the pointer's place of the message last taken.
struct LastMessage {
  DWORD time = 0;
  DWORD pos = 0;
};
LastMessage& Last() {
  static LastMessage last;
  return last;
}

void Stamp(MSG* message) {
  // The position is packed as GetMessagePos gives it, x in the low word and y in the high word.
  // FindMessage stamps messages that were only looked at as well as those removed.
  Last() = {message->time, static_cast<DWORD>(MAKELONG(message->pt.x, message->pt.y))};
}

void PullEvents() {
  display::Backend& display = Display();
  display::Event event;
  // Bounded: the display cannot report more than it has.
  for (int i = 0; i < 10000 && display.WaitEvent(display.NowMs(), &event); ++i) {
    ConvertEvent(event);
  }
}

// Waits for something that may give a message of `filter`.
void Wait(HWND filter) {
  display::Backend& display = Display();
  display.Flush();
  // Only timers that could give a message for this filter count; another window's timer would end
  // the wait for nothing.
  std::optional<uint64_t> due = NextTimerDue(filter);
  std::optional<uint32_t> deadline;
  if (due) deadline = ToDisplayMs(*due);
  display::Event event;
  // Converts one event at most, which need not give a message the caller wants. GetMessage and
  // WaitMessage therefore search again after each wait.
  if (display.WaitEvent(deadline, &event)) ConvertEvent(event);
}

// What comes when the queue holds nothing for the filter: the quit
// message, then painting, then due timers.
bool SynthesizedMessage(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  if (TakeQuit(out, filter, first, last, remove)) return true;
  if (InRange(WM_PAINT, first, last)) {
    // The paint message is made up anew each time, whatever `remove` says. It keeps coming until
    // the window no longer needs painting.
    if (HWND window = FindWindowToPaint(filter)) {
      *out = MakeMessage(window, WM_PAINT, 0, 0);
      return true;
    }
  }
  return InRange(WM_TIMER, first, last) && TakeDueTimer(out, filter, remove);
}

}  // namespace

// Events are pulled in before the queue is searched, so fresh input counts, and queued messages go
// ahead of quit, painting and timers. WaitMessage and PeekMessage use it with `remove` off to
// leave the message in place.
bool FindMessage(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  PullEvents();
  // A signal or the lost display: the program ends as on its own quit.
  if (display::TakeEndRequest()) PostQuitMessage(0);
  if (!TakeQueued(out, filter, first, last, remove) &&
      !SynthesizedMessage(out, filter, first, last, remove)) {
    return false;
  }
  Stamp(out);
  return true;
}

}  // namespace win16::user

using namespace win16::user;
namespace display = win16::display;

LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (window == HWND_BROADCAST) {
    // Works on a copy, because a window procedure may create or destroy top-levels during the
    // loop.
    std::vector<HWND> top_levels = S().top_levels;
    for (HWND h : top_levels) SendMessage(h, message, wparam, lparam);
    return 0;
  }
  // The WindowPtr is held through the call, as the procedure may destroy its own window.
  WindowPtr w = Find(window);
  if (w == nullptr || w->proc == nullptr || w->foreign) return 0;
  WNDPROC proc = w->proc;
  return proc(window, message, wparam, lparam);
}

LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wparam,
                       LPARAM lparam) {
  uint64_t value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(procedure));
  uint32_t high = static_cast<uint32_t>(value >> 32);
  // A token is a 32-bit value, which may have been sign-extended: 0x80000001 arrives as
  // 0xFFFFFFFF80000001. Both forms are looked up, and a value that is no known token is called as
  // the pointer it is.
  if (high == 0 || high == 0xFFFFFFFFu) {
    if (WNDPROC real = ProcFromToken(static_cast<LONG>(static_cast<uint32_t>(value)))) {
      procedure = real;
    }
  }
  if (procedure == nullptr) return 0;
  WindowPtr keep = Find(window);
  return procedure(window, message, wparam, lparam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (window == HWND_BROADCAST) {
    std::vector<HWND> top_levels = S().top_levels;
    for (HWND h : top_levels) PostMessage(h, message, wparam, lparam);
    return TRUE;
  }
  // A message for window 0 belongs to no window and is posted without a lookup.
  if (window != 0) {
    Window* w = Raw(window);
    if (w == nullptr || w->foreign) return FALSE;
  }
  return PostPosted(win16::user::MakeMessage(window, message, wparam, lparam)) ? TRUE : FALSE;
}

void PostQuitMessage(INT exit_code) { PostQuit(exit_code); }

BOOL GetMessage(LPMSG message, HWND window, UINT first, UINT last) {
  if (message == nullptr) return FALSE;
  for (;;) {
    // Returns only with a message in hand. WM_QUIT gives FALSE, which ends the usual message loop,
    // with the message still filled in for the caller to read the exit code.
    if (FindMessage(message, window, first, last, true)) {
      return message->message == WM_QUIT ? FALSE : TRUE;
    }
    Wait(window);
  }
}

BOOL PeekMessage(LPMSG message, HWND window, UINT first, UINT last, UINT remove) {
  if (message == nullptr) return FALSE;
  if (FindMessage(message, window, first, last, (remove & PM_REMOVE) != 0)) return TRUE;
  display::Backend& display = Display();
  display.Flush();
  if (display.VirtualClock()) {
    // Finding nothing is being idle: let the virtual clock jump.
    std::optional<uint64_t> due = NextTimerDue(window);
    // Jumps to the next timer, or by 1000 ms when none is set, so a program that polls with
    // PeekMessage still sees time pass.
    uint64_t until = due ? *due : Now() + kIdleStepMs;
    display::Event event;
    if (display.WaitEvent(ToDisplayMs(until), &event)) ConvertEvent(event);
  }
  return FALSE;
}

void WaitMessage(void) {
  MSG message;
  for (;;) {
    // Looks at messages of every kind for every window and leaves what it finds for the next
    // GetMessage or PeekMessage.
    if (FindMessage(&message, 0, 0, 0, false)) return;
    Wait(0);
  }
}

namespace {

// The character a key types on a US keyboard; 0 for none.
int CharacterFor(int key, bool shift, bool caps, bool control) {
  if (key >= 'A' && key <= 'Z') {
    // Ctrl with a letter gives the control codes 1 to 26: Ctrl+C is 67 - 65 + 1 = 3.
    if (control) return key - 'A' + 1;
    // Caps Lock reverses Shift for letters, so both together give a small letter.
    return (shift != caps) ? key : key + ('a' - 'A');
  }
  if (key >= '0' && key <= '9') {
    if (control) return 0;
    return shift ? ")!@#$%^&*("[key - '0'] : key;
  }
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return '0' + (key - VK_NUMPAD0);
  struct Pair {
    int key;
    char plain, shifted, controlled;
  };
  // A 0 in the last column means the key types nothing with Ctrl held.
  static constexpr Pair kKeys[] = {
      {VK_SPACE, ' ', ' ', ' '},  {VK_RETURN, '\r', '\r', '\n'}, {VK_BACK, 8, 8, 0x7F},
      {VK_TAB, 9, 9, 0},          {VK_ESCAPE, 27, 27, 27},       {VK_MULTIPLY, '*', '*', 0},
      {VK_ADD, '+', '+', 0},      {VK_SUBTRACT, '-', '-', 0},    {VK_DECIMAL, '.', '.', 0},
      {VK_DIVIDE, '/', '/', 0},   {0xBA, ';', ':', 0},           {0xBB, '=', '+', 0},
      {0xBC, ',', '<', 0},        {0xBD, '-', '_', 0x1F},        {0xBE, '.', '>', 0},
      {0xBF, '/', '?', 0},        {0xC0, '`', '~', 0},           {0xDB, '[', '{', 0x1B},
      {0xDC, '\\', '|', 0x1C},    {0xDD, ']', '}', 0x1D},        {0xDE, '\'', '"', 0},
  };
  for (const Pair& pair : kKeys) {
    if (pair.key != key) continue;
    if (control) return static_cast<unsigned char>(pair.controlled);
    return static_cast<unsigned char>(shift ? pair.shifted : pair.plain);
  }
  return 0;
}

bool IsControlText(const std::string& text) {
  // Also true for empty text, which TranslateMessage then handles like a control key.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

BOOL TranslateMessage(const MSG FAR* message) {
  if (message == nullptr) return FALSE;
  if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return FALSE;
  // GetKeyState follows the messages taken so far, so the modifiers are those at this key's place
  // in the queue, even if they have been released since.
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool control = GetKeyState(VK_CONTROL) < 0;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  int character = CharacterFor(message->wParam, shift, caps, control);
  std::string characters;
  // Without text from the keyboard, the US layout of CharacterFor decides.
  if (const std::string* typed = TypedBy(*message)) {
    // The keyboard's own characters; control keys (Return, Ctrl+letter)
    // keep Windows' codes.
    if (!IsControlText(*typed)) {
      characters = win16::host::AnsiFromUtf8(*typed);
    } else if (character != 0 && (character < 0x20 || character == 0x7F)) {
      characters.assign(1, static_cast<char>(character));
    }
  } else if (character != 0) {
    characters.assign(1, static_cast<char>(character));
  }
  if (characters.empty()) return FALSE;
  // The copy keeps the key message's window, time, position and lParam; just the message and
  // wParam change.
  MSG typed = *message;
  typed.message = message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  // The characters come next, before anything queued after the key; a
  // character of several bytes comes as one message a byte.
  for (auto byte = characters.rbegin(); byte != characters.rend(); ++byte) {
    // Goes from the last byte to the first, because each PostNext puts its message ahead of the
    // one before. Bytes 0x81 0x40 are posted as 0x40, then 0x81, and are taken in the right order.
    typed.wParam = static_cast<WPARAM>(static_cast<unsigned char>(*byte));
    PostNext(typed);
  }
  return TRUE;
}

LRESULT DispatchMessage(const MSG FAR* message) {
  if (message == nullptr) return 0;
  if (message->message == WM_TIMER && message->lParam != 0) {
    // A timer with its own procedure bypasses the window procedure. If none is found for the
    // message, it is sent to the window like any other.
    if (TIMERPROC proc = TimerProcOf(*message)) {
      WindowPtr keep = Find(message->hwnd);
      proc(message->hwnd, WM_TIMER, message->wParam, static_cast<DWORD>(Now()));
      return 0;
    }
  }
  WindowPtr w = Find(message->hwnd);
  if (w == nullptr) return 0;
  // Noted before the call to tell whether the procedure changed it. If WM_PAINT leaves it the
  // same, the window is validated below, as otherwise the same paint message would be found again
  // without end.
  unsigned serial = w->paint_serial;
  LRESULT result = SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
  // Looked up again, since the procedure may have destroyed the window.
  if (message->message == WM_PAINT && Find(message->hwnd) != nullptr &&
      w->paint_serial == serial) {
    ValidateAll(*w);
  }
  return result;
}

DWORD GetMessagePos(void) { return Last().pos; }
LONG GetMessageTime(void) { return static_cast<LONG>(Last().time); }

// Cut to 32 bits, the count wraps to 0 after 2^32 ms, about 49.7 days.
DWORD GetTickCount(void) { return static_cast<DWORD>(Now()); }
DWORD GetCurrentTime(void) { return GetTickCount(); }
