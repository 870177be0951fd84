/*
 * Asks RandR for the monitors of the root, picks the one that serves as the layer's screen, and
 * hides the rest of the root behind windows of its own. ReadMonitors yields rectangles in root
 * coordinates, PrimaryArea reduces such a list to one rectangle, and MonitorCovers::Show leaves
 * the connection's screen area as the hole between its windows. The covers keep a plain reference
 * to the connection, so it has to outlive them.
 */
#include "display/x11/x11_monitors.h"

#include <X11/extensions/Xrandr.h>

#include "display/damage.h"
#include "display/x11/x11_connection.h"

namespace win16::display::x11 {

std::vector<Monitor> ReadMonitors(Display* display, Window root) {
  std::vector<Monitor> monitors;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  // XRRGetMonitors needs RandR 1.5: 1.4 is refused here, 2.0 passes. The empty list returned then
  // makes PrimaryArea fall back to the whole root.
  if (!XRRQueryExtension(display, &event_base, &error_base) ||
      !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5)) {
    return monitors;
  }
  int count = 0;
  XRRMonitorInfo* info = XRRGetMonitors(display, root, True, &count);
  if (info == nullptr) return monitors;
  for (int i = 0; i < count; ++i) {
    // RandR gives position and size, the rectangle wants edges: x 1920 with width 1280 becomes
    // left 1920, right 3200.
    monitors.push_back({{info[i].x, info[i].y, info[i].x + info[i].width,
                         info[i].y + info[i].height},
                        info[i].primary != 0});
  }
  XRRFreeMonitors(info);
  return monitors;
}

pixels::IntRect PrimaryArea(const std::vector<Monitor>& monitors, const pixels::IntRect& root) {
  std::vector<Monitor> cut;
  for (const Monitor& monitor : monitors) {
    pixels::IntRect rect = monitor.rect.Intersect(root);
    if (!rect.IsEmpty()) cut.push_back({rect, monitor.primary});
  }
  // Equal rectangles do not count as held, so two mirrored monitors do not rule each other out. A
  // 3840x1080 monitor beside one covering its right half, 1920 to 3840, is left out.
  auto holds_another = [&cut](const Monitor& monitor) {
    for (const Monitor& other : cut) {
      if (!(other.rect == monitor.rect) && monitor.rect.Intersect(other.rect) == other.rect)
        return true;
    }
    return false;
  };
  const Monitor* first = nullptr;
  for (const Monitor& monitor : cut) {
    // Tested before the primary flag: even a primary monitor is passed over when it holds a
    // smaller one.
    if (holds_another(monitor)) continue;
    if (monitor.primary) return monitor.rect;
    if (first == nullptr) first = &monitor;
  }
  return first != nullptr ? first->rect : root;
}

std::unique_ptr<MonitorCovers> MonitorCovers::Show(Connection& connection, CoverWith with) {
  pixels::IntRect root{0, 0, connection.screen_width(), connection.screen_height()};
  if (connection.dead() || connection.screen_area() == root) return nullptr;
  std::vector<pixels::IntRect> parts = Subtract(root, {connection.screen_area()});
  if (parts.empty()) return nullptr;
  std::unique_ptr<MonitorCovers> covers(new MonitorCovers(connection));
  Display* display = connection.display();
  // The screen as it shows now, other clients' windows included.
  XGCValues values{};
  // Without IncludeInferiors the copy from the root would be clipped by the windows on top of it.
  values.subwindow_mode = IncludeInferiors;
  values.graphics_exposures = False;
  GC copy = XCreateGC(display, connection.root(), GCSubwindowMode | GCGraphicsExposures, &values);
  for (const pixels::IntRect& part : parts) {
    auto width = static_cast<unsigned>(part.Width());
    auto height = static_cast<unsigned>(part.Height());
    XSetWindowAttributes attributes{};
    // The server paints it from the pixmap or the pixel; no input is
    // selected, so the pointer over it reports to the program's grab.
    attributes.override_redirect = True;
    unsigned long mask = CWOverrideRedirect;
    Pixmap frozen = None;
    if (with == CoverWith::kFrozenDesktop) {
      frozen = XCreatePixmap(display, connection.root(), width, height,
                             static_cast<unsigned>(connection.depth()));
      // Queued before this cover is mapped, so the copy shows the desktop and not the cover.
      XCopyArea(display, connection.root(), frozen, copy, part.left, part.top, width, height, 0, 0);
      attributes.background_pixmap = frozen;
      mask |= CWBackPixmap;
    } else {
      attributes.background_pixel = 0;  // black in a 24-bit TrueColor visual
      mask |= CWBackPixel;
    }
    Window window = XCreateWindow(display, connection.root(), part.left, part.top, width, height,
                                  0, connection.depth(), InputOutput, connection.visual(), mask,
                                  &attributes);
    // The server keeps the pixmap alive for as long as the window has it as background; only our
    // name for it goes.
    if (frozen != None) XFreePixmap(display, frozen);
    XMapRaised(display, window);
    covers->windows_.push_back(window);
  }
  XFreeGC(display, copy);
  return covers;
}

MonitorCovers::~MonitorCovers() {
  if (connection_.dead()) return;
  for (Window window : windows_) XDestroyWindow(connection_.display(), window);
  XFlush(connection_.display());
}

}  // namespace win16::display::x11
