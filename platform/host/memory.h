// Zeroed host memory for large pixel and data blocks.
#ifndef WIN16_HOST_MEMORY_H_
#define WIN16_HOST_MEMORY_H_

#include <cstddef>
#include <utility>

namespace win16::host {

// Owns `size` zeroed bytes.  Blocks of a few megabytes and more (screen
// bitmaps, pictures) are mapped straight from the system, whose pages come
// zeroed, so nobody clears them by hand; smaller ones come from calloc.
// (Huge pages were tried: their synchronous compaction made a large
// picture slower to show, not faster.)
class ZeroedMemory {
 public:
  ZeroedMemory() = default;
  // Allocates; check with operator bool (a failure leaves it empty).
  explicit ZeroedMemory(size_t size);
  ZeroedMemory(ZeroedMemory&& other) noexcept
      : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)),
        mapped_(other.mapped_) {}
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
  bool mapped_ = false;
};

}  // namespace win16::host

#endif  // WIN16_HOST_MEMORY_H_
