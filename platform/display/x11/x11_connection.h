// One connection to an X server and what every window on it shares: the
// visual checks, atoms, the shared-memory decision, error records, the
// registry of this process's windows, the cursor and the keyboard grab.
//
// Windows hold the connection through a shared pointer, so it stays open
// until the backend and its last window are gone, whatever the order.
#ifndef WIN16_DISPLAY_X11_X11_CONNECTION_H_
#define WIN16_DISPLAY_X11_X11_CONNECTION_H_

#include "display/x11/xlib.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>

#include "display/backend.h"
#include "display/x11/x11_put_fence.h"

namespace win16::display::x11 {

class X11TopLevel;

// kAllow tells puts' reading by a PutFence where the server can.
enum class SharedMemory { kAllow, kAllowWithoutFence, kForbid };

struct Atoms {
  Atom wm_protocols, wm_delete_window, wm_take_focus, wm_state;
  Atom wm_s0;  // WM_Sn of the screen used
  Atom net_wm_name, net_wm_pid, net_wm_icon, net_wm_window_type, net_wm_window_type_dialog;
  Atom motif_wm_hints;
  Atom net_active_window, net_supported, net_supporting_wm_check;
  Atom utf8_string, win16_class;
};

class Connection {
 public:
  // Opens `display_name` (null: $DISPLAY).  Returns null when no display
  // can be opened, or when its default visual is not TrueColor with 24
  // bits of depth laid out 0xRRGGBB in 32-bit pixels (the layout of
  // pixels::Surface).  Shared memory is used when `shm` allows it, the
  // server has MIT-SHM, the display is on this machine and a trial
  // attachment works; puts' reading is told by a PutFence when `shm` is
  // kAllow and the server makes pixmaps of shared memory.
  static std::shared_ptr<Connection> Open(const char* display_name, SharedMemory shm);

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  Display* display() const { return display_; }
  Window root() const { return root_; }
  Visual* visual() const { return visual_; }
  int depth() const { return depth_; }
  // The root's size.
  int screen_width() const { return screen_width_; }
  int screen_height() const { return screen_height_; }
  // The layer's screen within the root (root coordinates): the primary
  // monitor, or the whole root (x11_monitors.h).  Layer coordinates are
  // root coordinates less its top left.
  const pixels::IntRect& screen_area() const { return screen_area_; }
  void set_screen_area(const pixels::IntRect& area) { screen_area_ = area; }
  int origin_x() const { return screen_area_.left; }
  int origin_y() const { return screen_area_.top; }
  GC gc() const { return gc_; }
  const Atoms& atoms() const { return atoms_; }
  bool shared_memory() const { return shared_memory_; }
  // A shared segment failed: later images use ordinary memory.
  void DisableSharedMemory() { shared_memory_ = false; }

  // Shared pixels go to the server on a connection of their own, which
  // carries nothing back while the program runs steadily: after each put
  // the server writes the put's number into a PutFence, read without a
  // system call.  A server that makes no pixmaps of shared memory sends a
  // completion event for each put instead, which arrives while the
  // program sleeps on the event connection, so it never wakes it.  Null
  // without shared memory.
  xcb_connection_t* drawing() const { return drawing_; }
  xcb_gcontext_t drawing_gc() const { return drawing_gc_; }
  // Whether puts of shared pixels ask for a completion event.
  bool PutsSendCompletion() const { return fence_ == nullptr; }
  // Records a put of shared pixels sent on drawing() as request
  // `sequence`; returns the put's ticket for AwaitDrawn.
  uint32_t NotePut(uint32_t sequence);
  // Returns once the server has handled the put of `ticket` (so it has
  // read the pixels it put), or the connection died, or a second passed
  // without an answer.  Costs no system call when the server is past it.
  void AwaitDrawn(uint32_t ticket);
  // The same for every put sent so far.
  void AwaitAllDrawn() {
    if (puts_pending_) AwaitDrawn(last_put_);
  }
  // Sends what is buffered for drawing() (never reads).
  void FlushDrawing() {
    if (drawing_ != nullptr && !dead_) xcb_flush(drawing_);
  }
  // Flushes the event connection when requests were made since the last
  // flush.  (Xlib's flush also tries to read, so it is kept for when
  // there is something to send.)
  // Returns whether it flushed.
  bool FlushIfNeeded() {
    if (dead_ || NextRequest(display_) == flushed_before_) return false;
    Flush();
    return true;
  }
  void Flush() {
    if (dead_) return;
    XFlush(display_);
    flushed_before_ = NextRequest(display_);
  }
  // The server detected autorepeat itself: repeats come without releases.
  bool detectable_repeat() const { return detectable_repeat_; }

