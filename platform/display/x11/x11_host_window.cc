/*
 * Runs a program's full-screen window inside a window that already exists on the X server, or
 * inside the root's primary monitor. Open checks that window and fixes the area; CreateTopLevel
 * then makes the one HostTopLevel, which reaches back into the session for the window, its area
 * and whether it is gone. Drawing only gathers damage in the program's pixels, and Flush puts it,
 * stretched when the area and the pixels differ in size. Translate turns X events into a new area,
 * fresh damage, or a request to restart or end. The session must outlive its top-level, which
 * holds it by reference.
 */
#include "display/x11/x11_host_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/program_end.h"
#include "display/damage.h"
#include "display/x11/x11_monitors.h"

namespace win16::display::x11 {
namespace {

// Callers go on without an else branch, so this must not return.
[[noreturn]] void EndForBadHost(const HostRequest& request, const std::string& why) {
  std::fprintf(stderr, "%s: %s; ending with status %d\n", request.named_by.c_str(), why.c_str(),
               kBadHostStatus);
  // _Exit runs no exit handlers and flushes no streams, so buffered output is written out here.
  std::fflush(nullptr);
  std::_Exit(kBadHostStatus);
}

// The rectangle of `to` that pixels `from` of a `from_size` area land on
// when stretched over `to_size` (rounded outwards).
pixels::IntRect Scale(const pixels::IntRect& from, const pixels::IntRect& from_size,
                      const pixels::IntRect& to_size) {
  // Division cuts towards zero, which is rounding down only while values are not negative; the
  // callers clip first. The product is taken in long long so that large sides do not overflow.
  auto down = [](long long value, long long to, long long from_extent) {
    return static_cast<int>(value * to / from_extent);
  };
  auto up = [](long long value, long long to, long long from_extent) {
    return static_cast<int>((value * to + from_extent - 1) / from_extent);
  };
  // At least 1, so that an empty area does not divide by zero.
  int fw = std::max(1, from_size.Width()), fh = std::max(1, from_size.Height());
  // Pixels 1 to 2 of a width of 3, over a width of 8, become 1*8/3 = 2 to (2*8+2)/3 = 6.
  return pixels::IntRect{down(from.left, to_size.Width(), fw), down(from.top, to_size.Height(), fh),
                         up(from.right, to_size.Width(), fw), up(from.bottom, to_size.Height(), fh)}
      .Intersect(to_size);
}

}  // namespace

// The program's full-screen window, drawn into the host's window.
class HostTopLevel final : public TopLevel {
 public:
  // If the image cannot be made the object still registers itself; CreateTopLevel notices the null
  // Pixels() and destroys it, which clears top_ again.
  HostTopLevel(HostSession& session, const pixels::IntRect& rect) : session_(session) {
    Resize(rect);
    session_.top_ = this;
  }
  ~HostTopLevel() override { session_.top_ = nullptr; }

  uint32_t Id() const override { return static_cast<uint32_t>(session_.window_); }
  // The caller may write to the surface, while the server reads shared pixels some time after the
  // put was sent, so earlier puts are waited for. Null while the window has no size.
  pixels::Surface* Pixels() override {
    AwaitImageRead(*session_.connection_, image_);
    return image_.surface.get();
  }
  // Only the size counts: the pixels go to the top left of the session's area wherever the
  // rectangle lies.
  void SetRect(const pixels::IntRect& screen_rect) override { Resize(screen_rect); }
  // Flush throws damage away while the window is hidden, so showing it has to damage everything.
  void SetVisible(bool visible) override {
    visible_ = visible;
    if (visible_) DamageAll();
  }
  void SetTitle(const std::string& /*title*/) override {}
  void Damage(const pixels::IntRect& window_area) override { damage_.Add(window_area, Bounds()); }
  // The host's window shows what lies beneath: read it at once (its area
  // is small or the program draws it all over before the first flush).
  void CopyScreenUnder() override {
    // Source() adds the area's origin, so 0, 0 here is the area's top left in the host's window.
    ReadScreenInto(*session_.connection_, session_.Source(), image_, Bounds(), 0, 0);
  }
  void Raise() override {}

  void DamageAll() { damage_.Add(Bounds(), Bounds()); }
  // The host's area changed size: the pixels are stretched over it anew.
  void AreaChanged() {
    // Flush makes the stretched image again at the new size; damaging everything fills it whole.
    scaled_ = {};
    DamageAll();
  }
  // An exposed part (host window coordinates) is painted again.
  void Exposed(const pixels::IntRect& host_area) {
    pixels::IntRect area = session_.area_;
    pixels::IntRect inside = host_area.Intersect(area).Offset(-area.left, -area.top);
    if (inside.IsEmpty()) return;
    // From area to program pixels: with an area 800 wide and pixels 640 wide, an exposed 100 to
    // 200 damages 80 to 160.
    damage_.Add(Scale(inside, {0, 0, area.Width(), area.Height()}, Bounds()), Bounds());
  }

