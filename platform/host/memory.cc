#include "host/memory.h"

#include <cstdlib>

namespace win16::host {

namespace allocation_detail {
bool armed = false;
int countdown = 0;
bool Refuse() {
  if (--countdown > 0) return false;
  armed = false;
  return true;
}
}  // namespace allocation_detail

void RefuseNthAllocation(int n) {
  allocation_detail::countdown = n > 0 ? n : 0;
  allocation_detail::armed = n > 0;
}

bool AllocationRefusalPending() { return allocation_detail::armed; }

// calloc takes a large block straight from the system, whose pages come
// zeroed, and reuses freed ones (clearing only those), which suits both a
// program that loads one picture and one that loads many.
ZeroedMemory::ZeroedMemory(size_t size) {
  if (AllocationRefused()) return;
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
