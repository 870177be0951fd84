/*
 * Checks the movable-memory calls by handle: allocate, lock, touch the bytes, unlock, resize,
 * free. The fixture counts the live blocks before a test and compares the count afterwards, so a
 * test has to free what it allocates, including blocks whose resize was refused. Sizes are picked
 * on both sides of a megabyte, because contents, zero filling and lock rules must be the same for
 * small and large blocks. Allocation failures are injected through the win16::testing hooks, whose
 * state outlives a single call.
 */
#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

class GlobalMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { live_before_ = win16::testing::LiveGlobalBlocks(); }
  void TearDown() override {
    // The failure countdown is global, so one left armed by a test that stopped early would
    // otherwise hit an allocation of the next test.
    win16::testing::FailNthGlobalAllocation(0);
    EXPECT_EQ(win16::testing::LiveGlobalBlocks(), live_before_) << "a block leaked";
  }
  int live_before_ = 0;
};

// Sizes on the heap (over 64 KB) and in a memory file (a megabyte and
// more), and a growth from one to the other.
TEST_F(GlobalMemoryTest, BlocksOverSixtyFourKilobytesAreZeroedAndKeepContentsWhenGrown) {
  // Growth is threefold: 200 KB becomes 600 KB, 400 KB becomes 1200 KB and so crosses the
  // megabyte, and 3 MB becomes 9 MB.
  for (DWORD size : {DWORD{200 * 1024}, DWORD{400 * 1024}, DWORD{3 << 20}}) {
    SCOPED_TRACE(size);
    HGLOBAL block = GlobalAlloc(GHND, size);
    ASSERT_NE(block, 0);
    EXPECT_EQ(GlobalSize(block), size);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (DWORD i = 0; i < size; ++i) ASSERT_EQ(bytes[i], 0) << "at " << i;
    bytes[0] = 1;
    bytes[size - 1] = 2;
    EXPECT_FALSE(GlobalUnlock(block));

    // GMEM_ZEROINIT is not passed here, yet the loop below expects the added bytes to be zero.
    HGLOBAL grown = GlobalReAlloc(block, 3 * size, GMEM_MOVEABLE);
    ASSERT_EQ(grown, block) << "a moveable block keeps its handle";
    bytes = static_cast<BYTE*>(GlobalLock(grown));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[size - 1], 2);
    for (DWORD i = size; i < 3 * size; ++i) ASSERT_EQ(bytes[i], 0) << "the new tail at " << i;
    GlobalUnlock(grown);
    EXPECT_EQ(GlobalFree(grown), 0);
  }
}

TEST_F(GlobalMemoryTest, LockCountNestsAndLockedBlockOnlyMovesWhenAllowed) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
  void* first = GlobalLock(block);
  void* second = GlobalLock(block);
  EXPECT_EQ(first, second);
  EXPECT_EQ(GlobalFlags(block) & 0xFF, 2);
  // Flags of 0 give no leave to move, and the lock count is 2, so pointers handed out earlier must
  // stay valid.
  EXPECT_EQ(GlobalReAlloc(block, 1 << 20, 0), 0) << "a locked block must not move";
  EXPECT_EQ(GlobalSize(block), 16u);
  EXPECT_TRUE(GlobalUnlock(block)) << "still locked once";
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_FALSE(GlobalUnlock(block)) << "an unlocked block stays at zero";
  // The same call that failed above succeeds now that the lock count is back to zero.
  EXPECT_EQ(GlobalReAlloc(block, 1 << 20, 0), block);
  GlobalLock(block);
  EXPECT_EQ(GlobalReAlloc(block, 2 << 20, 0), 0) << "nor a locked large one";
  EXPECT_EQ(GlobalSize(block), DWORD{1 << 20});
  GlobalUnlock(block);
  GlobalFree(block);
}

TEST_F(GlobalMemoryTest, ShrinkingThenGrowingShowsZerosNotOldBytes) {
  for (DWORD size : {DWORD{64}, DWORD{2 << 20}}) {
    SCOPED_TRACE(size);
    HGLOBAL block = GlobalAlloc(GHND, size);
    std::memset(GlobalLock(block), 0xAB, size);
    GlobalUnlock(block);
    // Cutting to 8 bytes leaves 0xAB in bytes 0 to 7 only; growing again must not bring back the
    // old 0xAB from byte 8 on.
    ASSERT_EQ(GlobalReAlloc(block, 8, GMEM_MOVEABLE), block);
    ASSERT_EQ(GlobalReAlloc(block, 2 * size, GMEM_MOVEABLE), block);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    EXPECT_EQ(bytes[7], 0xAB);
    EXPECT_EQ(bytes[8], 0);
    EXPECT_EQ(bytes[size - 1], 0);
    EXPECT_EQ(bytes[2 * size - 1], 0);
    GlobalUnlock(block);
    GlobalFree(block);
  }
}

// A large block lives in a memory file: once freed its pages are gone, so
// a use after free faults, in a build with AddressSanitizer too (whose
// heap such blocks are not), as long as nothing was mapped there since.
TEST_F(GlobalMemoryTest, AFreedLargeBlockFaultsWhenTouched) {
  // The threadsafe style runs the test binary anew for the dying statement instead of only
  // forking.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        HGLOBAL block = GlobalAlloc(GHND, 1 << 20);
        auto* bytes = static_cast<volatile BYTE*>(GlobalLock(block));
        GlobalUnlock(block);
        GlobalFree(block);
        bytes[0] = 1;
      },
      "");
}

TEST_F(GlobalMemoryTest, InvalidHandlesAreRefusedSafely) {
  HGLOBAL block = GlobalAlloc(GHND, 4);
  ASSERT_EQ(GlobalFree(block), 0);
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalSize(block), 0u);
  // GlobalFree returns 0 for success and the handle itself for failure.
  EXPECT_EQ(GlobalFree(block), block) << "freeing twice reports failure";
  EXPECT_EQ(GlobalReAlloc(block, 8, GMEM_MOVEABLE), 0);
  EXPECT_EQ(GlobalLock(0), nullptr);
  EXPECT_EQ(GlobalFree(GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT))
      << "a handle of another kind is not a memory block";
}

TEST_F(GlobalMemoryTest, NthAllocationFailsOnceWhenAskedAndAbsurdSizesAreRefused) {
  // The count starts here: the GlobalAlloc below is the first allocation, and the GlobalReAlloc
  // after it is the second, which fails.
  win16::testing::FailNthGlobalAllocation(2);
  HGLOBAL first = GlobalAlloc(GHND, 10);
  EXPECT_NE(first, 0);
  EXPECT_EQ(GlobalReAlloc(first, 100, GMEM_MOVEABLE), 0) << "growth counts as an allocation";
  EXPECT_EQ(GlobalSize(first), 10u) << "a failed growth leaves the block as it was";
  HGLOBAL third = GlobalAlloc(GHND, 10);
  EXPECT_NE(third, 0) << "the failure happens once";
  HGLOBAL large = GlobalAlloc(GHND, 1 << 20);
  // Armed only after the large block exists, so that its growth is the next allocation.
  win16::testing::FailNthGlobalAllocation(1);
  EXPECT_EQ(GlobalReAlloc(large, 2 << 20, GMEM_MOVEABLE), 0) << "as does a large block's";
  EXPECT_EQ(GlobalSize(large), DWORD{1 << 20});
  GlobalFree(large);
  EXPECT_EQ(GlobalAlloc(GHND, 0xFFFFFFFFu), 0);
  GlobalFree(first);
  GlobalFree(third);
}

}  // namespace
