// The host-mode options of a screen saver's command line (see
// display/host_window.h): -root, -window-id ID and $XSCREENSAVER_WINDOW.
#ifndef WIN16_ENTRY_HOST_OPTIONS_H_
#define WIN16_ENTRY_HOST_OPTIONS_H_

#include <optional>
#include <string>

#include "display/host_window.h"

namespace win16::entry {

// An X window id as hosts write it: decimal, or hexadecimal after 0x or
// 0X; nothing else around it, not 0, and within the 29 bits of an XID.
std::optional<uint32_t> ParseWindowId(const std::string& text);

struct HostOptions {
  display::HostRequest request;
  std::string error;  // not empty: a line for standard error; the program ends
};

// Finds the host's window among argv[1..] and `environment_window` (the
// value of XSCREENSAVER_WINDOW, or null): -window-id ID wins, then the
// variable when it is set and not empty, then -root; either option may
// be written with two dashes, as xscreensaver does.  The arguments are
// left on the command line; their second character makes them the saver
// mode.
HostOptions FindHostOptions(int argc, const char* const* argv, const char* environment_window);

}  // namespace win16::entry

#endif  // WIN16_ENTRY_HOST_OPTIONS_H_
