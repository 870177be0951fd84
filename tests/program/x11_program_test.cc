// The whole program on a real X server (Xvfb): it covers the screen with
// its background, ends on a key, and stays out of the way of an open
// setup dialog of another copy.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bmp_builder.h"
#include "temp_dir.h"
#include "desktop.h"
#include "unprivileged.h"

// After gtest: the X headers define macros (Bool, None) that gtest uses as names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

extern char** environ;

namespace {

constexpr unsigned long kFill = 0x000080;

// The value of the Font key in `ini`.
std::string FontLine(const std::string& ini) {
  size_t at = ini.find("\nFont=");
  if (at == std::string::npos) return "";
  at += 6;
  return ini.substr(at, ini.find('\r', at) - at);
}

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// An Xvfb of the suite's own, a connection to it, and a verb to start the
// saver on it with a control.ini of the test's.
class X11ProgramTest : public testsupport::DesktopSuiteTest {
 protected:
  void SetUp() override {
    DesktopSuiteTest::SetUp();
    if (IsSkipped()) return;
    display_ = XOpenDisplay(desktop_->display().c_str());
    ASSERT_NE(display_, nullptr);
    // Windows come and go (a manager's frames among them) while the tests
    // look them up: an error then means "not that one", not the end.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    dir_.MakeDir("quotes");
    dir_.Write("quotes/hello.txt", "Hello on X\n");
    dir_.Write("windows/control.ini", "[Screen Saver.Pelorin]\nDelay=50\nQuoteDirectory=" +
                                          dir_.path() + "/quotes\nBackgroundColor=0,0,128\n");
  }
  void TearDown() override {
    for (pid_t pid : started_) {
      if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // Starts the saver with `arguments`, the test's settings and
  // `environment` on the display `display_name_`, its standard error into
  // the test's file "errors", and the signals `blocked` blocked (none
  // when null); returns its pid (also pid_).
  pid_t Start(const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment = {},
              const sigset_t* blocked = nullptr) {
    std::vector<std::string> variables = {
        "DISPLAY=" + (display_name_.empty() ? desktop_->display() : display_name_),
        "WIN16_DISPLAY=x11", "WIN16_WINDIR=" + dir_.path() + "/windows", "HOME=" + dir_.path()};
    std::vector<std::string> launcher = testsupport::LauncherEnvironment();
    variables.insert(variables.end(), launcher.begin(), launcher.end());
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = {PELORIN_SCR};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string errors = dir_ / "errors";
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (blocked != nullptr) {
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
      posix_spawnattr_setsigmask(&attributes, blocked);
    }
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    started_.push_back(pid);
    pid_ = pid;
    return pid;
  }
  void StartSaver(const char* mode = "/s") { Start({mode}); }

  // Waits up to `seconds` for `pid` to end: its exit status, -(the signal)
  // when a signal ended it, or 1000 when it still runs.
  static int WaitForExitOf(pid_t pid, double seconds) {
    for (double end = Now() + seconds; Now() < end; usleep(5000)) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      }
    }
    return kStillRunning;
  }
  // The same for pid_, or -1 when it still runs.
  int WaitForExit(double seconds) {
    int status = WaitForExitOf(pid_, seconds);
    if (status == kStillRunning) return -1;
    pid_ = -1;
    return status;
  }

  // Maps `window` and waits until it is shown: viewable, and under a
  // manager also framed and in the normal state.  A manager only just
  // started may, on a loaded machine, leave a window it showed for a
  // moment withdrawn again; it is then mapped once more, as a person
  // would open it again.
  bool ShowAndWaitUntilManaged(Window window) {
    Atom wm_state = XInternAtom(display_, "WM_STATE", False);
    auto shown = [&] {
      XWindowAttributes attributes{};
      if (!XGetWindowAttributes(display_, window, &attributes) ||
          attributes.map_state != IsViewable) {
        return false;
      }
      if (GetParam() == testsupport::Manager::kNone) return true;
      Atom type = None;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      XGetWindowProperty(display_, window, wm_state, 0, 1, False, wm_state, &type, &format,
                         &items, &after, &data);
      bool normal = format == 32 && items == 1 && *reinterpret_cast<long*>(data) == NormalState;
      if (data != nullptr) XFree(data);
      Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      XQueryTree(display_, window, &root, &parent, &children, &count);
      if (children != nullptr) XFree(children);
      return normal && parent != root;
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
      XMapWindow(display_, window);
      XSync(display_, False);
      for (double end = Now() + 3; Now() < end; usleep(10000)) {
        // Shown and still so a while later: the manager is done with it.
        if (shown() && (usleep(50000), shown())) return true;
      }
    }
    return false;
  }

  static unsigned long Pixel(Display* display, Window window, int x, int y) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : ~0ul;
    if (image) XDestroyImage(image);
    return pixel;
  }
  unsigned long RootPixel(int x, int y) { return Pixel(display_, DefaultRootWindow(display_), x, y); }
  static bool WaitForPixel(Display* display, Window window, int x, int y, unsigned long pixel,
                           double seconds) {
    for (double end = Now() + seconds; Now() < end; usleep(5000)) {
      if (Pixel(display, window, x, y) == pixel) return true;
    }
    return false;
  }

  bool WaitForRoot(int x, int y, unsigned long pixel, double seconds) {
    return WaitForPixel(display_, DefaultRootWindow(display_), x, y, pixel, seconds);
  }

