// A control's state record and what every control's window procedure
// does alike: the record's life, the font and text answers, and looking
// the record up again after a call that may have destroyed the control.
#ifndef WIN16_CONTROLS_CONTROL_STATE_H_
#define WIN16_CONTROLS_CONTROL_STATE_H_

#include <windows.h>

#include <optional>

namespace win16::controls {

// The control's state pointer in its sizeof(void*) extra window bytes;
// nullptr before SetControlState and after it was given nullptr.
void SetControlState(HWND control, void* state);
void* GetControlState(HWND control);

template <class State>
State* StateOf(HWND control) {
  return static_cast<State*>(GetControlState(control));
}

// After a call that may destroy the control (SetFocus, a message to the
// parent): reads its state again into `state`; false when the control is
// gone, and then the old pointer must not be used.
template <class State>
bool Survived(HWND control, State*& state) {
  state = StateOf<State>(control);
  return state != nullptr;
}

DWORD StyleOf(HWND control);

// Answers what every control with a font and a text answers alike:
// WM_SETFONT keeps the font in *font (repainting when lParam asks),
// WM_GETFONT gives it, WM_SETTEXT stores the text and repaints.  True,
// with *result set, when `message` was one of them.
bool HandleFontAndText(HWND control, UINT message, WPARAM wparam, LPARAM lparam, HFONT* font,
                       LRESULT* result);

// The font a control draws with: `font`, or the system font for 0.
HFONT FontOrSystem(HFONT font);

// The first step of every control's window procedure.  It owns the state
// record: makes it at WM_NCCREATE and calls its Created(control, create)
// when it has one; at WM_NCDESTROY lets the capture go, calls its
// Destroying(control) when it has one and frees it.  Messages that come
// before the record or after it go to DefWindowProc.  A State with
// `static constexpr bool kFontAndText = true` has WM_SETFONT, WM_GETFONT
// and WM_SETTEXT answered by HandleFontAndText on its `font_`.  Returns
// the answer when the message was handled here; otherwise nothing, with
// *state the live record.
template <class State>
std::optional<LRESULT> CommonControlMessage(HWND control, UINT message, WPARAM wparam,
                                            LPARAM lparam, State** state) {
  if (message == WM_NCCREATE) {
    auto* made = new State;
    SetControlState(control, made);
    if constexpr (requires { made->Created(control, nullptr); }) {
      made->Created(control, reinterpret_cast<const CREATESTRUCT*>(lparam));
    }
    return DefWindowProc(control, message, wparam, lparam);
  }
  State* current = StateOf<State>(control);
  if (message == WM_NCDESTROY) {
    if (GetCapture() == control) ReleaseCapture();
    if constexpr (requires { current->Destroying(control); }) {
      if (current != nullptr) current->Destroying(control);
    }
    SetControlState(control, nullptr);
    delete current;
    return DefWindowProc(control, message, wparam, lparam);
  }
  if (current == nullptr) return DefWindowProc(control, message, wparam, lparam);
  if constexpr (requires { State::kFontAndText; }) {
    if (LRESULT result = 0;
        HandleFontAndText(control, message, wparam, lparam, &current->font_, &result)) {
      return result;
    }
  }
  *state = current;
  return std::nullopt;
}

}  // namespace win16::controls

#endif  // WIN16_CONTROLS_CONTROL_STATE_H_
