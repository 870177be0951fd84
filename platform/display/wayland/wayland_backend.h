// The Wayland display backend: each top-level window is a surface (or, full
// screen, one on each output) of the compositor, input comes from its seat.
//
// - The screen the layer reports is the first output the compositor
//   announces that has a mode, in its own pixels (a scale-2 output of
//   1920x1080 is a 1920x1080 screen drawn at buffer scale 2).  Other
//   outputs lie beside it as the compositor places them.
// - Positions are the layer's own: clients cannot place their windows or
//   learn where the compositor put them, so SetRect keeps what the program
//   asked for (CentreWindow, SetWindowPos behave as written) and pointer
//   positions are given in those coordinates.  Caption drags are the
//   compositor's (xdg_toplevel.move).
// - Events: WaitEvent sleeps in poll on the compositor's socket, the wake
//   pipe and the rendezvous socket until its deadline or the next key
//   repeat: one wakeup a timer tick.  The saver's surfaces draw through a
//   second connection that carries no input (wayland_top_level.h), read
//   at the program's flush and watched only while a frame waits for the
//   compositor, so the compositor's answers to a frame (the buffer's
//   release, the frame callback) wake it no more.  Either connection lost
//   is the compositor lost.  The pointer's first entry into a
//   surface only sets the position (it is not a move); a motion to where
//   the pointer already is gives nothing.
// - Keyboard: entry into one of our surfaces is the activation, leaving
//   all of them the deactivation.  Keys, text and repeat as
//   wayland_keyboard.h says.
// - The pointer over our surfaces shows the cursor theme's arrow or watch
//   (XCURSOR_THEME, XCURSOR_SIZE), or nothing when hidden.
// - Screen reads use the screen copy protocol; without it the desktop is
//   black (and standard error says so).
// - A lost connection writes a line and ends the program with status 69.
#ifndef WIN16_DISPLAY_WAYLAND_WAYLAND_BACKEND_H_
#define WIN16_DISPLAY_WAYLAND_WAYLAND_BACKEND_H_

#include <memory>

#include "display/backend.h"

namespace win16::display {

// What tests may ask of a Wayland backend; all zero for another backend.
struct WaylandFacts {
  bool layer_shell = false;     // the overlay layer is used
  bool screen_copy = false;     // the compositor offers screen copy
  int outputs = 0;              // outputs with a mode
};
WaylandFacts WaylandFactsOf(const Backend& backend);

}  // namespace win16::display

#endif  // WIN16_DISPLAY_WAYLAND_WAYLAND_BACKEND_H_
