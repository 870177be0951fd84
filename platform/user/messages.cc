// The message queue, sending and dispatching, timers.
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

// At this length PostInput and PostMessage refuse new entries; the characters TranslateMessage
// puts at the front are added without this check.
constexpr size_t kQueueLimit = 65536;
constexpr size_t kTimerLimit = 1024;
// SetTimer raises shorter periods to this, which also keeps a period from being 0, since
// FindMessage divides by it.
constexpr uint32_t kFastestTimerMs = 10;
// How far an empty PeekMessage moves a virtual clock that has no timer
// to jump to (it still stops at the next input event).
constexpr uint32_t kIdleStepMs = 1000;
// A token has all ones in its high 16 bits and an index into proc_tokens in the low 16.
constexpr uint32_t kTokenBase = 0xFFFF0000u;

// The pair 0, 0 means no filter, so a caller cannot ask for message 0 alone.
bool InRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

// Filter 0 passes everything, including messages that carry no window; any other filter also takes
// in the window's children.
bool WindowMatches(HWND filter, HWND window) {
  return filter == 0 || window == filter || IsChild(filter, window);
}

DWORD CursorParam() {
  int x = 0, y = 0;
  Display().EventCursorPos(&x, &y);
  return static_cast<DWORD>(MAKELONG(x, y));
}

// Runs for messages that are only peeked at as well as for those removed, so GetMessageTime and
// GetMessagePos describe the last one found.
void Stamp(MSG* message) {
  State& s = S();
  s.message_time = message->time;
  s.message_pos = static_cast<DWORD>(MAKELONG(message->pt.x, message->pt.y));
}

// A timer without a window is seen only by an unfiltered search.
bool TimerMatches(const Timer& timer, HWND filter) {
  return timer.window == 0 ? filter == 0 : WindowMatches(filter, timer.window);
}

// The deadline is the present moment, so this takes what is ready without sleeping.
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
  std::optional<uint64_t> due = NextTimerDue(filter);
  // Stays empty when no timer passes the filter, so that only an event is waited for. The callers
  // search again whatever ended the wait.
  std::optional<uint32_t> deadline;
  if (due) deadline = ToDisplayMs(*due);
  display::Event event;
  if (display.WaitEvent(deadline, &event)) ConvertEvent(event);
}

}  // namespace

MSG MakeMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  MSG m{};
  m.hwnd = window;
  m.message = message;
  m.wParam = wparam;
  m.lParam = lparam;
  m.time = static_cast<DWORD>(Now());
  DWORD pos = CursorParam();
  m.pt.x = static_cast<INT>(LOWORD(pos));
  m.pt.y = static_cast<INT>(HIWORD(pos));
  return m;
}

// The earliest due time of the timers a filter lets through.
std::optional<uint64_t> NextTimerDue(HWND filter) {
  // The result may lie in the past; ToDisplayMs turns that into a deadline of now.
  std::optional<uint64_t> next;
  for (const Timer& timer : S().timers) {
    if (!TimerMatches(timer, filter)) continue;
    if (!next || timer.due < *next) next = timer.due;
  }
  return next;
}

// A time on the widened clock, on the backend's scale.
uint32_t ToDisplayMs(uint64_t when) {
  uint64_t now = Now();
  State& s = S();
  // A time already past gives last_ms itself, so the wait ends at once. Otherwise the distance is
  // added: 250 ms ahead with last_ms at 1000 gives 1250. The distance is capped at 0x7FFFFFFF
  // before it is narrowed to 32 bits.
  if (when <= now) return s.last_ms;
  return s.last_ms + static_cast<uint32_t>(std::min<uint64_t>(when - now, 0x7FFFFFFF));
}

