// The message queue.
#include "user/queue.h"

#include <algorithm>
#include <deque>

#include "user/keyboard.h"
#include "user/state.h"

namespace win16::user {
namespace {

constexpr size_t kQueueLimit = 65536;

struct Queued {
  MSG message;
  bool input;  // from the display: taking it updates the keyboard state
  // A key press whose characters the display knows (its keyboard layout
  // or input method), as UTF-8; none: the US layout applies.
  std::optional<std::string> typed = std::nullopt;
  // Typed input (a key's WM_KEYDOWN/UP or WM_SYSKEYDOWN/UP as its keys
  // make it, an input method's WM_CHAR), 0 for other messages: it goes to
  // the focus of the moment it is taken (see AimTyped).
  UINT as_typed = 0;
};

struct Queue {
  std::deque<Queued> messages;  // posted and input messages
  // The key press last taken off the queue with characters, for
  // TranslateMessage.
  std::optional<Queued> typed_key;
  bool quit_pending = false;
  INT quit_code = 0;
};
Queue& Q() {
  static auto* queue = new Queue;  // never destroyed, as the window records
  return *queue;
}
[[maybe_unused]] const bool kResets = ResetsWith([](Reset) {
  Q().messages.clear();
  Q().quit_pending = false;
});

DWORD CursorParam() {
  int x = 0, y = 0;
  Display().EventCursorPos(&x, &y);
  return static_cast<DWORD>(MAKELONG(x, y));
}

// Points queued typed input at the window that takes it now: the focus,
// else (for keys, as system keys) the active window.  False when none
// does.
bool AimTyped(Queued& input) {
  HWND focus = GetFocus();
  HWND target = focus;
  if (target == 0 && input.as_typed != WM_CHAR) target = GetActiveWindow();
  if (target == 0 || Find(target) == nullptr) return false;
  input.message.hwnd = target;
  input.message.message = input.as_typed;
  if (focus == 0 && input.as_typed == WM_KEYDOWN) input.message.message = WM_SYSKEYDOWN;
  if (focus == 0 && input.as_typed == WM_KEYUP) input.message.message = WM_SYSKEYUP;
  return true;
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

bool PostInput(const MSG& message, std::optional<std::string> typed) {
  std::deque<Queued>& queue = Q().messages;
  if (message.message == WM_MOUSEMOVE && !queue.empty()) {
    Queued& last = queue.back();
    if (last.input && last.message.message == WM_MOUSEMOVE && last.message.hwnd == message.hwnd &&
        last.message.wParam == message.wParam) {
      last.message = message;  // the pointer's latest place is all that counts
      return true;
    }
  }
  if (queue.size() >= kQueueLimit) return false;
  queue.push_back({message, true, std::move(typed)});
  return true;
}

bool PostTyped(const MSG& message, std::optional<std::string> typed) {
  if (!PostInput(message, std::move(typed))) return false;
  Q().messages.back().as_typed = message.message;
  return true;
}

bool PostPosted(const MSG& message) {
  std::deque<Queued>& queue = Q().messages;
  if (queue.size() >= kQueueLimit) return false;
  queue.push_back({message, false});
  return true;
}

void PostNext(const MSG& message) { Q().messages.push_front({message, false}); }

void PostQuit(INT exit_code) {
  Q().quit_pending = true;
  Q().quit_code = exit_code;
}

bool InRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool WindowMatches(HWND filter, HWND window) {
  return filter == 0 || window == filter || IsChild(filter, window);
}

bool TakeQueued(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  Queue& q = Q();
  for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
    while (it != q.messages.end() && it->as_typed != 0 && !AimTyped(*it)) {
      // Nothing of the program takes it any more: no message carries it.
      TakeInputState(it->message);
      it = q.messages.erase(it);
    }
    if (it == q.messages.end()) break;
    const MSG& queued = it->message;
    if (!WindowMatches(filter, queued.hwnd) || !InRange(queued.message, first, last)) continue;
    *out = queued;
    if (remove) {
      if (it->input) TakeInputState(queued);
      if (it->typed) q.typed_key = *it;
      q.messages.erase(it);
    }
    return true;
  }
  return false;
}

bool TakeQuit(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  Queue& q = Q();
  if (!q.quit_pending || filter != 0 || !InRange(WM_QUIT, first, last)) return false;
  *out = MakeMessage(0, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0);
  if (remove) q.quit_pending = false;
  return true;
}

const std::string* TypedBy(const MSG& message) {
  const std::optional<Queued>& key = Q().typed_key;
  if (!key) return nullptr;
  const MSG& m = key->message;
  if (m.hwnd != message.hwnd || m.message != message.message || m.wParam != message.wParam ||
      m.lParam != message.lParam || m.time != message.time) {
    return nullptr;
  }
  return &*key->typed;
}

void RemoveQueuedMessagesOf(HWND window) {
  std::deque<Queued>& queue = Q().messages;
  queue.erase(std::remove_if(queue.begin(), queue.end(),
                             [window](const Queued& q) {
                               return q.as_typed == 0 && q.message.hwnd == window;
                             }),
              queue.end());
}

}  // namespace win16::user
