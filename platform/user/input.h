// Input: events from the display become messages; activation and
// focus; the cursor.
#ifndef WIN16_USER_INPUT_H_
#define WIN16_USER_INPUT_H_

#include <windows.h>

#include <optional>
#include <string>

#include "display/backend.h"
#include "user/window.h"

namespace win16::user {

// Turns an event of the display into input messages on the queue, or acts
// on it (activation, exposure, a request to close).
void ConvertEvent(const display::Event& event);
// Activation and focus.
void ActivateWindow(HWND window, UINT how);
void DeactivateProgram();
// Called when a window goes (hidden or destroyed): moves the capture,
// the focus and the activation away from it and its children.
void LetGoOf(HWND window);
// A window record going: the activation, the focus and the capture no
// longer name it (no messages).
void ForgetActivationOf(HWND window);
// Moves a top-level (and the windows it owns) to the front.
void RaiseTopLevel(Window& top_level);

// Cursors.
void ApplyCursorState();
HCURSOR ArrowCursor();

}  // namespace win16::user

#endif  // WIN16_USER_INPUT_H_
