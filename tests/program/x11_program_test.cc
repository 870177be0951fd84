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

  void StartSaver() {
    std::vector<std::string> variables = {"DISPLAY=" + desktop_->display(), "WIN16_DISPLAY=x11",
                                          "WIN16_WINDIR=" + dir_.path() + "/windows",
                                          "HOME=" + dir_.path()};
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(PELORIN_SCR), const_cast<char*>("/s"), nullptr};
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

INSTANTIATE_TEST_SUITE_P(Desktops, X11ProgramTest,
                         ::testing::Values(testsupport::Manager::kNone,
                                           testsupport::Manager::kOpenbox),
                         [](const auto& param_info) {
                           return testsupport::ManagerName(param_info.param);
                         });

}  // namespace
