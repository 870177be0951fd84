// A program of the layer for LoadModule's tests: writes what its WinMain
// was given to the file named by PROBE_RECORD, one item a line (the
// command line, the show command, whether the start variables are still
// in its environment, PROBE_VALUE), and renames it into place when whole.
// With PROBE_EARLY_SIGNAL=N it is sent signal N by its own static
// initialization, before main().
#include <signal.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const int early_signal = [] {
  const char* number = std::getenv("PROBE_EARLY_SIGNAL");
  if (number != nullptr) raise(std::atoi(number));
  return 0;
}();

}  // namespace

int PASCAL WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int cmdShow) {
  const char* record = std::getenv("PROBE_RECORD");
  if (record == nullptr) return 1;
  std::string partial = std::string(record) + ".part";
  FILE* out = std::fopen(partial.c_str(), "w");
  if (out == nullptr) return 1;
  const char* value = std::getenv("PROBE_VALUE");
  bool leaked = std::getenv("WIN16_COMMAND_LINE") != nullptr || std::getenv("WIN16_SHOW") != nullptr;
  std::fprintf(out, "%s\n%d\n%s\n%s\n", cmdLine, cmdShow, leaked ? "leaked" : "clean",
               value != nullptr ? value : "(none)");
  std::fclose(out);
  return std::rename(partial.c_str(), record) == 0 ? 0 : 1;
}
