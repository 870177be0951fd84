// The least an X client that changes the screen on every tick can cost:
// it wakes every PERIOD ms from one poll on its connection and changes a
// WIDTHxHEIGHT block of a full-screen window with one request and one
// flush: `put` writes the block's pixels into an MIT-SHM image and puts
// it, `fill` has the server fill it (drawing on the server).  No drawing
// of its own beyond that, no events, no toolkit: a measurement of the
// wakeup and the X round that no drawing design can avoid
// (scripts/measure_saver.sh runs it beside the saver and the peers).
//
//   x11_floor PERIOD_MS [put|fill WIDTH HEIGHT]
//
// Ends on SIGTERM.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

}  // namespace

int main(int argc, char** argv) {
  enum class Change { kNone, kPut, kFill };
  Change change = Change::kNone;
  if (argc == 5 && std::strcmp(argv[2], "put") == 0) change = Change::kPut;
  if (argc == 5 && std::strcmp(argv[2], "fill") == 0) change = Change::kFill;
  long period = argc >= 2 ? std::atol(argv[1]) : 0;
  int width = argc == 5 ? std::atoi(argv[3]) : 0;
  int height = argc == 5 ? std::atoi(argv[4]) : 0;
  if ((argc != 2 && change == Change::kNone) || period <= 0 ||
      (change != Change::kNone && (width <= 0 || height <= 0))) {
    std::fprintf(stderr, "usage: x11_floor PERIOD_MS [put|fill WIDTH HEIGHT]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x11_floor: cannot open the display\n");
    return 2;
  }
  int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display, screen);
  Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0,
                                DisplayWidth(display, screen), DisplayHeight(display, screen), 0,
                                CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, window);
  GC gc = XCreateGC(display, window, 0, nullptr);

  XShmSegmentInfo segment{};
  XImage* image = nullptr;
  if (change == Change::kPut) {
    image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                            ZPixmap, nullptr, &segment, width, height);
    if (image == nullptr) return 2;
    segment.shmid = shmget(IPC_PRIVATE, image->bytes_per_line * height, IPC_CREAT | 0600);
    if (segment.shmid < 0) return 2;
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    XShmAttach(display, &segment);
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);
  }
  XSync(display, False);

  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  long deadline = NowMs() + period;
  for (unsigned tick = 0;; ++tick) {
    long wait = deadline - NowMs();
    if (wait > 0 && poll(&connection, 1, static_cast<int>(wait)) > 0) {
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
      }
      continue;
    }
    deadline += period;
    // A change the server must make: alternate two shades.
    int shade = (tick & 1) != 0 ? 0x40 : 0xc0;
    if (change == Change::kPut) {
      std::memset(image->data, shade, static_cast<size_t>(image->bytes_per_line) * height);
      XShmPutImage(display, window, gc, image, 0, 0, 0, 0, width, height, False);
    } else if (change == Change::kFill) {
      XSetForeground(display, gc, 0x010101UL * static_cast<unsigned long>(shade));
      XFillRectangle(display, window, gc, 0, 0, width, height);
    }
    XFlush(display);
  }
}
