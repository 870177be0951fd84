// Reading what an output shows, through wlroots' screen copy protocol.
#ifndef WIN16_DISPLAY_WAYLAND_WAYLAND_SCREEN_COPY_H_
#define WIN16_DISPLAY_WAYLAND_WAYLAND_SCREEN_COPY_H_

#include <memory>

#include "display/wayland/wayland_connection.h"
#include "pixels/surface.h"

namespace win16::display::wayland {

// What `output` shows now (its own pixels, without the pointer), as
// 0x00RRGGBB; null when the compositor offers no screen copy, refuses, or
// the connection fails.  Waits for the compositor (round trips).
std::unique_ptr<pixels::Surface> CaptureOutput(Connection& connection, const Output& output);

}  // namespace win16::display::wayland

#endif  // WIN16_DISPLAY_WAYLAND_WAYLAND_SCREEN_COPY_H_
