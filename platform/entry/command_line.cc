/*
 * Settles the command line and show command a program starts with. A passed line counts only when
 * splitting it gives back the process's own arguments one for one; otherwise the arguments are
 * joined and the passed show command is ignored with it.
 */
#include "entry/command_line.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/program_start.h"

namespace win16::entry {
namespace {

constexpr int kHighestShowCommand = 10;  // SW_SHOWDEFAULT

bool WordsAreArguments(const std::vector<std::string>& words, int argc, const char* const* argv) {
  int given = argv == nullptr || argc < 1 ? 0 : argc - 1;
  // Equal counts also keep argv[i + 1] below argc in the loop.
  if (static_cast<int>(words.size()) != given) return false;
  for (int i = 0; i < given; ++i) {
    if (words[i] != std::string_view(argv[i + 1] != nullptr ? argv[i + 1] : "")) return false;
  }
  return true;
}

}  // namespace

std::string JoinCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc && argv != nullptr; ++i) {
    if (i > 1) line += ' ';
    if (argv[i] != nullptr) line += argv[i];
  }
  return line;
}

ReceivedStart ReceiveStart(int argc, const char* const* argv, const char* passed_line,
                           const char* passed_show) {
  ReceivedStart start;
  if (passed_line == nullptr ||
      !WordsAreArguments(host::SplitCommandLine(passed_line), argc, argv)) {
    start.command_line = JoinCommandLine(argc, argv);
    return start;
  }
  start.command_line = passed_line;
  if (passed_show != nullptr && *passed_show != '\0') {
    char* end = nullptr;
    long show = std::strtol(passed_show, &end, 10);
    // Text without digits leaves `end` at its start, so "x" is refused as "3x" is, and "11" is out
    // of range; all keep the default of 1.
    if (*end == '\0' && show >= 0 && show <= kHighestShowCommand) start.show = static_cast<int>(show);
  }
  return start;
}

}  // namespace win16::entry
