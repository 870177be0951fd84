// The X11 backend against a real X server: each test suite starts its own
// Xvfb (skipped when there is none to be had) and checks what the backend
// does through a second, independent connection, as another program on
// the same screen would see it.
#include <gtest/gtest.h>

#if defined(WIN16_HAVE_X11) && defined(WIN16_HAVE_X11_TESTING)

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last of the X headers: takes back X.h's CursorShape macro.
#include "display/x11/xlib.h"

#include "display/backend.h"
#include "display/x11/x11_backend.h"
#include "temp_dir.h"
#include "xvfb.h"

namespace win16::display {
namespace {

using pixels::IntRect;

using testsupport::FindProgram;
using testsupport::Xvfb;

// ---------------------------------------------------------------------------
// Helpers on the second connection.

uint32_t Pattern(int x, int y) {
  return static_cast<uint32_t>((x * 7) ^ (y * 13) ^ ((x + y) << 16)) & 0xFFFFFF;
}

void Fill(pixels::Surface& surface, const IntRect& area, uint32_t pixel) {
  IntRect cut = area.Intersect(surface.Bounds());
  for (int y = cut.top; y < cut.bottom; ++y)
    for (int x = cut.left; x < cut.right; ++x) surface.Row(y)[x] = pixel;
}

// What the screen shows in `area`, row by row.
std::vector<uint32_t> ReadRoot(Display* display, const IntRect& area) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), area.left, area.top,
                            static_cast<unsigned>(area.Width()),
                            static_cast<unsigned>(area.Height()), AllPlanes, ZPixmap);
  std::vector<uint32_t> pixels;
  if (image == nullptr) return pixels;
  for (int y = 0; y < area.Height(); ++y)
    for (int x = 0; x < area.Width(); ++x)
      pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

// Returns once the server has handled all that `backend` sent: reading a
// pixel of the screen waits for the pixels it put and is a round trip.
void RoundTrip(Backend& backend) {
  auto pixel = win16::pixels::Surface::Create(1, 1);
  backend.ReadScreen({0, 0, 1, 1}, *pixel, 0, 0);
}

// Compares the screen in `screen_area` with `expected(x, y)` in screen
// coordinates once the server has handled all that `backend` sent (a
// round trip on its connection); reports the first difference.
template <typename Expected>
::testing::AssertionResult ScreenShows(Backend& backend, Display* display,
                                       const IntRect& screen_area, Expected expected) {
  RoundTrip(backend);
  std::vector<uint32_t> pixels = ReadRoot(display, screen_area);
  if (pixels.size() != static_cast<size_t>(screen_area.Width()) * screen_area.Height())
    return ::testing::AssertionFailure() << "cannot read the screen";
  size_t i = 0;
  for (int y = screen_area.top; y < screen_area.bottom; ++y) {
    for (int x = screen_area.left; x < screen_area.right; ++x, ++i) {
      uint32_t want = expected(x, y);
      if (pixels[i] != want) {
        return ::testing::AssertionFailure() << "at (" << x << "," << y << ") the screen shows "
                                             << std::hex << pixels[i] << ", not " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Every event the backend has once the server has handled all that `peer`
// sent: the peer's requests are synced, then a round trip on the
// backend's own connection (CursorPos) brings in what they caused.
std::vector<Event> Drain(Backend& backend, Display* peer) {
  XSync(peer, False);
  RoundTrip(backend);
  std::vector<Event> events;
  Event event;
  while (backend.WaitEvent(backend.NowMs(), &event)) events.push_back(event);
  return events;
}

// Waits (at most a few seconds, for a failing test only) for an event of
// `type` caused by what `peer` sent, dropping others.
std::optional<Event> WaitFor(Backend& backend, Display* peer, Event::Type type) {
  XFlush(peer);
  uint32_t deadline = backend.NowMs() + 5000;
  Event event;
  while (backend.WaitEvent(deadline, &event)) {
    if (event.type == type) return event;
  }
  return std::nullopt;
}

bool HasType(const std::vector<Event>& events, Event::Type type) {
  for (const Event& event : events)
    if (event.type == type) return true;
  return false;
}

std::string StringProperty(Display* display, Window window, const char* name, Atom type) {
  Atom property = XInternAtom(display, name, False);
  Atom actual = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actual, &format,
                         &items, &after, &data) == Success &&
      data != nullptr && format == 8) {
    text.assign(reinterpret_cast<char*>(data), items);
  }
  if (data != nullptr) XFree(data);
  return text;
}

std::vector<unsigned long> LongProperty(Display* display, Window window, Atom property, Atom type,
                                        long count) {
  Atom actual = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, property, 0, count, False, type, &actual, &format,
                         &items, &after, &data) == Success &&
      data != nullptr && format == 32) {
    // Xlib widens 32-bit items to longs, with the sign.
    auto* longs = reinterpret_cast<unsigned long*>(data);
    for (unsigned long i = 0; i < items; ++i) values.push_back(longs[i] & 0xFFFFFFFFul);
  }
  if (data != nullptr) XFree(data);
  return values;
}

Window PeerWindow(Display* peer, Window parent, const IntRect& rect, bool override_redirect,
                  unsigned long background) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = override_redirect;
  attributes.background_pixel = background;
  return XCreateWindow(peer, parent, rect.left, rect.top, static_cast<unsigned>(rect.Width()),
                       static_cast<unsigned>(rect.Height()), 0, CopyFromParent, InputOutput,
                       CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
}

