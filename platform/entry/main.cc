// The host's entry point for programs of the layer: calls the program's
// WinMain as Windows would and ends the process with its result.
//
// hPrevInstance is always 0: every process is its own first instance (no
// instance data is shared between processes).  The command line is the
// arguments joined by single blanks, or for a program started by
// LoadModule or WinExec the line exactly as they were given it, with
// their show command; otherwise nCmdShow is SW_SHOWNORMAL.  The exit
// status is WinMain's result as the OS keeps it, its low 8 bits: a
// negative result such as -3 ends the process with 253.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "display/backend.h"
#include "entry/command_line.h"
#include "host/program_start.h"
#include "resources/registry.h"

int main(int argc, char** argv) {
  win16::entry::ReceivedStart start =
      win16::entry::ReceiveStart(argc, argv, std::getenv(win16::host::kCommandLineVariable),
                                 std::getenv(win16::host::kShowCommandVariable));
  unsetenv(win16::host::kCommandLineVariable);
  unsetenv(win16::host::kShowCommandVariable);
  int status = WinMain(win16::resources::ProgramInstance(), 0, start.command_line.data(),
                       start.show);
  // Snapshots and the like are written now, by a backend the program made.
  win16::display::ProgramEnding(status);
  return status;
}
