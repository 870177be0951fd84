// The message queue: posted and input messages in the order they came,
// the quit message to come, and the order GetMessage takes them in.
#ifndef WIN16_USER_QUEUE_H_
#define WIN16_USER_QUEUE_H_

#include <windows.h>

#include <optional>
#include <string>

namespace win16::user {

// A message as the queue holds it: stamped with the time now and the
// cursor position.
MSG MakeMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Queues an input message; `typed` is what a key press typed, as
// TranslateMessage will use it.  False when the queue is full.
bool PostInput(const MSG& message, std::optional<std::string> typed = std::nullopt);
// Queues typed input whose window is settled when it is taken, as keys
// typed ahead follow the focus that earlier ones move: it goes to the
// focus of that moment (else, for keys, as system keys to the active
// window); false when the queue is full.
bool PostTyped(const MSG& message, std::optional<std::string> typed = std::nullopt);
// Queues a posted message (PostMessage); false when the queue is full.
bool PostPosted(const MSG& message);
// Puts `message` before everything queued, as the characters
// TranslateMessage makes of a key come next.
void PostNext(const MSG& message);
void PostQuit(INT exit_code);

// Whether `message` lies in [first, last] (both 0: any), and whether
// `window` is `filter` or one of its children (0: any).
bool InRange(UINT message, UINT first, UINT last);
bool WindowMatches(HWND filter, HWND window);

// The first queued message for `filter` within [first, last], taken off
// the queue when `remove` (its input then counts for GetKeyState); false
// when there is none.
bool TakeQueued(MSG* out, HWND filter, UINT first, UINT last, bool remove);
// The quit message, when one was posted and the filter takes it.
bool TakeQuit(MSG* out, HWND filter, UINT first, UINT last, bool remove);
// The characters a key press typed, as the display's keyboard gave them
// (UTF-8), when `message` is the press last taken off the queue; null
// otherwise.
const std::string* TypedBy(const MSG& message);
void RemoveQueuedMessagesOf(HWND window);

// The next message for `filter` within [first, last] in the order of
// GetMessage, taken off the queue when `remove`; false when there is
// none now.  Never waits and never moves the clock.
bool FindMessage(MSG* out, HWND filter, UINT first, UINT last, bool remove);

}  // namespace win16::user

#endif  // WIN16_USER_QUEUE_H_
