// Large zeroed blocks kept in an anonymous memory file, so that a frozen
// copy of one costs no copy: the kernel's copy-on-write does the work.
#ifndef WIN16_HOST_FILE_MEMORY_H_
#define WIN16_HOST_FILE_MEMORY_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "host/unique_fd.h"

namespace win16::host {

// Bytes of a FileMemory as they were when the snapshot was taken: the
// file's contents, which its block never writes again.  Copies share the
// file, which lives as long as any of them.
class MemorySnapshot {
 public:
  // Reads `size` bytes from `offset` bytes past the snapshot's first byte
  // into `out`; false when the file cannot be read.
  bool Read(uint64_t offset, void* out, size_t size) const;

 private:
  friend std::optional<MemorySnapshot> SnapshotOf(const void* bytes, size_t size);
  MemorySnapshot(std::shared_ptr<const UniqueFd> file, uint64_t start)
      : file_(std::move(file)), start_(start) {}

  std::shared_ptr<const UniqueFd> file_;
  uint64_t start_;
};

// Owns `size` zeroed bytes in a memory file mapped into the process, for
// blocks of kFileMemoryFrom bytes and more.  Its address stays put but
// for Grow, and SnapshotOf never changes what it shows.  It is no part of
// AddressSanitizer's heap: a use after it is gone faults (its pages are
// unmapped), but only until a later mapping takes the same addresses.
class FileMemory {
 public:
  FileMemory();
  // Allocates; check with operator bool (a failure, a refusal of the
  // tests' allocation seam among them, leaves it empty).
  explicit FileMemory(size_t size);
  FileMemory(FileMemory&& other) noexcept;
  FileMemory& operator=(FileMemory&& other) noexcept;
  FileMemory(const FileMemory&) = delete;
  FileMemory& operator=(const FileMemory&) = delete;
  ~FileMemory();

  void* get() const;
  size_t size() const;
  explicit operator bool() const { return mapping_ != nullptr; }

  // Grows to `size` bytes (more than size()) keeping the contents; the
  // new bytes are zero and the block may move.  False, with the block
  // unchanged, when the memory cannot be had.  A block whose file is held
  // by a snapshot moves into a new file (a copy).
  bool Grow(size_t size);

  struct Mapping;

 private:
  std::unique_ptr<Mapping> mapping_;
};

// Blocks of this size and more are FileMemory.
constexpr size_t kFileMemoryFrom = size_t{1} << 20;

// When [bytes, bytes + size) lies wholly inside one live FileMemory, a
// snapshot of those bytes; else none.  From then on the block's own
// writes go to private pages, so the snapshot keeps what it saw, whatever
// the block's owner writes or frees.  A second snapshot of the same block
// first moves its contents into a new file (a copy).
std::optional<MemorySnapshot> SnapshotOf(const void* bytes, size_t size);

}  // namespace win16::host

#endif  // WIN16_HOST_FILE_MEMORY_H_
