/*
 * Serves a fixed picture over the image copy capture protocol, so that a client can be tested
 * against known pixels and known failures. The constructor opens the socket, registers the globals
 * and starts the thread that runs Serve, and from then on the protocol handlers run inside that
 * thread's dispatch. A client binds the managers, makes a source, a session and then a frame,
 * attaches a buffer and asks for the capture, which copies the pixels or reports the chosen
 * failure. The screen is set before the thread starts and only read afterwards, so it needs no
 * lock, while the counters a test reads meanwhile are atomic.
 */
#include "wayland_fake_compositor.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server.h>

#include <algorithm>
#include <cstring>

#include "ext-image-capture-source-v1-server-protocol.h"
#include "ext-image-copy-capture-v1-server-protocol.h"
#include "xdg-shell-server-protocol.h"

namespace win16::testing {

// Nested in FakeCompositor so that these plain static functions, which libwayland calls through C
// function tables, can reach its private members.
struct FakeCompositor::Handlers {
  static FakeCompositor* Of(wl_resource* resource) {
    return static_cast<FakeCompositor*>(wl_resource_get_user_data(resource));
  }
  static void Destroy(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

  // A global whose requests the client under test never sends.
  static void BindBare(wl_client* client, void* data, uint32_t version, uint32_t id) {
    // The data here is the interface to create, not the compositor, which lets one handler serve
    // two globals.
    const auto* interface = static_cast<const wl_interface*>(data);
    wl_resource_create(client, interface, static_cast<int>(version), id);
  }

  static void BindOutput(wl_client* client, void* data, uint32_t version, uint32_t id) {
    auto* self = static_cast<FakeCompositor*>(data);
    wl_resource* output = wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
    wl_output_send_geometry(output, 0, 0, 0, 0, WL_OUTPUT_SUBPIXEL_UNKNOWN, "fake", "fake",
                            WL_OUTPUT_TRANSFORM_NORMAL);
    wl_output_send_mode(output, WL_OUTPUT_MODE_CURRENT, self->screen_.width, self->screen_.height,
                        60000);
    // Events are held back from a client bound at a version that lacks them: scale and done came
    // with version 2, name with version 4. Done goes last because it tells the client that the set
    // of properties is complete.
    if (version >= 2) wl_output_send_scale(output, 1);
    if (version >= 4) wl_output_send_name(output, "FAKE-1");
    if (version >= 2) wl_output_send_done(output);
  }

  // Capture sources: opaque to the client; this one has a single output.
  static void CreateSource(wl_client* client, wl_resource* manager, uint32_t id, wl_resource*) {
    // Static because libwayland keeps the pointer to the table rather than a copy. The entries
    // must stand in the order of the protocol's requests.
    static const struct ext_image_capture_source_v1_interface kSource = {Destroy};
    wl_resource* source = wl_resource_create(client, &ext_image_capture_source_v1_interface,
                                             wl_resource_get_version(manager), id);
    wl_resource_set_implementation(source, &kSource, nullptr, nullptr);
  }
  static void BindSources(wl_client* client, void*, uint32_t version, uint32_t id) {
    static const struct ext_output_image_capture_source_manager_v1_interface kManager = {CreateSource,
                                                                                  Destroy};
    wl_resource* manager = wl_resource_create(
        client, &ext_output_image_capture_source_manager_v1_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(manager, &kManager, nullptr, nullptr);
  }

  // A frame remembers its session (for stopped) and the buffer attached.
  struct Frame {
    // Taken from the session's user data when the frame is made.
    FakeCompositor* self;
    wl_resource* session;
    // Stays null until the client attaches one, and a capture before that is answered as failed.
    wl_resource* buffer = nullptr;
  };
  static void AttachBuffer(wl_client*, wl_resource* frame, wl_resource* buffer) {
    static_cast<Frame*>(wl_resource_get_user_data(frame))->buffer = buffer;
  }
  // Ignored, since a capture rewrites the whole buffer whatever the client marks as damaged.
  static void DamageBuffer(wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}
  // Writes the screen into the attached buffer when it is of the size and
  // format offered; false when it is not.
  static bool Fill(const FakeScreen& screen, wl_resource* resource) {
    // The lookup gives null for a buffer that is not shared memory, which is then refused like one
    // of the wrong size.
    wl_shm_buffer* buffer = resource != nullptr ? wl_shm_buffer_get(resource) : nullptr;
    if (buffer == nullptr || wl_shm_buffer_get_width(buffer) != screen.width ||
        wl_shm_buffer_get_height(buffer) != screen.height ||
        wl_shm_buffer_get_format(buffer) != screen.format) {
      return false;
    }
    // The access bracket lets libwayland handle the fault if the client has shrunk the memory
    // behind the buffer.
    wl_shm_buffer_begin_access(buffer);
    auto* bytes = static_cast<uint8_t*>(wl_shm_buffer_get_data(buffer));
    for (int y = 0; y < screen.height; ++y) {
      // The two sides step differently: the buffer by its stride in bytes, the pixels by width in
      // whole uint32_t values. With width 3 and stride 16, row 2 goes to byte 32 and comes from
      // pixel 6.
      std::memcpy(bytes + static_cast<size_t>(y) * wl_shm_buffer_get_stride(buffer),
                  screen.pixels.data() + static_cast<size_t>(y) * screen.width,
                  static_cast<size_t>(screen.width) * 4);
    }
    wl_shm_buffer_end_access(buffer);
    return true;
  }
  static void Capture(wl_client*, wl_resource* resource) {
    auto* frame = static_cast<Frame*>(wl_resource_get_user_data(resource));
    const FakeScreen& screen = frame->self->screen_;
    // Stopped is an event of the session, so the frame itself gets no answer in this case.
    if (screen.answer == CaptureAnswer::kStopped) {
      ext_image_copy_capture_session_v1_send_stopped(frame->session);
      return;
    }
    if (screen.answer == CaptureAnswer::kFailed || !Fill(screen, frame->buffer)) {
      ext_image_copy_capture_frame_v1_send_failed(
          resource, EXT_IMAGE_COPY_CAPTURE_FRAME_V1_FAILURE_REASON_BUFFER_CONSTRAINTS);
      return;
    }
    // Counted before the events are queued, so a test that has seen ready also sees the new count.
    ++frame->self->frames_copied_;
    ext_image_copy_capture_frame_v1_send_transform(resource, screen.transform);
    ext_image_copy_capture_frame_v1_send_damage(resource, 0, 0, screen.width, screen.height);
    ext_image_copy_capture_frame_v1_send_presentation_time(resource, 0, 1, 0);
    // Ready ends the capture, so what describes the frame must be sent before it.
    ext_image_copy_capture_frame_v1_send_ready(resource);
  }
  // Runs whenever the resource goes away, by the client's destroy request or with the client
  // itself, so the Frame is freed either way.
  static void FreeFrame(wl_resource* resource) {
    delete static_cast<Frame*>(wl_resource_get_user_data(resource));
  }
  static void CreateFrame(wl_client* client, wl_resource* session, uint32_t id) {
    static const struct ext_image_copy_capture_frame_v1_interface kFrame = {Destroy, AttachBuffer,
                                                                     DamageBuffer, Capture};
    wl_resource* frame = wl_resource_create(client, &ext_image_copy_capture_frame_v1_interface,
                                            wl_resource_get_version(session), id);
    wl_resource_set_implementation(frame, &kFrame, new Frame{Of(session), session}, FreeFrame);
  }

  static void CreateSession(wl_client* client, wl_resource* manager, uint32_t id, wl_resource*,
                            uint32_t options) {
    static const struct ext_image_copy_capture_session_v1_interface kSession = {CreateFrame, Destroy};
    FakeCompositor* self = Of(manager);
    self->session_options_ = static_cast<int>(options);
    wl_resource* session = wl_resource_create(client, &ext_image_copy_capture_session_v1_interface,
                                              wl_resource_get_version(manager), id);
    // The session carries the compositor as user data because CreateFrame looks it up there.
    wl_resource_set_implementation(session, &kSession, self, nullptr);
    // A format the client cannot read comes first: it must pick the other.
    ext_image_copy_capture_session_v1_send_shm_format(session, WL_SHM_FORMAT_RGB565);
    ext_image_copy_capture_session_v1_send_shm_format(session, self->screen_.format);
    ext_image_copy_capture_session_v1_send_buffer_size(session, self->screen_.width,
                                                       self->screen_.height);
    // Done closes the list of constraints; the client may choose a buffer only after it.
    ext_image_copy_capture_session_v1_send_done(session);
  }
  static void BindImageCopy(wl_client* client, void* data, uint32_t version, uint32_t id) {
    static const struct ext_image_copy_capture_manager_v1_interface kManager = {CreateSession, nullptr,
                                                                         Destroy};
    wl_resource* manager = wl_resource_create(client, &ext_image_copy_capture_manager_v1_interface,
                                              static_cast<int>(version), id);
    wl_resource_set_implementation(manager, &kManager, data, nullptr);
  }
};

namespace {

int Listen(const std::string& path) {
  sockaddr_un address{};
  // The path must leave room for its terminating zero: on Linux, where sun_path holds 108 bytes,
  // 107 characters fit and 108 are refused.
  if (path.size() >= sizeof address.sun_path) return -1;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Bind fails if the path already exists, so each compositor needs a fresh one.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

FakeCompositor::FakeCompositor(const std::string& path, FakeScreen screen)
    : screen_(std::move(screen)) {
  int fd = Listen(path);
  if (fd < 0) return;
  display_ = wl_display_create();
  // The display owns the descriptor only once this call succeeds; until then it is closed here. A
  // null display_ is what marks the compositor as not listening, and no thread exists then.
  if (display_ == nullptr || wl_display_add_socket_fd(display_, fd) != 0) {
    close(fd);
    if (display_ != nullptr) wl_display_destroy(display_);
    display_ = nullptr;
    return;
  }
  wl_display_init_shm(display_);
  // libwayland offers ARGB8888 and XRGB8888 by itself; others must be added before a client may
  // create buffers in them.
  wl_display_add_shm_format(display_, WL_SHM_FORMAT_XBGR8888);
  wl_display_add_shm_format(display_, WL_SHM_FORMAT_ABGR8888);
  wl_global_create(display_, &wl_compositor_interface, 4,
                   const_cast<wl_interface*>(&wl_compositor_interface), Handlers::BindBare);
  wl_global_create(display_, &xdg_wm_base_interface, 1,
                   const_cast<wl_interface*>(&xdg_wm_base_interface), Handlers::BindBare);
  wl_global_create(display_, &wl_output_interface, 4, this, Handlers::BindOutput);
  wl_global_create(display_, &ext_output_image_capture_source_manager_v1_interface, 1, this,
                   Handlers::BindSources);
  wl_global_create(display_, &ext_image_copy_capture_manager_v1_interface, 1, this,
                   Handlers::BindImageCopy);
  // Started last, so that the globals are all in place before a client is served.
  thread_ = std::thread([this] { Serve(); });
}

FakeCompositor::~FakeCompositor() {
  if (display_ == nullptr) return;
  // The thread must be joined before the display is torn down, since Serve uses it until it
  // returns. Clients go before the display, as libwayland requires.
  stop_ = true;
  thread_.join();
  wl_display_destroy_clients(display_);
  wl_display_destroy(display_);
}

void FakeCompositor::Serve() {
  wl_event_loop* loop = wl_display_get_event_loop(display_);
  constexpr int kPollMs = 10;
  while (!stop_) {
    // Handlers only queue their events, so what one dispatch produced is sent at the top of the
    // next pass. Setting stop_ does not wake the loop; the timeout bounds an idle wait to 10 ms.
    wl_display_flush_clients(display_);
    wl_event_loop_dispatch(loop, kPollMs);
  }
}

}  // namespace win16::testing
