#include "host/memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace win16::host {
namespace {

constexpr size_t kMappedFrom = size_t{4} << 20;
constexpr size_t kPage = 4096;

}  // namespace

ZeroedMemory::ZeroedMemory(size_t size) {
  if (size >= kMappedFrom) {
    size_t rounded = (size + kPage - 1) / kPage * kPage;
    void* bytes = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED) return;
    bytes_ = bytes;
    size_ = rounded;
    mapped_ = true;
    return;
  }
  bytes_ = std::calloc(size == 0 ? 1 : size, 1);
  size_ = bytes_ != nullptr ? size : 0;
}

ZeroedMemory& ZeroedMemory::operator=(ZeroedMemory&& other) noexcept {
  if (this != &other) {
    Free();
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = other.mapped_;
  }
  return *this;
}

void ZeroedMemory::Free() {
  if (bytes_ == nullptr) return;
  if (mapped_) {
    munmap(bytes_, size_);
  } else {
    std::free(bytes_);
  }
  bytes_ = nullptr;
  size_ = 0;
}

}  // namespace win16::host
