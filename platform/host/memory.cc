#include "host/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <thread>
#include <vector>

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

namespace {
std::atomic<bool> large_work_stopped{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set by signal handlers");
}  // namespace

void StopLargeWork() { large_work_stopped.store(true, std::memory_order_relaxed); }
bool LargeWorkStopped() { return large_work_stopped.load(std::memory_order_relaxed); }

// calloc takes a large block straight from the system, whose pages come
// zeroed, and reuses freed ones (clearing only those), which suits both a
// program that loads one picture and one that loads many.  A large block
// is written whole soon after (a bitmap cleared, a picture read), so its
// pages are faulted in at once: one call instead of a fault per page.
ZeroedMemory::ZeroedMemory(size_t size, Pages pages) {
  if (AllocationRefused()) return;
  bytes_ = std::calloc(size == 0 ? 1 : size, 1);
  size_ = bytes_ != nullptr ? size : 0;
  if (size_ >= kPopulateFrom && pages == Pages::kPopulated) PopulatePages(bytes_, size_);
}

namespace {

// Faulting in is mostly the kernel's work per page (zeroing, mapping,
// accounting), and page faults of one block run side by side: a
// screen-sized block takes a few threads a share each.  Smaller blocks
// are not worth a thread's start.
constexpr size_t kShareFrom = size_t{8} << 20;
constexpr unsigned kMostShares = 4;
// The advice holds the process's map lock while it works, which stalls
// every mapping and thread start of the program meanwhile, so it is
// given a piece at a time.
constexpr uintptr_t kPiece = uintptr_t{2} << 20;

void Populate(uintptr_t first, uintptr_t end) {
  for (uintptr_t from = first; from < end && !LargeWorkStopped();) {
    uintptr_t piece = std::min(kPiece, end - from);
    // Older kernels refuse the advice; the pages then come on first use.
    if (madvise(reinterpret_cast<void*>(from), piece, MADV_POPULATE_WRITE) != 0) return;
    from += piece;
  }
}

}  // namespace

void PopulatePages(void* bytes, size_t size) {
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t first = (reinterpret_cast<uintptr_t>(bytes) + page - 1) / page * page;
  uintptr_t end = (reinterpret_cast<uintptr_t>(bytes) + size) / page * page;
  if (end <= first) return;
  unsigned shares = 1;
  if (end - first >= kShareFrom) {
    shares = std::clamp(std::thread::hardware_concurrency(), 1u, kMostShares);
  }
  uintptr_t pages = (end - first) / page;
  auto share_start = [&](unsigned share) { return first + pages * share / shares * page; };
  std::vector<std::thread> helpers;
  for (unsigned share = 1; share < shares; ++share) {
    try {
      helpers.emplace_back(Populate, share_start(share), share_start(share + 1));
    } catch (const std::exception&) {
      // No thread to spare: this thread does the rest itself.
      Populate(share_start(share), end);
      break;
    }
  }
  Populate(first, share_start(1));
  for (std::thread& helper : helpers) helper.join();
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
