#include "host/file_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "host/memory.h"

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif

namespace win16::host {

// The block's view of its file: shared (its writes reach the file) until
// a snapshot holds the file, private (copy-on-write) after.  Without a
// memory file to be had (descriptors run out) a block is plain anonymous
// memory, private and without a file, which a snapshot first copies into
// one.
struct FileMemory::Mapping {
  std::shared_ptr<const UniqueFd> file;
  void* bytes = nullptr;
  size_t size = 0;
  bool shared = true;

  Mapping();
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  ~Mapping();
};

namespace {

// The live mappings, so that an address can be traced to its block; a
// program has only a few large blocks.
std::vector<FileMemory::Mapping*>& LiveMappings() {
  static auto* live = new std::vector<FileMemory::Mapping*>();
  return *live;
}

// A new memory file of `size` zero bytes, or none.
UniqueFd NewFile(size_t size) {
  UniqueFd fd(memfd_create("win16-block", MFD_CLOEXEC));
  if (!fd) return {};
  while (ftruncate(fd.Get(), static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return {};
  }
  return fd;
}

bool WriteAll(int fd, const void* bytes, size_t size) {
  const auto* from = static_cast<const char*>(bytes);
  for (size_t done = 0; done < size;) {
    ssize_t n = pwrite(fd, from + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Moves the contents of a private view into a new file mapped shared at
// the same address, so that the view shows the same bytes and the next
// snapshot has a file of its own.
bool Reshare(FileMemory::Mapping* mapping) {
  UniqueFd fd = NewFile(mapping->size);
  if (!fd || !WriteAll(fd.Get(), mapping->bytes, mapping->size)) return false;
  if (mmap(mapping->bytes, mapping->size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd.Get(),
           0) == MAP_FAILED) {
    return false;
  }
  mapping->file = std::make_shared<const UniqueFd>(std::move(fd));
  mapping->shared = true;
  return true;
}

}  // namespace

FileMemory::Mapping::Mapping() { LiveMappings().push_back(this); }

FileMemory::Mapping::~Mapping() {
  if (bytes != nullptr) munmap(bytes, size);
  auto& live = LiveMappings();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

FileMemory::FileMemory(size_t size) {
  if (size == 0 || AllocationRefused()) return;
  UniqueFd fd = NewFile(size);
  void* bytes = fd ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd.Get(), 0)
                   : mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1,
                          0);
  if (bytes == MAP_FAILED) return;
  mapping_ = std::make_unique<Mapping>();
  if (fd) mapping_->file = std::make_shared<const UniqueFd>(std::move(fd));
  mapping_->shared = mapping_->file != nullptr;
  mapping_->bytes = bytes;
  mapping_->size = size;
  // Written whole soon after, as a ZeroedMemory is.
  if (size >= kPopulateFrom) PopulatePages(bytes, size);
}

FileMemory::FileMemory() = default;
FileMemory::FileMemory(FileMemory&& other) noexcept = default;
FileMemory& FileMemory::operator=(FileMemory&& other) noexcept = default;
FileMemory::~FileMemory() = default;

void* FileMemory::get() const { return mapping_ != nullptr ? mapping_->bytes : nullptr; }
size_t FileMemory::size() const { return mapping_ != nullptr ? mapping_->size : 0; }

bool FileMemory::Grow(size_t size) {
  Mapping* mapping = mapping_.get();
  if (mapping == nullptr || size <= mapping->size || AllocationRefused()) return false;
  if (!mapping->shared) {
    FileMemory fresh(size);
    if (!fresh) return false;
    std::memcpy(fresh.get(), mapping->bytes, mapping->size);
    *this = std::move(fresh);
    return true;
  }
  int fd = mapping->file->Get();
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) return false;
  void* moved = mremap(mapping->bytes, mapping->size, size, MREMAP_MAYMOVE);
  if (moved == MAP_FAILED) {
    // A file left longer than its mapping only holds zeros past it.
    [[maybe_unused]] int shrunk = ftruncate(fd, static_cast<off_t>(mapping->size));
    return false;
  }
  size_t old_size = std::exchange(mapping->size, size);
  mapping->bytes = moved;
  if (size - old_size >= kPopulateFrom) {
    PopulatePages(static_cast<char*>(moved) + old_size, size - old_size);
  }
  return true;
}

bool MemorySnapshot::Read(uint64_t offset, void* out, size_t size) const {
  auto* to = static_cast<char*>(out);
  for (size_t done = 0; done < size;) {
    ssize_t n = pread(file_->Get(), to + done, size - done,
                      static_cast<off_t>(start_ + offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::optional<MemorySnapshot> SnapshotOf(const void* bytes, size_t size) {
  auto address = reinterpret_cast<uintptr_t>(bytes);
  for (FileMemory::Mapping* mapping : LiveMappings()) {
    auto first = reinterpret_cast<uintptr_t>(mapping->bytes);
    if (address < first || address - first > mapping->size ||
        size > mapping->size - (address - first)) {
      continue;
    }
    if (!mapping->shared && !Reshare(mapping)) return std::nullopt;
    // The same bytes at the same address, now copy-on-write: the block
    // writes no more to the file the snapshot reads.
    if (mmap(mapping->bytes, mapping->size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED,
             mapping->file->Get(), 0) == MAP_FAILED) {
      return std::nullopt;
    }
    mapping->shared = false;
    // The view maps the file's pages again, so the process's resident
    // size still counts them (once); older kernels map them on first use.
    (void)madvise(mapping->bytes, mapping->size, MADV_POPULATE_READ);
    return MemorySnapshot(mapping->file, address - first);
  }
  return std::nullopt;
}

}  // namespace win16::host
