/*
 * Allocates pixel memory shared with the compositor and copies changed parts of a source surface
 * into it. Changed adds each damaged area to the stale list of every buffer in the ring; Fill
 * later picks a buffer that is not busy and copies its stale areas through CopyInto. Fill does not
 * mark its result busy: the caller does so with set_busy, and the compositor's release event
 * clears the flag.
 */
#include "display/wayland/wayland_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace win16::display::wayland {

std::unique_ptr<ShmBuffer> ShmBuffer::Create(wl_shm* shm, int width, int height,
                                             uint32_t format) {
  if (width <= 0 || height <= 0 || width > pixels::kLargestSide || height > pixels::kLargestSide)
    return nullptr;
  std::unique_ptr<ShmBuffer> result(new ShmBuffer);
  result->width_ = width;
  result->height_ = height;
  result->bytes_ = static_cast<size_t>(width) * height * 4;
  int fd = memfd_create("win16-wayland", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  // A new memfd is empty; growing it gives zero bytes, which is why a new buffer starts black.
  if (ftruncate(fd, static_cast<off_t>(result->bytes_)) != 0) {
    close(fd);
    return nullptr;
  }
  void* mapped = mmap(nullptr, result->bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // MAP_FAILED is not null, so it must not reach pixels_, or the destructor would try to unmap it.
  if (mapped == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  result->pixels_ = static_cast<uint32_t*>(mapped);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(result->bytes_));
  result->buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, format);
  // The buffer keeps the pool's memory; neither the pool nor the file is
  // needed any more.
  wl_shm_pool_destroy(pool);
  close(fd);
  static const wl_buffer_listener kListener = {Release};
  // The listener keeps this raw pointer, so the object must not move; the ring holds it by
  // unique_ptr, so a growing vector leaves its address alone.
  wl_buffer_add_listener(result->buffer_, &kListener, result.get());
  return result;
}

ShmBuffer::~ShmBuffer() {
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
  if (pixels_ != nullptr) munmap(pixels_, bytes_);
}

void ShmBuffer::Release(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }

void CopyInto(const pixels::Surface* source, int source_x, int source_y,
              const pixels::IntRect& area, ShmBuffer& into) {
  pixels::IntRect box = area.Intersect({0, 0, into.width(), into.height()});
  if (box.IsEmpty()) return;
  pixels::IntRect from = source != nullptr
                             ? box.Offset(source_x, source_y).Intersect(source->Bounds())
                             : pixels::IntRect{};
  for (int y = box.top; y < box.bottom; ++y) {
    uint32_t* row = into.Row(y);
    int sy = y + source_y;
    if (sy < from.top || sy >= from.bottom || from.IsEmpty()) {
      std::fill(row + box.left, row + box.right, 0u);
      continue;
    }
    // Back to buffer coordinates. With source_x -10, a source 100 wide and a box from 0 to 200,
    // from spans 0 to 100, so columns 10 to 110 are copied and both sides are blacked.
    int left = from.left - source_x, right = from.right - source_x;
    std::fill(row + box.left, row + left, 0u);
    std::memcpy(row + left, source->Row(sy) + from.left, static_cast<size_t>(right - left) * 4);
    std::fill(row + right, row + box.right, 0u);
  }
}

void BufferRing::Changed(const pixels::IntRect& area) {
  for (Slot& slot : slots_) {
    slot.stale.Add(area, {0, 0, slot.buffer->width(), slot.buffer->height()});
  }
}

ShmBuffer* BufferRing::Fill(wl_shm* shm, int width, int height, const pixels::Surface* source,
                            int source_x, int source_y) {
  // Checking the first slot is enough, since all slots share one size.
  if (!slots_.empty() &&
      (slots_[0].buffer->width() != width || slots_[0].buffer->height() != height)) {
    slots_.clear();
  }
  Slot* free_slot = nullptr;
  for (Slot& slot : slots_) {
    if (!slot.buffer->busy()) {
      free_slot = &slot;
      break;
    }
  }
  if (free_slot == nullptr) {
    // Both are held: the stale lists stay untouched, so a later Fill still copies these changes.
    if (slots_.size() >= 2) return nullptr;
    auto buffer = ShmBuffer::Create(shm, width, height);
    if (buffer == nullptr) return nullptr;
    slots_.push_back({std::move(buffer), {}});
    free_slot = &slots_.back();
    // A new buffer has none of the content yet, so all of it is stale.
    free_slot->stale.Add({0, 0, width, height}, {0, 0, width, height});
  }
  for (const pixels::IntRect& area : free_slot->stale.Take()) {
    CopyInto(source, source_x, source_y, area, *free_slot->buffer);
  }
  return free_slot->buffer.get();
}

}  // namespace win16::display::wayland
