// The X11 display backend: each top-level window is an X window, input
// comes from the X server, the screen is read back from the root window.
//
// - Screens: only a default visual of TrueColor, depth 24, 0xRRGGBB in
//   32-bit pixels (the layout of pixels::Surface, so pixels go out as they
//   are).  Any other screen refuses the backend and the program runs
//   headless.
// - Pixels: a window's pixels are a MIT-SHM segment when the server has
//   MIT-SHM, runs on this machine and a trial attachment works; otherwise
//   an XImage in ordinary memory.  Flush sends only the damaged
//   rectangles and never waits.  Shared pixels go out on a second (XCB)
//   connection with a completion event per put, read only when the
//   program next touches those pixels (TopLevel::Pixels), so that a frame
//   is never drawn while the server still reads the last one and the
//   completions never wake the event loop.  Exposed areas are painted
//   from the pixels at once (they are the window's backing store).
// - The screen beneath a new window (CopyScreenUnder) is read when the
//   window is first flushed, before it is mapped, and only where nothing
//   was drawn: straight into the shared segment for a whole window.
// - Events: WaitEvent sleeps in poll on the X socket and the wake pipe
//   until its deadline and reads the socket only when it is readable.
//   Messages carry the pointer of the last event seen (one query at the
//   start); CursorPos asks the server.
// - Windows: framed windows are managed, fixed-size windows showing only
//   their client area (the window manager draws the frame); popups and
//   full-screen windows are override-redirect.  A shown full-screen window
//   holds the keyboard and pointer grabs (tried for about half a second
//   when refused; a refused keyboard counts as a deactivation).  Losing
//   the focus to another client, losing the grab, or another client's
//   window stacked over a full-screen window gives Event::kDeactivate.
// - Names: every window carries its class in _WIN16_CLASS (UTF8_STRING)
//   and its title in _NET_WM_NAME and WM_NAME, converted from
//   Windows-1252; FindForeign reads them on the root's children and their
//   children (frames of a window manager).
// - Errors: X errors are counted and ignored (X11Facts::error_count).  When
//   the server goes away (with Xlib 1.7 or later; older ones exit), the
//   next WaitEvent gives kDeactivate and kClose for every window; after
//   that it waits out its deadline, or without one gives another
//   kDeactivate every second.
#ifndef WIN16_DISPLAY_X11_X11_BACKEND_H_
#define WIN16_DISPLAY_X11_X11_BACKEND_H_

#include <memory>

#include "display/backend.h"

namespace win16::display {

// Returns the backend on $DISPLAY, or null when no display can be opened
// or its screen is not a 24-bit TrueColor one (the caller then uses the
// headless backend).  display/backend.h declares it too, for the choice.
std::unique_ptr<Backend> CreateX11Backend();

// The same on a display and with options of the caller's choice.
struct X11Options {
  const char* display_name = nullptr;  // null: $DISPLAY
  bool allow_shared_memory = true;     // false: XImages in ordinary memory
  // false: a completion event for each put of shared pixels, as on a
  // server without pixmaps of shared memory (x11_put_fence.h)
  bool allow_put_fence = true;
};
std::unique_ptr<Backend> CreateX11Backend(const X11Options& options);

// What tests may ask of an X11 backend; all zero for another backend.
struct X11Facts {
  bool shared_memory = false;       // pixels go through MIT-SHM
  bool put_fence = false;           // the server's reading of them is told by a PutFence
  unsigned long error_count = 0;    // X errors received and ignored
  unsigned long screen_reads = 0;   // times the screen was read back
};
X11Facts X11FactsOf(const Backend& backend);

}  // namespace win16::display

#endif  // WIN16_DISPLAY_X11_X11_BACKEND_H_
