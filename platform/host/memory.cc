#include "host/memory.h"

#include <cstdlib>

namespace win16::host {

// calloc takes a large block straight from the system, whose pages come
// zeroed, and reuses freed ones (clearing only those), which suits both a
// program that loads one picture and one that loads many.
ZeroedMemory::ZeroedMemory(size_t size) {
  bytes_ = std::calloc(size == 0 ? 1 : size, 1);
  size_ = bytes_ != nullptr ? size : 0;
}

ZeroedMemory& ZeroedMemory::operator=(ZeroedMemory&& other) noexcept {
  if (this != &other) {
    Free();
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void ZeroedMemory::Free() {
  std::free(bytes_);
  bytes_ = nullptr;
  size_ = 0;
}

}  // namespace win16::host
