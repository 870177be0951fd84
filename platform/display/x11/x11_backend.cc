#include "display/x11/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "display/host_window.h"
#include "display/monotonic_clock.h"
#include "display/program_end.h"
#include "display/x11/ansi_text.h"
#include "display/keymap.h"
#include "display/x11/x11_connection.h"
#include "display/x11/x11_input_method.h"
#include "display/x11/x11_host_window.h"
#include "display/x11/x11_monitors.h"
#include "display/x11/x11_top_level.h"

namespace win16::display {
namespace {

using x11::Connection;
using x11::X11TopLevel;

// Longest text property compared by FindForeign, in bytes; a longer one
// matches nothing.
constexpr long kLongestText = 65536;
// WM_STATE's state of a window the user minimised.
constexpr long kIconicState = 3;

// A text property of `window` if it has type `type` and fits in
// kLongestText bytes.
std::optional<std::string> TextProperty(Display* display, Window window, Atom property,
                                        Atom type) {
  Atom actual_type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> text;
  if (XGetWindowProperty(display, window, property, 0, kLongestText / 4, False, type,
                         &actual_type, &format, &items, &after, &data) == Success &&
      actual_type == type && format == 8 && after == 0 && data != nullptr) {
    text.emplace(reinterpret_cast<char*>(data), items);
  }
  if (data != nullptr) XFree(data);
  return text;
}

std::vector<Window> Children(Display* display, Window window) {
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> result;
  if (XQueryTree(display, window, &root, &parent, &children, &count) && children != nullptr) {
    result.assign(children, children + count);
  }
  if (children != nullptr) XFree(children);
  return result;
}

Window ParentOf(Display* display, Window window) {
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) parent = None;
  if (children != nullptr) XFree(children);
  return parent;
}

class X11Backend final : public Backend {
 public:
  X11Backend(std::shared_ptr<Connection> connection, const HostRequest& host)
      : connection_(std::move(connection)),
        input_method_(connection_->dead() ? nullptr : connection_->display(),
                      [this](Window window) { return connection_->Find(window) != nullptr; }) {
    if (host.kind != HostRequest::Kind::kNone) {
      host_ = x11::HostSession::Open(connection_, host);
    } else {
      pixels::IntRect root{0, 0, connection_->screen_width(), connection_->screen_height()};
      connection_->set_screen_area(x11::PrimaryArea(
          x11::ReadMonitors(connection_->display(), connection_->root()), root));
    }
    FindNumLock();
    // Once: messages carry the pointer of the last event from now on.
    CursorPos(&event_x_, &event_y_);
  }

  const char* Name() const override { return "x11"; }

  pixels::IntRect ScreenRect() const override {
    if (host_ != nullptr) return host_->ScreenRect();
    const pixels::IntRect& area = connection_->screen_area();
    return {0, 0, area.Width(), area.Height()};
  }

  std::unique_ptr<TopLevel> CreateTopLevel(const TopLevelSpec& request) override {
    if (host_ != nullptr) {
      if (std::unique_ptr<TopLevel> hosted = host_->CreateTopLevel(request)) return hosted;
    }
    return X11TopLevel::Create(connection_, request);
  }

  void ReadScreen(const pixels::IntRect& screen_area, pixels::Surface& into, int x, int y) override;
  void Flush() override;
  uint32_t NowMs() override { return clock_.NowMs(); }
  bool WaitEvent(std::optional<uint32_t> deadline_ms, Event* event) override;

  void SetCursorVisible(bool visible) override {
    cursor_visible_ = visible;
    connection_->SetCursorState(cursor_visible_, cursor_shape_);
  }
  void SetCursorShape(CursorShape shape) override {
    cursor_shape_ = shape;
    connection_->SetCursorState(cursor_visible_, cursor_shape_);
  }
  void CursorPos(int* x, int* y) override;
  void EventCursorPos(int* x, int* y) override {
    *x = event_x_;
    *y = event_y_;
  }

  std::optional<ForeignWindow> FindForeign(const std::string& class_name,
                                           const std::string& title) override;
  void ActivateForeign(const ForeignWindow& window) override;

  // A program that ended on what the server did as it went away (its grab
  // or its window gone) ends as one that saw it go.
  void ProgramEnding(int /*status*/) override {
    if (host_ != nullptr) host_->ProgramEnding();
    if (!connection_->dead()) XSync(connection_->display(), False);
    if (connection_->dead()) ConnectionLost();
  }

