// How far the X server has got with the puts of shared pixels on one
// connection, told without a message: after each put the server is asked
// to write the put's number into a one-pixel pixmap whose pixels are
// shared memory, and the program reads it there.
//
// A completion event tells the same, but taking it off the socket is a
// system call that receives data: 15-20 us a tick here, a quarter of the
// saver's tick.  The server handles a connection's requests in order and
// has read a put's pixels by the time it handles the next request, so a
// number seen in the pixel means that put and every one before it are
// read.
#ifndef WIN16_DISPLAY_X11_X11_PUT_FENCE_H_
#define WIN16_DISPLAY_X11_X11_PUT_FENCE_H_

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>

namespace win16::display::x11 {

class PutFence {
 public:
  // Makes the pixel on `drawing` (one round trip), for drawables of
  // `depth` on the screen of `root`; null when the server makes no
  // pixmaps of shared memory.
  static std::unique_ptr<PutFence> Open(xcb_connection_t* drawing, xcb_window_t root,
                                        uint8_t depth);
  PutFence(const PutFence&) = delete;
  PutFence& operator=(const PutFence&) = delete;
  // The server frees the pixmap and its segment with the connection.
  ~PutFence();

  // Asks the server, after the requests sent so far, to write the next
  // number (drawn with `gc`, of the fence's depth); returns it.
  uint32_t Mark(xcb_gcontext_t gc);
  // Whether the server has written `mark` or a later one.
  bool Passed(uint32_t mark) const;

 private:
  PutFence(xcb_connection_t* drawing, uint8_t depth, uint32_t* pixel, xcb_pixmap_t pixmap)
      : drawing_(drawing), depth_(depth), pixel_(pixel), pixmap_(pixmap) {}

  xcb_connection_t* drawing_;
  uint8_t depth_;
  uint32_t* pixel_;  // in the shared segment, written by the server
  xcb_pixmap_t pixmap_;
  uint32_t last_ = 0;  // the last number asked for; the pixel starts at 0
};

}  // namespace win16::display::x11

#endif  // WIN16_DISPLAY_X11_X11_PUT_FENCE_H_
