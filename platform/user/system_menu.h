// The system menu of a window whose frame the layer draws.
#ifndef WIN16_USER_SYSTEM_MENU_H_
#define WIN16_USER_SYSTEM_MENU_H_

#include <windows.h>

#include "user/window.h"

namespace win16::user {

// Whether the system menu of `window` is the layer's to show: a top-level
// with a caption and WS_SYSMENU whose frame no window manager draws (a
// manager's frame brings the manager's own window menu).
bool ShowsOwnSystemMenu(const Window& window);

enum class MenuOpenedBy { kKeyboard, kMouse };

// Opens the system menu under the system-menu box of `window` and runs it
// until it closes, as Windows 3.1's: Up and Down move the highlight,
// Return or an item's letter chooses, Escape, Alt or F10 close it; the
// mouse highlights and chooses, a click elsewhere closes it, a second
// click on the box soon after the first closes the window.  The chosen
// command is sent to `window` as WM_SYSCOMMAND once the menu is gone.
void TrackSystemMenu(HWND window, MenuOpenedBy opened_by);

}  // namespace win16::user

#endif  // WIN16_USER_SYSTEM_MENU_H_