  // The top-level window titled `title`, waiting up to `seconds` for it;
  // under a window manager it is a child of the manager's frame.
  Window FindTitled(const std::string& title, double seconds) {
    for (double end = Now() + seconds;; usleep(10000)) {
      Window found = FindTitledBelow(DefaultRootWindow(display_), title, 2);
      if (found != 0 || Now() >= end) return found;
    }
  }
  Window FindTitledBelow(Window parent_window, const std::string& title, int depth) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display_, parent_window, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      char* name = nullptr;
      XWindowAttributes attributes;
      if (XFetchName(display_, children[i], &name) && name != nullptr) {
        if (title == name && XGetWindowAttributes(display_, children[i], &attributes) &&
            attributes.map_state == IsViewable) {
          found = children[i];
        }
        XFree(name);
      }
      if (found == 0 && depth > 1) found = FindTitledBelow(children[i], title, depth - 1);
    }
    if (children != nullptr) XFree(children);
    return found;
  }
  // Waits until `window` or one inside it has the keyboard focus: keys
  // typed for a dialog that has just opened or come back would otherwise
  // go to the window that had the focus before.
  bool WaitForFocus(Window window, double seconds) {
    for (double end = Now() + seconds; Now() < end; usleep(5000)) {
      Window focus = 0;
      int revert = 0;
      XGetInputFocus(display_, &focus, &revert);
      while (focus != 0 && focus != PointerRoot && focus != window) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, focus, &root, &parent, &children, &count)) break;
        if (children != nullptr) XFree(children);
        focus = focus == root ? 0 : parent;
      }
      if (focus == window) return true;
    }
    return false;
  }
  // The top-level window titled `title` once it has the keyboard focus.
  Window FindFocused(const std::string& title, double seconds) {
    Window window = FindTitled(title, seconds);
    return window != 0 && WaitForFocus(window, seconds) ? window : 0;
  }
  // The top-level window titled `title` once it has the keyboard focus and
  // has stopped moving (it is centred after it first shows), so that a
  // click aimed at one of its controls lands there.
  Window FindSettled(const std::string& title, double seconds) {
    Window window = FindFocused(title, seconds);
    if (window == 0) return 0;
    int last_x = -1, last_y = -1, same = 0;
    for (double end = Now() + seconds; Now() < end && same < 3; usleep(30000)) {
      Window child;
      int x = 0, y = 0;
      XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
      same = (x == last_x && y == last_y) ? same + 1 : 0;
      last_x = x, last_y = y;
    }
    return same >= 3 ? window : 0;
  }
  bool WaitUntilGone(const std::string& title, double seconds) {
    for (double end = Now() + seconds; Now() < end; usleep(10000)) {
      if (FindTitled(title, 0) == 0) return true;
    }
    return false;
  }

  // Real key presses: `keysym` with Alt or Shift held when asked.
  void Press(const char* keysym, bool alt = false, bool shift = false) {
    KeyCode alt_key = XKeysymToKeycode(display_, XK_Alt_L);
    KeyCode shift_key = XKeysymToKeycode(display_, XK_Shift_L);
    KeyCode key = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    if (alt) XTestFakeKeyEvent(display_, alt_key, True, 0);
    if (shift) XTestFakeKeyEvent(display_, shift_key, True, 0);
    XTestFakeKeyEvent(display_, key, True, 0);
    XTestFakeKeyEvent(display_, key, False, 0);
    if (shift) XTestFakeKeyEvent(display_, shift_key, False, 0);
    if (alt) XTestFakeKeyEvent(display_, alt_key, False, 0);
    XSync(display_, False);
    usleep(20000);
  }
  void Type(const std::string& text) {
    for (char c : text) {
      std::string name(1, c);
      bool shift = false;
      if (c == '/') name = "slash";
      if (c == '-') name = "minus";
      if (c == '.') name = "period";
      if (c == '_') name = "underscore", shift = true;
      if (c >= 'A' && c <= 'Z') shift = true;
      Press(name.c_str(), false, shift);
    }
  }
  // A real click at (x, y) of the screen.
  void Click(int x, int y) {
    XTestFakeMotionEvent(display_, 0, x, y, 0);
    XTestFakeButtonEvent(display_, 1, True, 0);
    XTestFakeButtonEvent(display_, 1, False, 0);
    XSync(display_, False);
    usleep(20000);
  }
  // Where the client area of top-level `window` lies inside it.  Under a
  // window manager the window is the client; bare, the layer draws the
  // frame and the caption itself (black lines and, while the window is
  // active, the active caption's navy), and the client begins past them.
  void ClientArea(Window window, int* left, int* top, int* width, int* height) {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, window, &a);
    *left = 0, *top = 0, *width = a.width, *height = a.height;
    if (GetParam() != testsupport::Manager::kNone || a.width < 8 || a.height < 8) return;
    XImage* image = XGetImage(display_, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (image == nullptr) return;
    auto frame = [image](int x, int y) {
      unsigned long pixel = XGetPixel(image, x, y) & 0xFFFFFF;
      return pixel == 0x000000 || pixel == 0x000080;
    };
    int x = 0;
    while (x < a.width / 2 && frame(x, a.height / 2)) ++x;
    int y = 0;
    const int column = a.width - x - 3;  // right of the title, clear of the system menu
    while (y < a.height / 2 && frame(column, y)) ++y;
    XDestroyImage(image);
    *left = x, *top = y, *width = a.width - 2 * x, *height = a.height - y - x;
  }
  // The screen position of dialog unit (x, y) of `window`, whose client
  // area is `units_wide` by `units_high` dialog units.
  void DialogPoint(Window window, int units_wide, int units_high, int x, int y, int* sx, int* sy) {
    int client_left, client_top, width, height;
    ClientArea(window, &client_left, &client_top, &width, &height);
    Window child;
    int left, top;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &left, &top, &child);
    *sx = left + client_left + x * width / units_wide;
    *sy = top + client_top + y * height / units_high;
  }

  std::string Snapshot(const std::string& name) {
    const char* keep = getenv("WIN16_TEST_SNAPSHOTS");
    if (keep == nullptr || !testsupport::FindProgram("xwd")) return "";
    std::string path = std::string(keep) + "/" + name + ".xwd";
    std::string command = "xwd -root -display " + desktop_->display() + " -silent > " + path +
                          " 2>/dev/null";
    (void)!system(command.c_str());
    return path;
  }

  static constexpr int kStillRunning = 1000;

  testsupport::TempDir dir_;
  Display* display_ = nullptr;
  pid_t pid_ = -1;
  std::vector<pid_t> started_;   // every program the test started
  std::string display_name_;     // empty: the suite's server
};


TEST_P(X11ProgramTest, CoversTheScreenAndEndsOnAKey) {
  unsigned long before = RootPixel(5, 5);
  StartSaver();
  ASSERT_TRUE(WaitForRoot(0, 0, kFill, 5)) << "the background never reached the screen";
  EXPECT_EQ(RootPixel(799, 599), kFill);
  usleep(200000);  // a few ticks
  KeyCode key = XKeysymToKeycode(display_, XStringToKeysym("a"));
  XTestFakeKeyEvent(display_, key, True, 0);
  XTestFakeKeyEvent(display_, key, False, 0);
  XFlush(display_);
  EXPECT_EQ(WaitForExit(5), 0);
  EXPECT_TRUE(WaitForRoot(5, 5, before, 2)) << "the screen shows what it showed before";
}

