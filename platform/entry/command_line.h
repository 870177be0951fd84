// WinMain's command line and show command, built from the host's
// arguments and, for a program started by LoadModule or WinExec, from what
// they passed (host/program_start.h).
#ifndef WIN16_ENTRY_COMMAND_LINE_H_
#define WIN16_ENTRY_COMMAND_LINE_H_

#include <string>

namespace win16::entry {

// argv[1] to argv[argc - 1] joined by single blanks; "" when there are
// none.  Arguments are taken as they are (no quotes are added, so an
// argument holding a blank reads as two) and the length is not cut to
// the 127 bytes of a DOS command tail.  Null entries count as empty.
std::string JoinCommandLine(int argc, const char* const* argv);

struct ReceivedStart {
  std::string command_line;
  int show = 1;  // SW_SHOWNORMAL
};

// What WinMain is given: `passed_line` exactly, and `passed_show` when it
// is a show command (0 to 10), if the words of `passed_line` are argv[1]
// to argv[argc - 1]; otherwise the joined arguments and SW_SHOWNORMAL.
// Either passed value may be null (not passed).
ReceivedStart ReceiveStart(int argc, const char* const* argv, const char* passed_line,
                           const char* passed_show);

}  // namespace win16::entry

#endif  // WIN16_ENTRY_COMMAND_LINE_H_
