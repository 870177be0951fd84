// What a window's pixels are known to copy of a bitmap, so that a copy
// from that bitmap onto the window compares only where the window may
// differ from it (a background restored under moving text compares only
// where the text was).
//
// The note lives with the window's pixels (shared by every view of them)
// and holds: which bitmap, at which offset, over which box, the box drawn
// on since, and the generations of both surfaces when it was last told.
// It is kept from the reports of the drawing routines (Wrote, Redrawn);
// any write it was not told of changes the window's generation and makes
// the note forget itself, so a missed report costs comparing, never a
// stale pixel.
#ifndef WIN16_GDI_MIRROR_NOTE_H_
#define WIN16_GDI_MIRROR_NOTE_H_

#include <cstdint>

#include "pixels/surface.h"

namespace win16::gdi {

using pixels::IntRect;
using pixels::Surface;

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

  // The part of `target` that a copy onto `window` of `bitmap`'s pixels
  // (window pixel (x, y) from bitmap pixel (x + dx, y + dy)) must compare:
  // empty when the window already shows the bitmap all over `target`.
  static IntRect MayDiffer(const Surface& window, const Surface& bitmap, int dx, int dy,
                           const IntRect& target);
  // After such a copy over `target`: the window shows the bitmap there.
  static void Copied(Surface& window, const Surface& bitmap, int dx, int dy,
                     const IntRect& target);

 private:
  static MirrorNote* Find(const Surface& window);
  bool Mirrors(const Surface& bitmap, int dx, int dy) const;
  void ForgetIfStale(const Surface& window);

  // Only compared, never followed: a bitmap made at the same address
  // later has a generation of its own.
  const Surface* source_ = nullptr;
  uint64_t source_generation_ = 0;
  uint64_t generation_ = 0;  // the window's, at the last report
  int dx_ = 0, dy_ = 0;
  IntRect box_;    // where the window shows the bitmap...
  IntRect dirty_;  // ...except where it has been drawn on since
};

}  // namespace win16::gdi

#endif  // WIN16_GDI_MIRROR_NOTE_H_
