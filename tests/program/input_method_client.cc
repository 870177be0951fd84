// The tests' input method on a Wayland compositor (input-method-v2): it
// says on standard output when the compositor activates it for a text
// input ("activate"), with the text's content type ("content_type HINT
// PURPOSE"), and when it is deactivated ("deactivate"); each SIGUSR1
// makes it commit TEXT to the active text input ("committed"), each
// SIGUSR2 set PREEDIT as the text it is composing ("composing").  "ready"
// comes once it is the seat's input method.
//
//   input_method_client TEXT [PREEDIT]
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>

#include "input-method-unstable-v2-client-protocol.h"

namespace {

// What the listeners write and main's loop reads; both run on the one thread, so nothing needs a
// lock. Activation events change only `pending_active`, and `active` follows at the next done
// event, so main acts on a state the compositor has finished describing. `gone` ends the loop.
struct State {
  wl_seat* seat = nullptr;
  zwp_input_method_manager_v2* manager = nullptr;
  zwp_input_method_v2* method = nullptr;
  bool active = false, pending_active = false;
  uint32_t hint = 0, purpose = 0;
  uint32_t done = 0;  // done events so far: the serial of a commit
  bool gone = false;
};

// Called for each global while main waits in its first roundtrip. The first seat is kept and later
// ones are passed over; both objects are bound at version 1.
void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* state = static_cast<State*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && state->seat == nullptr) {
    state->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwp_input_method_manager_v2_interface.name) == 0) {
    state->manager = static_cast<zwp_input_method_manager_v2*>(
        wl_registry_bind(registry, name, &zwp_input_method_manager_v2_interface, 1));
  }
}
const wl_registry_listener kRegistry = {Global, [](void*, wl_registry*, uint32_t) {}};

State* Of(void* data) { return static_cast<State*>(data); }
const zwp_input_method_v2_listener kMethod = {
    [](void* data, zwp_input_method_v2*) { Of(data)->pending_active = true; },
    [](void* data, zwp_input_method_v2*) { Of(data)->pending_active = false; },
    [](void*, zwp_input_method_v2*, const char*, uint32_t, uint32_t) {},
    [](void*, zwp_input_method_v2*, uint32_t) {},
    [](void* data, zwp_input_method_v2*, uint32_t hint, uint32_t purpose) {
      Of(data)->hint = hint;
      Of(data)->purpose = purpose;
    },
    [](void* data, zwp_input_method_v2*) {
      State* state = Of(data);
      // Counted even when nothing else changed, since the commit serial must match the number of
      // done events. After activate, done, done, the count is 2 but "activate" was printed once.
      ++state->done;
      if (state->pending_active == state->active) return;
      state->active = state->pending_active;
      if (state->active) {
        std::printf("activate\ncontent_type %u %u\n", state->hint, state->purpose);
      } else {
        std::printf("deactivate\n");
      }
    },
    [](void* data, zwp_input_method_v2*) {
      std::printf("unavailable\n");
      Of(data)->gone = true;
    }};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s TEXT [PREEDIT]\n", argv[0]);
    return 2;
  }
  // Line buffering lets a test reading through a pipe see each line as it is printed; a pipe would
  // otherwise be fully buffered.
  setvbuf(stdout, nullptr, _IOLBF, 0);
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no compositor\n");
    return 1;
  }
  State state;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistry, &state);
  wl_display_roundtrip(display);
  if (state.seat == nullptr || state.manager == nullptr) {
    std::fprintf(stderr, "the compositor offers no seat or input method manager\n");
    return 1;
  }
  state.method = zwp_input_method_manager_v2_get_input_method(state.manager, state.seat);
  zwp_input_method_v2_add_listener(state.method, &kMethod, &state);
  // Gives the compositor time to answer "unavailable", which it sends when the seat already has an
  // input method.
  wl_display_roundtrip(display);
  if (state.gone) return 1;
  std::printf("ready\n");

  sigset_t asked;
  sigemptyset(&asked);
  sigaddset(&asked, SIGUSR1);
  sigaddset(&asked, SIGUSR2);
  // Blocked signals stay pending for the signalfd; unblocked, their default action would end the
  // process.
  sigprocmask(SIG_BLOCK, &asked, nullptr);
  int signals = signalfd(-1, &asked, SFD_CLOEXEC);
  while (!state.gone) {
    // Requests are only queued on the client side, so the commit made in the previous pass leaves
    // here, before poll sleeps.
    wl_display_flush(display);
    pollfd sources[] = {{wl_display_get_fd(display), POLLIN, 0}, {signals, POLLIN, 0}};
    if (poll(sources, 2, -1) < 0) continue;
    // Wayland events go first, so `active` and `done` are up to date when a signal is handled. A
    // closed connection also wakes poll, and dispatch then fails.
    if (sources[0].revents != 0 && wl_display_dispatch(display) < 0) return 1;
    if (sources[1].revents != 0) {
      signalfd_siginfo info;
      if (read(signals, &info, sizeof info) != sizeof info) continue;
      if (!state.active) {
        std::printf("inactive: nothing committed\n");
        continue;
      }
      if (info.ssi_signo == SIGUSR1) {
        zwp_input_method_v2_commit_string(state.method, argv[1]);
      } else {
        const char* preedit = argc > 2 ? argv[2] : "";
        // Cursor begin and end are byte offsets, both put after the text: "abc" gives 3 and 3.
        // Without PREEDIT the string is empty and the composing text is cleared.
        auto end = static_cast<int32_t>(std::strlen(preedit));
        zwp_input_method_v2_set_preedit_string(state.method, preedit, end, end);
      }
      // The string set above is held as pending until this request applies it.
      zwp_input_method_v2_commit(state.method, state.done);
      std::printf(info.ssi_signo == SIGUSR1 ? "committed\n" : "composing\n");
    }
  }
  return 0;
}
