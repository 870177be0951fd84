// Frames and captions: what a window's style gives, and the default
// non-client handling.
#ifndef WIN16_USER_NONCLIENT_H_
#define WIN16_USER_NONCLIENT_H_

#include <windows.h>

#include "user/window.h"

namespace win16::user {

struct FrameInfo {
  int frame = 0;        // width of the border all round
  bool caption = false;
  bool thick = false;   // sizing frame
  bool dialog = false;  // dialog frame
};
FrameInfo FrameOf(DWORD style, DWORD ex_style);
// The client area for a window rectangle (same coordinates).
IntRect DefaultClientRect(DWORD style, DWORD ex_style, const IntRect& window_rect);
// Asks the window (WM_NCCALCSIZE) for its client area and stores it.
void RecalculateClient(const WindowPtr& window);
// Draws frame and caption into the window's pixels (WM_NCPAINT's default).
void DrawFrame(Window& window);
LRESULT HitTest(const Window& window, int screen_x, int screen_y);
// The system-menu box of the caption, in window coordinates; empty for a
// window without one.
IntRect SystemMenuBox(const Window& window);

}  // namespace win16::user

#endif  // WIN16_USER_NONCLIENT_H_
