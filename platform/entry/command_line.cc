#include "entry/command_line.h"

namespace win16::entry {

std::string JoinCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc && argv != nullptr; ++i) {
    if (i > 1) line += ' ';
    if (argv[i] != nullptr) line += argv[i];
  }
  return line;
}

}  // namespace win16::entry
