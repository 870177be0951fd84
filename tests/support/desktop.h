// An X desktop of a test suite's own: an Xvfb, bare or with a real window
// manager (openbox) on it, as a user's session would have.
#ifndef TESTS_SUPPORT_DESKTOP_H_
#define TESTS_SUPPORT_DESKTOP_H_

#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "temp_dir.h"
#include "xvfb.h"

// After gtest: the X headers define macros (Bool, None) that gtest uses.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testsupport {

enum class Manager { kNone, kOpenbox };

// For test names: "Bare" or "Openbox".
inline std::string ManagerName(Manager manager) {
  return manager == Manager::kNone ? "Bare" : "Openbox";
}

class Desktop {
 public:
  // Starts Xvfb with `geometry` and the manager; null, with the reason in
  // `*why`, when a program is not installed.  Fails the test when one is
  // but does not start.
  static std::unique_ptr<Desktop> Start(const std::string& geometry, Manager manager,
                                        std::string* why) {
    std::unique_ptr<Desktop> desktop(new Desktop);
    desktop->xvfb_ = Xvfb::Start(geometry);
    if (desktop->xvfb_ == nullptr) {
      *why = WhyNoXvfb();
      return nullptr;
    }
    if (manager == Manager::kNone) return desktop;
    std::optional<std::string> openbox = FindProgram("openbox");
    if (!openbox) {
      *why = "openbox is not installed";
      return nullptr;
    }
    std::string display = desktop->display();
    std::string home = desktop->home_.path();
    desktop->manager_ = fork();
    if (desktop->manager_ == 0) {
      // Its own settings only: the user's are in a home of its own.
      setenv("DISPLAY", display.c_str(), 1);
      setenv("HOME", home.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
      // Quiet when it can be; a failed redirection only leaves it talking.
      if (freopen("/dev/null", "w", stderr) == nullptr) perror("freopen");
      execl(openbox->c_str(), "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (!desktop->WaitForManager()) {
      ADD_FAILURE() << "openbox did not take the screen";
      return nullptr;
    }
    return desktop;
  }

  ~Desktop() {
    if (manager_ > 0) EndChild(manager_);
  }

  const std::string& display() const { return xvfb_->display(); }

 private:
  Desktop() = default;

  // The manager is ready once it shows a window mapped after it took the
  // screen (it owns WM_S0 a while before it handles maps).
  bool WaitForManager() {
    Display* display = XOpenDisplay(xvfb_->display().c_str());
    if (display == nullptr) return false;
    Atom selection = XInternAtom(display, "WM_S0", False);
    bool owned = false;
    for (int i = 0; i < 1000 && !owned; ++i) {
      owned = XGetSelectionOwner(display, selection) != 0;
      if (!owned) usleep(10000);
    }
    bool managed = false;
    if (owned) {
      Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
      XMapWindow(display, probe);
      XSync(display, False);
      // Openbox may read the map while starting and then sleep on it until
      // its next event: give it events (changes of a property of the root,
      // which it watches).
      Atom nudge = XInternAtom(display, "_TEST_NUDGE", False);
      for (int i = 0; i < 1000 && !managed; ++i) {
        long value = i;
        XChangeProperty(display, DefaultRootWindow(display), nudge, XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&value), 1);
        XSync(display, False);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, probe, &root, &parent, &children, &count)) {
          managed = parent != root;  // reparented into a frame
        }
        if (children != nullptr) XFree(children);
        if (!managed) usleep(10000);
      }
      XDestroyWindow(display, probe);
      XSync(display, False);
    }
    XCloseDisplay(display);
    return managed;
  }

  std::unique_ptr<Xvfb> xvfb_;
  TempDir home_;
  pid_t manager_ = -1;
};

// A suite whose tests take the desktop kind as their parameter and share
// one desktop of each kind, started when first needed.  A test is skipped
// when Xvfb or the manager is not installed.
class DesktopSuiteTest : public ::testing::TestWithParam<Manager> {
 protected:
  static void TearDownTestSuite() { Desktops().clear(); }
  void SetUp() override {
    auto& desktops = Desktops();
    auto found = desktops.find(GetParam());
    if (found == desktops.end()) {
      std::string why;
      found = desktops.emplace(GetParam(), Desktop::Start(geometry_, GetParam(), &why)).first;
      Why()[GetParam()] = why;
    }
    desktop_ = found->second.get();
    if (desktop_ == nullptr) GTEST_SKIP() << Why()[GetParam()];
  }

  static std::map<Manager, std::unique_ptr<Desktop>>& Desktops() {
    static std::map<Manager, std::unique_ptr<Desktop>> desktops;
    return desktops;
  }
  static std::map<Manager, std::string>& Why() {
    static std::map<Manager, std::string> why;
    return why;
  }

  std::string geometry_ = "800x600x24";
  Desktop* desktop_ = nullptr;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_DESKTOP_H_
