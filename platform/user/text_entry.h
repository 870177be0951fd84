// Where typed text goes, for the controls that edit text: a display's
// input method composes text for them, places its window by their caret,
// and has them show what it is composing.
#ifndef WIN16_USER_TEXT_ENTRY_H_
#define WIN16_USER_TEXT_ENTRY_H_

#include <windows.h>

#include <string>

namespace win16::user {

// `window`, which has the focus, takes typed text with its caret at
// `caret` (client coordinates); null: it takes none (it lost the focus,
// or is read-only).  Cheap to call on every repaint: only a change
// reaches the display.
void SetTextEntry(HWND window, const RECT* caret);

// What an input method is composing for the window with the focus, in
// the ANSI character set (empty: nothing), which the window shows at its
// caret until it is typed or dropped.
const std::string& Composition();
// The display tells what is being composed now (UTF-8); the window with
// the focus is repainted.
void SetComposition(const std::string& utf8);

}  // namespace win16::user

#endif  // WIN16_USER_TEXT_ENTRY_H_