void SetUtf8(Display* peer, Window window, const char* name, const std::string& text) {
  XChangeProperty(peer, window, XInternAtom(peer, name, False),
                  XInternAtom(peer, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

// ---------------------------------------------------------------------------

class X11Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = Xvfb::Start("1024x768x24").release(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    if (server_ == nullptr) GTEST_SKIP() << testsupport::WhyNoXvfb();
    X11Options options;
    options.display_name = server_->display().c_str();
    options.allow_shared_memory = UseSharedMemory();
    options.allow_put_fence = UsePutFence();
    backend_ = CreateX11Backend(options);
    ASSERT_NE(backend_, nullptr);
    peer_ = XOpenDisplay(server_->display().c_str());
    ASSERT_NE(peer_, nullptr);
  }

  void TearDown() override {
    backend_.reset();
    if (peer_ != nullptr) {
      // Leaves the server as the next test expects it.
      XUngrabKeyboard(peer_, CurrentTime);
      XSetInputFocus(peer_, PointerRoot, RevertToPointerRoot, CurrentTime);
      XCloseDisplay(peer_);
    }
  }

  virtual bool UseSharedMemory() const { return true; }
  virtual bool UsePutFence() const { return true; }

  std::unique_ptr<TopLevel> Show(TopLevelKind kind, const IntRect& rect, uint32_t pixel,
                                 const std::string& class_name = "TestClass",
                                 const std::string& title = "Test") {
    TopLevelSpec request;
    request.kind = kind;
    request.rect = rect;
    request.client = {0, 0, rect.Width(), rect.Height()};
    request.class_name = class_name;
    request.title = title;
    std::unique_ptr<TopLevel> top = backend_->CreateTopLevel(request);
    if (top == nullptr) return nullptr;
    Fill(*top->Pixels(), top->Pixels()->Bounds(), pixel);
    top->Damage(top->Pixels()->Bounds());
    top->SetVisible(true);
    backend_->Flush();
    return top;
  }

  static Xvfb* server_;
  std::unique_ptr<Backend> backend_;
  Display* peer_ = nullptr;
};

Xvfb* X11Test::server_ = nullptr;

// The pixel paths, with and without MIT-SHM.
class X11PixelsTest : public X11Test, public ::testing::WithParamInterface<bool> {
 protected:
  bool UseSharedMemory() const override { return GetParam(); }
};

TEST_P(X11PixelsTest, FullScreenWindowCoversTheScreenAndTakesKeyboardAndPointer) {
  EXPECT_EQ(X11FactsOf(*backend_).shared_memory, GetParam());
  IntRect screen = backend_->ScreenRect();
  ASSERT_EQ(screen, (IntRect{0, 0, 1024, 768}));
  TopLevelSpec request;
  request.kind = TopLevelKind::kFullScreen;
  request.rect = screen;
  request.client = screen;
  auto top = backend_->CreateTopLevel(request);
  ASSERT_NE(top, nullptr);
  pixels::Surface& pixels = *top->Pixels();
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x) pixels.Row(y)[x] = Pattern(x, y);
  top->Damage(pixels.Bounds());
  top->SetVisible(true);
  backend_->Flush();

  EXPECT_TRUE(ScreenShows(*backend_, peer_, screen, Pattern));
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(peer_, top->Id(), &attributes));
  EXPECT_TRUE(attributes.override_redirect);
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_EQ(IntRect(attributes.x, attributes.y, attributes.x + attributes.width,
                    attributes.y + attributes.height),
            screen);
  // Another client can take neither.
  EXPECT_EQ(XGrabKeyboard(peer_, DefaultRootWindow(peer_), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            AlreadyGrabbed);
  EXPECT_EQ(XGrabPointer(peer_, DefaultRootWindow(peer_), False, ButtonPressMask, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime),
            AlreadyGrabbed);
  auto activated = WaitFor(*backend_, peer_, Event::Type::kActivate);
  ASSERT_TRUE(activated);
  EXPECT_EQ(activated->window_id, top->Id());

  // Hiding gives both back.
  top->SetVisible(false);
  XSync(peer_, False);
  RoundTrip(*backend_);
  EXPECT_EQ(XGrabKeyboard(peer_, DefaultRootWindow(peer_), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            GrabSuccess);
}

TEST_P(X11PixelsTest, FlushSendsOnlyTheDamagedRectangles) {
  const IntRect rect{100, 50, 400, 250};
  auto top = Show(TopLevelKind::kPopup, rect, 0xFF0000);
  ASSERT_NE(top, nullptr);
  ASSERT_TRUE(ScreenShows(*backend_, peer_, rect, [](int, int) { return 0xFF0000u; }));

  const IntRect a{10, 10, 60, 40}, b{200, 100, 260, 160};  // window coordinates
  Fill(*top->Pixels(), a, 0x0000FF);
  Fill(*top->Pixels(), b, 0x00FF00);
  top->Damage(a);
  backend_->Flush();
  auto inside = [](const IntRect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  };
  IntRect a_on_screen = a.Offset(rect.left, rect.top);
  EXPECT_TRUE(ScreenShows(*backend_, peer_, rect, [&](int x, int y) {
    return inside(a_on_screen, x, y) ? 0x0000FFu : 0xFF0000u;
  }));

  top->Damage(b);
  backend_->Flush();
  IntRect b_on_screen = b.Offset(rect.left, rect.top);
  EXPECT_TRUE(ScreenShows(*backend_, peer_, rect, [&](int x, int y) {
    if (inside(a_on_screen, x, y)) return 0x0000FFu;
    return inside(b_on_screen, x, y) ? 0x00FF00u : 0xFF0000u;
  }));
}

// What another window left behind is painted over from the pixels, and
// the layer is told which area was exposed.
TEST_P(X11PixelsTest, ExposedAreasAreRepaintedFromThePixels) {
  const IntRect rect{300, 300, 500, 500};
  auto top = Show(TopLevelKind::kPopup, rect, 0);
  ASSERT_NE(top, nullptr);
  pixels::Surface& pixels = *top->Pixels();
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x) pixels.Row(y)[x] = Pattern(x, y);
  top->Damage(pixels.Bounds());
  backend_->Flush();
  Drain(*backend_, peer_);

  Window cover = PeerWindow(peer_, DefaultRootWindow(peer_), {350, 320, 450, 420}, true, 0xFFFFFF);
  XMapRaised(peer_, cover);
  XSync(peer_, False);
  XUnmapWindow(peer_, cover);
  std::vector<Event> events = Drain(*backend_, peer_);
  IntRect exposed;
  for (const Event& event : events)
    if (event.type == Event::Type::kExpose && event.window_id == top->Id())
      exposed = exposed.Union(event.area);
  EXPECT_EQ(exposed, (IntRect{50, 20, 150, 120}));
  EXPECT_TRUE(
      ScreenShows(*backend_, peer_, rect, [](int x, int y) { return Pattern(x - 300, y - 300); }));
  XDestroyWindow(peer_, cover);
}

// A window meant to show the screen beneath it (as a screen saver that
// does not clear it) reads the screen only where it has not drawn by the
// time it is first shown, and before it covers it; a window drawn all over
// never reads it.
TEST_P(X11PixelsTest, TheScreenBeneathIsReadOnlyWhereNothingWasDrawn) {
  // The desktop as the root's background, so that it comes back where
  // one case's window goes away.
  Window root = DefaultRootWindow(peer_);
  Pixmap background = XCreatePixmap(peer_, root, 1024, 768, 24);
  GC gc = XCreateGC(peer_, background, 0, nullptr);
  XSetForeground(peer_, gc, 0x123456);
  XFillRectangle(peer_, background, gc, 0, 0, 1024, 768);
  XSetForeground(peer_, gc, 0xABCDEF);
  XFillRectangle(peer_, background, gc, 220, 120, 40, 30);
  XFreeGC(peer_, gc);
  XSetWindowBackgroundPixmap(peer_, root, background);
  XClearWindow(peer_, root);
  XFreePixmap(peer_, background);
  XSync(peer_, False);
  auto desktop = [](int x, int y) {
    return x >= 220 && x < 260 && y >= 120 && y < 150 ? 0xABCDEFu : 0x123456u;
  };
  const IntRect rect{200, 100, 400, 250};
  const struct {
    const char* name;
    IntRect drawn;  // window coordinates
    bool reads;
  } kCases[] = {
      {"DrawnAllOver", {0, 0, 200, 150}, false},
      {"NothingDrawn", {}, true},
      {"PartDrawn", {50, 40, 150, 100}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TopLevelSpec request;
    request.kind = TopLevelKind::kPopup;
    request.rect = rect;
    request.client = {0, 0, rect.Width(), rect.Height()};
    std::unique_ptr<TopLevel> top = backend_->CreateTopLevel(request);
    ASSERT_NE(top, nullptr);
    unsigned long reads = X11FactsOf(*backend_).screen_reads;
    top->CopyScreenUnder();
    top->SetVisible(true);
    XWindowAttributes attributes{};
    XGetWindowAttributes(peer_, top->Id(), &attributes);
    EXPECT_EQ(attributes.map_state, IsUnmapped) << "mapped only once the screen is read";
    Fill(*top->Pixels(), c.drawn, 0xFF0000);
    top->Damage(c.drawn);
    backend_->Flush();
    IntRect drawn = c.drawn.Offset(rect.left, rect.top);
    EXPECT_TRUE(ScreenShows(*backend_, peer_, rect, [&](int x, int y) {
      bool inside = x >= drawn.left && x < drawn.right && y >= drawn.top && y < drawn.bottom;
      return inside ? 0xFF0000u : desktop(x, y);
    }));
    // Beyond the one read of the check above.
    EXPECT_EQ(X11FactsOf(*backend_).screen_reads - reads > 1, c.reads);
  }
  XSetWindowBackground(peer_, root, 0);
  XClearWindow(peer_, root);
  XSync(peer_, False);
}

TEST_P(X11PixelsTest, SetRectKeepsThePixelsThatFit) {
  auto top = Show(TopLevelKind::kPopup, {10, 10, 110, 90}, 0);
  ASSERT_NE(top, nullptr);
  pixels::Surface* pixels = top->Pixels();
  for (int y = 0; y < pixels->height(); ++y)
    for (int x = 0; x < pixels->width(); ++x) pixels->Row(y)[x] = Pattern(x, y);

  const IntRect moved{200, 100, 260, 220};  // narrower and taller
  top->SetRect(moved);
  pixels = top->Pixels();
  ASSERT_EQ(pixels->width(), 60);
  ASSERT_EQ(pixels->height(), 120);
  for (int y = 0; y < pixels->height(); ++y) {
    for (int x = 0; x < pixels->width(); ++x) {
      ASSERT_EQ(pixels->At(x, y), y < 80 ? Pattern(x, y) : 0u) << x << "," << y;
    }
  }
  RoundTrip(*backend_);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(peer_, top->Id(), &attributes));
  EXPECT_EQ(IntRect(attributes.x, attributes.y, attributes.x + attributes.width,
                    attributes.y + attributes.height),
            moved);
  // The new area shows what the pixels hold once exposed or flushed.
  top->Damage(pixels->Bounds());
  backend_->Flush();
  EXPECT_TRUE(ScreenShows(*backend_, peer_, moved, [](int x, int y) {
    return y - 100 < 80 ? Pattern(x - 200, y - 100) : 0u;
  }));
}

// (Xlib defines Bool: no ::testing::Bool here.)
INSTANTIATE_TEST_SUITE_P(Memory, X11PixelsTest, ::testing::Values(true, false),
                         [](const auto& param_info) {
                           return std::string(param_info.param ? "Shared" : "Plain");
                         });

// How pixels reach the server: through the socket, or through shared
// memory with the server's reading of them told by completion events or
// by a PutFence.
enum class PutPath { kPlain, kCompletionEvents, kFence };

class X11PutTest : public X11Test, public ::testing::WithParamInterface<PutPath> {
 protected:
  bool UseSharedMemory() const override { return GetParam() != PutPath::kPlain; }
  bool UsePutFence() const override { return GetParam() == PutPath::kFence; }
};

// Pixels are handed out for drawing only once the server has read what
// was put of them.  A server held by another client's grab reads nothing
// until the grab ends, so what is drawn after the put must wait for that,
// and the screen shows what was put, not what was drawn afterwards.
TEST_P(X11PutTest, PixelsWaitUntilTheServerHasReadThePut) {
  const IntRect rect{200, 100, 300, 150};
  auto top = Show(TopLevelKind::kPopup, rect, 0xFF0000);
  ASSERT_NE(top, nullptr);
  ASSERT_TRUE(ScreenShows(*backend_, peer_, rect, [](int, int) { return 0xFF0000u; }));
  X11Facts facts = X11FactsOf(*backend_);
  EXPECT_EQ(facts.shared_memory, GetParam() != PutPath::kPlain);
  EXPECT_EQ(facts.put_fence, GetParam() == PutPath::kFence);

  XGrabServer(peer_);
  XSync(peer_, False);
  const IntRect all = top->Pixels()->Bounds();
  Fill(*top->Pixels(), all, 0x0000FF);
  top->Damage(all);
  backend_->Flush();
  std::thread release([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XUngrabServer(peer_);
    XFlush(peer_);
  });
  Fill(*top->Pixels(), all, 0x00FF00);  // drawn, never put
  release.join();
  EXPECT_TRUE(ScreenShows(*backend_, peer_, rect, [](int, int) { return 0x0000FFu; }));
}

INSTANTIATE_TEST_SUITE_P(Paths, X11PutTest,
                         ::testing::Values(PutPath::kPlain, PutPath::kCompletionEvents,
                                           PutPath::kFence),
                         [](const auto& param_info) {
                           switch (param_info.param) {
                             case PutPath::kPlain: return std::string("Plain");
                             case PutPath::kCompletionEvents: return std::string("Completion");
                             case PutPath::kFence: return std::string("Fence");
                           }
                           return std::string();
                         });

// A framed window without a window manager: all of the pixels, the frame
// the layer draws included; found by its properties, which tell a manager
// what it is.
TEST_F(X11Test, FramedWindowShowsItsFrameAndPublishesItsNames) {
  TopLevelSpec request;
  request.kind = TopLevelKind::kFramed;
  request.rect = {200, 150, 440, 330};
  request.client = {4, 24, 236, 176};
  request.class_name = "Sample Setup";
  request.title = "Caf\xE9 \x80";  // Windows-1252
  request.decorations.close = true;
  request.decorations.minimize = true;
  request.icon = {0xFF102030, 0x00000000, 0x00FFFFFF, 0x80405060};  // 2 x 2
  request.icon_width = 2;
  auto top = backend_->CreateTopLevel(request);
  ASSERT_NE(top, nullptr);
  pixels::Surface& pixels = *top->Pixels();
  Fill(pixels, pixels.Bounds(), 0x808080);
  for (int y = 24; y < 176; ++y)
    for (int x = 4; x < 236; ++x) pixels.Row(y)[x] = Pattern(x, y);
  top->Damage(pixels.Bounds());
  top->SetVisible(true);
  backend_->Flush();

  Window window = top->Id();
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(peer_, window, &attributes));
  EXPECT_FALSE(attributes.override_redirect);
  // No window manager runs here: the whole window sits where the layer
  // put it.
  EXPECT_EQ(IntRect(attributes.x, attributes.y, attributes.x + attributes.width,
                    attributes.y + attributes.height),
            (IntRect{200, 150, 440, 330}));
  EXPECT_TRUE(ScreenShows(*backend_, peer_, {200, 150, 440, 330}, [](int x, int y) {
    bool client = x >= 204 && x < 436 && y >= 174 && y < 326;
    return client ? Pattern(x - 200, y - 150) : 0x808080u;
  }));
  // Motif hints: moving, closing and minimising, nothing else; the icon
  // as ARGB, inverting pixels opaque.
  Atom motif = XInternAtom(peer_, "_MOTIF_WM_HINTS", False);
  EXPECT_EQ(LongProperty(peer_, window, motif, motif, 5),
            (std::vector<unsigned long>{3, 4 | 8 | 32, 2 | 8 | 16 | 32, 0, 0}));
  EXPECT_EQ(LongProperty(peer_, window, XInternAtom(peer_, "_NET_WM_ICON", False), XA_CARDINAL,
                         16),
            (std::vector<unsigned long>{2, 2, 0xFF102030, 0, 0xFFFFFFFF, 0x80405060}));

  EXPECT_EQ(StringProperty(peer_, window, "_NET_WM_NAME", XInternAtom(peer_, "UTF8_STRING", False)),
            "Caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(StringProperty(peer_, window, "WM_NAME", XA_STRING), "Caf\xE9 ?");
  EXPECT_EQ(StringProperty(peer_, window, "_WIN16_CLASS", XInternAtom(peer_, "UTF8_STRING", False)),
            "Sample Setup");
  XClassHint hint{};
  ASSERT_TRUE(XGetClassHint(peer_, window, &hint));
  EXPECT_STREQ(hint.res_name, program_invocation_short_name) << "the program's name";
  EXPECT_STREQ(hint.res_class, "Sample Setup");
  XFree(hint.res_name);
  XFree(hint.res_class);
  Atom* protocols = nullptr;
  int count = 0;
  ASSERT_TRUE(XGetWMProtocols(peer_, window, &protocols, &count));
  Atom delete_window = XInternAtom(peer_, "WM_DELETE_WINDOW", False);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(protocols[0], delete_window);
  EXPECT_EQ(protocols[1], XInternAtom(peer_, "WM_TAKE_FOCUS", False));
  XFree(protocols);

  top->SetTitle("Renamed");
  RoundTrip(*backend_);
  EXPECT_EQ(StringProperty(peer_, window, "_NET_WM_NAME", XInternAtom(peer_, "UTF8_STRING", False)),
            "Renamed");

  // The window manager's close button.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(peer_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(delete_window);
  XSendEvent(peer_, window, False, NoEventMask, &close);
  auto closed = WaitFor(*backend_, peer_, Event::Type::kClose);
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->window_id, top->Id());
}

