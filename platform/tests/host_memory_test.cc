#include "host/memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Pages of [bytes, bytes + size) not yet in memory.
size_t AbsentPages(const void* bytes, size_t size) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((size + page - 1) / page);
  EXPECT_EQ(mincore(const_cast<void*>(bytes), size, resident.data()), 0);
  size_t absent = 0;
  for (unsigned char flags : resident) absent += (flags & 1) == 0;
  return absent;
}

// Large blocks are split among threads: every page of the block must be
// in afterwards, whatever the split, and what was written stays.
TEST(HostMemoryTest, PopulatingFaultsInEveryPageAndKeepsTheContents) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* probe = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(probe, MAP_FAILED);
  bool supported = madvise(probe, page, 23 /* MADV_POPULATE_WRITE */) == 0;
  munmap(probe, page);
  if (!supported) GTEST_SKIP() << "this kernel cannot fault pages in ahead";
  for (size_t pages : {size_t{3}, size_t{600}, size_t{2048}, size_t{4099}}) {
    SCOPED_TRACE(pages);
    size_t size = pages * page;
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* bytes = static_cast<unsigned char*>(mapped);
    bytes[size / 2] = 0x5a;
    ASSERT_GT(AbsentPages(bytes, size), size_t{0});
    win16::host::PopulatePages(bytes, size);
    EXPECT_EQ(AbsentPages(bytes, size), size_t{0});
    EXPECT_EQ(bytes[size / 2], 0x5a);
    EXPECT_EQ(bytes[0], 0);
    munmap(mapped, size);
  }
}

// Once the program is ending, a block is populated no further (what is
// stopped stays stopped: a process of its own).
TEST(HostMemoryTest, AnEndingProgramPopulatesNothing) {
  const size_t size = size_t{64} << 20;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) _exit(2);
    win16::host::StopLargeWork();
    win16::host::PopulatePages(mapped, size);
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    _exit(win16::host::LargeWorkStopped() && AbsentPages(mapped, size) == size / page ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "pages were faulted in";
}

}  // namespace
