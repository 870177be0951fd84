// The message queue: posted and input messages in GetMessage's order,
// and the tokens that stand for window procedures.
#ifndef WIN16_USER_QUEUE_H_
#define WIN16_USER_QUEUE_H_

#include <windows.h>

namespace win16::user {

// The next message for `filter` within [first, last] in the order of
// GetMessage, taken off the queue when `remove`; false when there is
// none now.  Never waits and never moves the clock.
bool FindMessage(MSG* out, HWND filter, UINT first, UINT last, bool remove);
void RemoveQueuedMessagesOf(HWND window);
WNDPROC ProcFromToken(LONG token);
LONG TokenForProc(WNDPROC proc);

// A message as the queue holds it: stamped with the time now and the
// cursor position.
MSG MakeMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace win16::user

#endif  // WIN16_USER_QUEUE_H_
