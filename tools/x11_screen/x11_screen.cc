// x11-screen: whether the X server of $DISPLAY answers, and the size of
// its default screen ("WIDTHxHEIGHT"), for the scripts that must know
// before they start the saver on it.  Exit status 0 when it connected,
// 1 (with the reason on stderr) when it did not.  Xlib alone, so that
// running the saver needs no X utilities package.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "usage: %s (prints the size of $DISPLAY's default screen)\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "%s: cannot open the display %s\n", argv[0],
                 name != nullptr && *name != '\0' ? name : "(DISPLAY is not set)");
    return 1;
  }
  const int screen = DefaultScreen(display);
  std::printf("%dx%d\n", DisplayWidth(display, screen), DisplayHeight(display, screen));
  XCloseDisplay(display);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
