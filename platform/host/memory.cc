#include "host/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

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
// program that loads one picture and one that loads many.  A large block
// is written whole soon after (a bitmap cleared, a picture read), so its
// pages are faulted in at once: one call instead of a fault per page.
ZeroedMemory::ZeroedMemory(size_t size) {
  if (AllocationRefused()) return;
  bytes_ = std::calloc(size == 0 ? 1 : size, 1);
  size_ = bytes_ != nullptr ? size : 0;
  if (size_ >= kPopulateFrom) PopulatePages(bytes_, size_);
}

void PopulatePages(void* bytes, size_t size) {
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t first = (reinterpret_cast<uintptr_t>(bytes) + page - 1) / page * page;
  uintptr_t end = (reinterpret_cast<uintptr_t>(bytes) + size) / page * page;
  // Older kernels refuse the advice; the pages then come on first use.
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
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
