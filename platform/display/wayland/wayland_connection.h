// The connection to a Wayland compositor and the globals it offers.
//
// Open binds what the backend uses: wl_compositor, wl_shm, wl_seat,
// xdg_wm_base and every wl_output, and where offered the overlay layer
// (zwlr_layer_shell_v1), screen copy (zwlr_screencopy_manager_v1, or
// ext_output_image_capture_source_manager_v1 with
// ext_image_copy_capture_manager_v1),
// server-side decorations (zxdg_decoration_manager_v1), activation
// (xdg_activation_v1), an input method's text (zwp_text_input_manager_v3)
// and surface scaling (wp_viewporter).  Outputs are known after Open (two
// round trips: globals, then their modes and scales).
#ifndef WIN16_DISPLAY_WAYLAND_WAYLAND_CONNECTION_H_
#define WIN16_DISPLAY_WAYLAND_WAYLAND_CONNECTION_H_

#include <wayland-client.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zwlr_screencopy_manager_v1;
struct ext_output_image_capture_source_manager_v1;
struct ext_image_copy_capture_manager_v1;
struct zxdg_decoration_manager_v1;
struct xdg_activation_v1;
struct zwp_text_input_manager_v3;
struct wp_viewporter;

namespace win16::display::wayland {

struct Output {
  wl_output* output = nullptr;
  uint32_t global_name = 0;
  std::string name;      // the compositor's name (version 4), "" before
  int x = 0, y = 0;      // position in the compositor's space (logical)
  int width = 0;         // the current mode, in the output's own pixels
  int height = 0;
  int scale = 1;
};

class Connection {
 public:
  // Connects to `name` (null: $WAYLAND_DISPLAY, else wayland-0; an absolute
  // path is a socket) and binds the globals; null when nothing answers or
  // the compositor lacks wl_compositor, wl_shm or xdg_wm_base.
  static std::unique_ptr<Connection> Open(const char* name);
  // A second connection to the same compositor, or null when it cannot be
  // made (the first came through a socket handed over in WAYLAND_SOCKET,
  // or the compositor refuses).
  std::unique_ptr<Connection> OpenAgain() const;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  wl_display* display() const { return display_; }
  wl_compositor* compositor() const { return compositor_; }
  wl_shm* shm() const { return shm_; }
  // The seat, once BindSeat bound it with the caller's listener (its
  // capabilities come once, right after the bind); null without a seat.
  wl_seat* seat() const { return seat_; }
  wl_seat* BindSeat(const wl_seat_listener* listener, void* data);
  xdg_wm_base* wm_base() const { return wm_base_; }
  // Null where the compositor lacks them (or, for the layer shell, when
  // WIN16_WAYLAND_LAYER_SHELL=0 turns it off).
  zwlr_layer_shell_v1* layer_shell() const { return layer_shell_; }
  zwlr_screencopy_manager_v1* screencopy() const { return screencopy_; }
  ext_output_image_capture_source_manager_v1* output_sources() const { return output_sources_; }
  ext_image_copy_capture_manager_v1* image_copy() const { return image_copy_; }
  zxdg_decoration_manager_v1* decorations() const { return decorations_; }
  xdg_activation_v1* activation() const { return activation_; }
  zwp_text_input_manager_v3* text_input() const { return text_input_; }
  wp_viewporter* viewporter() const { return viewporter_; }
  // WIN16_WAYLAND_DECORATIONS=client: framed windows keep the layer's own
  // frame even where the compositor offers one.
  bool own_frames() const { return own_frames_; }

  // Every output, in the order the compositor announced them (one
  // without a current mode has a zero size).
  const std::deque<Output>& outputs() const { return outputs_; }
  // The screen the layer reports: the first output with a mode; without
  // one a pretend 640x480 output (no wl_output) stands in.
  const Output& screen_output() const;
  const Output* FindOutput(wl_output* output) const;
  // This connection's wl_output for the compositor's global `name` (the
  // same output as another connection's of that name); null when unknown.
  wl_output* OutputNamed(uint32_t global_name) const;

  // True once the connection failed (a read or write error, or a protocol
  // error the compositor sent).
  bool dead() const { return dead_ || wl_display_get_error(display_) != 0; }
  void MarkDead() { dead_ = true; }
  // Sends what is queued; false when the socket is full (poll for POLLOUT).
  bool Flush();
  // A round trip, dispatching what arrives meanwhile; false when dead.
  bool Roundtrip();
  // Reads what the compositor has sent, without waiting for more, and
  // dispatches it; false when dead.
  bool DispatchWaiting();

 private:
  Connection() = default;
  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version);
  static void GlobalRemove(void* data, wl_registry* registry, uint32_t name);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_seat* seat_ = nullptr;
  uint32_t seat_name_ = 0, seat_version_ = 0;
  xdg_wm_base* wm_base_ = nullptr;
  zwlr_layer_shell_v1* layer_shell_ = nullptr;
  zwlr_screencopy_manager_v1* screencopy_ = nullptr;
  ext_output_image_capture_source_manager_v1* output_sources_ = nullptr;
  ext_image_copy_capture_manager_v1* image_copy_ = nullptr;
  zxdg_decoration_manager_v1* decorations_ = nullptr;
  xdg_activation_v1* activation_ = nullptr;
  zwp_text_input_manager_v3* text_input_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  std::deque<Output> outputs_;  // a deque: listeners hold their element
  Output stand_in_;
  bool dead_ = false;
  bool own_frames_ = false;
  // The name Open connected by ("": the environment's); none for a
  // socket handed over, which cannot be opened again.
  std::optional<std::string> reach_;
};

}  // namespace win16::display::wayland

#endif  // WIN16_DISPLAY_WAYLAND_WAYLAND_CONNECTION_H_
