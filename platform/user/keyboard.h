// The keyboard's state, and the mouse buttons': as of the input the
// display reported (GetAsyncKeyState) and as of the input messages taken
// off the queue (GetKeyState).
#ifndef WIN16_USER_KEYBOARD_H_
#define WIN16_USER_KEYBOARD_H_

#include <windows.h>

namespace win16::user {

enum class KeyMove { kDown, kUp };

// The display reported `key` going down or up.
void ReportKey(int key, KeyMove move);
// Whether the display last reported `key` down.
bool KeyDown(int key);
// A key whose report no message will carry changes GetKeyState's state
// at once.
void TakeUncarriedKey(int key, KeyMove move);
// Updates GetKeyState's state for an input message taken off the queue.
void TakeInputState(const MSG& message);

}  // namespace win16::user

#endif  // WIN16_USER_KEYBOARD_H_
