// Update areas, painting order, own DCs and the brushes of backgrounds.
#ifndef WIN16_USER_PAINTING_H_
#define WIN16_USER_PAINTING_H_

#include <windows.h>

#include "user/window.h"

namespace win16::user {

// Adds `client_area` (client coordinates) to the update rectangle, and
// the parts of visible children under it to theirs.
void InvalidateClientArea(Window& window, const IntRect& client_area, bool erase);
// Invalidates the whole window, frame included, and its children.
void InvalidateWhole(Window& window);
// Invalidates the area `rect` (parent client coordinates) of a parent, as
// when a child there moves away.
void InvalidateParentArea(HWND parent, const IntRect& rect);
void ValidateAll(Window& window);
// Sends WM_NCPAINT / WM_PAINT now to the window if it needs it.
void PaintNow(const WindowPtr& window);
// The window, or its first descendant in paint order, with something to
// paint within `filter` (0: all); 0 for none.  Pending frames found on the
// way are drawn.
HWND FindWindowToPaint(HWND filter);
// Fills the top-level's pixels with what the screen shows under it.
void CopyScreenUnder(Window& top_level);
void DestroyOwnDc(Window& window);
// The brush a class background stands for (a system colour + 1 becomes
// its brush); 0 for none.
HBRUSH BackgroundBrush(HBRUSH background);

}  // namespace win16::user

#endif  // WIN16_USER_PAINTING_H_