TEST_F(X11Test, PointerInputArrivesInScreenCoordinates) {
  auto top = Show(TopLevelKind::kFullScreen, backend_->ScreenRect(), 0);
  ASSERT_NE(top, nullptr);
  Drain(*backend_, peer_);

  XTestFakeMotionEvent(peer_, -1, 500, 400, CurrentTime);
  XTestFakeMotionEvent(peer_, -1, 123, 456, CurrentTime);
  std::vector<Event> events = Drain(*backend_, peer_);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().type, Event::Type::kMouseMove);
  EXPECT_EQ(events.back().x, 123);
  EXPECT_EQ(events.back().y, 456);
  int x = 0, y = 0;
  backend_->CursorPos(&x, &y);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 456);

  const struct {
    unsigned int button;
    MouseButton expected;
  } kButtons[] = {{1, MouseButton::kLeft}, {2, MouseButton::kMiddle}, {3, MouseButton::kRight}};
  for (const auto& entry : kButtons) {
    SCOPED_TRACE(entry.button);
    XTestFakeButtonEvent(peer_, entry.button, True, CurrentTime);
    XTestFakeButtonEvent(peer_, entry.button, False, CurrentTime);
    events = Drain(*backend_, peer_);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Event::Type::kButtonDown);
    EXPECT_EQ(events[1].type, Event::Type::kButtonUp);
    for (const Event& event : events) {
      EXPECT_EQ(event.button, entry.expected);
      EXPECT_EQ(event.x, 123);
      EXPECT_EQ(event.y, 456);
      EXPECT_EQ(event.window_id, top->Id());
    }
  }
  // The wheel is not a button.
  for (unsigned int wheel : {4u, 5u}) {
    XTestFakeButtonEvent(peer_, wheel, True, CurrentTime);
    XTestFakeButtonEvent(peer_, wheel, False, CurrentTime);
  }
  EXPECT_TRUE(Drain(*backend_, peer_).empty());

  // Messages carry the pointer of the last event the backend took, never
  // a fresh question to the server; CursorPos asks.
  backend_->EventCursorPos(&x, &y);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 456);
  XTestFakeMotionEvent(peer_, -1, 10, 20, CurrentTime);
  XSync(peer_, False);
  backend_->CursorPos(&x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  backend_->EventCursorPos(&x, &y);
  EXPECT_EQ(x, 123) << "the move is not taken yet";
  Drain(*backend_, peer_);
  backend_->EventCursorPos(&x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
}

// A wait with no deadline ends at once when a signal handler wakes it.
Backend* woken_backend = nullptr;
void WakeBackend(int) { woken_backend->Wake(); }

TEST_F(X11Test, WakeEndsAWaitFromASignalHandler) {
  woken_backend = backend_.get();
  struct sigaction action{}, old{};
  action.sa_handler = WakeBackend;
  sigaction(SIGALRM, &action, &old);
  itimerval once{};
  once.it_value.tv_usec = 50000;
  setitimer(ITIMER_REAL, &once, nullptr);
  uint32_t start = backend_->NowMs();
  Event event;
  EXPECT_FALSE(backend_->WaitEvent(std::nullopt, &event));
  EXPECT_LT(backend_->NowMs() - start, 2000u);
  sigaction(SIGALRM, &old, nullptr);
  woken_backend = nullptr;
}

TEST_F(X11Test, KeysArriveAsVirtualKeys) {
  auto top = Show(TopLevelKind::kFullScreen, backend_->ScreenRect(), 0);
  ASSERT_NE(top, nullptr);
  Drain(*backend_, peer_);
  auto press_and_release = [&](KeySym keysym) {
    KeyCode code = XKeysymToKeycode(peer_, keysym);
    EXPECT_NE(code, 0) << "no key for keysym " << keysym;
    XTestFakeKeyEvent(peer_, code, True, CurrentTime);
    XTestFakeKeyEvent(peer_, code, False, CurrentTime);
    return Drain(*backend_, peer_);
  };

  const struct {
    KeySym keysym;
    int vk;
  } kKeys[] = {
      {XK_a, 'A'},          {XK_z, 'Z'},         {XK_0, '0'},          {XK_7, '7'},
      {XK_F1, 0x70},        {XK_F12, 0x7B},      {XK_Left, 0x25},      {XK_Up, 0x26},
      {XK_Right, 0x27},     {XK_Down, 0x28},     {XK_Home, 0x24},      {XK_End, 0x23},
      {XK_Prior, 0x21},     {XK_Next, 0x22},     {XK_Insert, 0x2D},    {XK_Delete, 0x2E},
      {XK_Return, 0x0D},    {XK_Escape, 0x1B},   {XK_Tab, 0x09},       {XK_BackSpace, 0x08},
      {XK_space, 0x20},     {XK_Shift_L, 0x10},  {XK_Shift_R, 0x10},   {XK_Control_L, 0x11},
      {XK_Control_R, 0x11}, {XK_Alt_L, 0x12},    {XK_KP_Add, 0x6B},    {XK_KP_Subtract, 0x6D},
      {XK_KP_Multiply, 0x6A}, {XK_KP_Divide, 0x6F}, {XK_KP_Enter, 0x0D},
      // NumLock is off: the keypad's 4 moves left.
      {XK_KP_Left, 0x25},
  };
  for (const auto& entry : kKeys) {
    SCOPED_TRACE(entry.keysym);
    std::vector<Event> events = press_and_release(entry.keysym);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Event::Type::kKeyDown);
    EXPECT_EQ(events[1].type, Event::Type::kKeyUp);
    EXPECT_EQ(events[0].virtual_key, entry.vk);
    EXPECT_EQ(events[1].virtual_key, entry.vk);
    EXPECT_FALSE(events[0].repeat);
    EXPECT_EQ(events[0].window_id, top->Id());
  }

  // With NumLock on the same key is the keypad's 4.
  press_and_release(XK_Num_Lock);
  std::vector<Event> events = press_and_release(XK_KP_Left);
  press_and_release(XK_Num_Lock);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].virtual_key, 0x64);

  // A key held down: the server repeats it (soon, with this rate), and the
  // presses after the first are flagged, with no release in between.
  ASSERT_TRUE(XkbSetAutoRepeatRate(peer_, XkbUseCoreKbd, 20, 20));
  KeyCode a = XKeysymToKeycode(peer_, XK_a);
  XTestFakeKeyEvent(peer_, a, True, CurrentTime);
  auto first = WaitFor(*backend_, peer_, Event::Type::kKeyDown);
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->repeat);
  Event event;
  uint32_t deadline = backend_->NowMs() + 5000;
  int repeats = 0;
  while (repeats < 2 && backend_->WaitEvent(deadline, &event)) {
    ASSERT_EQ(event.type, Event::Type::kKeyDown);
    EXPECT_TRUE(event.repeat);
    EXPECT_EQ(event.virtual_key, 'A');
    ++repeats;
  }
  EXPECT_EQ(repeats, 2);
  XTestFakeKeyEvent(peer_, a, False, CurrentTime);
  XkbSetAutoRepeatRate(peer_, XkbUseCoreKbd, 660, 40);
  auto released = WaitFor(*backend_, peer_, Event::Type::kKeyUp);
  ASSERT_TRUE(released);
  EXPECT_EQ(released->virtual_key, 'A');
}