namespace {

// Points queued typed input at the window that takes it now: the focus,
// else (for keys, as system keys) the active window.  False when none
// does.
bool AimTyped(State::Queued& input) {
  State& s = S();
  HWND target = s.focus;
  // Characters need a focus window; only keys fall back to the active window, and only while the
  // program is active.
  if (target == 0 && input.as_typed != WM_CHAR && s.app_active) target = s.active;
  if (target == 0 || Find(target) == nullptr) return false;
  input.message.hwnd = target;
  // Set afresh from as_typed on each attempt, so a key peeked at as a system key becomes an
  // ordinary one again if a window has gained the focus by the time it is taken.
  input.message.message = input.as_typed;
  if (s.focus == 0 && input.as_typed == WM_KEYDOWN) input.message.message = WM_SYSKEYDOWN;
  if (s.focus == 0 && input.as_typed == WM_KEYUP) input.message.message = WM_SYSKEYUP;
  return true;
}

}  // namespace

// Finds the next message in the order of Windows; see GetMessage.
bool FindMessage(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  // Events are converted before the search so that input already reported by the display is found
  // ahead of the paints and timers below.
  PullEvents();
  // A signal or the lost display: the program ends as on its own quit.
  if (display::TakeEndRequest()) PostQuitMessage(0);
  State& s = S();
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    // Typed input gets its window here, before the filters look at it. An entry without a taker is
    // dropped but still updates the key state, or a lost release would leave its key down.
    while (it != s.queue.end() && it->as_typed != 0 && !AimTyped(*it)) {
      // Nothing of the program takes it any more: no message carries it.
      TakeInputState(it->message);
      it = s.queue.erase(it);
    }
    // Dropping entries may have reached the end, where neither reading the iterator nor the loop's
    // increment is valid.
    if (it == s.queue.end()) break;
    const MSG& queued = it->message;
    // Entries that do not match stay in place, so a filtered search keeps their order for later
    // ones.
    if (!WindowMatches(filter, queued.hwnd) || !InRange(queued.message, first, last)) continue;
    *out = queued;
    // Key state follows removal, not peeking, so GetKeyState agrees with the input the program has
    // taken. Both uses of the entry come before the erase, which invalidates `it` and `queued`;
    // typed_key keeps a copy for TranslateMessage.
    if (remove) {
      if (it->input) TakeInputState(queued);
      if (it->typed) s.typed_key = *it;
      s.queue.erase(it);
    }
    Stamp(out);
    return true;
  }
  // Quitting is a flag, reported only once no queued message matches. A search limited to one
  // window never sees it, and a peek without removal leaves it pending.
  if (s.quit_pending && filter == 0 && InRange(WM_QUIT, first, last)) {
    *out = MakeMessage(0, WM_QUIT, static_cast<WPARAM>(s.quit_code), 0);
    if (remove) s.quit_pending = false;
    Stamp(out);
    return true;
  }
  // Nothing is removed for a paint, whatever `remove` says: the message is made anew as long as
  // FindWindowToPaint names a window.
  if (InRange(WM_PAINT, first, last)) {
    if (HWND window = FindWindowToPaint(filter)) {
      *out = MakeMessage(window, WM_PAINT, 0, 0);
      Stamp(out);
      return true;
    }
  }
  if (InRange(WM_TIMER, first, last)) {
    uint64_t now = Now();
    Timer* best = nullptr;
    // Among the timers that are due the longest overdue wins; on a tie, the one earlier in the
    // list.
    for (Timer& timer : s.timers) {
      if (timer.due > now || !TimerMatches(timer, filter)) continue;
      if (best == nullptr || timer.due < best->due) best = &timer;
    }
    if (best != nullptr) {
      *out = MakeMessage(best->window, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc));
      // With a period of 100, due at 1000 and now at 1250, missed is 2 and the next due time is
      // 1300. Without removal the timer stays due and is found again.
      if (remove) {
        // One tick per period at most; missed ones are dropped, the phase kept.
        uint64_t missed = (now - best->due) / best->period;
        best->due += (missed + 1) * best->period;
      }
      Stamp(out);
      return true;
    }
  }
  return false;
}

bool PostInput(const MSG& message, std::optional<std::string> typed) {
  State& s = S();
  // Only a move at the very end of the queue is replaced, and only for the same window and wParam,
  // so a click between two moves keeps both. Merging comes before the limit check and so works on
  // a full queue too.
  if (message.message == WM_MOUSEMOVE && !s.queue.empty()) {
    State::Queued& last = s.queue.back();
    if (last.input && last.message.message == WM_MOUSEMOVE && last.message.hwnd == message.hwnd &&
        last.message.wParam == message.wParam) {
      last.message = message;  // the pointer's latest place is all that counts
      return true;
    }
  }
  if (s.queue.size() >= kQueueLimit) return false;
  s.queue.push_back({message, true, std::move(typed)});
  return true;
}

