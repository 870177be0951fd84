// A top-level window of the layer on Wayland.
//
// A hidden window is only pixels in memory (its backing store); showing it
// makes its surfaces, hiding it destroys them.
// - Full-screen (the saver): one surface on every output, on the overlay
//   layer of wlr-layer-shell, anchored to all edges; the one on the
//   screen's output shows the pixels, the others show black or, when the
//   program read the screen, their own frozen desktop.  These go through
//   a connection of their own that takes no input (an empty input region,
//   no keyboard), read only when the program draws or a frame waits for
//   the compositor, so that its answers to each frame wake nobody.  Input
//   comes to a second, transparent set of layer surfaces on the backend's
//   connection, shown with the first frame, the one on the screen's output
//   taking the keyboard.
//   Without the layer shell: an xdg-toplevel made full-screen on each
//   output, on the one connection (two full-screen windows on one output
//   would fight over it).
// - Framed: an xdg-toplevel with the title, the app id (the class the X11
//   backend gives its window manager) and the owner as its parent, of a
//   fixed size.  With server-side decorations only the client area is
//   shown; without them the layer's own frame too.
// - Popup: an xdg-popup of its owner placed where the layer put it, or an
//   undecorated xdg-toplevel without an owner.
// Pixels go out at Flush through two reused shm buffers a surface, only
// the damaged areas attached, one commit a frame callback.
#ifndef WIN16_DISPLAY_WAYLAND_WAYLAND_TOP_LEVEL_H_
#define WIN16_DISPLAY_WAYLAND_WAYLAND_TOP_LEVEL_H_

#include <wayland-client.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/backend.h"
#include "display/wayland/wayland_buffer.h"
#include "display/wayland/wayland_connection.h"
#include "display/damage.h"

struct xdg_surface;
struct xdg_toplevel;
struct xdg_popup;
struct zwlr_layer_surface_v1;
struct zxdg_toplevel_decoration_v1;
struct wp_viewport;

namespace win16::display::wayland {

class TextInput;
class WaylandTopLevel;

// One wl_surface of a top-level and its role.
struct View {
  WaylandTopLevel* top = nullptr;
  Connection* connection = nullptr;  // whose surface it is
  const Output* output = nullptr;  // full-screen views: the output covered
  bool main = true;                // shows the window's pixels (else `content`)
  // Shows nothing and takes the input for the views of another connection
  // (`main`: the one on the screen's output).
  bool input = false;
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  xdg_surface* xdg = nullptr;
  xdg_toplevel* toplevel = nullptr;
  xdg_popup* popup = nullptr;
  zxdg_toplevel_decoration_v1* decoration = nullptr;
  wp_viewport* viewport = nullptr;             // an input view's scaling
  std::unique_ptr<ShmBuffer> clear;            // an input view's, without a viewporter
  wl_callback* frame = nullptr;  // a frame callback is outstanding
  bool configured = false;
  int width = 0, height = 0;     // the buffer, in pixels (an input view: its logical size)
  int scale = 1;                 // its buffer scale
  int committed_scale = 1;       // the one the compositor has (its default: 1)
  std::unique_ptr<pixels::Surface> content;  // what a non-main view shows; null: black
  DamageList damage;        // buffer coordinates, not yet committed
  BufferRing ring;
};

// What the backend and its windows share.
struct Session {
  Connection* connection = nullptr;          // the backend's: input, windows
  std::unique_ptr<Connection> drawing;       // the saver's pixels, once opened
  bool drawing_failed = false;               // it could not be opened
  std::unique_ptr<ShmBuffer> clear_pixel;    // 1x1, transparent: the input views'
  std::map<wl_surface*, View*> views;        // every live view of `connection`
  std::map<uint32_t, WaylandTopLevel*> windows;
  std::deque<Event> events;                  // for WaitEvent
  // The frozen desktop of each output, read when the program first read
  // the screen; kept until one of our windows is shown.
  std::map<const Output*, std::unique_ptr<pixels::Surface>> frozen;
  bool screen_read = false;       // the program read the screen
  bool told_no_copy = false;      // the line about a missing screen copy was written
  bool told_no_layer = false;
  uint32_t input_serial = 0;      // of the last button or key press, for move and popups
  TextInput* text_input = nullptr;  // the input method's text; null: none
  uint32_t next_id = 1;

