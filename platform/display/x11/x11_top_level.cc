/*
 * Keeps one top-level X window in step with an image of its pixels held by the program. Drawing is
 * noted as damage, FlushDamage puts the damaged areas, and Repaint answers exposures from the same
 * image. Areas are in window coordinates, which are also the image's; shown_ is the part the X
 * window displays, so its top left is subtracted on the way to X. While screen_pending_ is set,
 * the undrawn areas still lack what the screen shows beneath, and mapping is put off
 * (map_pending_) until FlushDamage has read it. Code that changes visibility samples Shown() first
 * and hands the old value to ShownChanged.
 */
#include "display/x11/x11_top_level.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <limits.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/x11/ansi_text.h"

namespace win16::display::x11 {
namespace {

// A grab is refused while another client holds one (a menu, another
// saver starting): try for about half a second.
constexpr int kGrabTries = 25;
// 25 tries have 24 pauses of 20 ms between them, 480 ms for each of the two grabs.
constexpr long kGrabRetryNs = 20'000'000;
// Separate drawings noted before the screen beneath is read anyway.
constexpr size_t kMostDrawnAreas = 32;

void SetUtf8Property(Connection& connection, Window window, Atom property,
                     const std::string& utf8) {
  XChangeProperty(connection.display(), window, property, connection.atoms().utf8_string, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
}

void SleepBriefly() {
  timespec pause{0, kGrabRetryNs};
  nanosleep(&pause, nullptr);
}

// _MOTIF_WM_HINTS: what the frame offers.  The layer draws for one size,
// so no manager is asked to resize (or maximise) a window without a box
// for it.
void SetDecorations(Connection& connection, Window window, const Decorations& decorations) {
  constexpr long kFunctions = 1, kDecorationsGiven = 2;
  constexpr long kMove = 4, kMinimise = 8, kMaximise = 16, kClose = 32;
  constexpr long kBorder = 2, kTitle = 8, kMenu = 16, kMinimiseBox = 32, kMaximiseBox = 64;
  // Properties of format 32 are handed to Xlib as longs, even where a long has 64 bits. With only
  // a close box, the functions are 4 | 32 = 36 and the decorations 2 | 8 | 16 = 26.
  long hints[5] = {kFunctions | kDecorationsGiven, kMove, kBorder | kTitle, 0, 0};
  if (decorations.close) {
    hints[1] |= kClose;
    hints[2] |= kMenu;
  }
  if (decorations.minimize) {
    hints[1] |= kMinimise;
    hints[2] |= kMinimiseBox;
  }
  if (decorations.maximize) {
    hints[1] |= kMaximise;
    hints[2] |= kMaximiseBox;
  }
  Atom type = connection.atoms().motif_wm_hints;
  XChangeProperty(connection.display(), window, type, type, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
}

// _NET_WM_ICON: width, height, then the pixels as ARGB.  An icon's
// inverting pixels (alpha 0, not black) cannot be shown so: they become
// opaque.
void SetIcon(Connection& connection, Window window, const std::vector<uint32_t>& pixels,
             int width) {
  // Only whole rows make an icon: 1000 pixels at width 32 leave a remainder of 8 and set nothing.
  if (width <= 0 || pixels.empty() || pixels.size() % static_cast<size_t>(width) != 0) return;
  std::vector<long> data;
  data.reserve(pixels.size() + 2);
  data.push_back(width);
  data.push_back(static_cast<long>(pixels.size() / static_cast<size_t>(width)));
  for (uint32_t pixel : pixels) {
    // 0x00FFFFFF becomes 0xFFFFFFFF, while 0x00000000 stays transparent.
    if ((pixel >> 24) == 0 && (pixel & 0xFFFFFF) != 0) pixel |= 0xFF000000u;
    data.push_back(static_cast<long>(pixel));
  }
  XChangeProperty(connection.display(), window, connection.atoms().net_wm_icon, XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(data.data()),
                  static_cast<int>(data.size()));
}

// WM_CLASS's instance: the program's name, as ICCCM asks (RESOURCE_NAME,
// else the file name it was started by).
std::string ProgramName() {
  if (const char* name = std::getenv("RESOURCE_NAME"); name != nullptr && *name != '\0') {
    return name;
  }
  return program_invocation_short_name;
}

}  // namespace

// Builds the window unmapped and sets its properties before anyone can map it, so a window manager
// finds them complete. Returns null when the connection is dead, the pixels cannot be made, or the
// server reports an error for any of it.
std::unique_ptr<X11TopLevel> X11TopLevel::Create(std::shared_ptr<Connection> connection,
                                                 const TopLevelSpec& request) {
  if (connection == nullptr || connection->dead()) return nullptr;
  std::unique_ptr<X11TopLevel> top(new X11TopLevel(connection, request.kind));
  top->rect_ = request.rect;
  pixels::IntRect bounds{0, 0, std::max(0, request.rect.Width()), std::max(0, request.rect.Height())};
  // Without a window manager the window shows the frame USER draws.
  top->managed_ = request.kind == TopLevelKind::kFramed && connection->WindowManagerRunning();
  // The insets record how far the client area lies inside the window, so that SetRect can work it
  // out again for another size. A 200x100 window with client area (4, 23)-(196, 96) gives left 4,
  // top 23, right 4, bottom 4.
  if (top->managed_) {
    pixels::IntRect client = request.client.Intersect(bounds);
    if (client.IsEmpty()) client = {0, 0, 0, 0};
    top->inset_left_ = client.left;
    top->inset_top_ = client.top;
    top->inset_right_ = bounds.right - client.right;
    top->inset_bottom_ = bounds.bottom - client.bottom;
    top->shown_ = client;
  } else {
    top->shown_ = bounds;
  }
  // An empty window has no surface at all, which later code has to allow for.
  if (!bounds.IsEmpty()) {
    top->image_ = CreateWindowImage(connection, bounds.Width(), bounds.Height());
    if (top->image_.surface == nullptr) return nullptr;
  }

  Display* display = connection->display();
  const Atoms& atoms = connection->atoms();
  XSetWindowAttributes attributes{};
  // No background: until the pixels are put, the screen keeps what it
  // showed instead of flashing a colour.
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  // On a resize the server keeps the old contents at the top left, which is also where SetRect
  // copies the kept pixels.
  attributes.bit_gravity = NorthWestGravity;
  attributes.override_redirect = request.kind != TopLevelKind::kFramed;
  attributes.cursor = connection->CurrentCursor();
  attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                          ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                          LeaveWindowMask | FocusChangeMask | StructureNotifyMask;
  if (request.kind == TopLevelKind::kFullScreen) attributes.event_mask |= VisibilityChangeMask;
  // Taken before the window is created, so that the ErrorSince check below covers the creation and
  // all the property requests after it.
  unsigned long serial = NextRequest(display);
  // X refuses a window of zero width or height, so an empty one is made 1x1; Shown() decides
  // whether it gets mapped.
  top->window_ = XCreateWindow(
      display, connection->root(), top->RootX(0), top->RootY(0),
      static_cast<unsigned>(std::max(1, top->shown_.Width())),
      static_cast<unsigned>(std::max(1, top->shown_.Height())), 0, connection->depth(),
      InputOutput, connection->visual(),
      CWBackPixmap | CWBorderPixel | CWBitGravity | CWOverrideRedirect | CWCursor | CWEventMask,
      &attributes);

  top->SetManagerClass(request.manager_class.empty() ? request.class_name
                                                     : request.manager_class);
  SetUtf8Property(*connection, top->window_, atoms.win16_class, Utf8FromAnsi(request.class_name));
  Atom protocols[] = {atoms.wm_delete_window, atoms.wm_take_focus};
  XSetWMProtocols(display, top->window_, protocols, 2);
  if (request.kind == TopLevelKind::kFramed) {
    SetDecorations(*connection, top->window_, request.decorations);
    SetIcon(*connection, top->window_, request.icon, request.icon_width);
  }
  long pid = static_cast<long>(getpid());
  XChangeProperty(display, top->window_, atoms.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  // The process id above means something only together with the host it runs on. The buffer is
  // zeroed and its last byte withheld from gethostname, so the name is terminated even when cut.
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof(host) - 1) == 0) {
    XTextProperty machine{};
    char* hosts[] = {host};
    if (XStringListToTextProperty(hosts, 1, &machine)) {
      XSetWMClientMachine(display, top->window_, &machine);
      XFree(machine.value);
    }
  }
  XWMHints wm_hints{};
  wm_hints.flags = InputHint | StateHint;
  wm_hints.input = True;
  wm_hints.initial_state = NormalState;
  XSetWMHints(display, top->window_, &wm_hints);
  if (request.kind == TopLevelKind::kFramed) {
    top->SetFixedSizeHints();
    // The owner is named only while the connection still knows its window, as its id may have
    // outlived it.
    if (request.owner_id != 0 && connection->Find(request.owner_id) != nullptr) {
      XSetTransientForHint(display, top->window_, request.owner_id);
      Atom type = atoms.net_wm_window_type_dialog;
      XChangeProperty(display, top->window_, atoms.net_wm_window_type, XA_ATOM, 32,
                      PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    }
  }
  top->SetTitle(request.title);
  // Errors arrive asynchronously; only after this round trip are those of the requests above
  // known.
  XSync(display, False);
  if (connection->dead() || connection->ErrorSince(serial)) {
    if (!connection->dead()) XDestroyWindow(display, top->window_);
    // Tells the destructor that there is nothing to unregister or destroy.
    top->window_ = None;
    return nullptr;
  }
  // The connection is given a bare pointer; the destructor takes it back with Unregister, before
  // anything else is torn down.
  connection->Register(top->window_, top.get());
  return top;
}

// The bookkeeping in the connection is undone even when it is dead, since that object may live on;
// X requests are sent only on a live one. Both grabs are released if this window is noted as their
// holder.
X11TopLevel::~X11TopLevel() {
  if (window_ == None) return;
  connection_->Unregister(window_);
  if (kind_ == TopLevelKind::kFullScreen && Shown()) connection_->WatchStacking(false);
  if (connection_->dead()) return;
  Display* display = connection_->display();
  if (connection_->grab_window() == window_) {
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    connection_->set_grab_window(None);
  }
  XDestroyWindow(display, window_);
  XFlush(display);
}

void X11TopLevel::SetFixedSizeHints() {
  // The layer draws for one size: the window manager may move the frame
  // but not resize it.
  XSizeHints* hints = XAllocSizeHints();
  if (hints == nullptr) return;
  hints->flags = USPosition | PPosition | PSize | PMinSize | PMaxSize | PWinGravity;
  hints->x = RootX(0);
  hints->y = RootY(0);
  // Equal minimum and maximum are what fix the size, so these hints must be renewed whenever
  // shown_ changes.
  hints->width = hints->min_width = hints->max_width = std::max(1, shown_.Width());
  hints->height = hints->min_height = hints->max_height = std::max(1, shown_.Height());
  // The position given is the client area's, not the frame's.
  hints->win_gravity = StaticGravity;
  XSetWMNormalHints(connection_->display(), window_, hints);
  XFree(hints);
}

void X11TopLevel::Place() {
  Display* display = connection_->display();
  // Sent before the resize: a manager still holding the old minimum and maximum could refuse the
  // new size.
  if (kind_ == TopLevelKind::kFramed) SetFixedSizeHints();
  XMoveResizeWindow(display, window_, RootX(0), RootY(0),
                    static_cast<unsigned>(std::max(1, shown_.Width())),
                    static_cast<unsigned>(std::max(1, shown_.Height())));
}

// Moves or resizes the window, keeping the pixels, damage and drawn areas that still fit. The new
// image is made before any member changes, so running out of memory leaves the old state whole.
// Becoming empty unmaps the window, and becoming non-empty while visible maps it.
void X11TopLevel::SetRect(const pixels::IntRect& screen_rect) {
  if (connection_->dead()) return;
  pixels::IntRect bounds{0, 0, std::max(0, screen_rect.Width()), std::max(0, screen_rect.Height())};
  pixels::IntRect old_bounds = image_.surface ? image_.surface->Bounds() : pixels::IntRect{};
  if (bounds.Width() != old_bounds.Width() || bounds.Height() != old_bounds.Height()) {
    WindowImage resized;
    if (!bounds.IsEmpty()) {
      resized = CreateWindowImage(connection_, bounds.Width(), bounds.Height());
      // Without memory for the new size the window keeps its old one.
      if (resized.surface == nullptr) return;
      if (image_.surface != nullptr) {
        pixels::IntRect kept = bounds.Intersect(old_bounds);
        // Both rectangles start at (0, 0), so right and bottom serve as width and height. Going
        // from 100x50 to 120x40 copies 40 rows of 100 pixels; the 20 columns gained stay black.
        for (int y = 0; y < kept.bottom; ++y) {
          std::memcpy(resized.surface->Row(y), image_.surface->Row(y),
                      static_cast<size_t>(kept.right) * sizeof(uint32_t));
        }
      }
    }
    image_ = std::move(resized);
  }
  // Has to be read before shown_ changes below, as the old state is compared with the new.
  bool was_shown = Shown();
  rect_ = screen_rect;
  if (managed_) {
    shown_ = pixels::IntRect{inset_left_, inset_top_, bounds.right - inset_right_,
                          bounds.bottom - inset_bottom_}
                 .Intersect(bounds);
    if (shown_.IsEmpty()) shown_ = {0, 0, 0, 0};
  } else {
    shown_ = bounds;
  }
  // Areas damaged before stay damaged where they still exist.
  std::vector<pixels::IntRect> damaged = damage_.Take();
  for (const pixels::IntRect& area : damaged) damage_.Add(area, shown_);
  if (screen_pending_) {
    // ReadScreenUnder subtracts these from shown_, so they are cut to the new size as well.
    std::vector<pixels::IntRect> kept;
    for (const pixels::IntRect& area : drawn_) {
      if (!area.Intersect(shown_).IsEmpty()) kept.push_back(area.Intersect(shown_));
    }
    drawn_ = std::move(kept);
  }
  Place();
  if (was_shown && !Shown()) {
    map_pending_ = false;
    XUnmapWindow(connection_->display(), window_);
  }
  if (!was_shown && Shown()) {
    // The screen beneath must be read while the window is not yet on it; FlushDamage maps it
    // later.
    if (screen_pending_) {
      map_pending_ = true;
    } else {
      MapNow();
    }
  }
  ShownChanged(was_shown);
  connection_->Flush();
}

// Hiding cancels a map or raise still owed and gives up the grabs. Showing maps at once, unless
// the screen beneath is still to be read or the window is empty; in the empty case SetRect maps it
// when it gets a size.
void X11TopLevel::SetVisible(bool visible) {
  if (connection_->dead() || visible == visible_) return;
  Display* display = connection_->display();
  bool was_shown = Shown();
  if (!visible) {
    visible_ = false;
    map_pending_ = raise_pending_ = false;
    // Comes after visible_ is cleared, because ShownChanged compares the old state with what
    // Shown() says now.
    ShownChanged(was_shown);
    if (connection_->grab_window() == window_) {
      connection_->set_grab_window(None);
      XUngrabKeyboard(display, CurrentTime);
      XUngrabPointer(display, CurrentTime);
    }
    if (kind_ == TopLevelKind::kFramed) {
      // Withdraws it from the window manager too.
      XWithdrawWindow(display, window_, DefaultScreen(display));
    } else {
      XUnmapWindow(display, window_);
    }
    connection_->Flush();
    return;
  }
  visible_ = true;
  if (!Shown()) return;
  ShownChanged(was_shown);
  // Waiting gives the program the chance to draw over everything first, in which case Redrawn
  // drops the reading of the screen altogether.
  if (screen_pending_) {
    map_pending_ = true;
    return;
  }
  MapNow();
  connection_->Flush();
}

// Puts the window on the screen and marks all of it damaged. Both branches go through an XSync
// before the last processed request is noted, so that number is not older than the map; Repaint
// skips exposures up to it.
void X11TopLevel::MapNow() {
  map_pending_ = false;
  Display* display = connection_->display();
  XMapRaised(display, window_);
  if (kind_ == TopLevelKind::kFullScreen) {
    // The other monitors show their desktop when the program showed it
    // (it read the screen), else black.
    if (covers_ == nullptr) {
      covers_ = MonitorCovers::Show(*connection_, connection_->screen_reads() > 0
                                                      ? CoverWith::kFrozenDesktop
                                                      : CoverWith::kBlack);
    }
    TakeKeyboardAndPointer();
  } else {
    XSync(display, False);
  }
  // The pixels go out whole at the next flush, on the other connection
  // but after the map: the exposures the server reported until now are
  // painted by that.
  exposed_through_ = LastKnownRequestProcessed(display);
  // FlushDamage calls this before it takes the damage, so the whole window is put in that same
  // call.
  damage_.Add(shown_, shown_);
  // map_pending_ is already false here, otherwise Raise would only set the flag again.
  if (raise_pending_) {
    raise_pending_ = false;
    Raise();
  }
}

// Acts only on a real change of a full-screen window, which keeps the calls of WatchStacking
// paired; the covers go as soon as the window is no longer shown.
void X11TopLevel::ShownChanged(bool was_shown) {
  if (kind_ != TopLevelKind::kFullScreen || was_shown == Shown()) return;
  connection_->WatchStacking(Shown());
  if (!Shown()) covers_.reset();
}

void X11TopLevel::TakeKeyboardAndPointer() {
  Display* display = connection_->display();
  // The window must be viewable before it can take a grab; an
  // override-redirect window is, once the server has seen the map.
  XSync(display, False);
  // Any value but success would do: if the connection is dead and the loop never runs, the failure
  // branch below is taken.
  int keyboard = GrabNotViewable;
  for (int attempt = 0; attempt < kGrabTries && !connection_->dead(); ++attempt) {
    if (attempt > 0) SleepBriefly();
    keyboard = XGrabKeyboard(display, window_, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (keyboard == GrabSuccess) break;
  }
  if (keyboard != GrabSuccess) {
    // Keys go elsewhere: for the program another one has the activation.
    Event event;
    event.type = Event::Type::kDeactivate;
    event.window_id = Id();
    connection_->pending().push_back(event);
    return;
  }
  // Noted once the keyboard is held, whatever becomes of the pointer: SetVisible and the
  // destructor release both grabs on the strength of it.
  connection_->set_grab_window(window_);
  // Without the pointer the program still sees the motion over its
  // window, which covers the screen: keep trying only briefly.
  for (int attempt = 0; attempt < kGrabTries && !connection_->dead(); ++attempt) {
    if (attempt > 0) SleepBriefly();
    int pointer = XGrabPointer(display, window_, True,
                               ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                   EnterWindowMask | LeaveWindowMask,
                               GrabModeAsync, GrabModeAsync, None,
                               connection_->CurrentCursor(), CurrentTime);
    if (pointer == GrabSuccess) break;
  }
}

void X11TopLevel::SetTitle(const std::string& title) {
  if (connection_->dead()) return;
  Display* display = connection_->display();
  // Two forms of one title: Latin-1 in WM_NAME for managers that know only that, UTF-8 in
  // _NET_WM_NAME for the others.
  std::string latin1 = Latin1FromAnsi(title);
  XChangeProperty(display, window_, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin1.data()),
                  static_cast<int>(latin1.size()));
  SetUtf8Property(*connection_, window_, connection_->atoms().net_wm_name, Utf8FromAnsi(title));
  connection_->Flush();
}

void X11TopLevel::SetManagerClass(const std::string& name) {
  if (connection_->dead()) return;
  std::string instance = ProgramName();
  std::string class_name = Latin1FromAnsi(name);
  // The hint only points into the two strings, which must therefore live until XSetClassHint
  // returns.
  XClassHint hint{instance.data(), class_name.data()};
  XSetClassHint(connection_->display(), window_, &hint);
}

void X11TopLevel::Damage(const pixels::IntRect& window_area) {
  damage_.Add(window_area, shown_);
  Redrawn(window_area);
}

// Notes that the program has drawn here, so that ReadScreenUnder does not overwrite it with the
// screen's contents. Does nothing unless such a read is owed.
void X11TopLevel::Redrawn(const pixels::IntRect& window_area) {
  if (!screen_pending_) return;
  pixels::IntRect drawn = window_area.Intersect(shown_);
  if (drawn.IsEmpty()) return;
  if (drawn == shown_) {
    // Drawn all over: the screen beneath is never needed.
    screen_pending_ = false;
    drawn_.clear();
    return;
  }
  drawn_.push_back(drawn);
  // The 33rd area sets off the read, which keeps the list given to Subtract short.
  if (drawn_.size() > kMostDrawnAreas) ReadScreenUnder();
}

// Asks for the screen's contents as the window's starting pixels, but normally only notes the
// wish. The read follows in BeforeRead, in FlushDamage or when too many areas are drawn, and is
// dropped if one drawing covers everything.
void X11TopLevel::CopyScreenUnder() {
  screen_pending_ = true;
  drawn_.clear();
  // Already on the screen, it would read itself: read now what it shows.
  if (Shown() && !map_pending_) ReadScreenUnder();
}

void X11TopLevel::BeforeRead(const pixels::IntRect& /*window_area*/) {
  // One flag stands for the whole window, so everything undrawn is read, whatever area is asked
  // for.
  if (screen_pending_) ReadScreenUnder();
}

void X11TopLevel::ReadScreenUnder() {
  screen_pending_ = false;
  if (connection_->dead()) return;
  // Only what the program has not drawn is filled: with 100 columns shown and the first 40 drawn
  // from top to bottom, columns 40 to 99 are read. The position passed is that of the image's top
  // left on the screen, not of shown_.
  for (const pixels::IntRect& area : Subtract(shown_, drawn_)) {
    ReadScreenInto(*connection_, image_, area, rect_.left, rect_.top);
  }
  drawn_.clear();
}

void X11TopLevel::Raise() {
  if (connection_->dead() || !Shown()) return;
  // X refuses the focus to a window that is not viewable, so the request waits for MapNow.
  if (map_pending_) {
    raise_pending_ = true;
    return;
  }
  if (kind_ == TopLevelKind::kFramed) {
    connection_->Activate(window_);
    return;
  }
  // Override-redirect: no window manager is involved.
  XRaiseWindow(connection_->display(), window_);
  XSetInputFocus(connection_->display(), window_, RevertToParent, CurrentTime);
  XFlush(connection_->display());
}

// Brings the X window up to date, in a fixed order: read the screen beneath, map, then put the
// pixels. The puts are only queued here and go out with a later flush.
void X11TopLevel::FlushDamage() {
  if (!Shown() || connection_->dead()) {
    // Mapping exposes the whole window, which is painted then.
    damage_.Clear();
    return;
  }
  if (map_pending_) {
    // Once mapped, the window would find itself on the screen instead of what lay beneath.
    if (screen_pending_) ReadScreenUnder();
    MapNow();
  }
  for (const pixels::IntRect& area : damage_.Take()) {
    // With shown_ starting at (4, 23), an area at (10, 30) of the window goes to (6, 7) of the X
    // window.
    PutWindowImage(*connection_, image_, window_, area, area.left - shown_.left,
                   area.top - shown_.top);
  }
}

// Answers an exposure from the image at once, leaving damage_ as it is. A window whose map is
// pending needs none, since MapNow damages it whole.
void X11TopLevel::Repaint(const pixels::IntRect& x_area, unsigned long serial) {
  if (!Shown() || connection_->dead() || map_pending_) return;
  // The signed difference stays right when the serials wrap. With exposed_through_ at 100, serial
  // 100 gives 0 and is skipped, 105 gives 5 and is painted.
  if (static_cast<long>(serial - exposed_through_) <= 0) return;
  // The exposure comes in X window coordinates; adding the top left of shown_ turns it into the
  // image's, and the put below subtracts it again.
  pixels::IntRect area = x_area.Offset(shown_.left, shown_.top).Intersect(shown_);
  if (area.IsEmpty()) return;
  PutWindowImage(*connection_, image_, window_, area, area.left - shown_.left,
                 area.top - shown_.top);
}

}  // namespace win16::display::x11