bool PostTyped(const MSG& message, std::optional<std::string> typed) {
  if (!PostInput(message, std::move(typed))) return false;
  // PostInput merges nothing but mouse moves, so for a key or character the last entry is the one
  // just added. A nonzero as_typed is what makes FindMessage call AimTyped.
  S().queue.back().as_typed = message.message;
  return true;
}

void KillTimersOf(HWND window) {
  auto& timers = S().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [window](const Timer& t) { return t.window == window; }),
               timers.end());
}

void RemoveQueuedMessagesOf(HWND window) {
  auto& queue = S().queue;
  queue.erase(std::remove_if(queue.begin(), queue.end(),
                             [window](const State::Queued& q) {
                               // Typed entries stay even if they name this window: their hwnd is
                               // provisional and AimTyped replaces it when they are taken.
                               return q.as_typed == 0 && q.message.hwnd == window;
                             }),
              queue.end());
}

// Gives the same procedure the same token each time; the third one registered gets 0xFFFF0002.
// Returns 0 for null or when the table is full.
LONG TokenForProc(WNDPROC proc) {
  if (proc == nullptr) return 0;
  auto& tokens = S().proc_tokens;
  auto it = std::find(tokens.begin(), tokens.end(), proc);
  size_t index = static_cast<size_t>(it - tokens.begin());
  if (it == tokens.end()) {
    // The highest index is thus 0xFFFD, so 0xFFFFFFFF, which is -1 as a LONG, is never a token.
    if (tokens.size() >= 0xFFFE) return 0;
    tokens.push_back(proc);
  }
  return static_cast<LONG>(kTokenBase | static_cast<uint32_t>(index));
}

// Null for a value without the token prefix or with an index not yet handed out, so callers can
// test any value with it.
WNDPROC ProcFromToken(LONG token) {
  uint32_t value = static_cast<uint32_t>(token);
  if ((value & 0xFFFF0000u) != kTokenBase) return nullptr;
  auto& tokens = S().proc_tokens;
  size_t index = value & 0xFFFFu;
  return index < tokens.size() ? tokens[index] : nullptr;
}

}  // namespace win16::user

using namespace win16::user;
namespace display = win16::display;

LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (window == HWND_BROADCAST) {
    // A copy, because the procedures called may create or destroy windows and so change the list.
    // Each handle is looked up again, and one that has gone gives 0.
    std::vector<HWND> top_levels = S().top_levels;
    for (HWND h : top_levels) SendMessage(h, message, wparam, lparam);
    return 0;
  }
  WindowPtr w = Find(window);
  if (w == nullptr || w->proc == nullptr || w->foreign) return 0;
  WNDPROC proc = w->proc;
  return proc(window, message, wparam, lparam);
}

LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wparam,
                       LPARAM lparam) {
  uint64_t value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(procedure));
  uint32_t high = static_cast<uint32_t>(value >> 32);
  // A token widened from 32 bits has a high half of all zeros or, if sign-extended, all ones. Any
  // other high half belongs to a real pointer, and a value here that is no token is also called as
  // it stands.
  if (high == 0 || high == 0xFFFFFFFFu) {
    if (WNDPROC real = ProcFromToken(static_cast<LONG>(static_cast<uint32_t>(value)))) {
      procedure = real;
    }
  }
  if (procedure == nullptr) return 0;
  // Holds the window for the length of the call, in case the procedure destroys it.
  WindowPtr keep = Find(window);
  return procedure(window, message, wparam, lparam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (window == HWND_BROADCAST) {
    std::vector<HWND> top_levels = S().top_levels;
    for (HWND h : top_levels) PostMessage(h, message, wparam, lparam);
    return TRUE;
  }
  // Window 0 is accepted: the message is queued without a window and only an unfiltered search
  // finds it.
  if (window != 0) {
    Window* w = Raw(window);
    if (w == nullptr || w->foreign) return FALSE;
  }
  State& s = S();
  if (s.queue.size() >= kQueueLimit) return FALSE;
  // Marked as not input, so a posted key message leaves GetKeyState's state alone when it is
  // taken.
  s.queue.push_back({win16::user::MakeMessage(window, message, wparam, lparam), false});
  return TRUE;
}

