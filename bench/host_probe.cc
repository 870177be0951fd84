// Measures a screen saver in host mode on an X server: the time from its
// exec to its first frame in a window the probe makes as hosts do, and
// from SIGTERM to its end.
//
//   host_probe [--signal-at MS] WIDTHxHEIGHT RRGGBB RUNS PROGRAM [ARGUMENTS...]
//
// DISPLAY names the X server.  Each run makes a window of that size,
// starts PROGRAM ARGUMENTS -window-id ID, and counts the frame as there
// when both far corners of the window show RRGGBB.  Prints each run and
// the medians in milliseconds.  With --signal-at the SIGTERM comes MS
// milliseconds after the start instead, whatever the program is doing
// (the first frame is not waited for); the slowest end is printed too.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

double NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

unsigned long Pixel(Display* display, Window window, int x, int y) {
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  unsigned long pixel = image != nullptr ? XGetPixel(image, 0, 0) & 0xFFFFFF : ~0ul;
  if (image != nullptr) XDestroyImage(image);
  return pixel;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  double signal_at = -1;
  if (argc > 2 && std::string(argv[1]) == "--signal-at") {
    signal_at = std::atof(argv[2]);
    argv += 2;
    argc -= 2;
  }
  int width = 0, height = 0;
  if (argc < 5 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width <= 0 ||
      height <= 0) {
    std::fprintf(stderr, "usage: host_probe [--signal-at MS] WIDTHxHEIGHT RRGGBB RUNS PROGRAM "
                         "[ARGUMENTS...]\n");
    return 2;
  }
  unsigned long colour = std::strtoul(argv[2], nullptr, 16);
  int runs = std::max(1, std::atoi(argv[3]));
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "host_probe: no X display\n");
    return 2;
  }
  std::vector<double> firsts, ends;
  for (int run = 0; run < runs; ++run) {
    Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                      static_cast<unsigned>(width), static_cast<unsigned>(height),
                                      0, 0, 0x808080);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, host, CWOverrideRedirect, &attributes);
    XMapRaised(display, host);
    XSync(display, False);
    std::string id = "0x" + [&] {
      char text[32];
      std::snprintf(text, sizeof text, "%lx", host);
      return std::string(text);
    }();
    std::vector<char*> words(argv + 4, argv + argc);
    words.push_back(const_cast<char*>("-window-id"));
    words.push_back(id.data());
    words.push_back(nullptr);
    double start = NowMs();
    pid_t pid;
    if (posix_spawn(&pid, words[0], nullptr, nullptr, words.data(), environ) != 0) {
      std::fprintf(stderr, "host_probe: cannot start %s\n", words[0]);
      return 2;
    }
    double first = -1;
    while (signal_at < 0 && NowMs() - start < 5000) {
      if (Pixel(display, host, 0, 0) == colour &&
          Pixel(display, host, width - 1, height - 1) == colour) {
        first = NowMs() - start;
        break;
      }
      usleep(250);
    }
    if (signal_at < 0) {
      usleep(300000);
    } else {
      while (NowMs() - start < signal_at) usleep(100);
    }
    double signalled = NowMs();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    double end = NowMs() - signalled;
    std::printf("run %d: first frame %.1f ms, SIGTERM to exit %.1f ms, status %d\n", run + 1,
                first, end, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    if (first >= 0) firsts.push_back(first);
    ends.push_back(end);
    XDestroyWindow(display, host);
    XSync(display, False);
  }
  if (signal_at >= 0) {
    std::printf("%dx%d, SIGTERM %.0f ms after the start: median SIGTERM to exit %.1f ms, "
                "slowest %.1f ms\n", width, height, signal_at, Median(ends),
                *std::max_element(ends.begin(), ends.end()));
    XCloseDisplay(display);
    return 0;
  }
  std::printf("%dx%d: median first frame %.1f ms (%zu of %d runs drew), median SIGTERM to exit "
              "%.1f ms\n", width, height, Median(firsts), firsts.size(), runs, Median(ends));
  XCloseDisplay(display);
  return firsts.size() == static_cast<size_t>(runs) ? 0 : 1;
}