  // The host owns the input: nobody could answer a box.
  bool ReportMessageBox(const std::string& caption, const std::string& text) override {
    if (host_ == nullptr) return false;
    WriteMessageBoxReport(caption, text);
    return true;
  }

  void Beep() override {
    if (connection_->dead()) return;
    XBell(connection_->display(), 0);
    XFlush(connection_->display());
  }

  const Connection& connection() const { return *connection_; }

 private:
  enum class Reading { kQueuedOnly, kRead };
  // Translates the events Xlib holds, after reading the socket first with
  // kRead (which costs a system call even when nothing is there).
  void TakeEvents(Reading reading);
  void Translate(XEvent& event);
  // A managed window's position is as the layer placed it, wherever the
  // manager put the frame; any other window is where X says (which holds
  // while a dragged window moves under the pointer).
  void Push(Event::Type type, X11TopLevel* top, int x, int y, int root_x, int root_y) {
    Event event;
    event.type = type;
    event.window_id = top->Id();
    event.x = event_x_ = top->managed() ? top->ScreenX(x) : root_x;
    event.y = event_y_ = top->managed() ? top->ScreenY(y) : root_y;
    events_.push_back(event);
  }
  void Key(X11TopLevel* top, XKeyEvent& key, bool press, bool filtered);
  void OnFocusIn(X11TopLevel* top, const XFocusChangeEvent& focus);
  void OnFocusOut(X11TopLevel* top, const XFocusChangeEvent& focus);
  void Deactivate(uint32_t window_id);
  bool FocusIsOurs();
  bool CoveredByOthers(X11TopLevel* top);
  void RootChanged(const XEvent& event);
  void ConnectionLost();
  void FindNumLock();

  std::shared_ptr<Connection> connection_;
  x11::InputMethod input_method_;
  std::unique_ptr<x11::HostSession> host_;  // in host mode
  MonotonicClock clock_;
  std::deque<Event> events_;
  // Whether the program had the activation last; unknown at first, so
  // that a refusal before any activation is still reported.
  std::optional<bool> active_;
  bool loss_reported_ = false;
  std::bitset<256> keys_down_;
  unsigned int num_lock_mask_ = 0;
  bool cursor_visible_ = true;
  CursorShape cursor_shape_ = CursorShape::kArrow;
  // Where CursorPos last found the pointer.
  int last_x_ = 0, last_y_ = 0;
  // The pointer at the last event that carried it (at first, CursorPos's).
  int event_x_ = 0, event_y_ = 0;
  unsigned long seen_through_ = 0;
  // When the socket was last polled (NowNs).
  std::optional<int64_t> looked_at_;
};

void X11Backend::FindNumLock() {
  num_lock_mask_ = 0;
  if (connection_->dead()) return;
  Display* display = connection_->display();
  KeyCode num_lock = XKeysymToKeycode(display, XK_Num_Lock);
  XModifierKeymap* map = XGetModifierMapping(display);
  if (map == nullptr) return;
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < map->max_keypermod; ++i) {
      KeyCode code = map->modifiermap[modifier * map->max_keypermod + i];
      if (code != 0 && code == num_lock) num_lock_mask_ |= 1u << modifier;
    }
  }
  XFreeModifiermap(map);
}

