// The whole program on a real X server (Xvfb): it covers the screen with
// its background, ends on a key, and stays out of the way of an open
// setup dialog of another copy.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bmp_builder.h"
#include "temp_dir.h"
#include "desktop.h"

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
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  void StartSaver(const char* mode = "/s") {
    std::vector<std::string> variables = {"DISPLAY=" + desktop_->display(), "WIN16_DISPLAY=x11",
                                          "WIN16_WINDIR=" + dir_.path() + "/windows",
                                          "HOME=" + dir_.path()};
    std::vector<std::string> launcher = testsupport::LauncherEnvironment();
    variables.insert(variables.end(), launcher.begin(), launcher.end());
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(PELORIN_SCR), const_cast<char*>(mode), nullptr};
    ASSERT_EQ(posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, envp.data()), 0);
  }

  // Waits up to `seconds` for the program to end; its exit status, or -1.
  int WaitForExit(double seconds) {
    for (double end = Now() + seconds; Now() < end; usleep(10000)) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -1;
  }

  unsigned long RootPixel(int x, int y) {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : ~0ul;
    if (image) XDestroyImage(image);
    return pixel;
  }

  bool WaitForRoot(int x, int y, unsigned long pixel, double seconds) {
    for (double end = Now() + seconds; Now() < end; usleep(5000)) {
      if (RootPixel(x, y) == pixel) return true;
    }
    return false;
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

  testsupport::TempDir dir_;
  Display* display_ = nullptr;
  pid_t pid_ = -1;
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
  XMapWindow(display_, setup);
  XSync(display_, False);
  // A window manager shows it in its own time; then something else takes
  // the keyboard.
  XWindowAttributes attributes{};
  for (double end = Now() + 5; Now() < end && attributes.map_state != IsViewable; usleep(10000))
    XGetWindowAttributes(display_, setup, &attributes);
  ASSERT_EQ(attributes.map_state, IsViewable);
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
  Press("Return");  // the text dialog's OK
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

}  // namespace
