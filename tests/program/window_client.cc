// A plain window of another program for the Wayland tests: an
// xdg-toplevel titled TITLE (app id "pelorin-test-window"), 200x100 of
// grey, until SIGTERM.  It prints "shown" once the compositor has its
// first frame, then "token TOKEN": an xdg-activation token made for its
// surface, as a launcher hands one to the program it starts.
//
//   window_client TITLE
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

constexpr int kWidth = 200, kHeight = 100;

// Passed as user data to the registry and xdg_surface listeners, which fill it in while main
// dispatches events. A global the compositor doesn't advertise stays null.
struct State {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* wm_base = nullptr;
  xdg_activation_v1* activation = nullptr;
  bool configured = false;
};

// Runs for each advertised global during main's first roundtrip, matching on the interface name
// and binding the four that the program uses.
void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* state = static_cast<State*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    // Version 4 is needed because surfaces inherit it from the compositor object, and
    // wl_surface_damage_buffer exists only from version 4 on.
    state->compositor = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    state->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    state->wm_base =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  } else if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
    state->activation = static_cast<xdg_activation_v1*>(
        wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
  }
}
const wl_registry_listener kRegistry = {Global, [](void*, wl_registry*, uint32_t) {}};
// A client that leaves pings unanswered may be treated as hung, so each serial is echoed back.
const xdg_wm_base_listener kWmBase = {
    [](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }};
// The ack has to reach the compositor before the commit that attaches the first buffer. Setting
// configured ends main's wait loop.
const xdg_surface_listener kSurface = {[](void* data, xdg_surface* surface, uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  static_cast<State*>(data)->configured = true;
}};
// xdg_wm_base is bound at version 1: the later events never come.
const xdg_toplevel_listener kToplevel = {
    [](void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}, [](void*, xdg_toplevel*) {},
    [](void*, xdg_toplevel*, int32_t, int32_t) {}, [](void*, xdg_toplevel*, wl_array*) {}};

// Builds the window's one buffer in shared memory: 200 * 4 = 800 bytes a row, 800 * 100 = 80000
// bytes in all. Returns null if the memory can't be created, sized or mapped.
wl_buffer* GreyBuffer(wl_shm* shm) {
  const int stride = kWidth * 4, size = stride * kHeight;
  int fd = memfd_create("window", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
  void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return nullptr;
  // Each pixel becomes 0x80808080: equal red, green and blue give mid grey, and XRGB8888 ignores
  // the top byte.
  std::memset(pixels, 0x80, size);
  munmap(pixels, size);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, kWidth, kHeight, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor when the
  // request was queued, so both can go now.
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s TITLE\n", argv[0]);
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return 1;
  State state;
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, &state);
  wl_display_roundtrip(display);
  // Activation is left out of this check: without it the window still appears, but no token is
  // printed.
  if (state.compositor == nullptr || state.shm == nullptr || state.wm_base == nullptr) return 1;
  xdg_wm_base_add_listener(state.wm_base, &kWmBase, nullptr);
  wl_surface* surface = wl_compositor_create_surface(state.compositor);
  xdg_surface* xdg = xdg_wm_base_get_xdg_surface(state.wm_base, surface);
  xdg_surface_add_listener(xdg, &kSurface, &state);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
  xdg_toplevel_add_listener(toplevel, &kToplevel, nullptr);
  xdg_toplevel_set_title(toplevel, argv[1]);
  xdg_toplevel_set_app_id(toplevel, "pelorin-test-window");
  // This first commit carries no buffer on purpose: it asks for the initial configure, and
  // attaching a buffer before that is a protocol error.
  wl_surface_commit(surface);
  while (!state.configured && wl_display_dispatch(display) >= 0) {
  }
  wl_buffer* buffer = GreyBuffer(state.shm);
  if (buffer == nullptr) return 1;
  wl_surface_attach(surface, buffer, 0, 0);
  wl_surface_damage_buffer(surface, 0, 0, kWidth, kHeight);
  wl_surface_commit(surface);
  // Returns once the compositor has processed the commit above, so "shown" isn't printed while the
  // frame is still queued here.
  wl_display_roundtrip(display);
  std::printf("shown\n");
  if (state.activation != nullptr) {
    static const xdg_activation_token_v1_listener kToken = {
        [](void*, xdg_activation_token_v1*, const char* token) { std::printf("token %s\n", token); }};
    xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(state.activation);
    xdg_activation_token_v1_add_listener(token, &kToken, nullptr);
    xdg_activation_token_v1_set_surface(token, surface);
    xdg_activation_token_v1_commit(token);
    wl_display_roundtrip(display);
  }
  // Stdout is block buffered when it is a pipe, and SIGTERM ends the process without flushing, so
  // a reader would otherwise never see the lines.
  std::fflush(stdout);
  // Keeps the window up and pings answered until a signal kills the process or the connection
  // fails.
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
