// The memory test powers of win16/testing/memory.h, and the nothrow forms
// of operator new that ask the allocation seam first (replaced for every
// program that links this library, which only tests do).
#include <win16/testing/memory.h>

#include <cstddef>
#include <new>

#include "host/memory.h"
#include "kernel/global_memory.h"

namespace win16::testing {

void FailNthGlobalAllocation(int n) { kernel::FailNthAllocation(n); }

void FailNthAllocation(int n) { host::RefuseNthAllocation(n); }

bool AllocationFailurePending() { return host::AllocationRefusalPending(); }

int LiveGlobalBlocks() { return static_cast<int>(kernel::LiveBlocks()); }

}  // namespace win16::testing

// Through the throwing forms, so that each block is freed by the delete
// that matches its new, as the sanitizers check.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (win16::host::AllocationRefused()) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (win16::host::AllocationRefused()) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}