bool X11Backend::WaitEvent(std::optional<uint32_t> deadline_ms, Event* event) {
  for (;;) {
    TakeEvents(Reading::kQueuedOnly);
    if (connection_->dead()) ConnectionLost();
    if (!events_.empty()) {
      *event = events_.front();
      events_.pop_front();
      return true;
    }
    int wait_ms = -1;
    if (deadline_ms) wait_ms = std::max(0, static_cast<int32_t>(*deadline_ms - NowMs()));
    if (connection_->dead()) {
      if (wait_ms == 0) return false;
      // Nothing will come any more.  A program that goes on after its
      // windows were closed is reminded every second instead of waiting
      // for ever.
      int pause = wait_ms < 0 ? 1000 : wait_ms;
      pollfd wake{wake_.fd(), POLLIN, 0};
      if (poll(&wake, 1, pause) > 0 && wake_.Drain()) return false;
      if (wait_ms < 0) {
        Event reminder;
        reminder.type = Event::Type::kDeactivate;
        events_.push_back(reminder);
      }
      continue;
    }
    // Xlib reads while it flushes, and a reply read since the last look
    // may have brought events along: events the socket no longer
    // announces.  Look for them before sleeping.
    bool sent = connection_->FlushIfNeeded();
    if (sent || LastKnownRequestProcessed(connection_->display()) != seen_through_) {
      TakeEvents(Reading::kRead);
      if (!events_.empty() || connection_->dead()) continue;
    }
    // A look without waiting is made at most once a millisecond: a program
    // asks for its messages many times a tick, and input that comes in
    // meanwhile is seen when it next waits, a moment later.
    if (wait_ms == 0 && looked_at_ && clock_.NowNs() - *looked_at_ < MonotonicClock::kNsPerMs)
      return false;
    // A round trip made while translating (a keyboard mapping's, say) can
    // leave events in Xlib's queue that the socket will never announce.
    if (XEventsQueued(connection_->display(), QueuedAlready) > 0) continue;
    // The first time there is nothing to do, what was shown is on its way.
    if (wait_ms != 0 && !input_method_.tried()) {
      input_method_.Open();
      continue;
    }
    // The sources that can wake the program: add new ones here.
    pollfd sources[] = {{ConnectionNumber(connection_->display()), POLLIN, 0},
                        {wake_.fd(), POLLIN, 0}};
    int ready = poll(sources, 2, wait_ms);
    looked_at_ = clock_.NowNs();
    if (ready > 0 && sources[1].revents != 0 && wake_.Drain()) return false;
    if (ready > 0 && sources[0].revents != 0) {
      TakeEvents(Reading::kRead);
      continue;
    }
    // Woken by nothing (or a signal): the deadline may not have come yet.
    if (wait_ms == 0 || (deadline_ms && static_cast<int32_t>(*deadline_ms - NowMs()) <= 0))
      return false;
  }
}

void X11Backend::ConnectionLost() {
  if (loss_reported_) return;
  loss_reported_ = true;
  std::fprintf(stderr, "X11: the connection to the X server (display %s) was lost; ending with "
               "status %d\n", DisplayString(connection_->display()), kNoDisplayStatus);
  std::fflush(stderr);
  RequestEnd(kNoDisplayStatus);
  // Whatever the program is, it can end now: it has lost the activation
  // and every window is asked to close.
  Event lost;
  lost.type = Event::Type::kDeactivate;
  events_.push_back(lost);
  active_ = false;
  for (const auto& [window, top] : connection_->windows()) {
    Event close;
    close.type = Event::Type::kClose;
    close.window_id = top->Id();
    events_.push_back(close);
  }
}

void X11Backend::TakeEvents(Reading reading) {
  auto& pending = connection_->pending();
  while (!pending.empty()) {
    Event event = pending.front();
    pending.pop_front();
    if (event.type == Event::Type::kDeactivate) {
      Deactivate(event.window_id);
    } else {
      events_.push_back(event);
    }
  }
  if (connection_->dead()) return;
  Display* display = connection_->display();
  // Only what is there now, so that a flood of events cannot keep the
  // program here.  (Translating may take further events off the queue:
  // check it each time.)
  int count = XEventsQueued(display, reading == Reading::kRead ? QueuedAfterReading : QueuedAlready);
  for (; count > 0 && !connection_->dead() && XEventsQueued(display, QueuedAlready) > 0; --count) {
    XEvent event;
    XNextEvent(display, &event);
    Translate(event);
  }
  if (connection_->dead()) return;
  seen_through_ = LastKnownRequestProcessed(display);
  // Repaints of exposed areas go out now.
  connection_->FlushDrawing();
}

