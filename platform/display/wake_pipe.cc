/*
 * Carries a wake as a byte in a pipe: Notify writes it and Drain reads until nothing is left. A
 * failed creation leaves both ends at -1, which the code here tests before use.
 */
#include "display/wake_pipe.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace win16::display {

WakePipe::WakePipe() {
  int ends[2];
  if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
  read_end_ = ends[0];
  write_end_ = ends[1];
}

WakePipe::~WakePipe() {
  if (read_end_ >= 0) close(read_end_);
  if (write_end_ >= 0) close(write_end_);
}

void WakePipe::Notify() const {
  if (write_end_ < 0) return;
  // A signal handler may interrupt code about to read errno, which write can change.
  int saved = errno;
  const char byte = 1;
  // A full pipe already holds a wake.
  ssize_t written = write(write_end_, &byte, 1);
  (void)written;
  errno = saved;
}

bool WakePipe::Drain() const {
  if (read_end_ < 0) return false;
  char buffer[64];
  bool any = false;
  while (read(read_end_, buffer, sizeof buffer) > 0) any = true;
  return any;
}

}  // namespace win16::display
