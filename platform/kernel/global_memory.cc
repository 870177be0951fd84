// The global heap: moveable blocks addressed by 16-bit handles.
//
// Blocks live in host memory and may be far larger than 64 KB.  A block is
// always zero-initialised (the flag is honoured trivially), so no code can
// read stale bytes.  A locked block never moves: GlobalReAlloc grows a
// locked block only in place, which on the host means it refuses, unless
// the caller passes GMEM_MOVEABLE as Windows allows.  Large blocks live
// in memory files (host/file_memory.h), so that GDI can freeze a picture's
// bits without copying them.
#include "kernel/global_memory.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "host/file_memory.h"
#include "host/handles.h"
#include "host/memory.h"

namespace win16::kernel {
namespace {

// Requests above this are refused instead of letting a bogus size from a
// file exhaust the host.
constexpr DWORD kLargestBlock = 1024u * 1024u * 1024u;

// A block's storage: small ones on the heap, large ones in a file.
struct Storage {
  host::ZeroedMemory small;
  host::FileMemory large;
  void* get() const { return large ? large.get() : small.get(); }
  size_t size() const { return large ? large.size() : small.size(); }
  explicit operator bool() const { return get() != nullptr; }
};

struct Block {
  Storage memory;
  BYTE* bytes() const { return static_cast<BYTE*>(memory.get()); }
  DWORD size = 0;
  UINT flags = 0;
  int locks = 0;
};

host::HandleTable<Block>& Blocks() {
  static auto* table = new host::HandleTable<Block>(host::HandleKind::kGlobalMemory);
  return *table;
}

int fail_countdown = 0;

// Counts one allocation of `size` bytes against the test hook; true when
// it must fail, as one of a bogus size does.
bool AllocationFails(DWORD size) {
  if (size > kLargestBlock) return true;
  if (fail_countdown <= 0) return false;
  return --fail_countdown == 0;
}

// Returns zeroed storage of `size` bytes (at least one, so that a
// zero-sized block still has an address), or empty storage.
Storage NewBytes(DWORD size) {
  if (AllocationFails(size)) return {};
  Storage storage;
  if (size >= host::kFileMemoryFrom) {
    storage.large = host::FileMemory(size);
  } else {
    storage.small = host::ZeroedMemory(size);
  }
  return storage;
}

}  // namespace
}  // namespace win16::kernel

using win16::kernel::Block;
using win16::kernel::Blocks;

HGLOBAL GlobalAlloc(UINT flags, DWORD size) {
  auto bytes = win16::kernel::NewBytes(size);
  if (!bytes) return 0;
  auto block = std::make_unique<Block>();
  block->memory = std::move(bytes);
  block->size = size;
  block->flags = flags & ~GMEM_MODIFY;
  return Blocks().Insert(std::move(block));
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, DWORD size, UINT flags) {
  Block* block = Blocks().Find(handle);
  if (block == nullptr) return 0;
  if (flags & GMEM_MODIFY) {
    block->flags = (block->flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE);
    return handle;
  }
  if (size <= block->size) {
    // Shrinking keeps the storage; the tail is cleared so a later growth
    // shows zeros, as a fresh block would.
    std::memset(block->bytes() + size, 0, block->size - size);
    block->size = size;
    return handle;
  }
  if (size <= block->memory.size()) {  // the storage has room already, zeroed
    block->size = size;
    return handle;
  }
  if (block->locks > 0 && !(flags & GMEM_MOVEABLE)) return 0;
  if (block->memory.large) {  // the file grows: no copy, though the mapping may move
    if (win16::kernel::AllocationFails(size) || !block->memory.large.Grow(size)) return 0;
    block->size = size;
    return handle;
  }
  auto bytes = win16::kernel::NewBytes(size);
  if (!bytes) return 0;
  std::memcpy(bytes.get(), block->bytes(), block->size);
  block->memory = std::move(bytes);
  block->size = size;
  return handle;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  return Blocks().Erase(handle) ? 0 : handle;
}

void FAR* GlobalLock(HGLOBAL handle) {
  Block* block = Blocks().Find(handle);
  if (block == nullptr) return nullptr;
  ++block->locks;
  return block->bytes();
}

BOOL GlobalUnlock(HGLOBAL handle) {
  Block* block = Blocks().Find(handle);
  if (block == nullptr || block->locks == 0) return FALSE;
  --block->locks;
  return block->locks > 0 ? TRUE : FALSE;
}

DWORD GlobalSize(HGLOBAL handle) {
  Block* block = Blocks().Find(handle);
  return block == nullptr ? 0 : block->size;
}

UINT GlobalFlags(HGLOBAL handle) {
  Block* block = Blocks().Find(handle);
  if (block == nullptr) return 0;
  // The low byte is the lock count, as Windows reports it.
  return static_cast<UINT>((block->flags & GMEM_DISCARDABLE) | (block->locks & 0xFF));
}

namespace win16::kernel {

void FailNthAllocation(int n) { fail_countdown = n > 0 ? n : 0; }

size_t LiveBlocks() { return Blocks().Size(); }

}  // namespace win16::kernel
