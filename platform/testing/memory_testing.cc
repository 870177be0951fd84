// The global-memory test powers of win16/testing/memory.h.
#include <win16/testing/memory.h>

#include "kernel/global_memory.h"

namespace win16::testing {

void FailNthGlobalAllocation(int n) { kernel::FailNthAllocation(n); }

int LiveGlobalBlocks() { return static_cast<int>(kernel::LiveBlocks()); }

}  // namespace win16::testing
