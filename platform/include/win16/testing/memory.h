// Test powers over global memory.
#ifndef WIN16_TESTING_MEMORY_H_
#define WIN16_TESTING_MEMORY_H_

namespace win16::testing {

// Makes the n-th global-memory allocation from now on fail (1 = the next
// one; GlobalAlloc and a GlobalReAlloc that grows a block both count); 0
// turns the failure off.  The failure happens once.
void FailNthGlobalAllocation(int n);

// Number of live global-memory blocks, to check that code frees what it
// allocates.
int LiveGlobalBlocks();

}  // namespace win16::testing

#endif  // WIN16_TESTING_MEMORY_H_
