// The host's entry point for programs of the layer: calls the program's
// WinMain as Windows would and ends the process with its result.
//
// hPrevInstance is always 0: every process is its own first instance (no
// instance data is shared between processes).  nCmdShow is SW_SHOWNORMAL.
// The exit status is WinMain's result as the OS keeps it, its low 8 bits:
// a negative result such as -3 ends the process with 253.
#include <windows.h>

#include <string>

#include "display/backend.h"
#include "entry/command_line.h"
#include "resources/registry.h"

int main(int argc, char** argv) {
  std::string command_line = win16::entry::JoinCommandLine(argc, argv);
  int status = WinMain(win16::resources::ProgramInstance(), 0, command_line.data(), SW_SHOWNORMAL);
  // Snapshots and the like are written now, by a backend the program made.
  win16::display::ProgramEnding(status);
  return status;
}
