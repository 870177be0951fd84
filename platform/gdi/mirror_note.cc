/*
 * Remembers on a window's surface which bitmap its pixels were copied from, at what offset and
 * within which box, together with the boxes drawn over since, so that a repeated copy need only
 * look at what may differ. A note counts only while its generation equals the surface's; a
 * mismatch means a write went unreported. Track therefore runs before drawing, and the matching
 * report after it.
 */
#include "gdi/mirror_note.h"

#include <memory>
#include <new>

namespace win16::gdi {
namespace {

bool Holds(const IntRect& outer, const IntRect& inner) {
  return inner.IsEmpty() || outer.Intersect(inner) == inner;
}

}  // namespace

void Boxes::Add(const IntRect& box) {
  if (box.IsEmpty()) return;
  for (size_t i = 0; i < count_; ++i) {
    if (Holds(boxes_[i], box)) return;
  }
  if (count_ < kMost) {
    boxes_[count_++] = box;
  } else {
    // When full, the last box grows to take in the new one. It may then cover clean pixels, which
    // costs a needless comparison but loses no dirty one.
    boxes_[kMost - 1] = boxes_[kMost - 1].Union(box);
  }
}

bool Boxes::Touches(const IntRect& area) const {
  for (const IntRect& box : *this) {
    if (!box.Intersect(area).IsEmpty()) return true;
  }
  return false;
}

void Boxes::RemoveWithin(const IntRect& area) {
  size_t kept = 0;
  for (size_t i = 0; i < count_; ++i) {
    // A box only partly inside `area` stays whole, because the rest of it is still dirty.
    if (!Holds(area, boxes_[i])) boxes_[kept++] = boxes_[i];
  }
  count_ = kept;
}

Boxes Boxes::Within(const IntRect& area) const {
  Boxes cut;
  for (const IntRect& box : *this) cut.Add(box.Intersect(area));
  return cut;
}

MirrorNote* MirrorNote::Find(const Surface& window) {
  // GDI is the only one that sets a surface's note.
  return static_cast<MirrorNote*>(window.note());
}

bool MirrorNote::Fresh(const Surface& window) const {
  return source_.bitmap != nullptr && generation_ == window.generation();
}

void MirrorNote::ForgetIfStale(const Surface& window) {
  if (generation_ != window.generation()) source_ = {};
}

void MirrorNote::Track(Surface& window) {
  MirrorNote* note = Find(window);
  if (note == nullptr) {
    auto made = std::unique_ptr<MirrorNote>(new (std::nothrow) MirrorNote);
    if (made == nullptr) return;  // nothing noted: every copy compares
    made->generation_ = window.generation();
    window.set_note(std::move(made));
    return;
  }
  note->ForgetIfStale(window);
}

bool MirrorNote::WrittenUnreported(const Surface& window, uint64_t generation) {
  const MirrorNote* note = Find(window);
  // Both tests are needed. Resolved at 7, drawn to 8 and reported at 8 is fine; a further write to
  // 9 differs from both and counts.
  return note != nullptr && window.generation() != generation &&
         window.generation() != note->generation_;
}

void MirrorNote::Fetched(const Surface& window) {
  MirrorNote* note = Find(window);
  if (note == nullptr) return;
  note->ForgetIfStale(window);
  note->generation_ = window.generation();
}

void MirrorNote::Wrote(const Surface& window, const IntRect& area) {
  MirrorNote* note = Find(window);
  if (note == nullptr) return;
  // Drawing outside the box is dropped, since the note claims nothing there.
  if (note->source_.bitmap != nullptr) note->dirty_.Add(area.Intersect(note->box_));
  note->generation_ = window.generation();
}

void MirrorNote::Redrawn(const Surface& window) {
  MirrorNote* note = Find(window);
  if (note != nullptr) note->generation_ = window.generation();
}

Boxes MirrorNote::MayDiffer(const Surface& window, const Surface& bitmap, int dx, int dy,
                            const IntRect& target) {
  const MirrorNote* note = Find(window);
  // The bitmap's generation is part of the comparison, so drawing on the bitmap also makes the
  // whole target suspect.
  if (note == nullptr || !note->Fresh(window) ||
      note->source_ != MirroredBitmap{&bitmap, bitmap.generation(), dx, dy} ||
      !Holds(note->box_, target)) {
    Boxes all;
    all.Add(target);
    return all;
  }
  return note->dirty_.Within(target);
}

void MirrorNote::Copied(Surface& window, const Surface& bitmap, int dx, int dy,
                        const IntRect& target) {
  MirrorNote* note = Find(window);
  if (note == nullptr) return;  // nothing noted: every copy compares
  const MirroredBitmap source{&bitmap, bitmap.generation(), dx, dy};
  // Freshness is not tested, as the copy may itself have moved the generation; a stale source must
  // already have been dropped by Track.
  const bool mirrors = note->source_ == source;
  if (mirrors && Holds(note->box_, target)) {
    // Only the boxes the copy covers are clean now.
    note->dirty_.RemoveWithin(target);
  } else if (mirrors && Holds(target, note->box_)) {
    note->box_ = target;
    note->dirty_ = {};
  } else {
    // A partly overlapping copy also starts anew: one rectangle around both boxes could claim
    // corners that were never copied.
    note->source_ = source;
    note->box_ = target;
    note->dirty_ = {};
  }
  note->generation_ = window.generation();
}

// Fills `*shown` only on success. The bitmap itself is not examined, so it may have changed since
// the copy; the generation handed out lets the caller tell.
bool MirrorNote::ShownUnder(const Surface& window, const IntRect& area, MirroredBitmap* shown) {
  const MirrorNote* note = Find(window);
  if (note == nullptr || !note->Fresh(window) || area.IsEmpty() || !Holds(note->box_, area) ||
      note->dirty_.Touches(area)) {
    return false;
  }
  *shown = note->source_;
  return true;
}

}  // namespace win16::gdi
