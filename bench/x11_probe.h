// What the whole-program probes share: a clock that no change of the
// wall clock moves, and the colour of one pixel of an X window.
#ifndef BENCH_X11_PROBE_H_
#define BENCH_X11_PROBE_H_

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

// Seconds on the monotonic clock.
inline double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// The colour of pixel (x, y) of `window` as 0xRRGGBB (on a 24-bit
// visual), or -1 when it cannot be read.
inline long PixelOf(Display* display, Window window, int x, int y) {
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  long colour = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return colour;
}

#endif  // BENCH_X11_PROBE_H_