  // True once the connection broke (the server went away).  No request is
  // made on a dead connection.
  bool dead() const { return dead_; }

  // Errors the server sent for requests of this connection.  They are
  // counted and otherwise ignored: a request on a window that vanished
  // must not end the program.
  unsigned long error_count() const { return error_count_; }
  // Times the screen was read back (for tests).
  unsigned long screen_reads() const { return screen_reads_; }
  void NoteScreenRead() { ++screen_reads_; }
  // True when an error answered a request made at or after `serial`
  // (NextRequest(display()) taken before the requests).  Call XSync first.
  bool ErrorSince(unsigned long serial) const {
    return error_count_ > 0 && last_error_serial_ >= serial;
  }

  // This process's windows on the connection.
  void Register(Window window, X11TopLevel* top_level) { windows_[window] = top_level; }
  void Unregister(Window window) { windows_.erase(window); }
  X11TopLevel* Find(Window window) const;
  const std::unordered_map<Window, X11TopLevel*>& windows() const { return windows_; }

  // Events made outside the X event stream (a refused grab), delivered
  // before the next X event.
  std::deque<Event>& pending() { return pending_; }

  // The window holding the keyboard and pointer grab, or None.
  Window grab_window() const { return grab_window_; }
  void set_grab_window(Window window) { grab_window_ = window; }

  // Raises `window` (of any client) and gives it the keyboard: through
  // the window manager (_NET_ACTIVE_WINDOW) when one that supports it
  // runs, else directly.
  void Activate(Window window);

  // Whether a window manager runs on the screen now (it owns WM_Sn, or
  // names itself on a live EWMH check window).
  bool WindowManagerRunning();

  // While a full-screen window is shown, the root's changes of stacking
  // are watched, so that another client's window put over it is noticed.
  // `shown` counts one such window in or out.
  void WatchStacking(bool shown);

  // The cursor over this process's windows; applying defines it on every
  // window and on an active pointer grab.
  void SetCursorState(bool visible, CursorShape shape);
  Cursor CurrentCursor();

 private:
  Connection() = default;
  friend int OnXError(Display*, XErrorEvent*);
  friend void OnXIoError(Display*, void*);

  bool OpenDrawing(SharedMemory shm);
  // The EWMH manager's check window, when that manager still runs.
  bool EwmhManagerRuns();
  // Whether the server is past the put of `ticket`.
  bool Drawn(uint32_t ticket) const {
    if (fence_ != nullptr) return fence_->Passed(ticket);
    return static_cast<int32_t>(drawn_ - ticket) >= 0;
  }
  // Takes what the drawing connection received: completions, and errors
  // of puts to windows that went away (counted; either way the server is
  // past that request).
  void TakeDrawingEvents();

  Cursor invisible_cursor_ = None, arrow_cursor_ = None, wait_cursor_ = None;
  Display* display_ = nullptr;
  Window root_ = None;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  int screen_width_ = 0, screen_height_ = 0;
  pixels::IntRect screen_area_;
  GC gc_ = nullptr;
  Atoms atoms_{};
  bool shared_memory_ = false;
  xcb_connection_t* drawing_ = nullptr;
  xcb_gcontext_t drawing_gc_ = 0;
  std::unique_ptr<PutFence> fence_;
  int passed_unread_ = 0;  // AwaitDrawn's answers from the fence since the socket was read
  uint32_t last_put_ = 0;  // ticket
  bool puts_pending_ = false;
  uint32_t drawn_ = 0;  // without a fence: the latest drawing request known handled
  unsigned long flushed_before_ = 0;
  bool detectable_repeat_ = false;
  bool dead_ = false;
  unsigned long error_count_ = 0;
  unsigned long last_error_serial_ = 0;
  unsigned long screen_reads_ = 0;
  std::unordered_map<Window, X11TopLevel*> windows_;
  std::deque<Event> pending_;
  Window grab_window_ = None;
  int stacking_watchers_ = 0;
  bool cursor_visible_ = true;
  CursorShape cursor_shape_ = CursorShape::kArrow;
};

}  // namespace win16::display::x11

#endif  // WIN16_DISPLAY_X11_X11_CONNECTION_H_