void X11Backend::Translate(XEvent& event) {
  Display* display = connection_->display();
  const bool filtered = input_method_.Filter(event);
  if (filtered && event.type != KeyPress && event.type != KeyRelease) return;
  if (event.type == MappingNotify) {
    XRefreshKeyboardMapping(&event.xmapping);
    FindNumLock();
    return;
  }
  if (host_ != nullptr && host_->Translate(event)) return;
  if (event.xany.window == connection_->root()) {
    RootChanged(event);
    return;
  }
  X11TopLevel* top = connection_->Find(event.xany.window);
  if (top == nullptr) return;
  switch (event.type) {
    case MotionNotify: {
      // Only the latest of consecutive moves matters.
      while (XEventsQueued(display, QueuedAlready) > 0) {
        XEvent next;
        XPeekEvent(display, &next);
        if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window) break;
        XNextEvent(display, &event);
      }
      Push(Event::Type::kMouseMove, top, event.xmotion.x, event.xmotion.y, event.xmotion.x_root,
           event.xmotion.y_root);
      break;
    }
    case ButtonPress:
    case ButtonRelease: {
      MouseButton button;
      switch (event.xbutton.button) {
        case Button1: button = MouseButton::kLeft; break;
        case Button2: button = MouseButton::kMiddle; break;
        case Button3: button = MouseButton::kRight; break;
        default: return;  // wheel and extra buttons
      }
      Push(event.type == ButtonPress ? Event::Type::kButtonDown : Event::Type::kButtonUp, top,
           event.xbutton.x, event.xbutton.y, event.xbutton.x_root, event.xbutton.y_root);
      events_.back().button = button;
      break;
    }
    case KeyPress:
    case KeyRelease:
      Key(top, event.xkey, event.type == KeyPress, filtered);
      break;
    case Expose: {
      // The pixels are the window's backing store: paint from them at once.
      pixels::IntRect area{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                        event.xexpose.y + event.xexpose.height};
      top->Repaint(area, event.xexpose.serial);
      Event expose;
      expose.type = Event::Type::kExpose;
      expose.window_id = top->Id();
      expose.area = area.Offset(top->shown().left, top->shown().top);
      events_.push_back(expose);
      break;
    }
    case EnterNotify:
    case LeaveNotify:
      event_x_ = top->managed() ? top->ScreenX(event.xcrossing.x) : event.xcrossing.x_root;
      event_y_ = top->managed() ? top->ScreenY(event.xcrossing.y) : event.xcrossing.y_root;
      break;
    case FocusIn:
      OnFocusIn(top, event.xfocus);
      break;
    case FocusOut:
      OnFocusOut(top, event.xfocus);
      break;
    case VisibilityNotify:
      if (event.xvisibility.state != VisibilityUnobscured && CoveredByOthers(top)) {
        Deactivate(top->Id());
      }
      break;
    case ClientMessage: {
      if (event.xclient.message_type != connection_->atoms().wm_protocols ||
          event.xclient.format != 32)
        break;
      auto protocol = static_cast<Atom>(event.xclient.data.l[0]);
      if (protocol == connection_->atoms().wm_delete_window) {
        Event close;
        close.type = Event::Type::kClose;
        close.window_id = top->Id();
        events_.push_back(close);
      } else if (protocol == connection_->atoms().wm_take_focus) {
        // The manager offers the keyboard: take it (USER passes the
        // activation on if the window is disabled).
        XSetInputFocus(display, top->window(), RevertToParent,
                       static_cast<Time>(event.xclient.data.l[1]));
      }
      break;
    }
    default:
      break;
  }
}

void X11Backend::Key(X11TopLevel* top, XKeyEvent& key, bool press, bool filtered) {
  Display* display = connection_->display();
  if (key.keycode == 0) {
    // An input method's composed text, sent without a key of its own.
    if (press && !filtered) {
      Push(Event::Type::kCharacters, top, key.x, key.y, key.x_root, key.y_root);
      events_.back().text = input_method_.Lookup(key);
    }
    return;
  }
  if (!press && !connection_->detectable_repeat() && XEventsQueued(display, QueuedAfterReading)) {
    // The server's autorepeat without detection: a release followed by a
    // press of the same key at the same time is one held key.
    XEvent next;
    XPeekEvent(display, &next);
    if (next.type == KeyPress && next.xkey.keycode == key.keycode && next.xkey.time == key.time)
      return;
  }
  KeySym keysym = XLookupKeysym(&key, 0);
  if (IsKeypadKeysym(keysym) && (key.state & num_lock_mask_) != 0) {
    KeySym digit = XLookupKeysym(&key, 1);
    if (IsKeypadKeysym(digit)) keysym = digit;
  }
  unsigned int code = key.keycode & 0xFF;
  bool repeat = press && keys_down_[code];
  keys_down_[code] = press;
  Push(press ? Event::Type::kKeyDown : Event::Type::kKeyUp, top, key.x, key.y, key.x_root,
       key.y_root);
  events_.back().virtual_key = VirtualKeyFromKeysym(keysym);
  events_.back().repeat = repeat;
  if (press) events_.back().text = filtered ? std::string() : input_method_.Lookup(key);
}