// The characters of a key come from the input method: a key of the
// keymap that types u-umlaut or zhe, and a dead key composing with u.
TEST_F(X11Test, KeysCarryTheCharactersOfTheKeymapAndTheInputMethod) {
  auto top = Show(TopLevelKind::kFullScreen, backend_->ScreenRect(), 0);
  ASSERT_NE(top, nullptr);
  Drain(*backend_, peer_);
  int min_code = 0, max_code = 0;
  XDisplayKeycodes(peer_, &min_code, &max_code);
  int per_code = 0;
  KeySym* map = XGetKeyboardMapping(peer_, static_cast<KeyCode>(min_code), max_code - min_code + 1,
                                    &per_code);
  ASSERT_NE(map, nullptr);
  std::vector<KeyCode> spare;
  for (int code = max_code; code >= min_code && spare.size() < 3; --code) {
    bool empty = true;
    for (int i = 0; i < per_code; ++i) empty &= map[(code - min_code) * per_code + i] == NoSymbol;
    if (empty) spare.push_back(static_cast<KeyCode>(code));
  }
  XFree(map);
  ASSERT_EQ(spare.size(), 3u) << "the keymap has no free keys";
  KeySym keysyms[] = {XK_udiaeresis, XK_Cyrillic_zhe, XK_dead_diaeresis};
  for (size_t i = 0; i < 3; ++i) XChangeKeyboardMapping(peer_, spare[i], 1, &keysyms[i], 1);
  XSync(peer_, False);
  Drain(*backend_, peer_);
  auto typed = [&](std::initializer_list<KeyCode> codes) {
    for (KeyCode code : codes) {
      XTestFakeKeyEvent(peer_, code, True, CurrentTime);
      XTestFakeKeyEvent(peer_, code, False, CurrentTime);
    }
    std::string text;
    int presses = 0;
    for (const Event& event : Drain(*backend_, peer_)) {
      if (event.type == Event::Type::kKeyDown) {
        ++presses;
        EXPECT_TRUE(event.text.has_value()) << "the backend knows what a key types";
      }
      if (event.text) text += *event.text;
    }
    EXPECT_EQ(presses, static_cast<int>(codes.size())) << "every key still arrives as a key";
    return text;
  };
  EXPECT_EQ(typed({spare[0]}), "\u00FC");
  EXPECT_EQ(typed({spare[1]}), "\u0436");
  EXPECT_EQ(typed({spare[2], XKeysymToKeycode(peer_, XK_u)}), "\u00FC") << "dead key and u compose";
  EXPECT_EQ(typed({XKeysymToKeycode(peer_, XK_a)}), "a");
  for (KeyCode code : spare) {
    KeySym none = NoSymbol;
    XChangeKeyboardMapping(peer_, code, 1, &none, 1);
  }
  XSync(peer_, False);
  Drain(*backend_, peer_);
}