  void Flush() {
    Connection& connection = *session_.connection_;
    // Damage is dropped, not kept: a window shown later is damaged whole, and a destroyed host
    // window must get no more requests.
    if (!visible_ || session_.gone_ || connection.dead() || image_.surface == nullptr) {
      damage_.Clear();
      return;
    }
    const pixels::IntRect& area = session_.area_;
    pixels::IntRect size{0, 0, area.Width(), area.Height()};
    // Compares the area with the program's pixels, not with the size at the start, so a window
    // smaller than the area is stretched as well.
    bool same = size.Width() == Bounds().Width() && size.Height() == Bounds().Height();
    if (!same && scaled_.surface == nullptr && !size.IsEmpty()) {
      scaled_ = CreateWindowImage(session_.connection_, size.Width(), size.Height());
    }
    for (const pixels::IntRect& damaged : damage_.Take()) {
      if (same) {
        PutWindowImage(connection, image_, session_.window_, damaged, area.left + damaged.left,
                       area.top + damaged.top);
        continue;
      }
      if (scaled_.surface == nullptr) continue;
      // Rounding outwards takes in every target pixel whose centre falls in the damaged part,
      // which are those Stretch samples from it.
      pixels::IntRect to = Scale(damaged, Bounds(), size);
      Stretch(to, size);
      PutWindowImage(connection, scaled_, session_.window_, to, area.left + to.left,
                     area.top + to.top);
    }
  }

 private:
  pixels::IntRect Bounds() const {
    return image_.surface != nullptr ? image_.surface->Bounds() : pixels::IntRect{};
  }
  // An empty size drops the image. When a new image cannot be made, the old one stays with its old
  // size. Otherwise the common top left part is carried over and the rest starts black.
  void Resize(const pixels::IntRect& rect) {
    pixels::IntRect bounds{0, 0, std::max(0, rect.Width()), std::max(0, rect.Height())};
    if (bounds == Bounds()) return;
    WindowImage resized;
    if (!bounds.IsEmpty()) {
      resized = CreateWindowImage(session_.connection_, bounds.Width(), bounds.Height());
      if (resized.surface == nullptr) return;
      if (image_.surface != nullptr) {
        AwaitImageRead(*session_.connection_, image_);
        pixels::IntRect kept = bounds.Intersect(Bounds());
        for (int y = 0; y < kept.bottom; ++y) {
          std::memcpy(resized.surface->Row(y), image_.surface->Row(y),
                      static_cast<size_t>(kept.right) * sizeof(uint32_t));
        }
      }
    }
    image_ = std::move(resized);
    AreaChanged();
  }
  // Fills `to` of the stretched pixels (of `size`) from the program's.
  void Stretch(const pixels::IntRect& to, const pixels::IntRect& size) {
    // The server may still be reading these pixels from an earlier put, including the previous
    // rectangle of the same flush.
    AwaitImageRead(*session_.connection_, scaled_);
    const pixels::Surface& from = *image_.surface;
    pixels::Surface& into = *scaled_.surface;
    long long fw = from.width(), fh = from.height();
    for (int y = to.top; y < to.bottom; ++y) {
      // Samples at the pixel's centre, (y + 0.5) * fh / height in whole numbers: 2 rows stretched
      // over 4 are taken as 0, 0, 1, 1.
      int source_y = static_cast<int>((2LL * y + 1) * fh / (2LL * size.Height()));
      const uint32_t* in = from.Row(std::min(source_y, from.height() - 1));
      uint32_t* out = into.Row(y);
      for (int x = to.left; x < to.right; ++x) {
        int source_x = static_cast<int>((2LL * x + 1) * fw / (2LL * size.Width()));
        out[x] = in[std::min(source_x, from.width() - 1)];
      }
    }
  }