void X11Backend::OnFocusIn(X11TopLevel* top, const XFocusChangeEvent& focus) {
  if (focus.detail == NotifyPointer) return;
  active_ = true;
  Event event;
  event.type = Event::Type::kActivate;
  event.window_id = top->Id();
  events_.push_back(event);
}

void X11Backend::OnFocusOut(X11TopLevel* top, const XFocusChangeEvent& focus) {
  if (focus.detail == NotifyInferior || focus.detail == NotifyPointer) return;
  // Releases of keys held now go elsewhere.
  keys_down_.reset();
  Window grab = connection_->grab_window();
  if (focus.mode == NotifyGrab && grab != None) return;  // our own grab began
  if (focus.mode == NotifyUngrab && grab == top->window()) {
    // Our grab ended without us: the window was unmapped or destroyed by
    // someone else.
    connection_->set_grab_window(None);
    Deactivate(top->Id());
    return;
  }
  if (focus.mode == NotifyGrab || !FocusIsOurs()) Deactivate(top->Id());
}

bool X11Backend::FocusIsOurs() {
  if (connection_->grab_window() != None) return true;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(connection_->display(), &focus, &revert);
  return focus != None && focus != PointerRoot && connection_->Find(focus) != nullptr;
}

void X11Backend::Deactivate(uint32_t window_id) {
  if (active_ == false) return;
  active_ = false;
  Event event;
  event.type = Event::Type::kDeactivate;
  event.window_id = window_id;
  events_.push_back(event);
}

void X11Backend::RootChanged(const XEvent& event) {
  Window changed = None;
  switch (event.type) {
    case MapNotify: changed = event.xmap.window; break;
    case ConfigureNotify: changed = event.xconfigure.window; break;
    case CirculateNotify: changed = event.xcirculate.window; break;
    case ReparentNotify: changed = event.xreparent.window; break;
    default: return;
  }
  if (connection_->Find(changed) != nullptr) return;
  for (const auto& [window, top] : connection_->windows()) {
    if (top->kind() == TopLevelKind::kFullScreen && top->Shown() && CoveredByOthers(top)) {
      Deactivate(top->Id());
      return;
    }
  }
}

bool X11Backend::CoveredByOthers(X11TopLevel* top) {
  Display* display = connection_->display();
  Window root = connection_->root();
  // The root's children that are, or frame, one of our windows.
  std::set<Window> ours;
  for (const auto& [window, other] : connection_->windows()) {
    Window at = window;
    for (int depth = 0; depth < 16 && at != None; ++depth) {
      Window parent = ParentOf(display, at);
      if (parent == root) {
        ours.insert(at);
        break;
      }
      at = parent;
    }
  }
  std::vector<Window> stack = Children(display, root);  // bottom first
  bool above = false;
  pixels::IntRect mine{top->ScreenX(0), top->ScreenY(0), top->ScreenX(top->shown().Width()),
                    top->ScreenY(top->shown().Height())};
  for (Window window : stack) {
    if (window == top->window()) {
      above = true;
      continue;
    }
    if (!above || ours.count(window) != 0) continue;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) continue;
    if (attributes.map_state != IsViewable || attributes.c_class != InputOutput) continue;
    pixels::IntRect theirs =
        pixels::IntRect{attributes.x, attributes.y,
                        attributes.x + attributes.width + 2 * attributes.border_width,
                        attributes.y + attributes.height + 2 * attributes.border_width}
            .Offset(-connection_->origin_x(), -connection_->origin_y());
    if (!theirs.Intersect(mine).IsEmpty()) return true;
  }
  return false;
}

void X11Backend::Flush() {
  if (connection_->dead()) return;
  for (const auto& [window, top] : connection_->windows()) top->FlushDamage();
  if (host_ != nullptr) host_->Flush();
  connection_->FlushDrawing();
  connection_->FlushIfNeeded();
}

