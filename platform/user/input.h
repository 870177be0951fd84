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
// The window among those `owner` owns (through their own owned windows
// too) that is active, else the front-most visible enabled one, else
// `owner`: what GetLastActivePopup answers.
HWND LastActivePopup(HWND owner);
// A disabled top-level asked to be active (by the display or a click)
// passes the activation to its last active popup, brought in front of
// it; nothing when it has none that is enabled.
void ActivateInsteadOf(HWND disabled);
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