// Handling a change of the keyboard mapping asks the server for the new
// one, and with the answer come the keys typed meanwhile (as the first
// key from another keyboard, or from XTest, changes the mapping).  They
// are the program's at once, not when something else arrives.
TEST_F(X11Test, KeysReadWhileAMappingChangeIsHandledAreNotLeftWaiting) {
  auto top = Show(TopLevelKind::kFullScreen, backend_->ScreenRect(), 0);
  ASSERT_NE(top, nullptr);
  Drain(*backend_, peer_);
  // A real change, to what the key had: every client is told.
  KeyCode code = XKeysymToKeycode(peer_, XK_a);
  int per_code = 0;
  KeySym* keysyms = XGetKeyboardMapping(peer_, code, 1, &per_code);
  ASSERT_NE(keysyms, nullptr);
  XChangeKeyboardMapping(peer_, code, per_code, keysyms, 1);
  XFree(keysyms);
  XSync(peer_, False);
  RoundTrip(*backend_);  // the notice is in the backend's queue, not yet handled
  XTestFakeKeyEvent(peer_, code, True, CurrentTime);
  XTestFakeKeyEvent(peer_, code, False, CurrentTime);
  XSync(peer_, False);

  std::vector<Event> events;
  Event event;
  while (backend_->WaitEvent(backend_->NowMs(), &event)) events.push_back(event);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, Event::Type::kKeyDown);
  EXPECT_EQ(events[1].type, Event::Type::kKeyUp);
  EXPECT_EQ(events[0].virtual_key, 'A');
}

