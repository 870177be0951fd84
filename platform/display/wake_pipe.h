// A self-pipe: a way for a signal handler (or another thread) to wake a
// thread that sleeps in poll.
#ifndef WIN16_DISPLAY_WAKE_PIPE_H_
#define WIN16_DISPLAY_WAKE_PIPE_H_

namespace win16::display {

class WakePipe {
 public:
  // Both ends non-blocking and close-on-exec; without a pipe (no file
  // descriptors left) fd() is -1 and Notify does nothing.
  WakePipe();
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  // The end to poll for POLLIN.
  int fd() const { return read_end_; }
  // Async-signal-safe; keeps errno.  Wakes of one sleep coalesce.
  void Notify() const;
  // Empties the pipe; true when anything had been written.
  bool Drain() const;

 private:
  int read_end_ = -1;
  int write_end_ = -1;
};

}  // namespace win16::display

#endif  // WIN16_DISPLAY_WAKE_PIPE_H_
