// WinMain's command line, built from the host's arguments.
#ifndef WIN16_ENTRY_COMMAND_LINE_H_
#define WIN16_ENTRY_COMMAND_LINE_H_

#include <string>

namespace win16::entry {

// argv[1] to argv[argc - 1] joined by single blanks; "" when there are
// none.  Arguments are taken as they are (no quotes are added, so an
// argument holding a blank reads as two) and the length is not cut to
// the 127 bytes of a DOS command tail.  Null entries count as empty.
std::string JoinCommandLine(int argc, const char* const* argv);

}  // namespace win16::entry

#endif  // WIN16_ENTRY_COMMAND_LINE_H_
