// Measures the setup mode on an X server: the time from the start of
// "pelorin.scr /c" to the setup dialog painted, and from Alt+K to the
// background dialog painted; and, in a fresh process of its own, how long
// fontconfig takes to start (the part of the first figure that is not
// the program's).  Each figure is the median of RUNS runs.
//
//   setup_probe SAVER [RUNS]
//
// DISPLAY names the X server, whose root must be black; WIN16_WINDIR
// holds a control.ini with an existing QuoteDirectory.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fontconfig/fontconfig.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "x11_probe.h"

extern char** environ;

namespace {

// The mapped top-level window titled `title`, or 0.
Window Titled(Display* display, const char* title) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    XWindowAttributes a;
    if (XFetchName(display, children[i], &name) && name != nullptr) {
      if (std::strcmp(name, title) == 0 && XGetWindowAttributes(display, children[i], &a) &&
          a.map_state == IsViewable) {
        found = children[i];
      }
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The window's pixels, or empty when it cannot be read.
std::vector<uint32_t> Snapshot(Display* display, Window window) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a)) return {};
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return pixels;
}

// Whether a quarter of the pixels show the dialog face (grey), which an
// unpainted window (black) or one half painted does not.
bool ShowsDialog(const std::vector<uint32_t>& pixels) {
  size_t face = static_cast<size_t>(std::count(pixels.begin(), pixels.end(), 0xC0C0C0u));
  return !pixels.empty() && face * 4 >= pixels.size();
}

// How long a painted dialog's pixels must stand still to count as done.
constexpr double kStillSeconds = 0.03;

// Waits until the window titled `title` shows the dialog and its pixels
// stand still: wherever the frame and the client area lie, the finished
// picture is the last that changes.  Returns the seconds from `start` to
// the moment that picture first showed, or -1.
double WaitPainted(Display* display, const char* title, double start) {
  std::vector<uint32_t> last;
  double since = -1;
  while (Now() - start < 10) {
    if (Window window = Titled(display, title)) {
      std::vector<uint32_t> now = Snapshot(display, window);
      double at = Now();
      if (now != last) {
        last = std::move(now);
        since = ShowsDialog(last) ? at : -1;
      } else if (since >= 0 && at - since >= kStillSeconds) {
        return since - start;
      }
    }
    usleep(250);
  }
  return -1;
}

void Press(Display* display, KeySym symbol, bool alt) {
  KeyCode alt_key = XKeysymToKeycode(display, XK_Alt_L);
  KeyCode key = XKeysymToKeycode(display, symbol);
  if (alt) XTestFakeKeyEvent(display, alt_key, True, 0);
  XTestFakeKeyEvent(display, key, True, 0);
  XTestFakeKeyEvent(display, key, False, 0);
  if (alt) XTestFakeKeyEvent(display, alt_key, False, 0);
  XSync(display, False);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--fontconfig") {
    double start = Now();
    FcConfig* config = FcInitLoadConfigAndFonts();
    std::printf("%.3f\n", (Now() - start) * 1000);
    FcConfigDestroy(config);
    return 0;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: setup_probe SAVER [RUNS]\n");
    return 2;
  }
  int runs = argc > 2 ? std::atoi(argv[2]) : 11;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "setup_probe: cannot open the display\n");
    return 2;
  }
  std::vector<double> setup, background, fontconfig;
  for (int run = 0; run < runs; ++run) {
    char* saver_argv[] = {argv[1], const_cast<char*>("/c"), nullptr};
    double start = Now();
    pid_t saver;
    if (posix_spawn(&saver, argv[1], nullptr, nullptr, saver_argv, environ) != 0) return 2;
    double shown = WaitPainted(display, "Pelorin Setup", start);
    if (shown >= 0) {
      setup.push_back(shown * 1000);
      usleep(100000);
      double asked = Now();
      Press(display, XK_k, true);
      double opened = WaitPainted(display, "Pelorin Background Setup", asked);
      if (opened >= 0) background.push_back(opened * 1000);
      Press(display, XK_Escape, false);
      usleep(50000);
    }
    kill(saver, SIGTERM);
    waitpid(saver, nullptr, 0);
    usleep(50000);

    // fontconfig's start in a fresh process, as the saver meets it.
    int fds[2];
    if (pipe(fds) == 0) {
      pid_t child = fork();
      if (child == 0) {
        dup2(fds[1], 1);
        char* self[] = {argv[0], const_cast<char*>("--fontconfig"), nullptr};
        execv("/proc/self/exe", self);
        _exit(127);
      }
      close(fds[1]);
      char text[64] = {0};
      ssize_t got = read(fds[0], text, sizeof text - 1);
      close(fds[0]);
      waitpid(child, nullptr, 0);
      if (got > 0) fontconfig.push_back(std::atof(text));
    }
  }
  XCloseDisplay(display);
  std::printf("median of %d runs:\n", runs);
  std::printf("start of /c to the setup dialog painted: %.1f ms\n", Median(setup));
  std::printf("  of which fontconfig's start (FcInitLoadConfigAndFonts): %.1f ms\n",
              Median(fontconfig));
  std::printf("Alt+K to the background dialog painted: %.1f ms\n", Median(background));
  return setup.size() == static_cast<size_t>(runs) ? 0 : 1;
}
