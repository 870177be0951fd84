// The choice of display backend for this process.
#include "display/backend.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/host_window.h"
#include "display/program_end.h"
#include "host/ansi_code_page.h"

namespace win16::display {
namespace {

// Never destroyed at exit: windows may still hold top-levels of it.
std::unique_ptr<Backend>& Current() {
  static auto* backend = new std::unique_ptr<Backend>;
  return *backend;
}

// Constant-initialised, so a hook installed before main() stays.
constinit BackendReleaseHook release_hook = nullptr;

std::unique_ptr<Backend> TryX11() {
#ifdef WIN16_HAVE_X11
  return CreateX11Backend();
#else
  return nullptr;
#endif
}

std::unique_ptr<Backend> TryWayland(const char* name) {
#ifdef WIN16_HAVE_WAYLAND
  return CreateWaylandBackend(name);
#else
  (void)name;
  return nullptr;
#endif
}

// Set and not empty.
const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// Why X11 is not there, for the lines below.
std::string WhyNoX11() {
#ifdef WIN16_HAVE_X11
  const char* display = Env("DISPLAY");
  return display != nullptr ? "DISPLAY=" + std::string(display) + " does not answer"
                            : "DISPLAY is not set";
#else
  return "this build has no X11 support";
#endif
}

std::string WhyNoWayland() {
#ifdef WIN16_HAVE_WAYLAND
  const char* display = Env("WAYLAND_DISPLAY");
  return display != nullptr ? "WAYLAND_DISPLAY=" + std::string(display) + " does not answer"
                            : "WAYLAND_DISPLAY is not set";
#else
  return "this build has no Wayland support";
#endif
}

// Asked for a screen: falling back to one nobody sees would hide it.
[[noreturn]] void EndUnavailable(const std::string& asked, const char* what,
                                 const std::string& why) {
  std::fprintf(stderr, "%s: no %s can be opened (%s); ending with status %d\n", asked.c_str(),
               what, why.c_str(), kNoDisplayStatus);
  std::fflush(nullptr);
  std::_Exit(kNoDisplayStatus);
}

// A compositor on $XDG_RUNTIME_DIR/wayland-0, the socket a session without
// WAYLAND_DISPLAY would have.
std::unique_ptr<Backend> TryDefaultWayland() {
  const char* runtime = Env("XDG_RUNTIME_DIR");
  if (runtime == nullptr) return nullptr;
  std::string socket = std::string(runtime) + "/wayland-0";
  if (access(socket.c_str(), F_OK) != 0) return nullptr;
  return TryWayland(socket.c_str());
}

std::unique_ptr<Backend> Choose() {
  const char* forced = std::getenv("WIN16_DISPLAY");
  std::string choice = forced != nullptr ? forced : "";
  const HostRequest& host = RequestedHost();
  if (choice == "headless") {
    if (host.kind != HostRequest::Kind::kNone) {
      std::fprintf(stderr, "WIN16_DISPLAY=headless: %s names an X11 window, which the headless "
                   "screen has not; running as without it\n", host.named_by.c_str());
    }
    return CreateHeadlessBackend();
  }
  // A host's window is on X11: a screen nobody sees would hide the program.
  if (host.kind != HostRequest::Kind::kNone) {
    if (choice == "wayland") {
      std::fprintf(stderr, "WIN16_DISPLAY=wayland: %s names an X11 window; using X11\n",
                   host.named_by.c_str());
    }
    choice = "x11";
  }
  if (choice != "" && choice != "x11" && choice != "wayland") {
    std::fprintf(stderr, "WIN16_DISPLAY: \"%s\" is neither x11, wayland nor headless; choosing "
                 "by the display\n", forced);
    choice = "";
  }
  if (choice == "wayland") {
    if (std::unique_ptr<Backend> wayland = TryWayland(nullptr)) return wayland;
    EndUnavailable("WIN16_DISPLAY=wayland", "Wayland compositor", WhyNoWayland());
  }
  if (choice == "x11") {
    if (std::unique_ptr<Backend> x11 = TryX11()) return x11;
    std::string asked = host.kind != HostRequest::Kind::kNone ? host.named_by : "WIN16_DISPLAY=x11";
    EndUnavailable(asked, "X display", WhyNoX11());
  }
  // A Wayland session that also offers XWayland is a Wayland session.
  if (Env("WAYLAND_DISPLAY") != nullptr) {
    if (std::unique_ptr<Backend> wayland = TryWayland(nullptr)) return wayland;
  }
  if (Env("DISPLAY") != nullptr) {
    if (std::unique_ptr<Backend> x11 = TryX11()) return x11;
  }
  if (std::unique_ptr<Backend> wayland = TryDefaultWayland()) return wayland;
  std::fprintf(stderr, "No display (%s; %s): running on the headless screen, which nobody sees; "
               "WIN16_DISPLAY=headless chooses it without this notice\n", WhyNoWayland().c_str(),
               WhyNoX11().c_str());
  return CreateHeadlessBackend();
}

}  // namespace

Backend& TheBackend() {
  std::unique_ptr<Backend>& current = Current();
  if (current == nullptr) {
    current = Choose();
    SetEndWakeTarget(current.get());
    // A program that leaves through exit() (a fatal error) still gets its
    // ending: snapshots are written.  Registered after Current() exists,
    // so it runs before the backend is destroyed.
    static const bool registered = std::atexit([] { ProgramEnding(0); }) == 0;
    (void)registered;
  }
  return *current;
}

void SetBackendForTesting(std::unique_ptr<Backend> backend) {
  if (release_hook != nullptr) release_hook();
  SetEndWakeTarget(nullptr);
  std::unique_ptr<Backend> old = std::move(Current());
  Current() = std::move(backend);
  SetEndWakeTarget(Current().get());
  old.reset();
}

void SetBackendReleaseHook(BackendReleaseHook hook) { release_hook = hook; }

void ProgramEnding(int status) {
  if (Current() != nullptr) Current()->ProgramEnding(status);
}

}  // namespace win16::display

namespace win16::display {

void WriteMessageBoxReport(const std::string& caption, const std::string& text) {
  // One line of the box a line of the report, between a first and a last
  // line that a person and a test can both find.
  // Standard error is UTF-8, whatever the ANSI character set.
  std::string report = "---- Message box: " + host::Utf8FromAnsi(caption) + " ----\n";
  const std::string utf8 = host::Utf8FromAnsi(text);
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r' || utf8[i] == '\n') {
      report += '\n';
      if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else {
      report += utf8[i];
    }
  }
  if (!text.empty()) report += '\n';
  report += "---- End of message box ----\n";
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace win16::display
