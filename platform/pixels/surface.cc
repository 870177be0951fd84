/*
 * Allocates, wraps and slices pixel storage, and copies it to another size. The pixels and the
 * record holding generation and note have separate lifetimes: a release function ends the first,
 * while a reference count shared by a surface and its views keeps the second. A view therefore
 * keeps the record alive, but not the pixels.
 */
#include "pixels/surface.h"

#include <memory>
#include <new>

#include "host/memory.h"

namespace win16::pixels {

std::unique_ptr<Surface> Surface::Create(int width, int height) {
  return CreateWith(width, height, Pages::kPopulated);
}

std::unique_ptr<Surface> Surface::CreateSparse(int width, int height) {
  return CreateWith(width, height, Pages::kOnFirstUse);
}

std::unique_ptr<Surface> Surface::CreateWith(int width, int height, Pages pages) {
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return nullptr;
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  auto memory = std::make_shared<host::ZeroedMemory>(
      count * sizeof(uint32_t), pages == Pages::kPopulated
                                    ? host::ZeroedMemory::Pages::kPopulated
                                    : host::ZeroedMemory::Pages::kOnFirstUse);
  if (!*memory) return nullptr;
  auto* pixels = static_cast<uint32_t*>(memory->get());
  auto shared = std::shared_ptr<Shared>(new (std::nothrow) Shared);
  if (shared == nullptr) return nullptr;
  // The release function does nothing when run; the reference it captures is what keeps the memory
  // alive until the surface is destroyed.
  return std::unique_ptr<Surface>(
      new (std::nothrow) Surface(width, height, width, pixels, [memory] {}, std::move(shared)));
}

std::unique_ptr<Surface> Surface::Wrap(int width, int height, int stride, uint32_t* pixels,
                                       std::function<void()> release) {
  auto shared = std::shared_ptr<Shared>(new (std::nothrow) Shared);
  if (shared == nullptr) return nullptr;
  return std::unique_ptr<Surface>(new (std::nothrow) Surface(width, height, stride, pixels,
                                                             std::move(release), std::move(shared)));
}

std::unique_ptr<Surface> Surface::View(Surface& of, const IntRect& part) {
  IntRect cut = part.Intersect(of.Bounds());
  if (cut.IsEmpty()) return nullptr;
  // Computed from pixels_ because the writable Row would change the generation. The parent's
  // stride is kept: a view 20 pixels wide on a surface with stride 100 still steps 100 pixels per
  // row.
  uint32_t* base = of.pixels_ + static_cast<ptrdiff_t>(cut.top) * of.stride_ + cut.left;
  return std::unique_ptr<Surface>(
      new (std::nothrow) Surface(cut.Width(), cut.Height(), of.stride_, base, {}, of.shared_));
}

Surface::~Surface() {
  // Views have no release function, and calling an empty std::function would throw.
  if (release_) release_();
}

std::unique_ptr<Surface> ResizedCopy(const Surface& from, int width, int height) {
  auto copy = Surface::Create(std::max(1, width), std::max(1, height));
  if (copy == nullptr) return nullptr;
  int w = std::min(copy->width(), from.width());
  int h = std::min(copy->height(), from.height());
  // Copied row by row because the two strides may differ.
  for (int y = 0; y < h; ++y) std::copy(from.Row(y), from.Row(y) + w, copy->Row(y));
  return copy;
}

}  // namespace win16::pixels
