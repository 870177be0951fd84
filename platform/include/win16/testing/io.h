// Test powers over the host's file calls: reads of files (bitmap files,
// message files through the run-time library's streams) and the steps of
// a profile change (the replacement's creation, its writes, its flush and
// its rename over the profile, the sync of its directory after that).
#ifndef WIN16_TESTING_IO_H_
#define WIN16_TESTING_IO_H_

namespace win16::testing {

enum class IoStep { kRead, kCreate, kWrite, kFlush, kRename, kSyncDirectory };
enum class IoFault {
  kFail,      // the call fails with an I/O error
  kEndEarly,  // a read meets the end of the file (for other steps: kFail)
};

// Makes the n-th call of `step` from now on (1: the next) give `fault`,
// once; n <= 0 disarms that step.  Steps are armed independently.
void FailNthIo(IoStep step, int n, IoFault fault = IoFault::kFail);
// Disarms every step.
void ClearIoFaults();

}  // namespace win16::testing

#endif  // WIN16_TESTING_IO_H_
