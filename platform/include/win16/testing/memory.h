// Test powers over global memory.
#ifndef WIN16_TESTING_MEMORY_H_
#define WIN16_TESTING_MEMORY_H_

namespace win16::testing {

// Makes the n-th global-memory allocation from now on fail (1 = the next
// one; GlobalAlloc and a GlobalReAlloc that grows a block both count); 0
// turns the failure off.  The failure happens once.
void FailNthGlobalAllocation(int n);

// Makes the n-th allocation of any kind from now on fail, once (1 = the
// next; 0 turns it off): global memory, bitmaps and screen pixels, GDI
// objects and DCs, and every nothrow `new` of the process, the program's
// and the layer's.  Independent of FailNthGlobalAllocation.
void FailNthAllocation(int n);
// True while the failure FailNthAllocation armed has not come yet.
bool AllocationFailurePending();

// Number of live global-memory blocks, to check that code frees what it
// allocates.
int LiveGlobalBlocks();

}  // namespace win16::testing

#endif  // WIN16_TESTING_MEMORY_H_