TEST_P(X11ProgramTest, WithoutClearingTheMessageIsDrawnOverTheRealDesktop) {
  // The desktop: the root window painted a colour of its own.
  XSetWindowBackground(display_, DefaultRootWindow(display_), 0x336699);
  XClearWindow(display_, DefaultRootWindow(display_));
  XSync(display_, False);
  dir_.Write("quotes/hello.txt", "WWWWWWWWWWWW\n");
  dir_.Write("windows/control.ini",
             "[Screen Saver.Pelorin]\nDelay=20\nClearScreen=No\nQuoteDirectory=" + dir_.path() +
                 "/quotes\nFont=Arial,-60,0,0,0,700,0,0,0,0,3,2,1,34\nTextColor=255,255,0\n");
  StartSaver();
  bool text = false;
  for (double end = Now() + 5; Now() < end && !text; usleep(20000)) {
    for (int x = 200; x < 600 && !text; x += 4) text = RootPixel(x, 300) == 0xFFFF00;
  }
  EXPECT_TRUE(text) << "the message never showed";
  EXPECT_EQ(RootPixel(2, 2), 0x336699u) << "the desktop shows around it";
  KeyCode key = XKeysymToKeycode(display_, XStringToKeysym("a"));
  XTestFakeKeyEvent(display_, key, True, 0);
  XTestFakeKeyEvent(display_, key, False, 0);
  XFlush(display_);
  EXPECT_EQ(WaitForExit(5), 0);
  XSetWindowBackground(display_, DefaultRootWindow(display_), 0);
  XClearWindow(display_, DefaultRootWindow(display_));
  XSync(display_, False);
}

TEST_P(X11ProgramTest, AnOpenSetupDialogOfAnotherCopyIsBroughtForwardInstead) {
  // A stand-in for the setup dialog of another running copy.
  Window setup = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, 200, 100, 0,
                                     0, 0xC0C0C0);
  std::string class_name = "PelorinSetup";
  XChangeProperty(display_, setup, XInternAtom(display_, "_WIN16_CLASS", False),
                  XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(class_name.data()),
                  static_cast<int>(class_name.size()));
  XStoreName(display_, setup, "Pelorin Setup");
  // A window manager shows it in its own time; then something else takes
  // the keyboard.
  ASSERT_TRUE(ShowAndWaitUntilManaged(setup));
  XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
  StartSaver();
  EXPECT_EQ(WaitForExit(5), 0);
  EXPECT_NE(RootPixel(700, 500), kFill) << "the saver never covered the screen";
  Window focus = 0;
  for (double end = Now() + 3; Now() < end && focus != setup; usleep(10000)) {
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
  }
  EXPECT_EQ(focus, setup) << "brought forward with the keyboard";
  XDestroyWindow(display_, setup);
  XSync(display_, False);
}

// The setup mode as a person uses it: the keyboard and the mouse choose a
// speed, a message directory and a stretched picture; OK stores exactly
// that, and the saver then draws with it.
TEST_P(X11ProgramTest, SetupChosenWithKeysAndMouseReachesTheSaver) {
  dir_.MakeDir("Pictures");
  testsupport::BmpSpec bmp{.width = 8, .height = 8, .bits = 24};
  bmp.pixels.assign(static_cast<size_t>(testsupport::RowBytes(8, 24)) * 8, 0);
  for (size_t i = 0; i + 2 < bmp.pixels.size(); i += 3) {
    bmp.pixels[i] = 0x30, bmp.pixels[i + 1] = 0x60, bmp.pixels[i + 2] = 0xC0;  // BGR
  }
  dir_.Write("Pictures/one.bmp", testsupport::BuildBmp(bmp));
  const std::string foreign = "; mine\r\n[Desktop]\r\nWallpaper=none\r\n\r\n";
  const std::string after = "\r\n[After]\r\nZ=1\r\n";
  dir_.Write("windows/control.ini", foreign + "[Screen Saver.Pelorin]\r\nDelay=50\r\n" + after);

  StartSaver("/c");
  Window setup = FindSettled("Pelorin Setup", 5);
  ASSERT_NE(setup, 0u) << "the setup dialog never appeared";
  int x, y;
  DialogPoint(setup, 228, 160, 100, 138 - 6, &x, &y);
  Click(x, y);  // the dialog's face, below the groups: takes the focus
  // Round the nine tab stops (the hidden Sound button is none) to the bar.
  // (Keys, not the bar's arrow: a button held past its repeat delay, as a
  // starved machine can make a click look, rightly repeats.)
  for (int i = 0; i < 9; ++i) Press("Tab", false, true);
  Press("Right");  // 70
  Press("Right");  // 90
  Press("d", true);  // Alt+D: the directory edit, its text selected
  Type(dir_.path() + "/quotes");
  Snapshot("x11-setup");
  DialogPoint(setup, 228, 160, 54 + 30, 111 + 6, &x, &y);
  Click(x, y);  // Background...
  Window background = FindSettled("Pelorin Background Setup", 5);
  ASSERT_NE(background, 0u) << "the background dialog never appeared";
  Press("p", true);  // Display background picture
  Press("d", true);
  Type(dir_.path() + "/Pictures");
  Press("s", true);  // Stretch
  Snapshot("x11-background");
  Press("Return");
  ASSERT_TRUE(WaitUntilGone("Pelorin Background Setup", 5));
  ASSERT_TRUE(WaitForFocus(setup, 5)) << "the setup dialog has the focus again";
  DialogPoint(setup, 228, 160, 6 + 21, 138 + 8, &x, &y);
  Click(x, y);  // OK
  EXPECT_EQ(WaitForExit(5), 0) << "OK ends the setup mode";

  std::string ini = dir_.Read("windows/control.ini");
  std::string quotes = dir_.path() + "/quotes", pictures = dir_.path() + "/pictures";
  for (std::string* path : {&quotes, &pictures}) {
    for (char& c : *path) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  }
  EXPECT_EQ(ini, foreign +
                     "[Screen Saver.Pelorin]\r\nDelay=90\r\nQuoteDirectory=" + quotes +
                     "\r\nDisplayPicture=Yes\r\nPictureDirectory=" + pictures +
                     "\r\nPictureDisplayOptions=2\r\nUseDesktopWallpaper=No\r\n"
                     "ClearScreen=Yes\r\nBackgroundColor=0,0,0\r\nRandomBackgroundColor=No\r\n"
                     "WrapLines=Yes\r\nFont=" +
                     FontLine(ini) + "\r\nTextColor=255,255,255\r\nRandomTextColor=No\r\n" +
                     after);

  StartSaver("/s");
  EXPECT_TRUE(WaitForRoot(0, 0, 0xC06030, 5)) << "the stretched picture covers the screen";
  EXPECT_EQ(RootPixel(799, 599), 0xC06030u);
  Press("a");
  EXPECT_EQ(WaitForExit(5), 0);
}