  HostSession& session_;
  WindowImage image_;   // the program's pixels, the size of its window
  WindowImage scaled_;  // stretched over the area, once it changed size
  DamageList damage_;   // in the program's pixels
  bool visible_ = false;
};

std::unique_ptr<HostSession> HostSession::Open(std::shared_ptr<Connection> connection,
                                               const HostRequest& request) {
  std::unique_ptr<HostSession> session(new HostSession(connection));
  Display* display = connection->display();
  session->root_ = request.kind == HostRequest::Kind::kRoot;
  session->window_ = session->root_ ? connection->root() : static_cast<Window>(request.window);
  // Selected first: a window destroyed from now on is reported.
  unsigned long serial = NextRequest(display);
  XSelectInput(display, session->window_, StructureNotifyMask | ExposureMask);
  XWindowAttributes attributes{};
  bool exists = XGetWindowAttributes(display, session->window_, &attributes) != 0;
  XSync(display, False);
  // XSelectInput has no reply, so its failure shows only as an error recorded at or after
  // `serial`; the XSync has brought in any such error.
  if (!exists || connection->ErrorSince(serial)) {
    EndForBadHost(request, "there is no such window on display " +
                               std::string(DisplayString(display)));
  }
  Visual* visual = attributes.visual;
  // Pixels are put as 0xRRGGBB without conversion, and a put needs an image of the drawable's own
  // depth.
  if (attributes.depth != connection->depth() || visual == nullptr ||
      visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
    EndForBadHost(request, "the window is not a 24-bit TrueColor window (depth " +
                               std::to_string(attributes.depth) + ")");
  }
  if (attributes.c_class != InputOutput) EndForBadHost(request, "the window cannot be drawn in");
  // Relative to the window itself, hence 0, 0 and not the position in its parent that the
  // attributes give.
  session->bounds_ = {0, 0, attributes.width, attributes.height};
  // start_ is not changed after this: ScreenRect reports it, and Translate measures resizes
  // against it.
  session->area_ = session->start_ = session->AreaFor(session->bounds_);
  return session;
}

// The connection is shared and may outlive the session, so the event selection is taken back,
// unless the window no longer exists.
HostSession::~HostSession() {
  if (gone_ || connection_->dead()) return;
  XSelectInput(connection_->display(), window_, NoEventMask);
  XFlush(connection_->display());
}

pixels::IntRect HostSession::AreaFor(const pixels::IntRect& bounds) const {
  if (!root_) return bounds;
  return PrimaryArea(ReadMonitors(connection_->display(), window_), bounds);
}

std::unique_ptr<TopLevel> HostSession::CreateTopLevel(const TopLevelSpec& request) {
  if (request.kind != TopLevelKind::kFullScreen || top_ != nullptr) return nullptr;
  auto top = std::make_unique<HostTopLevel>(*this, request.rect);
  // The image could not be made. Destroying `top` resets top_, so a later request can try again.
  if (top->Pixels() == nullptr && !request.rect.IsEmpty()) return nullptr;
  return top;
}

void HostSession::ReadScreen(const pixels::IntRect& screen_area, pixels::Surface& into, int x,
                             int y) {
  if (gone_) return;
  // Layer coordinates gain the area's origin: with the area starting at 1920, column 10 is read
  // from 1930 of the window.
  ReadScreenSource(*connection_, Source(), screen_area, into, x, y);
}

bool HostSession::Translate(const XEvent& event) {
  if (event.xany.window != window_) return false;
  switch (event.type) {
    case ConfigureNotify: {
      pixels::IntRect bounds{0, 0, event.xconfigure.width, event.xconfigure.height};
      // A mere move of the window changes nothing here, since bounds_ carries no position.
      if (bounds == bounds_) return true;
      bounds_ = bounds;
      pixels::IntRect area = AreaFor(bounds_);
      if (area == area_) return true;
      area_ = area;
      // This only marks damage; the next Flush stretches the pixels over the new area_. An area
      // that moved but has its starting size is repainted without a restart.
      if (top_ != nullptr) top_->AreaChanged();
      // A program lays itself out for the size it starts with: it starts
      // anew for the new one (until then its pixels are stretched).
      if (area_.Width() != start_.Width() || area_.Height() != start_.Height()) RequestRestart();
      return true;
    }
    case Expose:
      if (top_ != nullptr) {
        top_->Exposed({event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                       event.xexpose.y + event.xexpose.height});
        // Drawn at once for each exposed rectangle, together with whatever damage was already
        // waiting.
        top_->Flush();
      }
      return true;
    case DestroyNotify:
      // While the root's stacking is watched, the destruction of a child window also arrives with
      // the root as the event's window; it must not end the program.
      if (event.xdestroywindow.window != window_) return false;
      // From here on Flush, ReadScreen, ProgramEnding and the destructor make no request on the
      // window.
      gone_ = true;
      // The host is done with the program.
      RequestEnd(0);
      return true;
    default:
      // The root's other events (of windows on it) are the backend's.
      return !root_;
  }
}

void HostSession::Flush() {
  if (top_ != nullptr) top_->Flush();
}

void HostSession::ProgramEnding() {
  if (gone_ || connection_->dead() || (!root_ && !RestartRequested())) return;
  // False asks for no Expose events, so clearing does not make this session paint the area again.
  XClearArea(connection_->display(), window_, area_.left, area_.top,
             static_cast<unsigned>(area_.Width()), static_cast<unsigned>(area_.Height()), False);
  XFlush(connection_->display());
}

}  // namespace win16::display::x11
