#include "gdi/mirror_note.h"

#include <memory>
#include <new>

namespace win16::gdi {
namespace {

bool Holds(const IntRect& outer, const IntRect& inner) {
  return inner.IsEmpty() || outer.Intersect(inner) == inner;
}

}  // namespace

MirrorNote* MirrorNote::Find(const Surface& window) {
  return dynamic_cast<MirrorNote*>(window.note());
}

void MirrorNote::ForgetIfStale(const Surface& window) {
  if (generation_ != window.generation()) source_ = nullptr;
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
  if (note->source_ != nullptr) note->dirty_ = note->dirty_.Union(area.Intersect(note->box_));
  note->generation_ = window.generation();
}

void MirrorNote::Redrawn(const Surface& window) {
  MirrorNote* note = Find(window);
  if (note != nullptr) note->generation_ = window.generation();
}

bool MirrorNote::Mirrors(const Surface& bitmap, int dx, int dy) const {
  return source_ == &bitmap && source_generation_ == bitmap.generation() && dx_ == dx &&
         dy_ == dy;
}

IntRect MirrorNote::MayDiffer(const Surface& window, const Surface& bitmap, int dx, int dy,
                              const IntRect& target) {
  const MirrorNote* note = Find(window);
  if (note == nullptr || note->source_ == nullptr || note->generation_ != window.generation() ||
      !note->Mirrors(bitmap, dx, dy) || !Holds(note->box_, target)) {
    return target;
  }
  return target.Intersect(note->dirty_);
}

void MirrorNote::Copied(Surface& window, const Surface& bitmap, int dx, int dy,
                        const IntRect& target) {
  MirrorNote* note = Find(window);
  if (note == nullptr) return;  // nothing noted: every copy compares
  const bool mirrors = note->source_ != nullptr && note->Mirrors(bitmap, dx, dy);
  if (mirrors && Holds(note->box_, target)) {
    // Only a copy that covers all that was drawn since clears it.
    if (Holds(target, note->dirty_)) note->dirty_ = {};
  } else if (mirrors && Holds(target, note->box_)) {
    note->box_ = target;
    note->dirty_ = {};
  } else {
    note->source_ = &bitmap;
    note->source_generation_ = bitmap.generation();
    note->dx_ = dx;
    note->dy_ = dy;
    note->box_ = target;
    note->dirty_ = {};
  }
  note->generation_ = window.generation();
}

}  // namespace win16::gdi
