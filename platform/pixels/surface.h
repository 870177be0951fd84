// Pixel storage shared by bitmaps, windows and the screen.
#ifndef WIN16_PIXELS_SURFACE_H_
#define WIN16_PIXELS_SURFACE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace win16::pixels {

// The largest side of a surface, and of a bitmap, in pixels: 16-bit
// coordinates cannot address more.
inline constexpr int kLargestSide = 32767;
// The largest bitmap this layer makes, in pixels (1 GiB of pixels).
inline constexpr int64_t kLargestBitmapPixels = int64_t{1} << 28;

// A pixel is 0x00RRGGBB, the layout of a 24/32-bit TrueColor X visual.
// COLORREF is 0x00BBGGRR; these convert between the two.
constexpr uint32_t PixelFromColorRef(uint32_t color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
constexpr uint32_t ColorRefFromPixel(uint32_t pixel) { return PixelFromColorRef(pixel); }

// A rectangle in pixels, right and bottom exclusive, in 32-bit arithmetic
// so that offsets and intersections of 16-bit rectangles never overflow.
struct IntRect {
  int left = 0, top = 0, right = 0, bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  IntRect Intersect(const IntRect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
  }
  IntRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  // The smallest rectangle holding both; an empty side is ignored.
  IntRect Union(const IntRect& o) const {
    if (IsEmpty()) return o;
    if (o.IsEmpty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
  }
  bool operator==(const IntRect&) const = default;
};

// What GDI, the one layer above that sets it, keeps about a surface's
// pixels (what a window is known to mirror); a surface and its views
// share one.
class SurfaceNote {
 public:
  virtual ~SurfaceNote() = default;
};

// Width x height pixels, rows top first, `stride` pixels apart.  The
// storage is either the surface's own or lent by its creator (a shared
// memory image of the display, say) together with a release function.
class Surface {
 public:
  // Returns a new black surface, or null when a side is not positive or
  // above 32767 or the memory cannot be had.  Never throws.  (The memory
  // comes zeroed from the system, so black costs no extra pass.)
  static std::unique_ptr<Surface> Create(int width, int height);
  // The same, with pages that come only where it is first written: for a
  // surface that may never be used whole.
  static std::unique_ptr<Surface> CreateSparse(int width, int height);
  // Wraps storage owned elsewhere; `release` runs when the surface dies.
  static std::unique_ptr<Surface> Wrap(int width, int height, int stride, uint32_t* pixels,
                                       std::function<void()> release);
  // A view of `part` of `of` (cut to it): the same pixels, generation and
  // note, so a write through either is a write to both.  Making it writes
  // nothing.  The view must not outlive `of`.  Null when `part` is empty
  // or no memory.
  static std::unique_ptr<Surface> View(Surface& of, const IntRect& part);

  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface();

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return stride_; }
  IntRect Bounds() const { return {0, 0, width_, height_}; }
  // Writable rows: each call counts as a write (see generation).
  uint32_t* Row(int y) {
    shared_->generation = ++last_generation_;
    return pixels_ + static_cast<ptrdiff_t>(y) * stride_;
  }
  const uint32_t* Row(int y) const { return pixels_ + static_cast<ptrdiff_t>(y) * stride_; }
  uint32_t At(int x, int y) const { return Row(y)[x]; }

  // Changes whenever the pixels may have been written, that is with every
  // call of the writable Row of the surface or of a view sharing them; no
  // two storages ever share a value.
  uint64_t generation() const { return shared_->generation; }
  // Whether both are the same storage (one is a view of the other, or
  // both of a third).
  bool SharesPixelsWith(const Surface& other) const { return shared_ == other.shared_; }
  // The note kept about these pixels; null until one is set.
  SurfaceNote* note() const { return shared_->note.get(); }
  void set_note(std::unique_ptr<SurfaceNote> note) { shared_->note = std::move(note); }

 private:
  enum class Pages { kPopulated, kOnFirstUse };
  static std::unique_ptr<Surface> CreateWith(int width, int height, Pages pages);

  struct Shared {
    uint64_t generation = ++last_generation_;
    std::unique_ptr<SurfaceNote> note;
  };
  Surface(int width, int height, int stride, uint32_t* pixels, std::function<void()> release,
          std::shared_ptr<Shared> shared)
      : width_(width), height_(height), stride_(stride), pixels_(pixels),
        release_(std::move(release)), shared_(std::move(shared)) {}

  // Surfaces are made and drawn on one thread.
  inline static uint64_t last_generation_ = 0;

  int width_, height_, stride_;
  uint32_t* pixels_;
  std::function<void()> release_;
  std::shared_ptr<Shared> shared_;
};

// A new surface of `width` x `height` (each at least 1) holding what fits
// of `from` at its top left, black elsewhere; null when the memory cannot
// be had.
std::unique_ptr<Surface> ResizedCopy(const Surface& from, int width, int height);

}  // namespace win16::pixels

#endif  // WIN16_PIXELS_SURFACE_H_
