// The least a Wayland client that changes the screen on every tick can
// cost: an overlay layer surface over the output, two wl_shm buffers made
// once and reused, and every PERIOD ms one WIDTHxHEIGHT box of the free
// buffer changed, attached, damaged and committed with a frame callback
// (no commit while the last one's is outstanding).  No drawing beyond
// that, no input, no toolkit (scripts/measure_wayland.sh runs it beside
// the saver).
//
//   wayland_floor PERIOD_MS WIDTH HEIGHT
//
// It needs no input, so it sleeps until the tick and reads the
// compositor's answers (the buffer's release, the frame callback) only
// then: one wakeup a tick, as the saver, whose input comes on a connection
// of its own.  Ends on SIGTERM.
#include <poll.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace {

long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

struct Globals {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  zwlr_layer_shell_v1* layer_shell = nullptr;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    globals->compositor = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    globals->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
    globals->layer_shell = static_cast<zwlr_layer_shell_v1*>(
        wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
  }
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {Global, GlobalRemove};

struct Size {
  uint32_t width = 0, height = 0;
  bool configured = false;
};
void Configure(void* data, zwlr_layer_surface_v1* surface, uint32_t serial, uint32_t width,
               uint32_t height) {
  auto* size = static_cast<Size*>(data);
  size->width = width;
  size->height = height;
  size->configured = true;
  zwlr_layer_surface_v1_ack_configure(surface, serial);
}
void Closed(void*, zwlr_layer_surface_v1*) { std::exit(0); }
const zwlr_layer_surface_v1_listener kLayer = {Configure, Closed};

struct Buffer {
  wl_buffer* buffer = nullptr;
  uint32_t* pixels = nullptr;
  bool busy = false;
};
void Release(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
const wl_buffer_listener kBuffer = {Release};

bool frame_pending = false;
void FrameDone(void*, wl_callback* callback, uint32_t) {
  wl_callback_destroy(callback);
  frame_pending = false;
}
const wl_callback_listener kFrame = {FrameDone};

// Reads and dispatches what the compositor has sent, without waiting.
void DispatchWaiting(wl_display* display) {
  while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
  pollfd connection{wl_display_get_fd(display), POLLIN, 0};
  if (poll(&connection, 1, 0) > 0) {
    wl_display_read_events(display);
  } else {
    wl_display_cancel_read(display);
  }
  wl_display_dispatch_pending(display);
}

}  // namespace

int main(int argc, char** argv) {
  long period = argc >= 4 ? std::atol(argv[1]) : 0;
  int width = argc >= 4 ? std::atoi(argv[2]) : 0, height = argc >= 4 ? std::atoi(argv[3]) : 0;
  if (argc != 4 || period <= 0 || width <= 0 || height <= 0) {
    std::fprintf(stderr, "usage: wayland_floor PERIOD_MS WIDTH HEIGHT\n");
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "wayland_floor: cannot connect to the compositor\n");
    return 2;
  }
  Globals globals;
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, &globals);
  wl_display_roundtrip(display);
  if (globals.compositor == nullptr || globals.shm == nullptr || globals.layer_shell == nullptr) {
    std::fprintf(stderr, "wayland_floor: the compositor lacks wl_shm or the layer shell\n");
    return 2;
  }
  wl_surface* surface = wl_compositor_create_surface(globals.compositor);
  zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
      globals.layer_shell, surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "wayland_floor");
  Size size;
  zwlr_layer_surface_v1_add_listener(layer, &kLayer, &size);
  zwlr_layer_surface_v1_set_anchor(layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                              ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                              ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                              ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
  wl_surface_commit(surface);
  while (!size.configured && wl_display_dispatch(display) >= 0) {
  }
  int stride = static_cast<int>(size.width) * 4;
  size_t bytes = static_cast<size_t>(stride) * size.height;
  width = std::min(width, static_cast<int>(size.width));
  height = std::min(height, static_cast<int>(size.height));

  Buffer buffers[2];
  int fd = memfd_create("wayland_floor", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes * 2)) != 0) return 2;
  void* memory = mmap(nullptr, bytes * 2, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) return 2;
  std::memset(memory, 0, bytes * 2);
  wl_shm_pool* pool = wl_shm_create_pool(globals.shm, fd, static_cast<int32_t>(bytes * 2));
  for (int n = 0; n < 2; ++n) {
    buffers[n].pixels = reinterpret_cast<uint32_t*>(static_cast<char*>(memory) + bytes * n);
    buffers[n].buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(bytes * n),
                                                  static_cast<int32_t>(size.width),
                                                  static_cast<int32_t>(size.height), stride,
                                                  WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(buffers[n].buffer, &kBuffer, &buffers[n]);
  }
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_surface_attach(surface, buffers[0].buffer, 0, 0);
  wl_surface_damage_buffer(surface, 0, 0, INT32_MAX, INT32_MAX);
  buffers[0].busy = true;
  wl_surface_commit(surface);
  wl_display_flush(display);

  // The box, centred as a line of the message would be.
  int left = (static_cast<int>(size.width) - width) / 2;
  int top = (static_cast<int>(size.height) - height) / 2;
  long deadline = NowMs() + period;
  for (unsigned tick = 0;; ++tick) {
    long wait = deadline - NowMs();
    if (wait > 0) {
      timespec pause{wait / 1000, (wait % 1000) * 1000000L};
      nanosleep(&pause, nullptr);
      continue;
    }
    deadline += period;
    DispatchWaiting(display);
    Buffer* free_buffer = !buffers[0].busy ? &buffers[0] : !buffers[1].busy ? &buffers[1] : nullptr;
    if (frame_pending || free_buffer == nullptr) continue;
    // A change the compositor must show: alternate two shades.  The other
    // buffer's copy of the box is stale too, so each fill is the box's.
    uint32_t shade = (tick & 1) != 0 ? 0x404040u : 0xc0c0c0u;
    for (int y = top; y < top + height; ++y) {
      std::fill(free_buffer->pixels + static_cast<size_t>(y) * size.width + left,
                free_buffer->pixels + static_cast<size_t>(y) * size.width + left + width, shade);
    }
    wl_surface_attach(surface, free_buffer->buffer, 0, 0);
    wl_surface_damage_buffer(surface, left, top, width, height);
    wl_callback_add_listener(wl_surface_frame(surface), &kFrame, nullptr);
    frame_pending = true;
    free_buffer->busy = true;
    wl_surface_commit(surface);
    wl_display_flush(display);
  }
}
