#include "display/x11/x11_connection.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <cstdlib>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace win16::display::x11 {
namespace {

// How many waits the fence answers between two reads of the drawing
// socket, which can then hold only the errors of puts to windows that
// went away: 32 bytes each, a small part of the socket's buffer.
constexpr int kPassedBetweenReads = 256;

// Every open connection, so that the process-wide Xlib error handler can
// find the one an error belongs to.
std::vector<Connection*>& OpenConnections() {
  static std::vector<Connection*> connections;
  return connections;
}

Connection* ConnectionOf(Display* display) {
  for (Connection* connection : OpenConnections()) {
    if (connection->display() == display) return connection;
  }
  return nullptr;
}

// "[protocol/][host]:display[.screen]" or a socket path: local when the
// host is empty or "unix".
bool IsLocalDisplay(const char* name) {
  if (name == nullptr) return false;
  std::string text = name;
  if (!text.empty() && text[0] == '/') return true;
  size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = text.substr(0, colon);
  size_t slash = host.find('/');
  if (slash != std::string::npos) host = host.substr(slash + 1);
  return host.empty() || host == "unix";
}

// Shared memory helps only when the server can attach our segments: it
// must run on this machine and be allowed to.  One small attachment tells.
bool SharedMemoryWorks(xcb_connection_t* drawing) {
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(drawing, &xcb_shm_id);
  if (shm == nullptr || !shm->present) return false;
  int id = shmget(IPC_PRIVATE, 4, IPC_CREAT | 0600);
  if (id < 0) return false;
  void* address = shmat(id, nullptr, 0);
  shmctl(id, IPC_RMID, nullptr);
  if (address == reinterpret_cast<void*>(-1)) return false;
  xcb_shm_seg_t segment = xcb_generate_id(drawing);
  xcb_generic_error_t* error =
      xcb_request_check(drawing, xcb_shm_attach_checked(drawing, segment,
                                                        static_cast<uint32_t>(id), 0));
  bool works = error == nullptr && !xcb_connection_has_error(drawing);
  free(error);
  if (works) free(xcb_request_check(drawing, xcb_shm_detach_checked(drawing, segment)));
  shmdt(address);
  return works;
}

// The first `count` 32-bit items of a property (XIDs, atoms), or none.
std::vector<unsigned long> LongProperty(Display* display, Window window, Atom property,
                                        Atom type, long count) {
  Atom actual_type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, property, 0, count, False, type, &actual_type, &format,
                         &items, &after, &data) == Success &&
      actual_type == type && format == 32 && data != nullptr) {
    auto* longs = reinterpret_cast<unsigned long*>(data);
    values.assign(longs, longs + items);
  }
  if (data != nullptr) XFree(data);
  return values;
}

bool VisualFits(Display* display, int screen) {
  Visual* visual = DefaultVisual(display, screen);
  if (visual->c_class != TrueColor || DefaultDepth(display, screen) != 24) return false;
  if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
    return false;
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool fits = false;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == 24) fits = formats[i].bits_per_pixel == 32;
  }
  if (formats != nullptr) XFree(formats);
  return fits;
}

}  // namespace

int OnXError(Display* display, XErrorEvent* error) {
  if (Connection* connection = ConnectionOf(display)) {
    ++connection->error_count_;
    connection->last_error_serial_ = std::max(connection->last_error_serial_, error->serial);
  }
  return 0;
}

#ifdef WIN16_X11_HAVE_IO_EXIT_HANDLER
// Xlib's own handler exits after printing.  This one returns, so that the
// exit handler of the connection decides: ours marks it dead, that of any
// other connection in the process exits as before.
static int QuietIoError(Display*) { return 0; }
#endif

void OnXIoError(Display* display, void*) {
  if (Connection* connection = ConnectionOf(display)) connection->dead_ = true;
}

