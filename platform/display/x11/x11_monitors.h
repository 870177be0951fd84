// Several monitors on one X screen (RandR 1.5 monitors).
//
// The layer's screen is the primary monitor: GetSystemMetrics, the
// desktop window and the screen's DC are its size, and layer coordinates
// put its top left at (0, 0) (the other monitors lie at negative or
// larger coordinates, as on Windows).  So a program that centres on the
// screen centres on the primary monitor.  A full-screen window covers the
// primary monitor; the rest of the root is covered while it is shown by
// windows that keep showing what was there (MonitorCovers), so that input
// anywhere reaches the program and every other monitor shows the desktop
// as it was.
#ifndef WIN16_DISPLAY_X11_X11_MONITORS_H_
#define WIN16_DISPLAY_X11_X11_MONITORS_H_

#include "display/x11/xlib.h"

#include <memory>
#include <vector>

#include "pixels/surface.h"

namespace win16::display::x11 {

class Connection;

struct Monitor {
  pixels::IntRect rect;  // root coordinates
  bool primary = false;
};

// The monitors RandR reports for `root` (active ones); none without
// RandR 1.5.
std::vector<Monitor> ReadMonitors(Display* display, Window root);

// The part of `root` that is the layer's screen: the primary monitor,
// else the first; the whole root when there is none.  Monitors are cut to
// the root, and one that holds another of a different size entirely is
// left out (a whole-screen monitor beside the real ones, as Xvfb keeps).
pixels::IntRect PrimaryArea(const std::vector<Monitor>& monitors, const pixels::IntRect& root);

// What the monitors outside the screen show under a full-screen window.
enum class CoverWith {
  kFrozenDesktop,  // the program showed the desktop: theirs, as it was
  kBlack,          // it cleared its screen
};

// Windows over the root outside the connection's screen area, each
// showing what the screen showed there when they were made, or black; gone
// with the object.  Made only when the screen area is not the whole root.
class MonitorCovers {
 public:
  // Null when there is nothing to cover or the connection is dead.
  static std::unique_ptr<MonitorCovers> Show(Connection& connection, CoverWith with);
  ~MonitorCovers();
  MonitorCovers(const MonitorCovers&) = delete;
  MonitorCovers& operator=(const MonitorCovers&) = delete;

 private:
  explicit MonitorCovers(Connection& connection) : connection_(connection) {}
  Connection& connection_;
  std::vector<Window> windows_;
};

}  // namespace win16::display::x11

#endif  // WIN16_DISPLAY_X11_X11_MONITORS_H_