// A second copy, in either mode, finds the open setup dialog and ends.
TEST_P(X11ProgramTest, ASecondCopyEndsWhileTheSetupDialogIsOpen) {
  StartSaver("/c");
  Window setup = FindSettled("Pelorin Setup", 5);
  ASSERT_NE(setup, 0u);
  pid_t first = pid_;
  for (const char* mode : {"/s", "/c"}) {
    StartSaver(mode);
    EXPECT_EQ(WaitForExit(5), 0) << mode;
    EXPECT_NE(RootPixel(2, 2), kFill) << "the second copy showed nothing of its own: " << mode;
  }
  pid_ = first;
  EXPECT_NE(FindTitled("Pelorin Setup", 1), 0u) << "the first copy's dialog is still open";
  ASSERT_TRUE(WaitForFocus(setup, 5)) << "the first copy's dialog has the focus";
  Press("Escape");
  EXPECT_EQ(WaitForExit(5), 0) << "Escape is Cancel, which ends the setup mode";
}

// Where `window` (or the manager's frame around it) lies among the
// root's children, from the bottom; -1 when it is not there.
int StackPlace(Display* display, Window window) {
  Window root = DefaultRootWindow(display), top = window;
  for (int depth = 0; depth < 8; ++depth) {
    Window root_return, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, top, &root_return, &parent, &children, &count)) return -1;
    if (children != nullptr) XFree(children);
    if (parent == root) break;
    top = parent;
  }
  Window root_return, parent, *children = nullptr;
  unsigned count = 0;
  int place = -1;
  if (XQueryTree(display, root, &root_return, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      if (children[i] == top) place = static_cast<int>(i);
    }
  }
  if (children != nullptr) XFree(children);
  return place;
}

// A message box and the About box hold the setup dialog: clicks on it
// are not acted on but bring the box forward, a second copy brings the
// About box forward, and when a box closes the focus is where it was.
TEST_P(X11ProgramTest, AModalBoxHoldsTheSetupDialogUntilItCloses) {
  StartSaver("/c");
  Window setup = FindSettled("Pelorin Setup", 5);
  ASSERT_NE(setup, 0u);
  pid_t first = pid_;
  Press("d", true);  // the directory, selected
  Press("BackSpace");
  Press("Return");  // OK: no directory
  Window box = FindFocused("Pelorin", 5);
  ASSERT_NE(box, 0u) << "the box that asks for a directory";
  int x, y;
  DialogPoint(setup, 228, 160, 121, 146, &x, &y);  // Cancel
  Click(x, y);
  DialogPoint(setup, 228, 160, 27, 146, &x, &y);  // OK, twice
  Click(x, y);
  Click(x, y);
  EXPECT_EQ(WaitForExitOf(first, 0.3), kStillRunning) << "Cancel behind the box ended the setup";
  ASSERT_TRUE(WaitForFocus(box, 5)) << "the box has the keyboard";
  EXPECT_GT(StackPlace(display_, box), StackPlace(display_, setup)) << "the box is in front";
  Press("Return");
  ASSERT_TRUE(WaitUntilGone("Pelorin", 5)) << "one box, closed by Return";
  ASSERT_TRUE(WaitForFocus(setup, 5));
  Type(dir_.path() + "/quotes");

  Press("a", true);  // About...
  Window about = FindFocused("About Pelorin", 5);
  ASSERT_NE(about, 0u);
  StartSaver("/c");
  EXPECT_EQ(WaitForExit(5), 0) << "the second copy";
  pid_ = first;
  // The second copy brought the setup dialog forward, which passes it on.
  usleep(200000);
  EXPECT_TRUE(WaitForFocus(about, 5)) << "the About box has the keyboard";
  EXPECT_GT(StackPlace(display_, about), StackPlace(display_, setup)) << "About is in front";
  Press("Return");
  ASSERT_TRUE(WaitUntilGone("About Pelorin", 5));
  ASSERT_TRUE(WaitForFocus(setup, 5));
  // The focus is back on About..., so Return presses it again.
  Press("Return");
  EXPECT_NE(FindFocused("About Pelorin", 5), 0u) << "the focus came back to About...";
  Press("Escape");
  ASSERT_TRUE(WaitUntilGone("About Pelorin", 5));
  ASSERT_TRUE(WaitForFocus(setup, 5));
  Press("Escape");
  EXPECT_EQ(WaitForExit(5), 0);
}