std::shared_ptr<Connection> Connection::Open(const char* display_name, SharedMemory shm) {
  Display* display = XOpenDisplay(display_name);
  if (display == nullptr) return nullptr;
  int screen = DefaultScreen(display);
  if (!VisualFits(display, screen)) {
    XCloseDisplay(display);
    return nullptr;
  }
  std::shared_ptr<Connection> connection(new Connection);
  connection->display_ = display;
  OpenConnections().push_back(connection.get());
  // Process-wide: errors of any connection are recorded, never fatal.
  XSetErrorHandler(OnXError);
#ifdef WIN16_X11_HAVE_IO_EXIT_HANDLER
  // A lost server marks the connection dead instead of ending the process.
  // (An older Xlib without this hook prints the error and exits.)
  XSetIOErrorHandler(QuietIoError);
  XSetIOErrorExitHandler(display, OnXIoError, nullptr);
#endif

  connection->root_ = RootWindow(display, screen);
  connection->visual_ = DefaultVisual(display, screen);
  connection->depth_ = DefaultDepth(display, screen);
  connection->screen_width_ = DisplayWidth(display, screen);
  connection->screen_height_ = DisplayHeight(display, screen);
  connection->screen_area_ = {0, 0, connection->screen_width_, connection->screen_height_};
  XGCValues values{};
  values.graphics_exposures = False;
  connection->gc_ = XCreateGC(display, connection->root_, GCGraphicsExposures, &values);

  struct AtomName {
    const char* name;
    Atom Atoms::*field;
  };
  static constexpr AtomName kAtoms[] = {
      {"WM_PROTOCOLS", &Atoms::wm_protocols},
      {"WM_DELETE_WINDOW", &Atoms::wm_delete_window},
      {"WM_TAKE_FOCUS", &Atoms::wm_take_focus},
      {"WM_STATE", &Atoms::wm_state},
      {"_NET_WM_NAME", &Atoms::net_wm_name},
      {"_NET_WM_PID", &Atoms::net_wm_pid},
      {"_NET_WM_ICON", &Atoms::net_wm_icon},
      {"_MOTIF_WM_HINTS", &Atoms::motif_wm_hints},
      {"_NET_WM_WINDOW_TYPE", &Atoms::net_wm_window_type},
      {"_NET_WM_WINDOW_TYPE_DIALOG", &Atoms::net_wm_window_type_dialog},
      {"_NET_ACTIVE_WINDOW", &Atoms::net_active_window},
      {"_NET_SUPPORTED", &Atoms::net_supported},
      {"_NET_SUPPORTING_WM_CHECK", &Atoms::net_supporting_wm_check},
      {"UTF8_STRING", &Atoms::utf8_string},
      {"_WIN16_CLASS", &Atoms::win16_class},
  };
  constexpr int kCount = sizeof(kAtoms) / sizeof(kAtoms[0]);
  char* names[kCount];
  for (int i = 0; i < kCount; ++i) names[i] = const_cast<char*>(kAtoms[i].name);
  Atom atoms[kCount];
  // One round trip for all.
  XInternAtoms(display, names, kCount, False, atoms);
  for (int i = 0; i < kCount; ++i) connection->atoms_.*kAtoms[i].field = atoms[i];
  // The selection a window manager of this screen owns (ICCCM 2.0).
  std::string manager_selection = "WM_S" + std::to_string(screen);
  connection->atoms_.wm_s0 = XInternAtom(display, manager_selection.c_str(), False);

  Bool supported = False;
  XkbSetDetectableAutoRepeat(display, True, &supported);
  connection->detectable_repeat_ = supported;
  connection->shared_memory_ = shm != SharedMemory::kForbid &&
                               IsLocalDisplay(DisplayString(display)) &&
                               connection->OpenDrawing(shm);
  connection->flushed_before_ = NextRequest(display);
  return connection;
}

bool Connection::OpenDrawing(SharedMemory shm) {
  xcb_connection_t* drawing = xcb_connect(DisplayString(display_), nullptr);
  if (xcb_connection_has_error(drawing) || !SharedMemoryWorks(drawing)) {
    xcb_disconnect(drawing);
    return false;
  }
  drawing_ = drawing;
  drawing_gc_ = xcb_generate_id(drawing);
  uint32_t no_exposures = 0;
  xcb_create_gc(drawing, drawing_gc_, static_cast<xcb_drawable_t>(root_),
                XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
  if (shm == SharedMemory::kAllow) {
    fence_ = PutFence::Open(drawing, static_cast<xcb_window_t>(root_),
                            static_cast<uint8_t>(depth_));
  }
  return true;
}

uint32_t Connection::NotePut(uint32_t sequence) {
  last_put_ = fence_ != nullptr ? fence_->Mark(drawing_gc_) : sequence;
  puts_pending_ = true;
  return last_put_;
}

void Connection::TakeDrawingEvents() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(drawing_)) {
    if (event->response_type == 0) ++error_count_;
    if (static_cast<int32_t>(event->full_sequence - drawn_) > 0) drawn_ = event->full_sequence;
    free(event);
  }
  if (xcb_connection_has_error(drawing_)) dead_ = true;
}

