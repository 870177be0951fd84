// Tests that start programs which outlive their starter: the test process
// adopts them (a subreaper), so it can wait for each to end and see that
// nothing else was left behind; and a shell script that records how it
// was started.
#ifndef TESTS_SUPPORT_STARTED_PROGRAMS_H_
#define TESTS_SUPPORT_STARTED_PROGRAMS_H_

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace testsupport {

inline double MonotonicSeconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// Orphans of this process's descendants become its children.
inline void AdoptStartedPrograms() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

// Reaps children until there are none (or `seconds` pass); how many.
inline int ReapAll(double seconds = 10) {
  int reaped = 0;
  for (double end = MonotonicSeconds() + seconds; MonotonicSeconds() < end;) {
    pid_t pid = waitpid(-1, nullptr, WNOHANG);
    if (pid > 0) {
      ++reaped;
    } else if (pid < 0) {
      break;
    } else {
      usleep(1000);
    }
  }
  return reaped;
}

// Waits up to `seconds` for `path` to appear; its lines, and the file is
// removed.  Empty when it never came.
inline std::vector<std::string> TakeRecord(const std::string& path, double seconds = 10) {
  for (double end = MonotonicSeconds() + seconds;
       MonotonicSeconds() < end && access(path.c_str(), F_OK) != 0;) {
    usleep(2000);
  }
  std::string text = TempDir::ReadFile(path);
  unlink(path.c_str());
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Writes an executable shell script `name` into `dir` that writes to the
// file named by $PROBE_RECORD, whole or not at all, the path it runs as,
// the exact command line passed to it ($WIN16_COMMAND_LINE) and its
// number of arguments.  Returns its path.
inline std::string WriteRecordingScript(const TempDir& dir, const std::string& name) {
  std::string path = dir.Write(name,
      "#!/bin/sh\nPATH=/usr/bin:/bin\n"
      "printf '%s\\n%s\\n%s\\n' \"$0\" \"$WIN16_COMMAND_LINE\" \"$#\" > \"$PROBE_RECORD.part\"\n"
      "mv \"$PROBE_RECORD.part\" \"$PROBE_RECORD\"\n");
  chmod(path.c_str(), 0755);
  return path;
}

}  // namespace testsupport

#endif  // TESTS_SUPPORT_STARTED_PROGRAMS_H_