void PostQuitMessage(INT exit_code) {
  State& s = S();
  // Nothing enters the queue, so quitting works even when it is full; a second call before WM_QUIT
  // is taken just replaces the code.
  s.quit_pending = true;
  s.quit_code = exit_code;
}

BOOL GetMessage(LPMSG message, HWND window, UINT first, UINT last) {
  if (message == nullptr) return FALSE;
  for (;;) {
    if (FindMessage(message, window, first, last, true)) {
      return message->message == WM_QUIT ? FALSE : TRUE;
    }
    // A wait may bring something the filters reject; the loop then searches and waits again.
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
    uint64_t until = due ? *due : Now() + kIdleStepMs;
    display::Event event;
    // The event is only converted; whatever it queued is found by the next call, as this one still
    // answers FALSE.
    if (display.WaitEvent(ToDisplayMs(until), &event)) ConvertEvent(event);
  }
  return FALSE;
}

void WaitMessage(void) {
  MSG message;
  for (;;) {
    // Looks without removing, so the message that ends the wait is still there for GetMessage or
    // PeekMessage.
    if (FindMessage(&message, 0, 0, 0, false)) return;
    Wait(0);
  }
}

namespace {

// The character a key types on a US keyboard; 0 for none.
int CharacterFor(int key, bool shift, bool caps, bool control) {
  // Letter keys have the codes of the capitals. Control wins over the rest, so Ctrl+C gives 3;
  // Shift and Caps Lock cancel each other.
  if (key >= 'A' && key <= 'Z') {
    if (control) return key - 'A' + 1;
    return (shift != caps) ? key : key + ('a' - 'A');
  }
  if (key >= '0' && key <= '9') {
    if (control) return 0;
    // The string is indexed by the digit: Shift+2 picks '@', Shift+0 picks ')'.
    return shift ? ")!@#$%^&*("[key - '0'] : key;
  }
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return '0' + (key - VK_NUMPAD0);
  struct Pair {
    int key;
    char plain, shifted, controlled;
  };
  // A 0 under controlled means the key types nothing with Control held. Caps Lock has no effect on
  // these keys.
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

// The characters a key press typed, as the display's keyboard gave them
// (UTF-8), when `message` is the press last taken off the queue.
const std::string* TypedBy(const MSG& message) {
  const std::optional<State::Queued>& key = S().typed_key;
  if (!key) return nullptr;
  const MSG& m = key->message;
  // The fields are compared because a program may translate a message it made itself or one taken
  // earlier, which must not get this key's text.
  if (m.hwnd != message.hwnd || m.message != message.message || m.wParam != message.wParam ||
      m.lParam != message.lParam || m.time != message.time) {
    return nullptr;
  }
  // Never empty as an optional: FindMessage sets typed_key only from entries that have text. The
  // pointer holds until the next such key is taken.
  return &*key->typed;
}

bool IsControlText(const std::string& text) {
  // True for empty text as well. Bytes of 0x80 and up, as in multibyte UTF-8, do not count as
  // control.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

BOOL TranslateMessage(const MSG FAR* message) {
  if (message == nullptr) return FALSE;
  if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return FALSE;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool control = GetKeyState(VK_CONTROL) < 0;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  int character = CharacterFor(message->wParam, shift, caps, control);
  std::string characters;
  // Text from the keyboard wins over the US table. Return typing "\r" takes the table's 13; an E
  // key that typed an empty text produces nothing, since its 'e' is no control code, and the call
  // returns FALSE.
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
  MSG typed = *message;
  typed.message = message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  // The characters come next, before anything queued after the key; a
  // character of several bytes comes as one message a byte.
  for (auto byte = characters.rbegin(); byte != characters.rend(); ++byte) {
    // Going backwards undoes the reversal of push_front: for bytes A, B first B goes in, then A
    // ahead of it.
    typed.wParam = static_cast<WPARAM>(static_cast<unsigned char>(*byte));
    S().queue.push_front({typed, false});
  }
  return TRUE;
}

LRESULT DispatchMessage(const MSG FAR* message) {
  if (message == nullptr) return 0;
  if (message->message == WM_TIMER && message->lParam != 0) {
    // Only the procedure of a live timer is called: a forged lParam is not.
    for (const Timer& timer : S().timers) {
      if (timer.window == message->hwnd && timer.id == message->wParam &&
          reinterpret_cast<LPARAM>(timer.proc) == message->lParam) {
        // Copied out because the procedure may set or kill timers, which can invalidate `timer`;
        // for the same reason the loop is left right after the call.
        TIMERPROC proc = timer.proc;
        WindowPtr keep = Find(message->hwnd);
        proc(message->hwnd, WM_TIMER, message->wParam, static_cast<DWORD>(Now()));
        return 0;
      }
    }
  }
  WindowPtr w = Find(message->hwnd);
  if (w == nullptr) return 0;
  // Compared after the call to tell whether the procedure dealt with the paint. If the serial has
  // not moved, the window is validated here, or FindMessage would report the same WM_PAINT again
  // and again. A window destroyed meanwhile is left alone.
  unsigned serial = w->paint_serial;
  LRESULT result = SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
  if (message->message == WM_PAINT && Find(message->hwnd) != nullptr &&
      w->paint_serial == serial) {
    ValidateAll(*w);
  }
  return result;
}

DWORD GetMessagePos(void) { return S().message_pos; }
LONG GetMessageTime(void) { return static_cast<LONG>(S().message_time); }

UINT SetTimer(HWND window, UINT id, UINT elapse_ms, TIMERPROC procedure) {
  State& s = S();
  if (window != 0) {
    Window* w = Raw(window);
    if (w == nullptr || w->foreign || w->desktop || w->life != Life::kAlive) return 0;
  }
  uint32_t period = std::max<uint32_t>(elapse_ms, kFastestTimerMs);
  if (window != 0) {
    // Setting an existing timer again restarts it with the new period and procedure instead of
    // adding one, so it also succeeds at the timer limit.
    for (Timer& timer : s.timers) {
      if (timer.window == window && timer.id == id) {
        timer.period = period;
        timer.proc = procedure;
        timer.due = Now() + period;
        // 0 means failure, so success with id 0 is reported as 1; the timer itself keeps id 0.
        return id != 0 ? id : 1;
      }
    }
  } else {
    // A fresh id no timer of window 0 uses.
    for (size_t tries = 0; tries < 0x10000; ++tries) {
      // The caller's id is ignored for window 0. Ids run from 1 to 0xFFFF and wrap past 0, and
      // since kTimerLimit is far below that range a free one turns up.
      id = s.next_timer_id;
      s.next_timer_id = s.next_timer_id == 0xFFFF ? 1 : s.next_timer_id + 1;
      bool used = std::any_of(s.timers.begin(), s.timers.end(),
                              [id](const Timer& t) { return t.window == 0 && t.id == id; });
      if (!used) break;
    }
  }
  if (s.timers.size() >= kTimerLimit) return 0;
  s.timers.push_back(Timer{window, id, period, procedure, Now() + period});
  return id != 0 ? id : 1;
}

// For a timer of window 0 the id is the one SetTimer returned. FindMessage makes timer messages on
// demand, so no queued ticks need clearing here.
BOOL KillTimer(HWND window, UINT id) {
  auto& timers = S().timers;
  auto it = std::find_if(timers.begin(), timers.end(), [window, id](const Timer& t) {
    return t.window == window && t.id == id;
  });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}

// Cut to 32 bits, so it wraps after about 49.7 days; message times are cut the same way and can be
// compared with it.
DWORD GetTickCount(void) { return static_cast<DWORD>(Now()); }
DWORD GetCurrentTime(void) { return GetTickCount(); }
