// A dialog on the X11 backend is a real X window: another client on the
// same Xvfb finds it by its caption and sees its face.
#include <gtest/gtest.h>

#if defined(WIN16_HAVE_X11) && defined(WIN16_HAVE_X11_TESTING)

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialog_test_fixture.h"
#include "display/backend.h"
#include "display/x11/x11_backend.h"
#include "desktop.h"

// After the layer's headers: Xlib's macros (None, Bool, ...) reach only
// this file's own code.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "display/x11/xlib.h"

namespace x11dialogtest {
namespace {

constexpr char kScript[] =
    "#include <windows.h>\n"
    "Probe DIALOG 30, 20, 160, 80\n"
    "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
    "CAPTION \"Dialog on X\"\n"
    "BEGIN\n"
    "  LTEXT \"A line of text\", 100, 8, 8, 140, 10\n"
    "  PUSHBUTTON \"OK\", IDOK, 60, 50, 40, 14, WS_TABSTOP\n"
    "END\n";

// 0xRRGGBB, as the X screen holds a system colour.
uint32_t XPixelOf(int color_index) {
  COLORREF color = GetSysColor(color_index);
  return (static_cast<uint32_t>(GetRValue(color)) << 16) |
         (static_cast<uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
}

std::string StringProperty(Display* display, ::Window window, const char* name, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type,
                         &actual, &format, &items, &after, &data) == Success &&
      data != nullptr && format == 8) {
    text.assign(reinterpret_cast<char*>(data), items);
  }
  if (data != nullptr) XFree(data);
  return text;
}

enum class Mapped { kAny, kViewable };

std::vector<::Window> Children(Display* display, ::Window window) {
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  std::vector<::Window> found;
  if (XQueryTree(display, window, &root, &parent, &children, &count) && children != nullptr) {
    found.assign(children, children + count);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The top-level X windows whose _NET_WM_NAME is `caption`: children of
// the root, or of a window manager's frames.
std::vector<::Window> TopLevelsNamed(Display* display, const std::string& caption,
                                     Mapped mapped) {
  std::vector<::Window> found;
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  auto consider = [&](::Window window) {
    if (StringProperty(display, window, "_NET_WM_NAME", utf8) != caption) return;
    XWindowAttributes attributes;
    if (mapped == Mapped::kViewable && (!XGetWindowAttributes(display, window, &attributes) ||
                                        attributes.map_state != IsViewable)) {
      return;
    }
    found.push_back(window);
  };
  for (::Window child : Children(display, DefaultRootWindow(display))) {
    consider(child);
    for (::Window inner : Children(display, child)) consider(inner);
  }
  return found;
}

// The pixels of `window` in `area` (window coordinates), row by row.
std::vector<uint32_t> ReadWindow(Display* display, ::Window window, const RECT& area) {
  std::vector<uint32_t> pixels;
  int width = area.right - area.left, height = area.bottom - area.top;
  XImage* image = XGetImage(display, window, area.left, area.top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return pixels;
}

class X11DialogTest : public testsupport::DesktopSuiteTest {
 public:
  void SetUp() override {
    DesktopSuiteTest::SetUp();
    if (IsSkipped()) return;
    win16::testing::ResetHeadlessScreen();
    win16::display::X11Options options;
    options.display_name = desktop_->display().c_str();
    std::unique_ptr<win16::display::Backend> backend = win16::display::CreateX11Backend(options);
    ASSERT_NE(backend, nullptr);
    win16::display::SetBackendForTesting(std::move(backend));
    peer_ = XOpenDisplay(desktop_->display().c_str());
    ASSERT_NE(peer_, nullptr);
  }

  void TearDown() override {
    if (desktop_ == nullptr) return;
    // Back to a headless screen, which also ends the X11 backend.
    win16::testing::ResetHeadlessScreen();
    if (peer_ != nullptr) XCloseDisplay(peer_);
  }

  bool Managed() const { return GetParam() == testsupport::Manager::kOpenbox; }

  // Returns once the server has handled all the layer sent (reading a
  // pixel of the screen waits for the pixels put and is a round trip),
  // and the layer what the server (and a window manager) answered.
  void Settle() {
    win16::display::Backend& backend = win16::display::TheBackend();
    auto pixel = win16::pixels::Surface::Create(1, 1);
    for (int pass = 0; pass < 3; ++pass) {
      win16::testing::PumpUntilIdle();
      backend.Flush();
      backend.ReadScreen({0, 0, 1, 1}, *pixel, 0, 0);
      if (Managed()) usleep(20000);  // the manager answers on its own time
      XSync(peer_, False);
    }
  }

  // The screen position of (0, 0) of `window`.
  POINT OnScreen(::Window window) {
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(peer_, window, DefaultRootWindow(peer_), 0, 0, &x, &y, &child);
    return {static_cast<INT>(x), static_cast<INT>(y)};
  }

  std::vector<long> LongProperty(::Window window, const char* name, Atom type) {
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(peer_, window, XInternAtom(peer_, name, False), 0, 1 << 16, False, type,
                           &actual, &format, &items, &after, &data) == Success &&
        data != nullptr && format == 32) {
      auto* longs = reinterpret_cast<long*>(data);
      values.assign(longs, longs + items);
    }
    if (data != nullptr) XFree(data);
    return values;
  }

  // Asks for the window to close as the close box does: through the
  // manager (_NET_CLOSE_WINDOW), or as one would (WM_DELETE_WINDOW).
  void PressCloseBox(::Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.format = 32;
    if (Managed()) {
      event.xclient.window = window;
      event.xclient.message_type = XInternAtom(peer_, "_NET_CLOSE_WINDOW", False);
      event.xclient.data.l[1] = 2;  // from a pager
      XSendEvent(peer_, DefaultRootWindow(peer_), False,
                 SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
      event.xclient.window = window;
      event.xclient.message_type = XInternAtom(peer_, "WM_PROTOCOLS", False);
      event.xclient.data.l[0] = static_cast<long>(XInternAtom(peer_, "WM_DELETE_WINDOW", False));
      XSendEvent(peer_, window, False, NoEventMask, &event);
    }
    XSync(peer_, False);
  }

  // Whether the top-level titled `caption` takes the keys: it has the X
  // focus, and under a manager is the window it counts as active (for
  // which it binds Alt+Space).
  bool HasKeyboard(const std::string& caption) {
    std::vector<::Window> named = TopLevelsNamed(peer_, caption, Mapped::kViewable);
    if (named.size() != 1) return false;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(peer_, &focus, &revert);
    if (focus != named[0]) return false;
    if (!Managed()) return true;
    std::vector<long> active = LongProperty(DefaultRootWindow(peer_), "_NET_ACTIVE_WINDOW",
                                            XA_WINDOW);
    return active.size() == 1 && static_cast<::Window>(active[0]) == named[0];
  }

  Display* peer_ = nullptr;
};

// What the window manager sees of a dialog, and what the screen shows:
// under a manager the X window is the client area where the layer put it
// (the manager frames it); without one it is the whole window, its
// caption drawn by the layer.
TEST_P(X11DialogTest, ADialogIsATopLevelXWindowWithItsCaptionAndFace) {
  dialogtest::ScriptModule module(kScript);
  HWND dialog = CreateDialog(module.instance(), "Probe", 0, nullptr);
  ASSERT_NE(dialog, 0);
  Settle();
  EXPECT_TRUE(TopLevelsNamed(peer_, "Dialog on X", Mapped::kViewable).empty())
      << "not on the screen before it is shown";
  ShowWindow(dialog, SW_SHOWNORMAL);
  UpdateWindow(dialog);
  Settle();

  std::vector<::Window> named = TopLevelsNamed(peer_, "Dialog on X", Mapped::kAny);
  ASSERT_EQ(named.size(), 1u) << "one top-level X window carries the caption";
  ::Window window = named[0];
  EXPECT_EQ(StringProperty(peer_, window, "WM_NAME", XA_STRING), "Dialog on X");
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(peer_, window, &attributes));
  EXPECT_EQ(attributes.map_state, IsViewable);
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(peer_, &focus, &revert);
  EXPECT_EQ(focus, window) << "the keyboard goes to the dialog";
  EXPECT_EQ(GetActiveWindow(), dialog);

  RECT outer, client;
  GetWindowRect(dialog, &outer);
  GetClientRect(dialog, &client);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  POINT at = OnScreen(window);
  // Where the client area lies in the X window.
  POINT inset{0, 0};
  if (Managed()) {
    EXPECT_EQ(at.x, origin.x) << "the manager honours the position";
    EXPECT_EQ(at.y, origin.y);
    EXPECT_EQ(attributes.width, client.right);
    EXPECT_EQ(attributes.height, client.bottom);
  } else {
    EXPECT_EQ(at.x, outer.left);
    EXPECT_EQ(at.y, outer.top);
    EXPECT_EQ(attributes.width, outer.right - outer.left);
    EXPECT_EQ(attributes.height, outer.bottom - outer.top);
    inset = {static_cast<INT>(origin.x - outer.left), static_cast<INT>(origin.y - outer.top)};
    // The caption band in the colour of an active caption, with its title.
    int band_y = (inset.y - 1) / 2 + 1;
    std::vector<uint32_t> band = ReadWindow(
        peer_, window,
        {inset.x, static_cast<INT>(band_y), static_cast<INT>(inset.x + client.right),
         static_cast<INT>(band_y + 1)});
    ASSERT_FALSE(band.empty());
    size_t caption = 0, text = 0;
    for (uint32_t pixel : band) {
      caption += pixel == XPixelOf(COLOR_ACTIVECAPTION);
      text += pixel == XPixelOf(COLOR_CAPTIONTEXT);
    }
    EXPECT_GT(caption, band.size() / 2) << "the caption bar";
    EXPECT_GT(text, 0u) << "the title";
  }

  // The dialog's own face, in a strip left of its controls.
  std::vector<uint32_t> face = ReadWindow(
      peer_, window,
      {static_cast<INT>(inset.x + 2), static_cast<INT>(inset.y + 2),
       static_cast<INT>(inset.x + 10), static_cast<INT>(inset.y + client.bottom - 2)});
  ASSERT_FALSE(face.empty());
  for (uint32_t pixel : face) ASSERT_EQ(pixel, XPixelOf(COLOR_WINDOW));

  // The push button's grey face: a row through its middle is mostly
  // COLOR_BTNFACE (the rest its border, bevel and label).
  RECT button;
  GetWindowRect(GetDlgItem(dialog, IDOK), &button);
  int middle = (button.top + button.bottom) / 2 - origin.y;
  std::vector<uint32_t> row = ReadWindow(
      peer_, window,
      {static_cast<INT>(inset.x + button.left - origin.x), static_cast<INT>(inset.y + middle),
       static_cast<INT>(inset.x + button.right - origin.x),
       static_cast<INT>(inset.y + middle + 1)});
  ASSERT_EQ(row.size(), static_cast<size_t>(button.right - button.left));
  size_t grey = 0;
  for (uint32_t pixel : row) grey += pixel == XPixelOf(COLOR_BTNFACE) ? 1 : 0;
  EXPECT_GT(grey, row.size() / 2);
  EXPECT_NE(XPixelOf(COLOR_BTNFACE), XPixelOf(COLOR_WINDOW));

  // Destroying the dialog takes its X window away.
  DestroyWindow(dialog);
  Settle();
  EXPECT_TRUE(TopLevelsNamed(peer_, "Dialog on X", Mapped::kViewable).empty());
}

// An overlapped window of a class with an icon, owning the dialogs below.
HWND MakeOwner(HINSTANCE instance) {
  WNDCLASS window_class{};
  window_class.lpfnWndProc = DefWindowProc;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIcon(0, IDI_APPLICATION);
  window_class.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = "DesktopOwner";
  RegisterClass(&window_class);
  HWND owner = CreateWindow("DesktopOwner", "Owner on X", WS_OVERLAPPEDWINDOW, 100, 80, 400, 300,
                            0, 0, instance, nullptr);
  if (owner != 0) ShowWindow(owner, SW_SHOWNORMAL);
  return owner;
}

std::string ClassOf(Display* display, ::Window window) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return "";
  std::string text = std::string(hint.res_name) + "/" + hint.res_class;
  XFree(hint.res_name);
  XFree(hint.res_class);
  return text;
}

// What the message box below saw of itself while it was up.
struct BoxSeen {
  X11DialogTest* test = nullptr;
  std::string class_name;
  ::Window transient_for = 0;
} box_seen;

// Tells a window manager what each window is: the program and the class
// (dialogs by their template, boxes as boxes), the icon of the class, the
// boxes of the frame, and the owner of dialogs and boxes; the close box
// closes.
TEST_P(X11DialogTest, TheManagerIsToldWhatEachWindowIs) {
  dialogtest::ScriptModule module(kScript);
  HWND owner = MakeOwner(module.instance());
  ASSERT_NE(owner, 0);
  Settle();
  std::vector<::Window> owners = TopLevelsNamed(peer_, "Owner on X", Mapped::kAny);
  ASSERT_EQ(owners.size(), 1u);
  ::Window owner_x = owners[0];
  std::string program = program_invocation_short_name;
  EXPECT_EQ(ClassOf(peer_, owner_x), program + "/DesktopOwner");
  std::vector<long> icon = LongProperty(owner_x, "_NET_WM_ICON", XA_CARDINAL);
  ASSERT_GE(icon.size(), 2u);
  EXPECT_GT(icon[0], 0);
  EXPECT_EQ(icon.size(), static_cast<size_t>(2 + icon[0] * icon[1])) << "width x height ARGB";
  constexpr long kMinimise = 8, kMaximise = 16, kMove = 4, kClose = 32;
  std::vector<long> motif = LongProperty(owner_x, "_MOTIF_WM_HINTS",
                                         XInternAtom(peer_, "_MOTIF_WM_HINTS", False));
  ASSERT_EQ(motif.size(), 5u);
  EXPECT_EQ(motif[1], kMove | kClose | kMinimise | kMaximise);

  HWND dialog = CreateDialog(module.instance(), "Probe", owner, nullptr);
  ASSERT_NE(dialog, 0);
  ShowWindow(dialog, SW_SHOWNORMAL);
  Settle();
  std::vector<::Window> dialogs = TopLevelsNamed(peer_, "Dialog on X", Mapped::kAny);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(ClassOf(peer_, dialogs[0]), program + "/Probe") << "the template names the class";
  ::Window transient = 0;
  EXPECT_TRUE(XGetTransientForHint(peer_, dialogs[0], &transient));
  EXPECT_EQ(transient, owner_x);
  EXPECT_EQ(LongProperty(dialogs[0], "_NET_WM_WINDOW_TYPE", XA_ATOM),
            std::vector<long>{static_cast<long>(
                XInternAtom(peer_, "_NET_WM_WINDOW_TYPE_DIALOG", False))});
  motif = LongProperty(dialogs[0], "_MOTIF_WM_HINTS", XInternAtom(peer_, "_MOTIF_WM_HINTS", False));
  ASSERT_EQ(motif.size(), 5u);
  EXPECT_EQ(motif[1], kMove | kClose) << "no minimise, maximise or resize";
  DestroyWindow(dialog);

  // A message box, looked at (and closed by its close box) while it is up.
  box_seen = BoxSeen{};
  box_seen.test = this;
  SetTimer(owner, 1, 100, [](HWND window, UINT, UINT id, DWORD) {
    KillTimer(window, id);
    X11DialogTest* test = box_seen.test;
    std::vector<::Window> boxes = TopLevelsNamed(test->peer_, "Box on X", Mapped::kAny);
    if (boxes.size() != 1) return;
    box_seen.class_name = ClassOf(test->peer_, boxes[0]);
    XGetTransientForHint(test->peer_, boxes[0], &box_seen.transient_for);
    // Once the manager shows it, it may be asked to close it.
    XWindowAttributes attributes{};
    for (int i = 0; i < 200; ++i) {
      XGetWindowAttributes(test->peer_, boxes[0], &attributes);
      if (attributes.map_state == IsViewable) break;
      usleep(10000);
    }
    test->PressCloseBox(boxes[0]);
  });
  EXPECT_EQ(MessageBox(owner, "Closed by its close box", "Box on X", MB_OK), IDOK);
  EXPECT_EQ(box_seen.class_name, program + "/MessageBox");
  EXPECT_EQ(box_seen.transient_for, owner_x);

  PressCloseBox(owner_x);
  for (int i = 0; i < 100 && IsWindow(owner); ++i) Settle();
  EXPECT_FALSE(IsWindow(owner)) << "the close box sends WM_CLOSE";
}

// Without a window manager the caption is the layer's: dragging it moves
// the window.  (A manager moves its own frame.)
TEST_P(X11DialogTest, DraggingTheCaptionMovesTheWindow) {
  if (Managed()) GTEST_SKIP() << "the window manager moves its own frame";
  dialogtest::ScriptModule module(kScript);
  HWND owner = MakeOwner(module.instance());
  ASSERT_NE(owner, 0);
  Settle();
  RECT before;
  GetWindowRect(owner, &before);
  int x = before.left + 60, y = before.top + 8;  // on the caption, clear of its boxes
  XTestFakeMotionEvent(peer_, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(peer_, 1, True, CurrentTime);
  for (int step = 1; step <= 5; ++step) {
    XTestFakeMotionEvent(peer_, -1, x + 10 * step, y + 8 * step, CurrentTime);
  }
  XTestFakeButtonEvent(peer_, 1, False, CurrentTime);
  XSync(peer_, False);
  Settle();
  RECT after;
  GetWindowRect(owner, &after);
  EXPECT_EQ(after.left - before.left, 50);
  EXPECT_EQ(after.top - before.top, 40);
  std::vector<::Window> owners = TopLevelsNamed(peer_, "Owner on X", Mapped::kAny);
  ASSERT_EQ(owners.size(), 1u);
  POINT at = OnScreen(owners[0]);
  EXPECT_EQ(at.x, after.left) << "the X window went along";
  EXPECT_EQ(at.y, after.top);
  DestroyWindow(owner);
}

// A window of another program of the layer, found and brought forward
// (as a second copy does with an open setup dialog): through the manager,
// or raised and focused without one.
TEST_P(X11DialogTest, AnotherProgramsWindowIsBroughtForward) {
  win16::display::X11Options options;
  options.display_name = desktop_->display().c_str();
  std::unique_ptr<win16::display::Backend> other = win16::display::CreateX11Backend(options);
  ASSERT_NE(other, nullptr);
  win16::display::TopLevelSpec request;
  request.rect = {50, 50, 250, 200};
  request.client = {4, 24, 196, 146};
  request.class_name = "OtherSetup";
  request.title = "Other Setup";
  auto top = other->CreateTopLevel(request);
  ASSERT_NE(top, nullptr);
  top->SetVisible(true);
  other->Flush();
  // Something else over it, which will have the keyboard.
  ::Window cover = XCreateSimpleWindow(peer_, DefaultRootWindow(peer_), 40, 40, 300, 250, 0, 0,
                                       0xFFFFFF);
  XMapRaised(peer_, cover);
  XSync(peer_, False);
  // A manager shows them in its own time.
  for (::Window window : {static_cast<::Window>(top->Id()), cover}) {
    XWindowAttributes attributes{};
    for (int i = 0; i < 300; ++i) {
      XGetWindowAttributes(peer_, window, &attributes);
      if (attributes.map_state == IsViewable) break;
      usleep(10000);
    }
    ASSERT_EQ(attributes.map_state, IsViewable);
  }
  Settle();
  XSetInputFocus(peer_, cover, RevertToParent, CurrentTime);
  XSync(peer_, False);

  HWND found = FindWindow("OtherSetup", "Other Setup");
  ASSERT_NE(found, 0);
  ShowWindow(found, SW_SHOWNORMAL);
  SetActiveWindow(found);
  ::Window focus = 0;
  for (int i = 0; i < 200; ++i) {
    int revert = 0;
    XGetInputFocus(peer_, &focus, &revert);
    if (focus == top->Id()) break;
    usleep(10000);
  }
  EXPECT_EQ(focus, top->Id()) << "it has the keyboard";
  XDestroyWindow(peer_, cover);
  XSync(peer_, False);
}

// Steps a test runs from a timer while modal loops run: each is asked
// every tick until it answers true, then the next.  A step not done in
// five seconds fails the test, and every modal loop is then ended, so a
// test never hangs.
class Script {
 public:
  using Step = std::function<bool()>;
  explicit Script(std::vector<std::pair<std::string, Step>> steps) : steps_(std::move(steps)) {
    current_ = this;
    timer_ = SetTimer(0, 0, 20, Tick);
  }
  ~Script() {
    KillTimer(0, timer_);
    current_ = nullptr;
  }
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;
  bool Finished() const { return next_ >= steps_.size(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT, DWORD) {
    Script* self = current_;
    if (self == nullptr || self->running_) return;
    self->running_ = true;
    self->Advance();
    self->running_ = false;
  }
  void Advance() {
    if (failed_ || Finished()) {
      // Nothing more to do: whatever is still open ends.
      ReleaseCapture();
      if (HWND active = GetActiveWindow()) EndDialog(active, IDABORT);
      return;
    }
    if (started_ == 0) started_ = GetTickCount();
    if (steps_[next_].second()) {
      ++next_;
      started_ = 0;
    } else if (GetTickCount() - started_ > 5000) {
      ADD_FAILURE() << "this never came: " << steps_[next_].first;
      failed_ = true;
    }
  }

  static inline Script* current_ = nullptr;
  std::vector<std::pair<std::string, Step>> steps_;
  size_t next_ = 0;
  DWORD started_ = 0;
  bool failed_ = false;
  bool running_ = false;
  UINT timer_ = 0;
};

constexpr char kDefaultsScript[] =
    "#include <windows.h>\n"
    "Defaults DIALOG 30, 20, 200, 80\n"
    "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
    "CAPTION \"Defaults on X\"\n"
    "BEGIN\n"
    "  EDITTEXT 100, 8, 8, 120, 12, WS_TABSTOP\n"
    "  DEFPUSHBUTTON \"OK\", IDOK, 8, 50, 40, 14, WS_TABSTOP\n"
    "  PUSHBUTTON \"Sub...\", 101, 60, 50, 40, 14, WS_TABSTOP\n"
    "  PUSHBUTTON \"Cancel\", IDCANCEL, 112, 50, 40, 14, WS_TABSTOP\n"
    "END\n"
    "Sub DIALOG 40, 30, 120, 40\n"
    "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
    "CAPTION \"Sub on X\"\n"
    "BEGIN\n"
    "  DEFPUSHBUTTON \"OK\", IDOK, 40, 14, 40, 14, WS_TABSTOP\n"
    "END\n";

constexpr int kEditId = 100, kSubId = 101;

// The dialogs of kDefaultsScript: "Sub..." opens the second, modal.
struct DefaultsRun {
  HINSTANCE instance = 0;
  HWND dialog = 0, sub = 0;
} defaults_run;

BOOL CALLBACK SubProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) defaults_run.sub = dialog;
  if (message == WM_COMMAND && (wparam == IDOK || wparam == IDCANCEL)) {
    EndDialog(dialog, static_cast<INT>(wparam));
    return TRUE;
  }
  return message == WM_INITDIALOG;
}

BOOL CALLBACK DefaultsProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    defaults_run.dialog = dialog;
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (wparam == kSubId) {
    DialogBox(defaults_run.instance, "Sub", dialog, SubProc);
  } else if (wparam == IDOK || wparam == IDCANCEL) {
    EndDialog(dialog, static_cast<INT>(wparam));
  }
  return TRUE;
}

// Presses and releases the key of `keysym`, as a person would.
void PressKey(Display* peer, KeySym keysym, KeySym held = NoSymbol) {
  KeyCode modifier = held != NoSymbol ? XKeysymToKeycode(peer, held) : 0;
  KeyCode key = XKeysymToKeycode(peer, keysym);
  if (modifier != 0) XTestFakeKeyEvent(peer, modifier, True, CurrentTime);
  XTestFakeKeyEvent(peer, key, True, CurrentTime);
  XTestFakeKeyEvent(peer, key, False, CurrentTime);
  if (modifier != 0) XTestFakeKeyEvent(peer, modifier, False, CurrentTime);
  XSync(peer, False);
}

// A click at screen point (x, y).
void ClickAt(Display* peer, int x, int y) {
  XTestFakeMotionEvent(peer, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(peer, 1, True, CurrentTime);
  XTestFakeButtonEvent(peer, 1, False, CurrentTime);
  XSync(peer, False);
}

void ClickControl(Display* peer, HWND dialog, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  ClickAt(peer, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The push buttons of `dialog` among `ids` that are the default one,
// both by their dialog code and on the screen (a default button's black
// border is two pixels wide, where another's inner pixel is its bevel).
std::vector<int> DefaultLooking(Display* peer, bool managed, HWND dialog,
                                std::initializer_list<int> ids) {
  win16::display::Backend& backend = win16::display::TheBackend();
  backend.Flush();
  auto pixel = win16::pixels::Surface::Create(1, 1);
  backend.ReadScreen({0, 0, 1, 1}, *pixel, 0, 0);  // the puts are read by now
  char caption[64] = {};
  GetWindowText(dialog, caption, sizeof caption);
  std::vector<::Window> named = TopLevelsNamed(peer, caption, Mapped::kViewable);
  std::vector<int> found;
  if (named.size() != 1) return {-1};
  POINT origin{0, 0};
  if (!managed) {
    RECT outer;
    GetWindowRect(dialog, &outer);
    origin = {outer.left, outer.top};
  } else {
    ClientToScreen(dialog, &origin);
  }
  for (int id : ids) {
    HWND button = GetDlgItem(dialog, id);
    RECT r;
    GetWindowRect(button, &r);
    int middle = (r.top + r.bottom) / 2 - origin.y;
    std::vector<uint32_t> inner = ReadWindow(
        peer, named[0],
        {static_cast<INT>(r.left + 1 - origin.x), static_cast<INT>(middle),
         static_cast<INT>(r.left + 2 - origin.x), static_cast<INT>(middle + 1)});
    bool by_code = (SendMessage(button, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
    bool on_screen = inner.size() == 1 && inner[0] == XPixelOf(COLOR_WINDOWFRAME);
    EXPECT_EQ(by_code, on_screen) << "button " << id << ": the screen shows what its code says";
    if (by_code) found.push_back(id);
  }
  return found;
}

// Exactly one push button looks like the default: the focused one while
// a push button has the focus (reached by keys or by a click), else the
// dialog's default; and when a modal dialog it opened closes, the focus
// is back on the control that had it.
TEST_P(X11DialogTest, OneButtonIsTheDefaultAndTheFocusComesBack) {
  dialogtest::ScriptModule module(kDefaultsScript);
  defaults_run = DefaultsRun{};
  defaults_run.instance = module.instance();
  Display* peer = peer_;
  bool managed = Managed();
  auto focus_is = [](int id) { return GetFocus() == GetDlgItem(defaults_run.dialog, id); };
  auto defaults = [peer, managed] {
    return DefaultLooking(peer, managed, defaults_run.dialog, {IDOK, kSubId, IDCANCEL});
  };
  auto back_on_sub = [&] {
    if (GetActiveWindow() != defaults_run.dialog || !focus_is(kSubId)) return false;
    EXPECT_EQ(defaults(), std::vector<int>{kSubId}) << "the focused push button";
    return true;
  };
  auto sub_is_up = [] {
    if (defaults_run.sub == 0 || GetActiveWindow() != defaults_run.sub) return false;
    defaults_run.sub = 0;
    return true;
  };
  Script script({
      {"the dialog, the edit focused",
       [&] {
         if (defaults_run.dialog == 0 || GetActiveWindow() != defaults_run.dialog ||
             !focus_is(kEditId) || !HasKeyboard("Defaults on X")) {
           return false;
         }
         EXPECT_EQ(defaults(), std::vector<int>{IDOK});
         PressKey(peer, XK_Tab);
         return true;
       }},
      {"Tab to OK",
       [&] {
         if (!focus_is(IDOK)) return false;
         EXPECT_EQ(defaults(), std::vector<int>{IDOK});
         PressKey(peer, XK_Tab);
         return true;
       }},
      {"Tab to Sub...",
       [&] {
         if (!focus_is(kSubId)) return false;
         EXPECT_EQ(defaults(), std::vector<int>{kSubId});
         PressKey(peer, XK_Return);
         return true;
       }},
      {"Return opens the sub-dialog", [&] { return sub_is_up() && (PressKey(peer, XK_Escape), true); }},
      {"the focus back on Sub... after Escape",
       [&] { return back_on_sub() && (ClickControl(peer, defaults_run.dialog, kEditId), true); }},
      {"a click on the edit",
       [&] {
         if (!focus_is(kEditId)) return false;
         EXPECT_EQ(defaults(), std::vector<int>{IDOK}) << "the dialog's default again";
         ClickControl(peer, defaults_run.dialog, kSubId);
         return true;
       }},
      {"a click on Sub... opens it", [&] { return sub_is_up() && (PressKey(peer, XK_Escape), true); }},
      {"the focus back on Sub... again",
       [&] { return back_on_sub() && EndDialog(defaults_run.dialog, IDOK); }},
  });
  EXPECT_EQ(DialogBox(module.instance(), "Defaults", 0, DefaultsProc), IDOK);
  EXPECT_TRUE(script.Finished());
}

// The open system menu of the layer, or 0.
HWND OpenSystemMenu() {
  HWND menu = FindWindow("#32768", nullptr);
  return menu != 0 && IsWindowVisible(menu) ? menu : 0;
}

// Whether another client (a window manager's menu) holds the keyboard.
bool KeyboardHeldElsewhere(Display* peer) {
  int grabbed = XGrabKeyboard(peer, DefaultRootWindow(peer), False, GrabModeAsync, GrabModeAsync,
                              CurrentTime);
  if (grabbed == GrabSuccess) XUngrabKeyboard(peer, CurrentTime);
  XSync(peer, False);
  return grabbed == AlreadyGrabbed;
}

// Without a window manager the layer's frame has the system menu: Alt+
// Space and a click on its box open it, Escape closes it and only it,
// Move moves the window by the arrow keys, Close closes the dialog.
// Under a manager Alt+Space opens the manager's own menu, and Escape
// closes that without cancelling the dialog.
TEST_P(X11DialogTest, TheSystemMenuIsTheFramesAndEscapeClosesOnlyIt) {
  dialogtest::ScriptModule module(kDefaultsScript);
  defaults_run = DefaultsRun{};
  defaults_run.instance = module.instance();
  Display* peer = peer_;
  auto dialog_active = [] {
    return defaults_run.dialog != 0 && GetActiveWindow() == defaults_run.dialog;
  };
  auto has_keyboard = [this] { return HasKeyboard("Defaults on X"); };
  RECT before{};
  std::vector<std::pair<std::string, Script::Step>> steps;
  steps.push_back({"the dialog", [&] {
                     if (!dialog_active() || !has_keyboard()) return false;
                     PressKey(peer, XK_space, XK_Alt_L);
                     return true;
                   }});
  if (Managed()) {
    steps.push_back({"the manager's menu", [&] {
                       if (!KeyboardHeldElsewhere(peer)) return false;
                       EXPECT_EQ(OpenSystemMenu(), 0) << "the layer shows none of its own";
                       PressKey(peer, XK_Escape);
                       return true;
                     }});
    steps.push_back({"the manager's menu closed, the dialog open", [&] {
                       if (KeyboardHeldElsewhere(peer) || !dialog_active()) return false;
                       PressKey(peer, XK_Escape);  // now the dialog's Cancel
                       return true;
                     }});
  } else {
    steps.push_back({"Alt+Space opens the menu", [&] {
                       HWND menu = OpenSystemMenu();
                       if (menu == 0) return false;
                       EXPECT_EQ(GetActiveWindow(), defaults_run.dialog) << "the menu is no window to activate";
                       RECT box, dialog;
                       GetWindowRect(menu, &box);
                       GetWindowRect(defaults_run.dialog, &dialog);
                       EXPECT_EQ(box.left, dialog.left + GetSystemMetrics(SM_CXDLGFRAME));
                       EXPECT_EQ(box.top, dialog.top + GetSystemMetrics(SM_CYDLGFRAME) +
                                              GetSystemMetrics(SM_CYCAPTION) - 2)
                           << "under the system-menu box, its border on the caption's line";
                       PressKey(peer, XK_Escape);
                       return true;
                     }});
    steps.push_back({"Escape closes the menu, not the dialog", [&] {
                       if (OpenSystemMenu() != 0 || !dialog_active()) return false;
                       RECT dialog;
                       GetWindowRect(defaults_run.dialog, &dialog);
                       int inset = GetSystemMetrics(SM_CXDLGFRAME) + 4;
                       ClickAt(peer, dialog.left + inset, dialog.top + inset);  // the box
                       return true;
                     }});
    steps.push_back({"a click on the box opens it", [&] {
                       HWND menu = OpenSystemMenu();
                       if (menu == 0) return false;
                       RECT r;
                       GetWindowRect(menu, &r);
                       GetWindowRect(defaults_run.dialog, &before);
                       ClickAt(peer, r.left + 12, r.top + 6);  // Move
                       return true;
                     }});
    steps.push_back({"Move by the keys", [&] {
                       if (OpenSystemMenu() != 0 || GetCapture() != defaults_run.dialog) return false;
                       PressKey(peer, XK_Right);
                       PressKey(peer, XK_Right);
                       PressKey(peer, XK_Down);
                       PressKey(peer, XK_Return);
                       return true;
                     }});
    steps.push_back({"moved", [&] {
                       RECT after;
                       GetWindowRect(defaults_run.dialog, &after);
                       if (GetCapture() != 0 || after.left == before.left) return false;
                       EXPECT_EQ(after.left - before.left, 16);
                       EXPECT_EQ(after.top - before.top, 8);
                       PressKey(peer, XK_space, XK_Alt_L);
                       return true;
                     }});
    steps.push_back({"the menu again: Down to Close", [&] {
                       if (OpenSystemMenu() == 0) return false;
                       PressKey(peer, XK_Down);
                       PressKey(peer, XK_Return);
                       return true;
                     }});
  }
  Script script(std::move(steps));
  EXPECT_EQ(DialogBox(module.instance(), "Defaults", 0, DefaultsProc), IDCANCEL);
  EXPECT_TRUE(script.Finished());
}

INSTANTIATE_TEST_SUITE_P(Desktops, X11DialogTest,
                         ::testing::Values(testsupport::Manager::kNone,
                                           testsupport::Manager::kOpenbox),
                         [](const auto& param_info) {
                           return testsupport::ManagerName(param_info.param);
                         });

}  // namespace
}  // namespace x11dialogtest

#endif  // WIN16_HAVE_X11 && WIN16_HAVE_X11_TESTING