void X11Backend::ReadScreen(const pixels::IntRect& screen_area, pixels::Surface& into, int x, int y) {
  if (host_ != nullptr) {
    host_->ReadScreen(screen_area, into, x, y);
    return;
  }
  x11::ReadRoot(*connection_, screen_area, into, x, y);
}

void X11Backend::CursorPos(int* x, int* y) {
  if (!connection_->dead()) {
    Window root = None, child = None;
    int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
    unsigned int mask = 0;
    if (XQueryPointer(connection_->display(), connection_->root(), &root, &child, &root_x,
                      &root_y, &window_x, &window_y, &mask)) {
      last_x_ = root_x - connection_->origin_x();
      last_y_ = root_y - connection_->origin_y();
    }
  }
  *x = last_x_;
  *y = last_y_;
}

std::optional<ForeignWindow> X11Backend::FindForeign(const std::string& class_name,
                                                     const std::string& title) {
  if (connection_->dead()) return std::nullopt;
  Display* display = connection_->display();
  const x11::Atoms& atoms = connection_->atoms();
  std::string want_class = x11::Utf8FromAnsi(class_name);
  std::string want_title = x11::Utf8FromAnsi(title);
  std::string want_latin1_title = x11::Latin1FromAnsi(title);
  auto matches = [&](Window window) {
    if (connection_->Find(window) != nullptr) return false;  // one of ours
    // Only windows of the layer's programs carry a class; an empty name
    // or title matches any.
    auto found_class = TextProperty(display, window, atoms.win16_class, atoms.utf8_string);
    if (!found_class || (!want_class.empty() && *found_class != want_class)) return false;
    if (!want_title.empty()) {
      if (auto name = TextProperty(display, window, atoms.net_wm_name, atoms.utf8_string)) {
        if (*name != want_title) return false;
      } else if (TextProperty(display, window, XA_WM_NAME, XA_STRING) != want_latin1_title) {
        return false;
      }
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    if (attributes.map_state != IsUnmapped) return true;
    // A minimised window is unmapped but still counts as shown.
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool iconic = XGetWindowProperty(display, window, atoms.wm_state, 0, 1, False,
                                     atoms.wm_state, &type, &format, &items, &after,
                                     &data) == Success &&
                  format == 32 && items == 1 && data != nullptr &&
                  *reinterpret_cast<long*>(data) == kIconicState;
    if (data != nullptr) XFree(data);
    return iconic;
  };
  // Window managers put a frame between the root and the window.
  for (Window window : Children(display, connection_->root())) {
    if (matches(window)) return ForeignWindow{window};
    for (Window child : Children(display, window)) {
      if (matches(child)) return ForeignWindow{child};
    }
  }
  return std::nullopt;
}

void X11Backend::ActivateForeign(const ForeignWindow& window) {
  // XIDs have 29 bits; anything else cannot be a window.
  if (connection_->dead() || window.id == 0 || window.id > 0x1FFFFFFF) return;
  Display* display = connection_->display();
  auto id = static_cast<Window>(window.id);
  XMapRaised(display, id);
  connection_->Activate(id);
  XSync(display, False);
}

}  // namespace

std::unique_ptr<Backend> CreateX11Backend() { return CreateX11Backend(X11Options{}); }

std::unique_ptr<Backend> CreateX11Backend(const X11Options& options) {
  x11::SharedMemory shared_memory = x11::SharedMemory::kForbid;
  if (options.allow_shared_memory) {
    shared_memory = options.allow_put_fence ? x11::SharedMemory::kAllow
                                            : x11::SharedMemory::kAllowWithoutFence;
  }
  auto connection = x11::Connection::Open(options.display_name, shared_memory);
  if (connection == nullptr) return nullptr;
  return std::make_unique<X11Backend>(std::move(connection), RequestedHost());
}

X11Facts X11FactsOf(const Backend& backend) {
  X11Facts facts;
  if (const auto* x11_backend = dynamic_cast<const X11Backend*>(&backend)) {
    facts.shared_memory = x11_backend->connection().shared_memory();
    facts.put_fence = facts.shared_memory && !x11_backend->connection().PutsSendCompletion();
    facts.error_count = x11_backend->connection().error_count();
    facts.screen_reads = x11_backend->connection().screen_reads();
  }
  return facts;
}

}  // namespace win16::display
