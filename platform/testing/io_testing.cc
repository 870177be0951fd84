// The I/O test powers of win16/testing/io.h.
#include <win16/testing/io.h>

#include "host/io_faults.h"

namespace win16::testing {

// Arms or clears a fault for the nth I/O step; an early end applies to reads alone, and with other
// steps it becomes a plain failure.
void FailNthIo(IoStep step, int n, IoFault fault) {
  host::IoFault host_fault = fault == IoFault::kEndEarly && step == IoStep::kRead
                                 ? host::IoFault::kEndEarly
                                 : host::IoFault::kFail;
  host::ArmIoFault(static_cast<host::IoStep>(step), n, host_fault);
}

void ClearIoFaults() { host::ClearIoFaults(); }

}  // namespace win16::testing
