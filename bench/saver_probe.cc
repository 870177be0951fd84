// Measures the whole saver on an X server: the time from its start to the
// background on the screen, the CPU time the saver and the X server use
// over a run, and the saver's peak memory.
//
//   saver_probe SAVER SECONDS XSERVER_PID [COLOR]
//   saver_probe --peak PROGRAM ARGUMENTS...   (peak memory of a run, kB)
//
// DISPLAY names the X server; the saver's settings come from the
// environment (WIN16_WINDIR).  COLOR is the background colour as RRGGBB
// (default 000080) that counts as "the background is on the screen".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

extern char** environ;

namespace {

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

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

// A field of /proc/PID/status in kB, such as VmHWM.
long StatusKb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--peak") return PeakOfRun(argv + 2);
  if (argc < 4) {
    std::fprintf(stderr, "usage: saver_probe SAVER SECONDS XSERVER_PID [RRGGBB]\n");
    return 2;
  }
  double seconds = std::atof(argv[2]);
  pid_t server = static_cast<pid_t>(std::atol(argv[3]));
  unsigned long wanted = argc > 4 ? std::strtoul(argv[4], nullptr, 16) : 0x000080;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "saver_probe: cannot open the display\n");
    return 2;
  }
  Window root = DefaultRootWindow(display);
  int width = DisplayWidth(display, DefaultScreen(display));
  int height = DisplayHeight(display, DefaultScreen(display));

  char* saver_argv[] = {argv[1], const_cast<char*>("/s"), nullptr};
  double start = Now();
  pid_t saver;
  if (posix_spawn(&saver, argv[1], nullptr, nullptr, saver_argv, environ) != 0) {
    std::fprintf(stderr, "saver_probe: cannot start %s\n", argv[1]);
    return 2;
  }
  // The background is on the screen when both far corners show its colour.
  double shown = -1;
  while (Now() - start < 10) {
    XImage* a = XGetImage(display, root, 0, 0, 1, 1, AllPlanes, ZPixmap);
    XImage* b = XGetImage(display, root, width - 1, height - 1, 1, 1, AllPlanes, ZPixmap);
    bool done = a && b && (XGetPixel(a, 0, 0) & 0xFFFFFF) == wanted &&
                (XGetPixel(b, 0, 0) & 0xFFFFFF) == wanted;
    if (a) XDestroyImage(a);
    if (b) XDestroyImage(b);
    if (done) {
      shown = Now() - start;
      break;
    }
    usleep(500);
  }
  // Let it settle, then measure a steady stretch of ticks.
  usleep(500000);
  double saver_cpu = CpuSeconds(saver), server_cpu = CpuSeconds(server), from = Now();
  long rss_start = StatusKb(saver, "VmRSS");
  usleep(static_cast<useconds_t>(seconds * 1e6));
  double elapsed = Now() - from;
  double saver_used = CpuSeconds(saver) - saver_cpu, server_used = CpuSeconds(server) - server_cpu;
  long rss_end = StatusKb(saver, "VmRSS");
  long peak = StatusKb(saver, "VmHWM");
  kill(saver, SIGTERM);
  int status = 0;
  waitpid(saver, &status, 0);
  XCloseDisplay(display);

  std::printf("screen %dx%d\n", width, height);
  std::printf("start to background on screen: %.1f ms\n", shown < 0 ? -1.0 : shown * 1000);
  std::printf("over %.1f s: saver %.2f%% of a core, X server %.2f%% of a core\n", elapsed,
              100 * saver_used / elapsed, 100 * server_used / elapsed);
  std::printf("saver memory: peak %ld kB, resident %ld kB at the start and %ld kB at the end\n",
              peak, rss_start, rss_end);
  return shown < 0 ? 1 : 0;
}