TEST_F(X11Test, ReadScreenReturnsWhatAnotherClientDrew) {
  Window root = DefaultRootWindow(peer_);
  GC gc = XCreateGC(peer_, root, 0, nullptr);
  XSetSubwindowMode(peer_, gc, IncludeInferiors);
  XSetForeground(peer_, gc, 0x123456);
  XFillRectangle(peer_, root, gc, 0, 0, 1024, 768);
  XSetForeground(peer_, gc, 0xABCDEF);
  XFillRectangle(peer_, root, gc, 100, 100, 50, 40);
  XSetForeground(peer_, gc, 0x00FF00);
  XFillRectangle(peer_, root, gc, 1000, 750, 24, 18);  // the bottom right corner
  XFreeGC(peer_, gc);
  XSync(peer_, False);

  constexpr uint32_t kUntouched = 0xDEAD00;
  const struct {
    const char* name;
    IntRect area;
    int x, y;
  } kCases[] = {
      {"Inside", {90, 90, 170, 150}, 5, 5},
      // Only the part on the screen is copied; the rest stays as it was.
      {"PastTheCorner", {990, 740, 1050, 790}, 0, 0},
      {"AboveTheOrigin", {-20, -10, 30, 30}, 2, 3},
      // Only the part that fits the surface is copied.
      {"PastTheSurface", {80, 80, 180, 180}, 40, 60},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto into = pixels::Surface::Create(100, 80);
    ASSERT_NE(into, nullptr);
    Fill(*into, into->Bounds(), kUntouched);
    backend_->ReadScreen(c.area, *into, c.x, c.y);
    for (int y = 0; y < into->height(); ++y) {
      for (int x = 0; x < into->width(); ++x) {
        int sx = x - c.x + c.area.left, sy = y - c.y + c.area.top;
        bool copied = sx >= c.area.left && sx < c.area.right && sy >= c.area.top &&
                      sy < c.area.bottom && sx >= 0 && sx < 1024 && sy >= 0 && sy < 768;
        uint32_t want = !copied                                  ? kUntouched
                        : sx >= 100 && sx < 150 && sy >= 100 && sy < 140 ? 0xABCDEF
                        : sx >= 1000 && sy >= 750                 ? 0x00FF00
                                                                  : 0x123456;
        ASSERT_EQ(into->At(x, y), want) << x << "," << y;
      }
    }
  }
}

