// Frame geometry: what a window's style gives of border, caption and
// client area, and the kind of display window a top-level needs.  Below
// the files that make, move and paint windows, which all ask it.
#ifndef WIN16_USER_FRAME_H_
#define WIN16_USER_FRAME_H_

#include <windows.h>

#include "display/backend.h"
#include "user/window.h"

namespace win16::user {

struct FrameInfo {
  int frame = 0;        // width of the border all round
  bool caption = false;
  bool thick = false;   // sizing frame
  bool dialog = false;  // dialog frame
};
FrameInfo FrameOf(DWORD style, DWORD ex_style);
// The rows the caption takes: a band of SM_CYCAPTION - 2 rows and a
// separating line under it.
int CaptionBand();
// The client area for a window rectangle (same coordinates).
IntRect DefaultClientRect(DWORD style, DWORD ex_style, const IntRect& window_rect);
// Asks the window (WM_NCCALCSIZE) for its client area and stores it.
void RecalculateClient(const WindowPtr& window);
// Where the caption's parts lie, in window coordinates.
struct CaptionLayout {
  IntRect band;      // the coloured band
  IntRect system;    // the system-menu box (empty without WS_SYSMENU)
  IntRect minimize;  // the boxes on the right (empty without them)
  IntRect maximize;
  IntRect title;     // where the title goes
};
CaptionLayout LayoutCaption(const Window& window);
// The system-menu box of the caption, in window coordinates; empty for a
// window without one.
IntRect SystemMenuBox(const Window& window);
// The display window a top-level of this style and place needs: framed
// with a caption, full-screen for a borderless popup over the whole
// screen, else a popup.
display::TopLevelKind KindFor(DWORD style, DWORD ex_style, const IntRect& rect);

}  // namespace win16::user

#endif  // WIN16_USER_FRAME_H_
