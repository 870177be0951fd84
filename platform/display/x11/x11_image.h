// The pixels of one X window: a pixels::Surface over the memory of an
// XImage, in a shared memory segment when the connection allows it.
#ifndef WIN16_DISPLAY_X11_X11_IMAGE_H_
#define WIN16_DISPLAY_X11_X11_IMAGE_H_

#include "display/x11/xlib.h"

#include <memory>

#include "display/x11/x11_connection.h"
#include "pixels/surface.h"

namespace win16::display::x11 {

struct WindowImage {
  // Releasing the surface destroys `image` and detaches its segment.
  std::unique_ptr<pixels::Surface> surface;
  XImage* image = nullptr;  // owned through `surface`
  bool shared = false;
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
// at (dst_x, dst_y).  With shared memory the server reads the pixels
// after this returns: XSync before they are written again.
void PutWindowImage(Connection& connection, const WindowImage& image, Drawable drawable,
                    const pixels::IntRect& area, int dst_x, int dst_y);

}  // namespace win16::display::x11

#endif  // WIN16_DISPLAY_X11_X11_IMAGE_H_