TEST_F(X11Test, FindForeignMatchesClassAndTitleOfOtherPrograms) {
  // Another program of the layer, on its own connection.
  X11Options options;
  options.display_name = server_->display().c_str();
  auto other = CreateX11Backend(options);
  ASSERT_NE(other, nullptr);
  auto theirs = [&] {
    TopLevelSpec request;
    request.kind = TopLevelKind::kFramed;
    request.rect = {10, 10, 110, 60};
    request.client = {0, 0, 100, 50};
    request.class_name = "Saver";
    request.title = "Caf\xE9";
    auto top = other->CreateTopLevel(request);
    if (top) top->SetVisible(true);
    return top;
  }();
  ASSERT_NE(theirs, nullptr);
  other->Flush();
  auto ours = Show(TopLevelKind::kPopup, {0, 0, 20, 20}, 0, "Mine", "Own");
  ASSERT_NE(ours, nullptr);

  Window root = DefaultRootWindow(peer_);
  // A window manager's frame holding a client window.
  Window frame = PeerWindow(peer_, root, {300, 300, 400, 400}, false, 0);
  Window client = PeerWindow(peer_, frame, {5, 20, 95, 95}, false, 0);
  SetUtf8(peer_, client, "_WIN16_CLASS", "Framed");
  SetUtf8(peer_, client, "_NET_WM_NAME", "Inside");
  XMapWindow(peer_, client);
  XMapWindow(peer_, frame);
  // Named only in WM_NAME, as an older program might.
  Window latin = PeerWindow(peer_, root, {500, 10, 510, 20}, false, 0);
  SetUtf8(peer_, latin, "_WIN16_CLASS", "Latin");
  XStoreName(peer_, latin, "Sans \xE9");
  XMapWindow(peer_, latin);
  // Never shown, and minimised (unmapped but iconic).
  Window hidden = PeerWindow(peer_, root, {600, 10, 610, 20}, false, 0);
  SetUtf8(peer_, hidden, "_WIN16_CLASS", "Hidden");
  SetUtf8(peer_, hidden, "_NET_WM_NAME", "Hidden");
  Window iconic = PeerWindow(peer_, root, {700, 10, 710, 20}, false, 0);
  SetUtf8(peer_, iconic, "_WIN16_CLASS", "Iconic");
  SetUtf8(peer_, iconic, "_NET_WM_NAME", "Iconic");
  Atom wm_state = XInternAtom(peer_, "WM_STATE", False);
  long state[2] = {3, 0};
  XChangeProperty(peer_, iconic, wm_state, wm_state, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(state), 2);
  XSync(peer_, False);

  const struct {
    const char* class_name;
    const char* title;
    Window expected;  // None: not found
  } kCases[] = {
      {"Saver", "Caf\xE9", theirs->Id()},
      {"Framed", "Inside", client},
      {"Latin", "Sans \xE9", latin},
      {"Iconic", "Iconic", iconic},
      {"Saver", "caf\xE9", None},
      {"saver", "Caf\xE9", None},
      {"Saver", "Inside", None},
      {"Framed", "Caf\xE9", None},
      {"Mine", "Own", None},  // this program's own window
      {"Hidden", "Hidden", None},
      // An empty name or title matches any.
      {"", "Inside", client},
      {"Framed", "", client},
      {"Nothing", "", None},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.class_name) + "/" + c.title);
    std::optional<ForeignWindow> found = backend_->FindForeign(c.class_name, c.title);
    if (c.expected == None) {
      EXPECT_FALSE(found);
    } else {
      ASSERT_TRUE(found);
      EXPECT_EQ(found->id, c.expected);
    }
  }
  XDestroyWindow(peer_, frame);
  for (Window window : {latin, hidden, iconic}) XDestroyWindow(peer_, window);
}

TEST_F(X11Test, ActivateForeignShowsRaisesAndFocusesTheWindow) {
  Window root = DefaultRootWindow(peer_);
  Window target = PeerWindow(peer_, root, {100, 100, 300, 300}, false, 0);
  Window above = PeerWindow(peer_, root, {150, 150, 350, 350}, false, 0);
  XMapWindow(peer_, above);
  XSync(peer_, False);

  backend_->ActivateForeign(ForeignWindow{target});
  XSync(peer_, False);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(peer_, target, &attributes));
  EXPECT_EQ(attributes.map_state, IsViewable);
  Window parent, *children = nullptr;
  unsigned int count = 0;
  ASSERT_TRUE(XQueryTree(peer_, root, &root, &parent, &children, &count));
  ASSERT_GT(count, 0u);
  EXPECT_EQ(children[count - 1], target);
  XFree(children);
  Window focus = None;
  int revert;
  XGetInputFocus(peer_, &focus, &revert);
  EXPECT_EQ(focus, target);

  // A window that is gone: the server's error is recorded, not fatal.
  XDestroyWindow(peer_, target);
  XDestroyWindow(peer_, above);
  XSync(peer_, False);
  unsigned long errors = X11FactsOf(*backend_).error_count;
  backend_->ActivateForeign(ForeignWindow{target});
  backend_->ActivateForeign(ForeignWindow{uint64_t{1} << 40});
  EXPECT_GT(X11FactsOf(*backend_).error_count, errors);
  EXPECT_NE(Show(TopLevelKind::kPopup, {0, 0, 10, 10}, 0), nullptr);
}

TEST_F(X11Test, AnotherClientTakingOverDeactivates) {
  auto saver = Show(TopLevelKind::kFullScreen, backend_->ScreenRect(), 0);
  ASSERT_NE(saver, nullptr);
  ASSERT_TRUE(WaitFor(*backend_, peer_, Event::Type::kActivate));

  // A window of the program itself over the full-screen one changes nothing.
  auto box = Show(TopLevelKind::kPopup, {400, 300, 600, 400}, 0xC0C0C0);
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(HasType(Drain(*backend_, peer_), Event::Type::kDeactivate));

  // Another client's window raised over it does.
  Window other = PeerWindow(peer_, DefaultRootWindow(peer_), {10, 10, 60, 60}, true, 0xFFFFFF);
  XMapRaised(peer_, other);
  auto deactivated = WaitFor(*backend_, peer_, Event::Type::kDeactivate);
  ASSERT_TRUE(deactivated);
  EXPECT_EQ(deactivated->window_id, saver->Id());
  XDestroyWindow(peer_, other);
}

