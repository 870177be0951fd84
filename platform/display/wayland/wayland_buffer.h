// Shared-memory pixels for Wayland surfaces.
//
// A ShmBuffer is one wl_buffer over a memfd mapping, 0x00RRGGBB pixels
// (WL_SHM_FORMAT_XRGB8888, the layout of pixels::Surface).  A BufferRing
// keeps two of them for one surface and reuses them: a frame is copied
// into whichever the compositor has released, and only the areas that
// changed since that buffer was last filled are copied, so a tick costs
// the line's box, not the output.
#ifndef WIN16_DISPLAY_WAYLAND_WAYLAND_BUFFER_H_
#define WIN16_DISPLAY_WAYLAND_WAYLAND_BUFFER_H_

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "display/damage.h"
#include "pixels/surface.h"

namespace win16::display::wayland {

class ShmBuffer {
 public:
  // Returns a black buffer of `width` x `height` in `format` (a wl_shm
  // format of 4 bytes a pixel), or null when the memory or the compositor
  // refuses.
  static std::unique_ptr<ShmBuffer> Create(wl_shm* shm, int width, int height,
                                           uint32_t format = WL_SHM_FORMAT_XRGB8888);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* buffer() const { return buffer_; }
  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t* Row(int y) const { return pixels_ + static_cast<size_t>(y) * width_; }
  // Attached and not yet released by the compositor.
  bool busy() const { return busy_; }
  void set_busy() { busy_ = true; }

 private:
  ShmBuffer() = default;
  static void Release(void* data, wl_buffer* buffer);

  wl_buffer* buffer_ = nullptr;
  uint32_t* pixels_ = nullptr;
  size_t bytes_ = 0;
  int width_ = 0, height_ = 0;
  bool busy_ = false;
};

// Up to two buffers of one size for one surface.
class BufferRing {
 public:
  // Notes that `area` (buffer coordinates) of the content changed.
  void Changed(const pixels::IntRect& area);
  // A released buffer of `width` x `height` brought up to date from
  // `source` (its pixel (x, y) is the buffer's (x - source_x, y - source_y);
  // null: black), or null when both are still held by the compositor or
  // memory fails.  A new size drops the old buffers and fills a new one
  // whole.
  ShmBuffer* Fill(wl_shm* shm, int width, int height, const pixels::Surface* source,
                  int source_x, int source_y);
  void Clear() { slots_.clear(); }

 private:
  struct Slot {
    std::unique_ptr<ShmBuffer> buffer;
    DamageList stale;  // changed since this buffer was last filled
  };
  std::vector<Slot> slots_;
};

// Copies `area` (buffer coordinates) of `source` into `into`; what lies
// outside the source (all of it for a null source) is black.
void CopyInto(const pixels::Surface* source, int source_x, int source_y,
              const pixels::IntRect& area, ShmBuffer& into);

}  // namespace win16::display::wayland

#endif  // WIN16_DISPLAY_WAYLAND_WAYLAND_BUFFER_H_
