// Xlib for the backend's files.  X.h defines CursorShape (a size class of
// XQueryBestSize, unused here), which would clobber the display
// interface's enum of that name; every file of the backend includes Xlib
// through here, so the macro is gone wherever the two meet.
#ifndef WIN16_DISPLAY_X11_XLIB_H_
#define WIN16_DISPLAY_X11_XLIB_H_

#include <X11/Xlib.h>

#undef CursorShape

#endif  // WIN16_DISPLAY_X11_XLIB_H_
