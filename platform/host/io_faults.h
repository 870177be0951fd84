// Faults that tests make in the host's file calls: the n-th read, file
// creation, write, flush, rename or directory sync from now on fails (or, for a read,
// meets an early end of the file).  The layer's file code asks before each
// such call; while nothing is armed that is one test of a flag.
#ifndef WIN16_HOST_IO_FAULTS_H_
#define WIN16_HOST_IO_FAULTS_H_

#include <sys/types.h>

#include <cstddef>

namespace win16::host {

enum class IoStep { kRead, kCreate, kWrite, kFlush, kRename, kSyncDirectory };
enum class IoFault { kNone, kFail, kEndEarly };

// Arms a fault for the n-th call of `step` from now (1: the next); n <= 0
// disarms that step.  Each armed fault happens once.
void ArmIoFault(IoStep step, int n, IoFault fault);
void ClearIoFaults();

namespace io_detail {
extern bool armed;
IoFault Take(IoStep step);
}  // namespace io_detail

// What the coming call of `step` must do instead of its work: kNone to go
// ahead.  The caller reports a kFail as that call's error (errno EIO).
inline IoFault TakeIoFault(IoStep step) {
  return io_detail::armed ? io_detail::Take(step) : IoFault::kNone;
}

// read(2) through the seam: a kFail gives -1 with EIO, a kEndEarly 0.
ssize_t Read(int fd, void* buffer, size_t count);

}  // namespace win16::host

#endif  // WIN16_HOST_IO_FAULTS_H_
