// Measures a screen saver on an X server: the time from its start to the
// background on the screen, the CPU time it and the X server use over a
// run, how often it wakes, and its memory.
//
//   saver_probe [--colour RRGGBB | --mapped] SECONDS XSERVER_PID PROGRAM [ARGUMENTS...]
//   saver_probe --peak PROGRAM ARGUMENTS...   (peak memory of a run, kB)
//
// DISPLAY names the X server.  With --colour the start counts as done when
// both far corners of the root window show that colour; with --mapped,
// when a window covering the whole screen is viewable (a saver that shows
// the desktop as it was changes no pixel); without either the start is
// not timed.  The steady stretch of SECONDS begins half a second later.
// The program is ended with SIGTERM.
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "x11_probe.h"

extern char** environ;

namespace {

// CPU seconds a process has run, from the scheduler's nanosecond count
// (the clock-tick counts of /proc/PID/stat are too coarse for 0.1%).
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  stat >> nanoseconds;
  return nanoseconds / 1e9;
}

// Runs `argv` to its end; prints its peak resident memory.
int PeakOfRun(char** argv) {
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return 2;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::printf("%ld\n", usage.ru_maxrss);
  return 0;
}

// A numeric field of /proc/PID/status, such as VmHWM (kB) or
// voluntary_ctxt_switches.
long StatusField(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

bool CornersShow(Display* display, long wanted) {
  Window root = DefaultRootWindow(display);
  int width = DisplayWidth(display, DefaultScreen(display));
  int height = DisplayHeight(display, DefaultScreen(display));
  return PixelOf(display, root, 0, 0) == wanted && PixelOf(display, root, width - 1, height - 1) == wanted;
}

// A window may go between listing and asking about it.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Whether a viewable child of the root covers the whole screen.
bool ScreenCovered(Display* display) {
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return false;
  int width = DisplayWidth(display, DefaultScreen(display));
  int height = DisplayHeight(display, DefaultScreen(display));
  bool covered = false;
  for (unsigned i = 0; i < count && !covered; ++i) {
    XWindowAttributes attributes;
    covered = XGetWindowAttributes(display, children[i], &attributes) &&
              attributes.map_state == IsViewable && attributes.x <= 0 && attributes.y <= 0 &&
              attributes.x + attributes.width >= width && attributes.y + attributes.height >= height;
  }
  if (children != nullptr) XFree(children);
  return covered;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--peak") return PeakOfRun(argv + 2);
  int next = 1;
  long wanted = -1;
  bool mapped = false;
  if (argc > 2 && std::string(argv[1]) == "--colour") {
    wanted = std::strtol(argv[2], nullptr, 16);
    next = 3;
  } else if (argc > 1 && std::string(argv[1]) == "--mapped") {
    mapped = true;
    next = 2;
  }
  const bool timed = wanted >= 0 || mapped;
  if (argc - next < 3) {
    std::fprintf(stderr,
                 "usage: saver_probe [--colour RRGGBB | --mapped] SECONDS XSERVER_PID PROGRAM "
                 "[ARGS...]\n");
    return 2;
  }
  double seconds = std::atof(argv[next]);
  pid_t server = static_cast<pid_t>(std::atol(argv[next + 1]));
  char** program = argv + next + 2;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "saver_probe: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreError);
  int width = DisplayWidth(display, DefaultScreen(display));
  int height = DisplayHeight(display, DefaultScreen(display));

  double start = Now();
  pid_t saver;
  if (posix_spawn(&saver, program[0], nullptr, nullptr, program, environ) != 0) {
    std::fprintf(stderr, "saver_probe: cannot start %s\n", program[0]);
    return 2;
  }
  double shown = -1;
  while (timed && Now() - start < 10) {
    if (mapped ? ScreenCovered(display) : CornersShow(display, wanted)) {
      shown = Now() - start;
      break;
    }
    usleep(500);
  }
  // Let it settle, then measure a steady stretch of ticks.
  usleep(500000);
  double saver_cpu = CpuSeconds(saver), server_cpu = CpuSeconds(server), from = Now();
  long switches = StatusField(saver, "voluntary_ctxt_switches");
  usleep(static_cast<useconds_t>(seconds * 1e6));
  double elapsed = Now() - from;
  double saver_used = CpuSeconds(saver) - saver_cpu, server_used = CpuSeconds(server) - server_cpu;
  long woken = StatusField(saver, "voluntary_ctxt_switches") - switches;
  long resident = StatusField(saver, "VmRSS");
  long peak = StatusField(saver, "VmHWM");
  kill(saver, SIGTERM);
  int status = 0;
  waitpid(saver, &status, 0);
  XCloseDisplay(display);

  std::printf("screen %dx%d, %s\n", width, height, program[0]);
  if (timed) {
    std::printf("start to background on screen: %.1f ms\n", shown < 0 ? -1.0 : shown * 1000);
  }
  std::printf("over %.1f s: program %.3f%% of a core, X server %.3f%% of a core, "
              "%.1f wakeups/s\n",
              elapsed, 100 * saver_used / elapsed, 100 * server_used / elapsed, woken / elapsed);
  std::printf("memory: peak %ld kB, resident %ld kB at the end (peak/resident %.2f)\n", peak,
              resident, resident > 0 ? static_cast<double>(peak) / resident : 0.0);
  // One line for scripts: start (ms, -1 untimed), CPU %, server CPU %,
  // wakeups/s, peak kB, resident kB.
  std::printf("values %.1f %.4f %.4f %.2f %ld %ld\n", shown < 0 ? -1.0 : shown * 1000,
              100 * saver_used / elapsed, 100 * server_used / elapsed, woken / elapsed, peak,
              resident);
  return timed && shown < 0 ? 1 : 0;
}