// The text and colour choices go through the common dialogs.
TEST_P(X11ProgramTest, TextDialogChoicesReachControlIni) {
  StartSaver("/c");
  Window setup = FindSettled("Pelorin Setup", 5);
  ASSERT_NE(setup, 0u);
  int x, y;
  DialogPoint(setup, 228, 160, 100, 138 - 6, &x, &y);
  Click(x, y);
  Press("t", true);  // Text...
  Window text = FindFocused("Pelorin Text Setup", 5);
  ASSERT_NE(text, 0u);
  Press("u", true);  // Underline
  Press("w", true);  // Wrap long lines off
  Press("l", true);  // Color...: the colour chooser, fully open
  ASSERT_NE(FindFocused("Color", 5), 0u);
  Press("r", true);
  Type("255");
  Press("g", true);
  Type("0");
  Press("u", true);
  Type("0");
  Press("Return");
  ASSERT_TRUE(WaitUntilGone("Color", 5));
  ASSERT_TRUE(WaitForFocus(text, 5)) << "the text dialog has the focus again";
  // On the button that opened the chooser, so Return presses it again.
  Press("Return");
  ASSERT_NE(FindFocused("Color", 5), 0u) << "the focus came back to Color...";
  Press("Escape");
  ASSERT_TRUE(WaitUntilGone("Color", 5));
  ASSERT_TRUE(WaitForFocus(text, 5));
  Press("o", true);  // the text dialog's OK
  ASSERT_TRUE(WaitUntilGone("Pelorin Text Setup", 5));
  ASSERT_TRUE(WaitForFocus(setup, 5)) << "the setup dialog has the focus again";
  Press("p", true);  // Apply
  Press("Escape");
  EXPECT_EQ(WaitForExit(5), 0);
  std::string ini = dir_.Read("windows/control.ini");
  // The writer keeps the line ends the file has.
  std::erase(ini, '\r');
  EXPECT_NE(ini.find("\nTextColor=255,0,0\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("\nWrapLines=No\n"), std::string::npos) << ini;
  std::string font = FontLine(ini);
  EXPECT_NE(font.find(",1,0,0,"), std::string::npos) << "underlined: " << font;
}

INSTANTIATE_TEST_SUITE_P(Desktops, X11ProgramTest,
                         ::testing::Values(testsupport::Manager::kNone,
                                           testsupport::Manager::kOpenbox),
                         [](const auto& param_info) {
                           return testsupport::ManagerName(param_info.param);
                         });

// ---- The host mode, signals, the display lost, several monitors ----

// On the bare desktop: a host's window is override-redirect and the host's
// own, so a window manager has no part in it.
class X11HostTest : public X11ProgramTest {};

constexpr unsigned long kYellow = 0xFFFF00;

// A host's window, as xscreensaver makes one: override-redirect, grey.
Window MakeHostWindow(Display* display, int x, int y, int width, int height) {
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y,
                                      static_cast<unsigned>(width), static_cast<unsigned>(height),
                                      0, 0, 0x808080);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
  XMapWindow(display, window);
  XSync(display, False);
  return window;
}

// True when some window on the root carries `pid` as its _NET_WM_PID.
bool HasWindowOf(Display* display, pid_t pid) {
  Atom wm_pid = XInternAtom(display, "_NET_WM_PID", False);
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  bool found = false;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
  for (unsigned i = 0; i < count && !found; ++i) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], wm_pid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success && data != nullptr && items == 1) {
      found = *reinterpret_cast<long*>(data) == pid;
    }
    if (data != nullptr) XFree(data);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Whether another client could take the keyboard now (and gives it back).
bool KeyboardIsFree(Display* display) {
  int result = XGrabKeyboard(display, DefaultRootWindow(display), True, GrabModeAsync,
                             GrabModeAsync, CurrentTime);
  if (result == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
  XSync(display, False);
  return result == GrabSuccess;
}

// The leftmost and rightmost columns of row `y` within [left, right) that
// show `pixel`; {-1, -1} when none does.
std::pair<int, int> Span(Display* display, int left, int right, int y, unsigned long pixel) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), left, y,
                            static_cast<unsigned>(right - left), 1, AllPlanes, ZPixmap);
  std::pair<int, int> span{-1, -1};
  for (int x = 0; image != nullptr && x < right - left; ++x) {
    if ((XGetPixel(image, x, 0) & 0xFFFFFF) != pixel) continue;
    if (span.first < 0) span.first = left + x;
    span.second = left + x;
  }
  if (image != nullptr) XDestroyImage(image);
  return span;
}

std::string HexId(Window window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

// Every way a host names its window; each draws there and only there.
TEST_P(X11HostTest, HostModeDrawsIntoTheHostsWindowAndFollowsItsResize) {
  struct Case {
    const char* name;
    bool hex, decimal, variable;
  };
  for (const Case& c : {Case{"-window-id 0x..", true, false, false},
                        Case{"--window-id decimal", false, true, false},
                        Case{"XSCREENSAVER_WINDOW with -root", false, false, true}}) {
    SCOPED_TRACE(c.name);
    Window host = MakeHostWindow(display_, 40, 30, 320, 200);
    std::vector<std::string> arguments, environment;
    if (c.hex) arguments = {"-window-id", HexId(host)};
    if (c.decimal) arguments = {"--window-id", std::to_string(host)};
    if (c.variable) arguments = {"-root"}, environment = {"XSCREENSAVER_WINDOW=" + HexId(host)};
    pid_t pid = Start(arguments, environment);
    EXPECT_TRUE(WaitForPixel(display_, host, 0, 0, kFill, 5)) << "nothing reached the window";
    EXPECT_EQ(Pixel(display_, host, 319, 199), kFill);
    EXPECT_NE(RootPixel(600, 500), kFill) << "it drew outside the host's window";
    EXPECT_FALSE(HasWindowOf(display_, pid)) << "a window of its own";
    EXPECT_TRUE(KeyboardIsFree(display_)) << "it grabbed the keyboard";
    // The host owns the input: a key and a move do not end it.
    XTestFakeMotionEvent(display_, 0, 100, 100, 0);
    Press("a");
    XTestFakeMotionEvent(display_, 0, 300, 200, 0);
    XSync(display_, False);
    EXPECT_EQ(WaitForExitOf(pid, 0.3), kStillRunning);
    XResizeWindow(display_, host, 480, 300);
    XSync(display_, False);
    EXPECT_TRUE(WaitForPixel(display_, host, 479, 299, kFill, 5)) << "the resize was not followed";
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(5), 0);
    XDestroyWindow(display_, host);
    XSync(display_, False);
  }
}

// The rows of `window` (of `width` x `height`) that show yellow.
int YellowRows(Display* display, Window window, int width, int height) {
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  int rows = 0;
  for (int y = 0; image != nullptr && y < height; ++y) {
    bool yellow = false;
    for (int x = 0; x < width && !yellow; ++x) yellow = (XGetPixel(image, x, y) & 0xFFFFFF) == kYellow;
    rows += yellow;
  }
  if (image != nullptr) XDestroyImage(image);
  return rows;
}

