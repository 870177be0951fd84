// The changed areas of one window's pixels, gathered between flushes (X11
// and Wayland share it).
#ifndef WIN16_DISPLAY_DAMAGE_H_
#define WIN16_DISPLAY_DAMAGE_H_

#include <vector>

#include "pixels/surface.h"

namespace win16::display {

// A short list of rectangles covering every area added since the last
// Take.  Two rectangles become their bounding box when that box holds at
// most kMergeSlack pixels that neither covers (overlapping, touching or
// nested ones, mostly), so small scattered changes stay apart and are
// sent on their own; past kMaxRects the pair whose box adds the fewest
// pixels is merged, which keeps the list short for any input.
class DamageList {
 public:
  static constexpr long long kMergeSlack = 4096;
  static constexpr size_t kMaxRects = 16;

  // Adds `area` cut to `bounds`; an empty result adds nothing.
  void Add(const pixels::IntRect& area, const pixels::IntRect& bounds);
  bool IsEmpty() const { return rects_.empty(); }
  // Returns the rectangles (pairwise apart as far as the rule above goes)
  // and empties the list.
  std::vector<pixels::IntRect> Take();
  void Clear() { rects_.clear(); }

 private:
  std::vector<pixels::IntRect> rects_;
};

// The parts of `from` that none of `holes` covers, as rectangles apart
// from each other (none when the holes cover it all).
std::vector<pixels::IntRect> Subtract(const pixels::IntRect& from,
                                   const std::vector<pixels::IntRect>& holes);

}  // namespace win16::display

#endif  // WIN16_DISPLAY_DAMAGE_H_