// Another client unmapping the window ends its grab.
TEST_F(X11Test, BrokenGrabDeactivates) {
  auto saver = Show(TopLevelKind::kFullScreen, backend_->ScreenRect(), 0);
  ASSERT_NE(saver, nullptr);
  ASSERT_TRUE(WaitFor(*backend_, peer_, Event::Type::kActivate));
  XUnmapWindow(peer_, saver->Id());
  auto deactivated = WaitFor(*backend_, peer_, Event::Type::kDeactivate);
  ASSERT_TRUE(deactivated);
  EXPECT_EQ(deactivated->window_id, saver->Id());
  EXPECT_EQ(XGrabKeyboard(peer_, DefaultRootWindow(peer_), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            GrabSuccess);
}

TEST_F(X11Test, FocusTakenByAnotherClientDeactivates) {
  auto top = Show(TopLevelKind::kPopup, {100, 100, 300, 300}, 0);
  ASSERT_NE(top, nullptr);
  top->Raise();
  auto activated = WaitFor(*backend_, peer_, Event::Type::kActivate);
  ASSERT_TRUE(activated);
  EXPECT_EQ(activated->window_id, top->Id());

  Window other = PeerWindow(peer_, DefaultRootWindow(peer_), {400, 400, 500, 500}, true, 0);
  XMapRaised(peer_, other);
  XSetInputFocus(peer_, other, RevertToParent, CurrentTime);
  EXPECT_TRUE(WaitFor(*backend_, peer_, Event::Type::kDeactivate));
  XDestroyWindow(peer_, other);
}

TEST_F(X11Test, RefusedKeyboardGrabDeactivates) {
  ASSERT_EQ(XGrabKeyboard(peer_, DefaultRootWindow(peer_), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            GrabSuccess);
  XSync(peer_, False);
  auto saver = Show(TopLevelKind::kFullScreen, backend_->ScreenRect(), 0);
  ASSERT_NE(saver, nullptr);
  auto deactivated = WaitFor(*backend_, peer_, Event::Type::kDeactivate);
  ASSERT_TRUE(deactivated);
  EXPECT_EQ(deactivated->window_id, saver->Id());
}

TEST_F(X11Test, CursorCanBeHiddenAndShaped) {
  // The cursor font's own shapes: a cursor theme may replace the watch by
  // an animation whose frame of the moment can be blank.
  testsupport::ScopedEnv core_cursors("XCURSOR_CORE", "1");
  auto top = Show(TopLevelKind::kPopup, {0, 0, 400, 400}, 0);
  ASSERT_NE(top, nullptr);
  XTestFakeMotionEvent(peer_, -1, 200, 200, CurrentTime);
  Drain(*backend_, peer_);
  // The cursor the server shows now, as an image with alpha.
  auto cursor_image = [&] {
    RoundTrip(*backend_);
    std::vector<unsigned long> pixels;
    XFixesCursorImage* image = XFixesGetCursorImage(peer_);
    if (image != nullptr) {
      pixels.assign(image->pixels, image->pixels + image->width * image->height);
      XFree(image);
    }
    return pixels;
  };
  auto any_opaque = [](const std::vector<unsigned long>& pixels) {
    for (unsigned long pixel : pixels)
      if ((pixel >> 24) != 0) return true;
    return false;
  };
  std::vector<unsigned long> arrow = cursor_image();
  EXPECT_TRUE(any_opaque(arrow));
  backend_->SetCursorShape(CursorShape::kWait);
  std::vector<unsigned long> wait = cursor_image();
  EXPECT_TRUE(any_opaque(wait));
  EXPECT_NE(wait, arrow);
  backend_->SetCursorVisible(false);
  EXPECT_FALSE(any_opaque(cursor_image()));
  backend_->SetCursorVisible(true);
  EXPECT_EQ(cursor_image(), wait);
}

// The server going away ends the program in order: the activation is
// lost and every window is asked to close; nothing afterwards crashes.
TEST(X11ServerLossTest, WindowsAreClosedAndNothingCrashes) {
  std::unique_ptr<Xvfb> server = Xvfb::Start("640x480x24");
  if (server == nullptr) GTEST_SKIP() << testsupport::WhyNoXvfb();
  X11Options options;
  options.display_name = server->display().c_str();
  auto backend = CreateX11Backend(options);
  ASSERT_NE(backend, nullptr);
  TopLevelSpec request;
  request.kind = TopLevelKind::kPopup;
  request.rect = {0, 0, 100, 100};
  auto top = backend->CreateTopLevel(request);
  ASSERT_NE(top, nullptr);
  top->SetVisible(true);
  backend->Flush();

  server->Stop();
  bool deactivated = false;
  Event event;
  uint32_t deadline = backend->NowMs() + 5000;
  while (backend->WaitEvent(deadline, &event) && event.type != Event::Type::kClose) {
    deactivated |= event.type == Event::Type::kDeactivate;
  }
  ASSERT_EQ(event.type, Event::Type::kClose);
  EXPECT_EQ(event.window_id, top->Id());
  EXPECT_TRUE(deactivated);

  top->Damage({0, 0, 100, 100});
  top->SetVisible(false);
  top->SetRect({5, 5, 50, 50});
  backend->Flush();
  auto into = pixels::Surface::Create(10, 10);
  backend->ReadScreen({0, 0, 10, 10}, *into, 0, 0);
  EXPECT_EQ(backend->CreateTopLevel(request), nullptr);
  EXPECT_FALSE(backend->FindForeign("a", "b"));
  EXPECT_FALSE(backend->WaitEvent(backend->NowMs(), &event));
  top.reset();
  backend.reset();
}

TEST(X11RefusalTest, NoBackendWithoutAUsableDisplay) {
  {
    testsupport::ScopedEnv no_display("DISPLAY", nullptr);
    EXPECT_EQ(CreateX11Backend(), nullptr);
  }
  X11Options options;
  options.display_name = ":65000";
  EXPECT_EQ(CreateX11Backend(options), nullptr);
  // Screens whose pixels are not 0xRRGGBB words.
  for (const char* geometry : {"320x200x8", "320x200x16"}) {
    SCOPED_TRACE(geometry);
    std::unique_ptr<Xvfb> server = Xvfb::Start(geometry);
    if (server == nullptr) GTEST_SKIP() << testsupport::WhyNoXvfb();
    options.display_name = server->display().c_str();
    EXPECT_EQ(CreateX11Backend(options), nullptr);
  }
}

}  // namespace
}  // namespace win16::display

#endif  // WIN16_HAVE_X11 && WIN16_HAVE_X11_TESTING