// A resized host window gets the message laid out for its new size, as
// a fresh start in it would, not the old picture stretched.
TEST_P(X11HostTest, AResizedHostWindowGetsTheMessageLaidOutAnew) {
  dir_.Write("quotes/hello.txt", "WWW\n");
  dir_.Write("windows/control.ini",
             "[Screen Saver.Pelorin]\nDelay=20\nQuoteDirectory=" + dir_.path() +
                 "/quotes\nBackgroundColor=0,0,128\nFont=Arial,-40,0,0,0,700,0,0,0,0,3,2,1,34\n"
                 "TextColor=255,255,0\n");
  // The tallest the text gets over a second: the line is drawn and cleared in turn.
  auto text_height = [&](Window window, int width, int height) {
    int tallest = 0;
    for (double end = Now() + 1.5; Now() < end; usleep(10000)) {
      tallest = std::max(tallest, YellowRows(display_, window, width, height));
    }
    return tallest;
  };
  Window host = MakeHostWindow(display_, 0, 0, 320, 200);
  pid_t pid = Start({"-window-id", HexId(host)});
  ASSERT_TRUE(WaitForPixel(display_, host, 0, 0, kFill, 5));
  int before = text_height(host, 320, 200);
  ASSERT_GT(before, 20) << "the message never showed";
  XResizeWindow(display_, host, 640, 400);
  XSync(display_, False);
  // The old pixels are stretched until the new start draws; then the
  // text has its own height again, and keeps it.
  bool laid_out = false;
  for (double end = Now() + 10; Now() < end && !laid_out; usleep(10000)) {
    int rows = YellowRows(display_, host, 640, 400);
    laid_out = rows > before - 3 && rows < before + 3;
  }
  EXPECT_TRUE(laid_out) << "the text was never its own height (" << before << " rows) again";
  EXPECT_LT(text_height(host, 640, 400), before + 3) << "the text was stretched";
  EXPECT_EQ(WaitForExitOf(pid, 0.1), kStillRunning) << "it goes on in the same process";
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitForExit(5), 0);
  XDestroyWindow(display_, host);
  XSync(display_, False);
}

// xscreensaver may end a saver at any moment, also while it starts anew
// for a resize: it still ends as on any signal.
TEST_P(X11HostTest, ASignalWhileItStartsAnewEndsTheSaver) {
  for (int delay_ms : {0, 2, 5, 10, 20, 40, 80}) {
    SCOPED_TRACE(delay_ms);
    Window host = MakeHostWindow(display_, 0, 0, 320, 200);
    Start({"-window-id", HexId(host)});
    ASSERT_TRUE(WaitForPixel(display_, host, 0, 0, kFill, 5));
    XResizeWindow(display_, host, 400, 250);
    XSync(display_, False);
    usleep(static_cast<useconds_t>(delay_ms) * 1000);
    kill(pid_, SIGTERM);
    EXPECT_EQ(WaitForExit(5), 0);
    XDestroyWindow(display_, host);
    XSync(display_, False);
  }
}

// Run by hand, it leaves the root as it found it: its background.
TEST_P(X11HostTest, RootModeDrawsOnTheRootWithoutTakingTheInput) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    unsigned long background[] = {RootPixel(0, 0), RootPixel(1, 0), RootPixel(799, 599)};
    Start({"-root"});
    ASSERT_TRUE(WaitForRoot(0, 0, kFill, 5));
    EXPECT_EQ(RootPixel(799, 599), kFill);
    EXPECT_TRUE(KeyboardIsFree(display_));
    Press("a");
    EXPECT_EQ(WaitForExitOf(pid_, 0.3), kStillRunning);
    kill(pid_, signal);
    EXPECT_EQ(WaitForExit(5), 0);
    XSync(display_, False);
    EXPECT_EQ(RootPixel(0, 0), background[0]) << "its last frame stayed on the root";
    EXPECT_EQ(RootPixel(1, 0), background[1]);
    EXPECT_EQ(RootPixel(799, 599), background[2]);
  }
}

TEST_P(X11HostTest, HostModeEndsWhenTheHostDestroysItsWindow) {
  Window host = MakeHostWindow(display_, 0, 0, 200, 100);
  Start({"-window-id", HexId(host)});
  ASSERT_TRUE(WaitForPixel(display_, host, 10, 10, kFill, 5));
  XDestroyWindow(display_, host);
  XSync(display_, False);
  EXPECT_EQ(WaitForExit(5), 0);
}

// One copy per monitor, as hosts start them.
TEST_P(X11HostTest, SeveralHostedCopiesRunSideBySide) {
  Window left = MakeHostWindow(display_, 0, 0, 400, 600);
  Window right = MakeHostWindow(display_, 400, 0, 400, 600);
  pid_t first = Start({"-window-id", HexId(left)});
  pid_t second = Start({"-window-id", HexId(right)});
  EXPECT_TRUE(WaitForPixel(display_, left, 399, 599, kFill, 5));
  EXPECT_TRUE(WaitForPixel(display_, right, 0, 0, kFill, 5));
  EXPECT_EQ(WaitForExitOf(first, 0.2), kStillRunning);
  kill(first, SIGTERM);
  kill(second, SIGTERM);
  EXPECT_EQ(WaitForExitOf(first, 5), 0);
  EXPECT_EQ(WaitForExitOf(second, 5), 0);
  pid_ = -1;
  XDestroyWindow(display_, left);
  XDestroyWindow(display_, right);
  XSync(display_, False);
}

TEST_P(X11HostTest, ABadHostWindowEndsTheSaverAtOnceWithALine) {
  struct Case {
    std::vector<std::string> arguments;
    std::string variable;
    const char* named;  // what the line names
  };
  const Case cases[] = {
      {{"-window-id", "0"}, "", "-window-id"},
      {{"-window-id", "twelve"}, "", "twelve"},
      {{"-window-id"}, "", "missing"},
      {{"-window-id", "0x1FFFFFF0"}, "", "no such window"},
      {{"-root"}, "XSCREENSAVER_WINDOW=12x", "XSCREENSAVER_WINDOW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    std::vector<std::string> environment;
    if (!c.variable.empty()) environment.push_back(c.variable);
    Start(c.arguments, environment);
    EXPECT_EQ(WaitForExit(5), 64);
    EXPECT_NE(dir_.Read("errors").find(c.named), std::string::npos) << dir_.Read("errors");
    EXPECT_NE(RootPixel(400, 300), kFill);
  }
}

// Outside the host mode a signal ends the saver as input does: status 0,
// the keyboard free again, the screen as it was.
TEST_P(X11HostTest, TerminationSignalsEndTheSaverAndReleaseItsGrabs) {
  unsigned long before = RootPixel(5, 5);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    StartSaver();
    ASSERT_TRUE(WaitForRoot(0, 0, kFill, 5));
    EXPECT_FALSE(KeyboardIsFree(display_)) << "the saver holds the keyboard";
    kill(pid_, signal);
    EXPECT_EQ(WaitForExit(5), 0);
    EXPECT_TRUE(KeyboardIsFree(display_));
    EXPECT_TRUE(WaitForRoot(5, 5, before, 2));
  }
}

