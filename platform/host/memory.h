// Zeroed host memory for large pixel and data blocks.
#ifndef WIN16_HOST_MEMORY_H_
#define WIN16_HOST_MEMORY_H_

#include <cstddef>
#include <utility>

namespace win16::host {

// The allocation seam of the tests' powers: memory blocks (global memory,
// bitmaps and screen pixels), GDI objects and DCs, and the programs'
// nothrow allocations all ask it first.  While nothing is armed that is
// one test of a flag.
namespace allocation_detail {
extern bool armed;
bool Refuse();
}  // namespace allocation_detail

// The n-th allocation from now on (1: the next) is refused, once; n <= 0
// disarms.
void RefuseNthAllocation(int n);
// True when the coming allocation must fail.
inline bool AllocationRefused() { return allocation_detail::armed && allocation_detail::Refuse(); }
// Whether an armed refusal is still to come.
bool AllocationRefusalPending();

// Faults in the whole pages of [bytes, bytes + size) for writing, where
// the kernel can (Linux 5.14 and later); contents unchanged.  A large
// block is shared among a few short threads; returns when all are in, or
// soon after StopLargeWork.
void PopulatePages(void* bytes, size_t size);

// The program is ending: the large memory work still to do is cut short,
// since nobody will see its result and every page it touches costs time
// now and again when the process goes.  PopulatePages then returns (the
// pages come on first use), and the layer's loops over large pixel areas,
// its reads of the screen and its puts to it stop, leaving pixels as they
// are.  For good; async-signal-safe.
void StopLargeWork();
// Whether StopLargeWork was called.
bool LargeWorkStopped();

// Blocks of this size and more are populated when made.
constexpr size_t kPopulateFrom = size_t{2} << 20;

// Owns `size` zeroed bytes, never cleared by hand when the system hands
// them out zeroed already (screen bitmaps and pictures are large).
class ZeroedMemory {
 public:
  ZeroedMemory() = default;
  // When a large block's pages come: when it is made, or when first
  // touched (a block that may never be used whole).
  enum class Pages { kPopulated, kOnFirstUse };
  // Allocates; check with operator bool (a failure leaves it empty).
  explicit ZeroedMemory(size_t size, Pages pages = Pages::kPopulated);
  ZeroedMemory(ZeroedMemory&& other) noexcept
      : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  ZeroedMemory& operator=(ZeroedMemory&& other) noexcept;
  ZeroedMemory(const ZeroedMemory&) = delete;
  ZeroedMemory& operator=(const ZeroedMemory&) = delete;
  ~ZeroedMemory() { Free(); }

  void* get() const { return bytes_; }
  size_t size() const { return size_; }
  explicit operator bool() const { return bytes_ != nullptr; }

 private:
  void Free();

  void* bytes_ = nullptr;
  size_t size_ = 0;
};

}  // namespace win16::host

#endif  // WIN16_HOST_MEMORY_H_
