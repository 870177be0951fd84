/*
 * Keeps a countdown and a fault for each kind of file step, plus one flag that is true while some
 * countdown is running.
 */
#include "host/io_faults.h"

#include <unistd.h>

#include <array>
#include <cerrno>

namespace win16::host {
namespace {

struct Armed {
  int countdown = 0;
  IoFault fault = IoFault::kNone;
};
// Indexed by step, so kSyncDirectory must remain the last enumerator.
std::array<Armed, static_cast<size_t>(IoStep::kSyncDirectory) + 1> plans;

}  // namespace

namespace io_detail {

bool armed = false;

IoFault Take(IoStep step) {
  Armed& plan = plans[static_cast<size_t>(step)];
  // Armed with 3, the countdown passes calls at 2 and 1 and faults at 0, where it stays spent.
  if (plan.countdown <= 0 || --plan.countdown > 0) return IoFault::kNone;
  IoFault fault = plan.fault;
  bool any = false;
  // Another step may still be waiting, so the flag is recomputed.
  for (const Armed& p : plans) any |= p.countdown > 0;
  armed = any;
  if (fault == IoFault::kFail) errno = EIO;
  return fault;
}

}  // namespace io_detail

void ArmIoFault(IoStep step, int n, IoFault fault) {
  plans[static_cast<size_t>(step)] = {n > 0 ? n : 0, fault};
  bool any = false;
  for (const Armed& p : plans) any |= p.countdown > 0;
  io_detail::armed = any;
}

void ClearIoFaults() {
  plans = {};
  io_detail::armed = false;
}

ssize_t Read(int fd, void* buffer, size_t count) {
  switch (TakeIoFault(IoStep::kRead)) {
    case IoFault::kFail:
      return -1;
    case IoFault::kEndEarly:
      return 0;
    case IoFault::kNone:
      break;
  }
  return read(fd, buffer, count);
}

}  // namespace win16::host