TEST_P(X11HostTest, ASignalEndsTheSaverWhileItsErrorBoxWaits) {
  dir_.Write("windows/control.ini", "[Screen Saver.Pelorin]\nQuoteDirectory=" + dir_.path() +
                                        "/none\n");
  StartSaver();
  ASSERT_NE(FindTitled("Pelorin", 5), 0u) << "the box never showed";
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitForExit(5), 0);
}

// A signal at any moment of the start ends it: never a hang or a crash.
TEST_P(X11HostTest, SignalsDuringTheStartEndTheSaver) {
  for (int delay_ms : {0, 2, 5, 15, 40, 100, 250}) {
    SCOPED_TRACE(delay_ms);
    for (bool hosted : {false, true}) {
      Window host = hosted ? MakeHostWindow(display_, 0, 0, 100, 100) : 0;
      if (hosted) {
        Start({"-window-id", HexId(host)});
      } else {
        StartSaver();
      }
      usleep(static_cast<useconds_t>(delay_ms) * 1000);
      kill(pid_, SIGTERM);
      int status = WaitForExit(5);
      // While the dynamic loader maps the libraries, before the first
      // instruction of the program, the signal's own action ends it.
      if (status != -SIGTERM || delay_ms >= 100) {
        EXPECT_EQ(status, 0) << "hosted " << hosted;
      }
      if (hosted) XDestroyWindow(display_, host);
    }
  }
  XSync(display_, False);
}

// A SIGTERM that is there before the program's first instruction (sent
// while the program has it blocked) ends it with status 0, and the start
// in a very large host's window then does none of its large memory work:
// no window-sized block is faulted in (the program's peak memory stays
// below one), and nothing is put into the host's window, which keeps its
// own grey.
TEST_P(X11HostTest, ASignalBeforeTheStartEndsItWithoutItsLargeMemoryWork) {
  constexpr int kWidth = 7680, kHeight = 4320;
  Window host = MakeHostWindow(display_, 0, 0, kWidth, kHeight);
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  pid_t pid = Start({"-window-id", HexId(host)}, {}, &blocked);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  int status = -1;
  struct rusage usage {};
  for (double end = Now() + 5; Now() < end && wait4(pid, &status, WNOHANG, &usage) == 0;) {
    usleep(2000);
  }
  ASSERT_TRUE(WIFEXITED(status)) << "still running 5 s after the signal, or killed by it";
  pid_ = -1;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const long window_kb = static_cast<long>(kWidth) * kHeight * 4 / 1024;
  EXPECT_LT(usage.ru_maxrss, window_kb) << "KB at the peak";
  EXPECT_EQ(Pixel(display_, host, 0, 0), 0x808080u);
  EXPECT_EQ(Pixel(display_, host, 799, 599), 0x808080u);
  XDestroyWindow(display_, host);
  XSync(display_, False);
}

TEST_P(X11HostTest, ALostDisplayEndsTheSaverWithALineAndAStatus) {
  auto own = testsupport::Xvfb::Start("640x480x24");
  ASSERT_NE(own, nullptr);
  display_name_ = own->display();
  Display* watcher = XOpenDisplay(own->display().c_str());
  ASSERT_NE(watcher, nullptr);
  StartSaver();
  EXPECT_TRUE(WaitForPixel(watcher, DefaultRootWindow(watcher), 0, 0, kFill, 5));
  // Before the server goes: Xlib in this process would end it.
  XCloseDisplay(watcher);
  own->Stop();
  EXPECT_EQ(WaitForExit(5), 69) << "not a signal, not 0";
  EXPECT_NE(dir_.Read("errors").find("was lost"), std::string::npos) << dir_.Read("errors");
}

// Two RandR monitors on one screen of 1600x600: the right one primary.
class X11MonitorsTest : public X11HostTest {
 protected:
  void SetUp() override {
    X11ProgramTest::SetUp();
    if (IsSkipped()) return;
    if (!testsupport::FindProgram("xrandr")) GTEST_SKIP() << "xrandr is not installed";
    own_ = testsupport::Xvfb::Start("1600x600x24");
    ASSERT_NE(own_, nullptr);
    display_name_ = own_->display();
    for (const char* monitor : {"*right 800/211x600/158+800+0", "left 800/211x600/158+0+0"}) {
      std::string command = "xrandr -display " + own_->display() + " --setmonitor " + monitor +
                            " none >/dev/null 2>&1";
      ASSERT_EQ(system(command.c_str()), 0) << command;
    }
    screen_ = XOpenDisplay(own_->display().c_str());
    ASSERT_NE(screen_, nullptr);
    // The desktop: a colour a side, made by windows as a desktop has them.
    desktop_[0] = MakeHostWindow(screen_, 0, 0, 800, 600);
    desktop_[1] = MakeHostWindow(screen_, 800, 0, 800, 600);
    XSetWindowBackground(screen_, desktop_[0], kLeftDesktop);
    XSetWindowBackground(screen_, desktop_[1], kRightDesktop);
    for (Window window : desktop_) XClearWindow(screen_, window);
    XSync(screen_, False);
    dir_.Write("quotes/hello.txt", "WWWWWWWWWW\n");
  }
  void TearDown() override {
    if (screen_ != nullptr) XCloseDisplay(screen_);
    X11ProgramTest::TearDown();
  }
  unsigned long At(int x, int y) { return Pixel(screen_, DefaultRootWindow(screen_), x, y); }
  bool TextShows() {
    for (double end = Now() + 5; Now() < end; usleep(10000)) {
      if (Span(screen_, 0, 1600, 300, kYellow).first >= 0) return true;
    }
    return false;
  }

  static constexpr unsigned long kLeftDesktop = 0x112233, kRightDesktop = 0x445566;
  std::unique_ptr<testsupport::Xvfb> own_;
  Display* screen_ = nullptr;
  Window desktop_[2] = {};
};

