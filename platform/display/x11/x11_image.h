// The pixels of one X window: a pixels::Surface over the memory of an
// XImage, or of a MIT-SHM segment when the connection allows it; and the
// reading of the screen into pixels.
#ifndef WIN16_DISPLAY_X11_X11_IMAGE_H_
#define WIN16_DISPLAY_X11_X11_IMAGE_H_

#include "display/x11/xlib.h"

#include <cstdint>
#include <memory>

#include "display/x11/x11_connection.h"
#include "host/memory.h"
#include "pixels/surface.h"

namespace win16::display::x11 {

struct WindowImage {
  // Releasing the surface destroys `image` or detaches the segment.
  std::unique_ptr<pixels::Surface> surface;
  XImage* image = nullptr;   // ordinary memory: owned through `surface`
  bool shared = false;
  uint32_t segment = 0;      // shared: the segment on Connection::drawing()
  // Shared: the server may still be reading what was last put.
  bool put_pending = false;
  uint32_t last_put = 0;  // Connection::NotePut's ticket
};

// Makes zeroed (black) pixels of width x height for windows of
// `connection`.  Tries shared memory when the connection uses it and
// falls back to ordinary memory (turning shared memory off for later
// images) when a segment cannot be made or attached.  Returns an image
// without surface when the size is not positive or beyond 32767, or the
// memory cannot be had.
WindowImage CreateWindowImage(const std::shared_ptr<Connection>& connection, int width,
                              int height);

// Sends `area` of the pixels (cut to them) to `drawable` with its top left
// at (dst_x, dst_y); goes out at the next flush of the drawing connection
// (shared) or of the event connection.  Shared pixels must not be written
// before AwaitImageRead.  Sends nothing once the program is ending
// (host::StopLargeWork).
void PutWindowImage(Connection& connection, WindowImage& image, Drawable drawable,
                    const pixels::IntRect& area, int dst_x, int dst_y);

// Returns once the server has read every put of the pixels, so that they
// may be written.  Costs nothing when it has been seen to, or when the
// program is ending: what is drawn then is never put, and a frame the
// server still reads may show some of it for the moment the window has
// left.
inline void AwaitImageRead(Connection& connection, WindowImage& image) {
  if (!image.put_pending || host::LargeWorkStopped()) return;
  connection.AwaitDrawn(image.last_put);
  image.put_pending = false;
}

// Where the screen is read from: `drawable` (the root, or a host's
// window), whose pixels cover `bounds` of its own coordinates, with the
// layer's screen coordinates (0, 0) at (origin_x, origin_y) of it.
struct ScreenSource {
  Drawable drawable;
  pixels::IntRect bounds;
  int origin_x, origin_y;
};
// The root window, with the connection's screen area as the layer's screen.
ScreenSource RootSource(const Connection& connection);

// Copies what the screen shows in `screen_area` into `into` at (x, y),
// cut to both, a band of rows at a time (so that no second copy of a
// large area is held); after every earlier request of the connection.
// This and ReadScreenInto read nothing more once the program is ending
// (host::StopLargeWork).
void ReadRoot(Connection& connection, const pixels::IntRect& screen_area, pixels::Surface& into, int x,
              int y);
// The same from `from`.
void ReadScreenSource(Connection& connection, const ScreenSource& from,
                      const pixels::IntRect& screen_area, pixels::Surface& into, int x, int y);

// Fills `area` of the pixels with what the screen shows there when the
// pixels' top left lies at (screen_x, screen_y): straight into the shared
// segment when that is the whole image and lies on the screen, else as
// ReadRoot.
void ReadScreenInto(Connection& connection, WindowImage& image, const pixels::IntRect& area,
                    int screen_x, int screen_y);
void ReadScreenInto(Connection& connection, const ScreenSource& from, WindowImage& image,
                    const pixels::IntRect& area, int screen_x, int screen_y);

}  // namespace win16::display::x11

#endif  // WIN16_DISPLAY_X11_X11_IMAGE_H_
