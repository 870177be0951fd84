// The host mode on X11 (display/host_window.h): the host's window, and the
// program's full-screen window drawn into it.
//
// The session selects only structure and exposure events on the host's
// window: a resize starts the program anew (display/program_end.h),
// exposed parts are painted again from the pixels, and its destruction
// asks the program to end.  The full-screen
// top-level makes no X window: its pixels go to the host's window, as
// they are while its area keeps the size it had at the start, stretched
// (nearest pixel) over it once the host resized it, until the program's
// new start draws.
#ifndef WIN16_DISPLAY_X11_X11_HOST_WINDOW_H_
#define WIN16_DISPLAY_X11_X11_HOST_WINDOW_H_

#include "display/x11/xlib.h"

#include <memory>

#include "display/backend.h"
#include "display/host_window.h"
#include "display/x11/x11_connection.h"
#include "display/x11/x11_image.h"

namespace win16::display::x11 {

class HostTopLevel;

class HostSession {
 public:
  // Takes the host's window that `request` names.  When it is not an
  // existing window of the connection's depth (24 bits, TrueColor), writes
  // a line naming it to standard error and ends the process with
  // kBadHostStatus.
  static std::unique_ptr<HostSession> Open(std::shared_ptr<Connection> connection,
                                           const HostRequest& request);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // The layer's screen: the size the program's area had at the start.
  pixels::IntRect ScreenRect() const { return {0, 0, start_.Width(), start_.Height()}; }
  // The program's window in the host's window, for a full-screen request
  // while there is none; otherwise null (the backend makes an X window).
  std::unique_ptr<TopLevel> CreateTopLevel(const TopLevelSpec& request);
  // Reads the host's window as Backend::ReadScreen reads the screen.
  void ReadScreen(const pixels::IntRect& screen_area, pixels::Surface& into, int x, int y);
  // Handles `event` when it is the host window's; false for any other.
  bool Translate(const XEvent& event);
  // Sends what the program drew since the last flush.
  void Flush();
  // The program ends: the root, which outlives it, shows its own
  // background again where the program drew (a host's own window is its
  // owner's to clear, unless the program starts anew in it, which must
  // not take its old pixels for what lies beneath).
  void ProgramEnding();

 private:
  friend class HostTopLevel;
  explicit HostSession(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}
  // The program's area for a host window of `bounds`: all of it, or the
  // primary monitor of the root.
  pixels::IntRect AreaFor(const pixels::IntRect& bounds) const;
  ScreenSource Source() const { return {window_, bounds_, area_.left, area_.top}; }

  std::shared_ptr<Connection> connection_;
  Window window_ = None;
  bool root_ = false;
  bool gone_ = false;          // destroyed by its owner
  pixels::IntRect bounds_;     // the host window, its own coordinates
  pixels::IntRect area_;       // the program's part of it now
  pixels::IntRect start_;      // the same at the start
  HostTopLevel* top_ = nullptr;
};

}  // namespace win16::display::x11

#endif  // WIN16_DISPLAY_X11_X11_HOST_WINDOW_H_
