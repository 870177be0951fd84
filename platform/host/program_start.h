// How a program started by LoadModule or WinExec learns its command line
// and show command.
//
// A Windows command line is one string, blanks and all; a host program
// receives words.  The starting side passes both: the line split into
// words as the arguments (so that a program of the host sees ordinary
// arguments) and, in the environment, the exact line and the show command.
// The program entry takes the exact line only when its words are the
// arguments it received, so a variable left over from some other start
// never replaces a command line the program was really given, and it
// removes both variables before WinMain runs, so they do not travel on
// to the program's own children.
#ifndef WIN16_HOST_PROGRAM_START_H_
#define WIN16_HOST_PROGRAM_START_H_

#include <string>
#include <string_view>
#include <vector>

namespace win16::host {

inline constexpr char kCommandLineVariable[] = "WIN16_COMMAND_LINE";
inline constexpr char kShowCommandVariable[] = "WIN16_SHOW";

// The words of `line`: the runs of characters between blanks and tabs.
std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace win16::host

#endif  // WIN16_HOST_PROGRAM_START_H_
