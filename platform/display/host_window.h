// The host mode: a screen-saver host (xscreensaver and tools of its kind)
// owns a window and has the program draw into it, named on the command
// line by -root or -window-id ID, or by $XSCREENSAVER_WINDOW.
//
// In host mode the program's full-screen window is the host's window: the
// screen the layer reports is the host's window (for -root on a screen of
// several monitors, the primary monitor's part of the root), the program
// makes no X window of its own for it, grabs nothing, hides no pointer and
// gets no input from it.  The host's window may be resized; the program
// is then started anew in it (same arguments, same process), so that it
// lays itself out for the new size as a fresh start would, and until it
// has drawn, its old pixels are stretched over it.  Message boxes are
// written to standard error and answered with their default button, as
// on the headless screen: the host owns the input, so nobody could
// answer them.  Only the X11 display has a host.
#ifndef WIN16_DISPLAY_HOST_WINDOW_H_
#define WIN16_DISPLAY_HOST_WINDOW_H_

#include <cstdint>
#include <string>

namespace win16::display {

struct HostRequest {
  enum class Kind { kNone, kRoot, kWindow };
  Kind kind = Kind::kNone;
  uint32_t window = 0;  // kWindow: the X window id
  std::string named_by;  // for messages: "-window-id 0x1200005", "-root", ...
};

// The exit status of a program whose host window is unusable: no window
// id, no such window, or one the layer cannot draw in (EX_USAGE).
inline constexpr int kBadHostStatus = 64;

// Set by the program entry before the display is chosen.
void SetHostRequest(const HostRequest& request);
const HostRequest& RequestedHost();

}  // namespace win16::display

#endif  // WIN16_DISPLAY_HOST_WINDOW_H_
