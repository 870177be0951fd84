// Reading what an output shows: wlroots' screen copy protocol, or the
// image copy capture protocol where the compositor offers that instead.
#ifndef WIN16_DISPLAY_WAYLAND_WAYLAND_SCREEN_COPY_H_
#define WIN16_DISPLAY_WAYLAND_WAYLAND_SCREEN_COPY_H_

#include <memory>

#include "display/wayland/wayland_connection.h"
#include "pixels/surface.h"

namespace win16::display::wayland {

// True when `connection` offers a way to read an output: wlroots' screen
// copy, or both the output capture sources and image copy capture.
bool ScreenCopyOffered(const Connection& connection);

// What `output` shows now (its own pixels, without the pointer), as
// 0x00RRGGBB; null when the compositor offers no screen copy, refuses, or
// the connection fails.  Waits for the compositor (round trips).  Where
// both protocols are offered, wlroots' is used: it is the one proven on
// the compositors that offer both.
std::unique_ptr<pixels::Surface> CaptureOutput(Connection& connection, const Output& output);

}  // namespace win16::display::wayland

#endif  // WIN16_DISPLAY_WAYLAND_WAYLAND_SCREEN_COPY_H_
