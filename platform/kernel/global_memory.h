// What the test library sees of the global heap (win16/testing/memory.h).
#ifndef WIN16_KERNEL_GLOBAL_MEMORY_H_
#define WIN16_KERNEL_GLOBAL_MEMORY_H_

#include <cstddef>

namespace win16::kernel {

// The n-th allocation from now on fails once (1: the next; GlobalAlloc
// and a GlobalReAlloc that grows a block both count); 0 or less turns the
// failure off.  Costs one comparison per allocation while off.
void FailNthAllocation(int n);

// The number of live blocks.
size_t LiveBlocks();

}  // namespace win16::kernel

#endif  // WIN16_KERNEL_GLOBAL_MEMORY_H_
