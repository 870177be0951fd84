// Where typed text goes, for the controls that edit text: a display's
// input method composes text for them and places its window by their
// caret.
#ifndef WIN16_USER_TEXT_ENTRY_H_
#define WIN16_USER_TEXT_ENTRY_H_

#include <windows.h>

namespace win16::user {

// `window`, which has the focus, takes typed text with its caret at
// `caret` (client coordinates); null: it takes none (it lost the focus,
// or is read-only).  Cheap to call on every repaint: only a change
// reaches the display.
void SetTextEntry(HWND window, const RECT* caret);

}  // namespace win16::user

#endif  // WIN16_USER_TEXT_ENTRY_H_