TEST_P(X11MonitorsTest, TheMessageAndThePictureAreOnThePrimaryMonitor) {
  dir_.MakeDir("pictures");
  testsupport::BmpSpec bmp{.width = 200, .height = 200, .bits = 24};
  bmp.pixels.assign(static_cast<size_t>(testsupport::RowBytes(200, 24)) * 200, 0);
  for (size_t i = 0; i + 2 < bmp.pixels.size(); i += 3) bmp.pixels[i + 2] = 0xC0;  // BGR: red
  dir_.Write("pictures/red.bmp", testsupport::BuildBmp(bmp));
  dir_.Write("windows/control.ini",
             "[Screen Saver.Pelorin]\nDelay=20\nQuoteDirectory=" + dir_.path() +
                 "/quotes\nBackgroundColor=0,0,128\nDisplayPicture=Yes\nPictureDirectory=" +
                 dir_.path() + "/pictures\nPictureDisplayOptions=1\n"
                 "Font=Arial,-40,0,0,0,700,0,0,0,0,3,2,1,34\nTextColor=255,255,0\n");
  StartSaver();
  ASSERT_TRUE(TextShows()) << "the message never showed";
  EXPECT_EQ(At(801, 1), kFill);
  EXPECT_EQ(At(1599, 599), kFill);
  EXPECT_EQ(At(1200 - 90, 300 - 90), 0xC00000u) << "the picture, centred on the primary";
  EXPECT_EQ(At(1200 - 105, 300 - 95), kFill);
  EXPECT_EQ(At(400, 300), 0x000000u) << "the screen is cleared: the other monitor is black";
  EXPECT_EQ(At(1, 1), 0x000000u);
  std::pair<int, int> text = Span(screen_, 0, 1600, 300, kYellow);
  EXPECT_GE(text.first, 800) << "across the seam";
  EXPECT_LE(std::abs((text.first + text.second) / 2 - 1200), 4) << text.first << ".." << text.second;
  // The pointer moving on the other monitor ends it too.
  XTestFakeMotionEvent(screen_, 0, 100, 100, 0);
  XTestFakeMotionEvent(screen_, 0, 120, 110, 0);
  XSync(screen_, False);
  EXPECT_EQ(WaitForExit(5), 0);
}

TEST_P(X11MonitorsTest, TheFrozenDesktopStaysRightOnEveryMonitor) {
  dir_.Write("windows/control.ini", "[Screen Saver.Pelorin]\nDelay=20\nClearScreen=No\n"
                                    "QuoteDirectory=" + dir_.path() + "/quotes\n"
                                    "Font=Arial,-40,0,0,0,700,0,0,0,0,3,2,1,34\n"
                                    "TextColor=255,255,0\n");
  StartSaver();
  ASSERT_TRUE(TextShows());
  EXPECT_FALSE(KeyboardIsFree(screen_));
  EXPECT_EQ(At(801, 1), kRightDesktop);
  EXPECT_EQ(At(1599, 599), kRightDesktop);
  EXPECT_EQ(At(1, 1), kLeftDesktop);
  EXPECT_EQ(At(799, 599), kLeftDesktop);
  Snapshot("x11-monitors-frozen");
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitForExit(5), 0);
}

// The whole program as xscreensaver's own hack, on a server of the test's.
TEST_P(X11ProgramTest, UnderXscreensaverItsMessageIsOnTheScreen) {
  std::optional<std::string> daemon = testsupport::FindProgram("xscreensaver");
  std::optional<std::string> command = testsupport::FindProgram("xscreensaver-command");
  if (!daemon || !command) GTEST_SKIP() << "xscreensaver is not installed";
  // xscreensaver runs no hack as root: run as root, the test runs it as
  // an ordinary user, who gets copies of the saver and its files.
  testsupport::UnprivilegedArea area;
  std::string saver = area.CopyIn(PELORIN_SCR, "bin/pelorin.scr");
  area.Write("quotes/hello.txt", "Hello from the saver\n");
  auto own = testsupport::Xvfb::Start("800x600x24");
  ASSERT_NE(own, nullptr);
  Display* screen = XOpenDisplay(own->display().c_str());
  ASSERT_NE(screen, nullptr);
  area.Write("windows/control.ini",
             "[Screen Saver.Pelorin]\nDelay=20\nQuoteDirectory=" + area / "quotes" +
                 "\nBackgroundColor=0,0,128\nFont=Arial,-40,0,0,0,700,0,0,0,0,3,2,1,34\n"
                 "TextColor=255,255,0\n");
  area.Write("home/.xscreensaver", "mode: one\nselected: 0\ntimeout: 1:00:00\nlock: False\n"
                                   "fade: False\nunfade: False\nsplash: False\n"
                                   "programs: \"Pelorin\" " + saver + " -root \\n\n");
  area.HandOver("home");
  std::vector<std::string> variables = area.LauncherEnvironment("home/.cache");
  variables.insert(variables.end(), {"DISPLAY=" + own->display(), "HOME=" + area / "home",
                                     "WIN16_WINDIR=" + area / "windows", "PATH=/usr/bin:/bin"});
  auto run = [&](std::vector<std::string> words) {
    return testsupport::SpawnUnprivileged(std::move(words), variables);
  };
  pid_t saver_daemon = run({*daemon, "-no-splash"});
  started_.push_back(saver_daemon);
  bool shown = false;
  for (double end = Now() + 20; Now() < end && !shown; usleep(100000)) {
    pid_t activate = run({*command, "-activate"});
    WaitForExitOf(activate, 5);
    for (double look = Now() + 1; Now() < look && !shown; usleep(20000)) {
      shown = Pixel(screen, DefaultRootWindow(screen), 2, 2) == kFill &&
              Span(screen, 0, 800, 300, kYellow).first >= 0;
    }
  }
  EXPECT_TRUE(shown) << "the message never showed under xscreensaver";
  kill(saver_daemon, SIGTERM);
  EXPECT_NE(WaitForExitOf(saver_daemon, 5), kStillRunning);
  XCloseDisplay(screen);
  own->Stop();
}

// Several monitors on a bare server of the suite's own; a manager adds
// nothing there.
INSTANTIATE_TEST_SUITE_P(Bare, X11HostTest, ::testing::Values(testsupport::Manager::kNone),
                         [](const auto& param_info) {
                           return testsupport::ManagerName(param_info.param);
                         });
INSTANTIATE_TEST_SUITE_P(Bare, X11MonitorsTest, ::testing::Values(testsupport::Manager::kNone),
                         [](const auto& param_info) {
                           return testsupport::ManagerName(param_info.param);
                         });

}  // namespace
