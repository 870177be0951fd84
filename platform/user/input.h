// Input: events from the display become messages, the key state,
// activation and focus, and the cursor.
#ifndef WIN16_USER_INPUT_H_
#define WIN16_USER_INPUT_H_

#include <windows.h>

#include <optional>
#include <string>

#include "display/backend.h"

namespace win16::user {

// Turns an event of the display into input messages on the queue, or acts
// on it (activation, exposure, a request to close).
void ConvertEvent(const display::Event& event);
// Queues an input message; `typed` is what a key press typed, as
// TranslateMessage will use it.
bool PostInput(const MSG& message, std::optional<std::string> typed = std::nullopt);
// Queues typed input whose window is settled when it is taken, as keys
// typed ahead follow the focus that earlier ones move (see
// State::Queued::as_typed); false when the queue is full.
bool PostTyped(const MSG& message, std::optional<std::string> typed = std::nullopt);
// Updates GetKeyState's state for an input message taken off the queue.
void TakeInputState(const MSG& message);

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

// Cursors.
void ApplyCursorState();
HCURSOR ArrowCursor();

}  // namespace win16::user

#endif  // WIN16_USER_INPUT_H_
