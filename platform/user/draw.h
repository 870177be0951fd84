// Pixel drawing of USER's own parts (frames, captions) straight into a
// top-level's pixels.
#ifndef WIN16_USER_DRAW_H_
#define WIN16_USER_DRAW_H_

#include <cstdint>

#include "pixels/surface.h"
#include "user/sys_colors.h"
#include "user/window.h"

namespace win16::user {

// A window's part of its top-level's pixels: coordinates are the
// window's own (or its client area's), and nothing outside `clip` (pixel
// coordinates) is touched.
class Canvas {
 public:
  enum class Part { kWhole, kClient };
  // Empty (draws nothing) when the window cannot be seen.
  Canvas(Window& window, Part part);
  ~Canvas();  // reports what was drawn to the display
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool empty() const { return surface_ == nullptr || clip_.IsEmpty(); }
  void Fill(const IntRect& rect, uint32_t pixel);
  void Frame(const IntRect& rect, uint32_t pixel);  // one pixel wide, inside `rect`
  // Only the parts of `rect` also in `limit` from now on.
  void Limit(const IntRect& local_limit);

 private:
  pixels::Surface* surface_ = nullptr;
  display::TopLevel* top_level_ = nullptr;
  int origin_x_ = 0, origin_y_ = 0;
  IntRect clip_;
  IntRect drawn_;
};

}  // namespace win16::user

#endif  // WIN16_USER_DRAW_H_
