/*
 * Makes pixel surfaces, either on memory allocated here or around a caller's buffer, and gives the
 * pixels back through a release function when the surface is destroyed.
 */
#include "gdi/surface.h"

#include <cstring>
#include <new>

namespace win16::gdi {

// Larger surfaces are refused: 16-bit coordinates cannot address more.
constexpr int kLargestSide = 32767;

std::unique_ptr<Surface> Surface::Create(int width, int height, Contents contents) {
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return nullptr;
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  auto* pixels = new (std::nothrow) uint32_t[count];
  if (pixels == nullptr) return nullptr;
  // With any other `contents` the pixels are uninitialised and must be written before they are
  // read.
  if (contents == Contents::kBlack) std::memset(pixels, 0, count * sizeof(uint32_t));
  auto* surface =
      new (std::nothrow) Surface(width, height, width, pixels, [pixels] { delete[] pixels; });
  // No surface exists to run the release function, so the buffer is freed here.
  if (surface == nullptr) delete[] pixels;
  return std::unique_ptr<Surface>(surface);
}

std::unique_ptr<Surface> Surface::Wrap(int width, int height, int stride, uint32_t* pixels,
                                       std::function<void()> release) {
  return std::unique_ptr<Surface>(
      new (std::nothrow) Surface(width, height, stride, pixels, std::move(release)));
}

Surface::~Surface() {
  // Calling an empty std::function would throw, hence the test.
  if (release_) release_();
}

}  // namespace win16::gdi