  // The frozen desktop of `output`, read now if it was not yet; null when
  // it cannot be read (the line saying so is written once).
  const pixels::Surface* Frozen(const Output& output);
  // A new xdg-activation token, asked for with the seat and the serial of
  // the last input where there was one, and with `surface` and `app_id`
  // where given (none for another program's window); "" when the
  // compositor offers no activation or gives no token.  A round trip.
  std::string ActivationToken(wl_surface* surface, const std::string& app_id);
  // The connection the saver's surfaces show its pixels through: a second
  // one, opened now if it was not yet, or `connection` when that fails.
  Connection* Drawing();
  // True while a view of the drawing connection waits for the compositor
  // (its configure, a frame callback or a buffer with damage to commit):
  // only then need its socket be watched.
  bool DrawingAwaited() const;
};

class WaylandTopLevel final : public TopLevel {
 public:
  WaylandTopLevel(Session* session, const TopLevelSpec& request);
  ~WaylandTopLevel() override;

  bool ok() const { return pixels_ != nullptr; }
  uint32_t Id() const override { return id_; }
  pixels::Surface* Pixels() override { return pixels_.get(); }
  void SetRect(const pixels::IntRect& screen_rect) override;
  void SetVisible(bool visible) override;
  void SetTitle(const std::string& title) override;
  void Damage(const pixels::IntRect& window_area) override;
  void Redrawn(const pixels::IntRect& window_area) override;
  void CopyScreenUnder() override;
  void BeforeRead(const pixels::IntRect& window_area) override;
  void Raise() override;
  void SetManagerClass(const std::string& name) override;
  bool MoveByPointer() override;
  void SetTextEntry(const std::optional<pixels::IntRect>& caret) override;
  bool FramedByManager() const override { return server_side_; }

  // Commits each view's damage that can go now (configured, no frame
  // callback outstanding, a buffer free).  The screen beneath a window
  // that is to show it is read only at the program's flush
  // (Backend::Flush), once it has drawn what it draws before showing.
  enum class FlushBy { kProgram, kEvents };
  void Flush(FlushBy by);
  // A view of `connection` waits for the compositor (Session::DrawingAwaited).
  bool Awaits(const Connection* connection) const;
  // Screen coordinates of (x, y) in `view`'s surface (logical units).
  void ToScreen(const View& view, double x, double y, int* screen_x, int* screen_y) const;
  // The session forgets the window's surfaces (the connection is gone).
  void Orphan() { session_ = nullptr; }
  TopLevelKind kind() const { return kind_; }
  xdg_surface* xdg() const { return views_.empty() ? nullptr : views_.front()->xdg; }
  xdg_toplevel* toplevel() const { return views_.empty() ? nullptr : views_.front()->toplevel; }
  wl_surface* surface() const { return views_.empty() ? nullptr : views_.front()->surface; }
  // The part of the pixels the main view shows (window coordinates).
  const pixels::IntRect& shown() const { return shown_; }
  const pixels::IntRect& rect() const { return rect_; }
  const std::string& class_name() const { return class_name_; }
  const std::string& title() const { return title_; }

  // Role events (wayland_top_level.cc's listeners call them).
  void Configured(View& view, int logical_width, int logical_height);
  void DecorationMode(bool server_side);
  void Closed();
  void FrameDone(View& view);

 private:
  void Map();
  void Unmap();
  std::unique_ptr<View> NewView(Connection* connection, const Output* output, bool main);
  // kInput: pointer and, for the main view, keyboard; kNoInput: neither.
  enum class Takes { kInput, kNoInput };
  void MakeLayerView(View& view, Takes takes);
  // Gives the input `view` its transparent buffer at its configured size.
  void ShowInputView(View& view);
  void MakeFullScreenToplevel(View& view);
  void MakeToplevel(View& view, bool decorated);
  bool MakePopup(View& view);
  void SetFixedSize();
  // Reads the screen into the parts of the pixels nothing was drawn on
  // since CopyScreenUnder.
  void ReadScreenUnder();
  void FlushView(View& view, FlushBy by);
  void DamageWhole(View& view);
  // Buffer coordinates of the main view for window coordinates.
  pixels::IntRect ToBuffer(const pixels::IntRect& window_area) const;

  Session* session_;
  uint32_t id_;
  TopLevelKind kind_;
  pixels::IntRect rect_;     // outer rectangle, screen (layer) coordinates
  pixels::IntRect client_;   // window coordinates
  pixels::IntRect shown_;    // window coordinates
  std::string title_, class_name_, app_id_;
  uint32_t owner_id_ = 0;
  bool server_side_ = false;
  bool visible_ = false;
  std::unique_ptr<pixels::Surface> pixels_;
  std::vector<std::unique_ptr<View>> views_;
  bool screen_pending_ = false;
  bool first_frame_sent_ = false;  // a view's first pixels went out (or failed to)
  std::vector<pixels::IntRect> drawn_;
};

}  // namespace win16::display::wayland

#endif  // WIN16_DISPLAY_WAYLAND_WAYLAND_TOP_LEVEL_H_