void Connection::AwaitDrawn(uint32_t ticket) {
  if (drawing_ == nullptr || dead_) return;
  if (fence_ != nullptr && fence_->Passed(ticket)) {
    // Even a read that finds nothing costs some 9 us cold, so the socket
    // is read only now and then, for the errors of puts to windows that
    // went away.
    if (++passed_unread_ >= kPassedBetweenReads) {
      passed_unread_ = 0;
      TakeDrawingEvents();
    }
    if (Drawn(last_put_)) puts_pending_ = false;
    return;
  }
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  // With a fence nothing comes back by itself: a round trip's reply
  // comes once the server is past the put.
  std::optional<unsigned int> round_trip;
  if (fence_ != nullptr) {
    round_trip = xcb_get_input_focus(drawing_).sequence;
    xcb_flush(drawing_);
  }
  for (;;) {
    TakeDrawingEvents();
    if (dead_ || Drawn(ticket)) break;
    if (round_trip) {
      void* reply = nullptr;
      if (xcb_poll_for_reply(drawing_, *round_trip, &reply, nullptr)) {
        free(reply);
        round_trip.reset();
        break;
      }
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long waited_ms = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    // A server that does not answer for a second is not waited for: the
    // worst then is a frame drawn over while it is read.
    if (waited_ms >= 1000) break;
    pollfd descriptor{xcb_get_file_descriptor(drawing_), POLLIN, 0};
    poll(&descriptor, 1, static_cast<int>(1000 - waited_ms));
  }
  if (round_trip && !dead_) xcb_discard_reply(drawing_, *round_trip);
  if (Drawn(last_put_)) puts_pending_ = false;
}

Connection::~Connection() {
  // Also on a dead connection: Xlib then only frees its own memory.
  for (Cursor cursor : {invisible_cursor_, arrow_cursor_, wait_cursor_}) {
    if (cursor != None) XFreeCursor(display_, cursor);
  }
  if (gc_ != nullptr) XFreeGC(display_, gc_);
  if (drawing_ != nullptr) xcb_disconnect(drawing_);
  XCloseDisplay(display_);
  auto& open = OpenConnections();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

void Connection::Activate(Window window) {
  if (dead_) return;
  // A window manager announces itself on a check window that names
  // itself; the root's _NET_SUPPORTED alone may be left over from one
  // that has gone.
  bool through_manager = false;
  if (EwmhManagerRuns()) {
    auto supported = LongProperty(display_, root_, atoms_.net_supported, XA_ATOM, 4096);
    through_manager = std::find(supported.begin(), supported.end(), atoms_.net_active_window) !=
                      supported.end();
  }
  if (through_manager) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atoms_.net_active_window;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // from an application
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
  } else {
    XRaiseWindow(display_, window);
    // Fails harmlessly (recorded) while the window is not viewable.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  }
  XFlush(display_);
}

bool Connection::EwmhManagerRuns() {
  auto check = LongProperty(display_, root_, atoms_.net_supporting_wm_check, XA_WINDOW, 1);
  return !check.empty() &&
         LongProperty(display_, check[0], atoms_.net_supporting_wm_check, XA_WINDOW, 1) == check;
}

bool Connection::WindowManagerRunning() {
  if (dead_) return false;
  return XGetSelectionOwner(display_, atoms_.wm_s0) != None || EwmhManagerRuns();
}

void Connection::WatchStacking(bool shown) {
  int before = stacking_watchers_;
  stacking_watchers_ = std::max(0, stacking_watchers_ + (shown ? 1 : -1));
  if (dead_ || (before > 0) == (stacking_watchers_ > 0)) return;
  XSelectInput(display_, root_, stacking_watchers_ > 0 ? SubstructureNotifyMask : NoEventMask);
}

X11TopLevel* Connection::Find(Window window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second;
}

Cursor Connection::CurrentCursor() {
  if (dead_) return None;
  if (!cursor_visible_) {
    if (invisible_cursor_ == None) {
      static const char kBlank[1] = {0};
      Pixmap blank = XCreateBitmapFromData(display_, root_, kBlank, 1, 1);
      XColor black{};
      invisible_cursor_ = XCreatePixmapCursor(display_, blank, blank, &black, &black, 0, 0);
      XFreePixmap(display_, blank);
    }
    return invisible_cursor_;
  }
  if (cursor_shape_ == CursorShape::kWait) {
    if (wait_cursor_ == None) wait_cursor_ = XCreateFontCursor(display_, XC_watch);
    return wait_cursor_;
  }
  if (arrow_cursor_ == None) arrow_cursor_ = XCreateFontCursor(display_, XC_left_ptr);
  return arrow_cursor_;
}

void Connection::SetCursorState(bool visible, CursorShape shape) {
  cursor_visible_ = visible;
  cursor_shape_ = shape;
  if (dead_) return;
  Cursor cursor = CurrentCursor();
  for (const auto& [window, top_level] : windows_) XDefineCursor(display_, window, cursor);
  if (grab_window_ != None) {
    XChangeActivePointerGrab(display_, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                             cursor, CurrentTime);
  }
  XFlush(display_);
}

}  // namespace win16::display::x11
