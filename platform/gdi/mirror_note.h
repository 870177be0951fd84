// What a window's pixels are known to copy of a bitmap, so that a copy
// from that bitmap onto the window compares only where the window may
// differ from it (a background restored under moving text compares only
// the boxes where the text was), and so that what lies under a drawing
// can be named without reading it.
//
// The note lives with the window's pixels (shared by every view of them)
// and holds: which bitmap, at which offset, over which box, the few boxes
// drawn on since, and the generations of both surfaces when it was last
// told.  It is kept from the reports of the drawing routines (Wrote,
// Redrawn); any write it was not told of changes the window's generation
// and makes the note forget itself, so a missed report costs comparing,
// never a stale pixel.
#ifndef WIN16_GDI_MIRROR_NOTE_H_
#define WIN16_GDI_MIRROR_NOTE_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "pixels/surface.h"

namespace win16::gdi {

using pixels::IntRect;
using pixels::Surface;

// A few boxes; more are merged into the last.
class Boxes {
 public:
  static constexpr size_t kMost = 8;
  void Add(const IntRect& box);
  const IntRect* begin() const { return boxes_.data(); }
  const IntRect* end() const { return boxes_.data() + count_; }
  bool IsEmpty() const { return count_ == 0; }
  bool Touches(const IntRect& area) const;
  // Drops the boxes that lie wholly inside `area`.
  void RemoveWithin(const IntRect& area);
  // Each box cut to `area`, the empty ones left out.
  Boxes Within(const IntRect& area) const;

 private:
  std::array<IntRect, kMost> boxes_{};
  size_t count_ = 0;
};

// Names the pixels of a bitmap exactly: its address (never followed), its
// generation (no two contents share one) and where it lies.
struct MirroredBitmap {
  const Surface* bitmap = nullptr;
  uint64_t generation = 0;
  int dx = 0, dy = 0;
  bool operator==(const MirroredBitmap&) const = default;
};

class MirrorNote final : public pixels::SurfaceNote {
 public:
  // When a window's DC is resolved for drawing: makes the note of its
  // pixels if there is none, and forgets what it holds when the window
  // was written since the last report.
  static void Track(Surface& window);
  // Whether `window` was written since `generation` without a report
  // after the write (false when nothing tracks it).
  static bool WrittenUnreported(const Surface& window, uint64_t generation);
  // Forgets what is noted when `window` was written since the last
  // report, which the write now counts as (the screen read into it).
  static void Fetched(const Surface& window);

  // `area` of `window` (window coordinates) was written with new pixels.
  static void Wrote(const Surface& window, const IntRect& area);
  // Pixels of `window` were drawn with what they already held.
  static void Redrawn(const Surface& window);

  // The boxes of `target` that a copy onto `window` of `bitmap`'s pixels
  // (window pixel (x, y) from bitmap pixel (x + dx, y + dy)) must compare:
  // none when the window already shows the bitmap all over `target`.
  static Boxes MayDiffer(const Surface& window, const Surface& bitmap, int dx, int dy,
                         const IntRect& target);
  // After such a copy over `target`: the window shows the bitmap there.
  static void Copied(Surface& window, const Surface& bitmap, int dx, int dy,
                     const IntRect& target);

  // Whether `window` is known to show a bitmap unchanged all over `area`,
  // and which (window pixel (x, y) is its pixel (x + dx, y + dy)).
  static bool ShownUnder(const Surface& window, const IntRect& area, MirroredBitmap* shown);

 private:
  static MirrorNote* Find(const Surface& window);
  bool Fresh(const Surface& window) const;
  void ForgetIfStale(const Surface& window);

  MirroredBitmap source_;  // no bitmap: nothing noted
  uint64_t generation_ = 0;  // the window's, at the last report
  IntRect box_;  // where the window shows the bitmap...
  Boxes dirty_;  // ...except where it has been drawn on since
};

}  // namespace win16::gdi

#endif  // WIN16_GDI_MIRROR_NOTE_H_
