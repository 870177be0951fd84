// The host's entry point for programs of the layer: calls the program's
// WinMain as Windows would and ends the process with its result.
//
// hPrevInstance is always 0: every process is its own first instance (no
// instance data is shared between processes).  The command line is the
// arguments joined by single blanks, or for a program started by
// LoadModule or WinExec the line exactly as they were given it, with
// their show command; otherwise nCmdShow is SW_SHOWNORMAL.  The exit
// status is WinMain's result as the OS keeps it, its low 8 bits: a
// negative result such as -3 ends the process with 253.  SIGTERM, SIGINT
// and SIGHUP end the program with status 0 (display/program_end.h); the
// host-mode options choose the host's window (display/host_window.h).
#include <windows.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/backend.h"
#include "display/host_window.h"
#include "display/program_end.h"
#include "entry/command_line.h"
#include "entry/host_options.h"
#include "host/program_start.h"
#include "resources/registry.h"

namespace {

// Runs before the initializers of the program and of the libraries it
// links, which take a few milliseconds: a termination signal that soon
// ends the program as it would later, with status 0, not by the signal.
void InstallEndSignalsFirst(int, char**, char**) { win16::display::InstallEndSignals(); }

[[gnu::section(".preinit_array"), gnu::used]] void (*first_step)(int, char**, char**) =
    InstallEndSignalsFirst;

}  // namespace

int main(int argc, char** argv) {
  // Done already, unless the host ran no pre-initializers.
  win16::display::InstallEndSignals();
  win16::entry::HostOptions host =
      win16::entry::FindHostOptions(argc, argv, std::getenv("XSCREENSAVER_WINDOW"));
  if (!host.error.empty()) {
    std::fprintf(stderr, "%s; ending with status %d\n", host.error.c_str(),
                 win16::display::kBadHostStatus);
    return win16::display::kBadHostStatus;
  }
  win16::display::SetHostRequest(host.request);
  win16::entry::ReceivedStart start =
      win16::entry::ReceiveStart(argc, argv, std::getenv(win16::host::kCommandLineVariable),
                                 std::getenv(win16::host::kShowCommandVariable));
  unsetenv(win16::host::kCommandLineVariable);
  unsetenv(win16::host::kShowCommandVariable);
  int status = WinMain(win16::resources::ProgramInstance(), 0, start.command_line.data(),
                       start.show);
  // Snapshots and the like are written now, by a backend the program made;
  // a display found lost then decides the status.
  win16::display::ProgramEnding(status);
  if (win16::display::RestartRequested()) {
    // The exact line travels as it came, so the new start sees the same.
    setenv(win16::host::kCommandLineVariable, start.command_line.c_str(), 1);
    setenv(win16::host::kShowCommandVariable, std::to_string(start.show).c_str(), 1);
    std::fflush(nullptr);
    // Held until the new start can take them as requests to end: before
    // that they would kill it.
    win16::display::HoldEndSignals();
    execv("/proc/self/exe", argv);
    std::fprintf(stderr, "%s: cannot start anew: %s\n", argv[0], std::strerror(errno));
  }
  return win16::display::EndStatus(status);
}
