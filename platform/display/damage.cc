/*
 * Gathers changed areas as a short list of rectangles, and cuts holes out of a rectangle. Add
 * folds each new area into the list by a cost counted in pixels, and Take hands the list over and
 * leaves an empty one. Subtract keeps no state and does not touch the list.
 */
#include "display/damage.h"

#include <limits>
#include <utility>

namespace win16::display {
namespace {

long long Area(const pixels::IntRect& r) {
  // Widening before the multiplication keeps a large rectangle from overflowing int.
  return r.IsEmpty() ? 0 : static_cast<long long>(r.Width()) * r.Height();
}

// Pixels the bounding box of a and b holds beyond what a and b cover.
long long MergeCost(const pixels::IntRect& a, const pixels::IntRect& b) {
  // The overlap is in both areas, so it is taken off once. Boxes 0,0-10,10 and 20,0-30,10 cover
  // 200 of their union's 300 pixels: cost 100, so Add merges them.
  long long covered = Area(a) + Area(b) - Area(a.Intersect(b));
  return Area(a.Union(b)) - covered;
}

}  // namespace

void DamageList::Add(const pixels::IntRect& area, const pixels::IntRect& bounds) {
  pixels::IntRect rect = area.Intersect(bounds);
  if (rect.IsEmpty()) return;
  // Merging can make a box that now qualifies with another one: repeat
  // until no pair does.
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      if (MergeCost(rects_[i], rect) <= kMergeSlack) {
        rect = rect.Union(rects_[i]);
        rects_.erase(rects_.begin() + static_cast<ptrdiff_t>(i));
        merged = true;
        // The erase shifted the indices and `rect` grew, so the scan starts again; each round
        // removes an entry, so it ends.
        break;
      }
    }
  }
  rects_.push_back(rect);
  while (rects_.size() > kMaxRects) {
    size_t best_i = 0, best_j = 1;
    long long best = std::numeric_limits<long long>::max();
    for (size_t i = 0; i < rects_.size(); ++i) {
      for (size_t j = i + 1; j < rects_.size(); ++j) {
        long long cost = MergeCost(rects_[i], rects_[j]);
        if (cost < best) best = cost, best_i = i, best_j = j;
      }
    }
    rects_[best_i] = rects_[best_i].Union(rects_[best_j]);
    // best_j is greater than best_i, so this erase leaves the merged entry in place.
    rects_.erase(rects_.begin() + static_cast<ptrdiff_t>(best_j));
  }
}

std::vector<pixels::IntRect> DamageList::Take() { return std::exchange(rects_, {}); }

std::vector<pixels::IntRect> Subtract(const pixels::IntRect& from,
                                   const std::vector<pixels::IntRect>& holes) {
  std::vector<pixels::IntRect> parts;
  if (!from.IsEmpty()) parts.push_back(from);
  for (const pixels::IntRect& hole : holes) {
    std::vector<pixels::IntRect> left;
    for (const pixels::IntRect& part : parts) {
      pixels::IntRect cut = part.Intersect(hole);
      if (cut.IsEmpty()) {
        left.push_back(part);
        continue;
      }
      // Above and below the hole across the whole width, then beside it.
      pixels::IntRect pieces[] = {{part.left, part.top, part.right, cut.top},
                               {part.left, cut.bottom, part.right, part.bottom},
                               {part.left, cut.top, cut.left, cut.bottom},
                               {cut.right, cut.top, part.right, cut.bottom}};
      for (const pixels::IntRect& piece : pieces) {
        if (!piece.IsEmpty()) left.push_back(piece);
      }
    }
    parts = std::move(left);
  }
  return parts;
}

}  // namespace win16::display
