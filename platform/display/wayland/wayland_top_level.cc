/*
 * Shows the program's windows as Wayland surfaces: a full-screen one covers each output with its
 * own views, any other has a single toplevel or popup. Drawing goes into pixels_, Damage records
 * what changed in the views, and Flush passes it on through each view's ring of buffers. A view
 * must be configured before it is flushed, and while its frame callback is outstanding further
 * damage only gathers. The Session holds what the windows share: the tables of windows and
 * surfaces, the event queue, the frozen desktop copies and a second connection for drawing.
 */
#include "display/wayland/wayland_top_level.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/wayland/wayland_screen_copy.h"
#include "display/wayland/wayland_text_input.h"
#include "host/ansi_code_page.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace win16::display::wayland {
namespace {

// The namespace compositors see for the layer surfaces (sway's layer
// rules match it).
constexpr char kLayerNamespace[] = "win16-screen";
// Anchored to all four edges and given the size 0 by 0, a layer surface is stretched over the
// output by the compositor; the resulting size arrives in LayerConfigure.
constexpr uint32_t kAllEdges =
    ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;

void LayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                    uint32_t height) {
  auto* view = static_cast<View*>(data);
  // The serial has to be acknowledged before the commit that answers it, and Configured may commit
  // at once through ShowInputView.
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  view->top->Configured(*view, static_cast<int>(width), static_cast<int>(height));
}
void LayerClosed(void* data, zwlr_layer_surface_v1*) { static_cast<View*>(data)->top->Closed(); }
const zwlr_layer_surface_v1_listener kLayerListener = {LayerConfigure, LayerClosed};

void SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  auto* view = static_cast<View*>(data);
  xdg_surface_ack_configure(surface, serial);
  // No size is passed on: the zeros make Configured keep the view's own, as the size
  // ToplevelConfigure is offered is ignored too.
  view->top->Configured(*view, 0, 0);
}
const xdg_surface_listener kSurfaceListener = {SurfaceConfigure};

void ToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void ToplevelClose(void* data, xdg_toplevel*) { static_cast<View*>(data)->top->Closed(); }
// xdg_wm_base is bound at version 2: the later events never come.
const xdg_toplevel_listener kToplevelListener = {
    ToplevelConfigure, ToplevelClose, [](void*, xdg_toplevel*, int32_t, int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {}};

void PopupConfigure(void*, xdg_popup*, int32_t, int32_t, int32_t, int32_t) {}
void PopupDone(void*, xdg_popup*) {}
const xdg_popup_listener kPopupListener = {PopupConfigure, PopupDone,
                                           [](void*, xdg_popup*, uint32_t) {}};

void DecorationConfigure(void* data, zxdg_toplevel_decoration_v1*, uint32_t mode) {
  static_cast<View*>(data)->top->DecorationMode(
      mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
}
const zxdg_toplevel_decoration_v1_listener kDecorationListener = {DecorationConfigure};

void FrameDoneThunk(void* data, wl_callback*, uint32_t) {
  auto* view = static_cast<View*>(data);
  view->top->FrameDone(*view);
}
const wl_callback_listener kFrameListener = {FrameDoneThunk};

// `data` is the local string of ActivationToken, which is still waiting in its round trip.
void ActivationDone(void* data, xdg_activation_token_v1*, const char* token) {
  *static_cast<std::string*>(data) = token;
}
const xdg_activation_token_v1_listener kTokenListener = {ActivationDone};

}  // namespace

// The copy is taken once per output and kept, a failed one as null, so later calls return what the
// output showed at first and do not ask again. The surface belongs to the map: it is gone once Map
// clears the copies for a new window that is not full-screen.
const pixels::Surface* Session::Frozen(const Output& output) {
  auto found = frozen.find(&output);
  if (found != frozen.end()) return found->second.get();
  std::unique_ptr<pixels::Surface> copy = CaptureOutput(*connection, output);
  if (copy == nullptr && !told_no_copy) {
    told_no_copy = true;
    std::fprintf(stderr, "Wayland: the compositor offers no screen copy (wlr-screencopy or "
                 "ext-image-copy-capture), so the desktop cannot be read; it shows black\n");
    std::fflush(stderr);
  }
  return (frozen[&output] = std::move(copy)).get();
}

// The second connection is opened on first use, and a failure is remembered so that it is tried
// once. Without it, or where it has no layer shell, the session's own connection is returned,
// which Map takes as the sign to use one view per output for both input and drawing.
Connection* Session::Drawing() {
  if (drawing == nullptr && !drawing_failed) {
    drawing = connection->OpenAgain();
    drawing_failed = drawing == nullptr || drawing->layer_shell() == nullptr;
    if (drawing_failed) drawing.reset();
  }
  return drawing != nullptr ? drawing.get() : connection;
}

// True while a window has a drawing view on the second connection that is not configured yet or
// still has damage. With a single connection there is nothing separate to wait for.
bool Session::DrawingAwaited() const {
  if (drawing == nullptr) return false;
  for (const auto& [id, window] : windows) {
    if (window->Awaits(drawing.get())) return true;
  }
  return false;
}

WaylandTopLevel::WaylandTopLevel(Session* session, const TopLevelSpec& request)
    : session_(session),
      id_(session->next_id++),
      kind_(request.kind),
      rect_(request.rect),
      client_(request.client),
      title_(request.title),
      class_name_(request.class_name),
      app_id_(request.manager_class.empty() ? request.class_name : request.manager_class),
      owner_id_(request.owner_id) {
  // At least 1 by 1, while rect_ and shown_ keep the size asked for, which may be empty.
  pixels_ = pixels::Surface::Create(std::max(1, rect_.Width()), std::max(1, rect_.Height()));
  shown_ = {0, 0, rect_.Width(), rect_.Height()};
  // Windows that name this one as their owner find it here by its id when they are mapped.
  session_->windows[id_] = this;
}

WaylandTopLevel::~WaylandTopLevel() {
  // The views' listeners lead back to this window, so the views go before it does.
  Unmap();
  if (session_ != nullptr) session_->windows.erase(id_);
}

void WaylandTopLevel::SetRect(const pixels::IntRect& screen_rect) {
  if (screen_rect.Width() != rect_.Width() || screen_rect.Height() != rect_.Height()) {
    auto resized = pixels::ResizedCopy(*pixels_, screen_rect.Width(), screen_rect.Height());
    if (resized == nullptr) return;  // keeps the old size: drawing stays in bounds
    // The client area keeps its distance from each edge.
    client_.right += screen_rect.Width() - rect_.Width();
    // With a height of 100 and client_.bottom at 96, growing to 150 gives 146, still 4 from the
    // edge. Left and top are measured from the window's own corner and stay.
    client_.bottom += screen_rect.Height() - rect_.Height();
    pixels_ = std::move(resized);
    // Only now, since the differences above need the old size.
    rect_ = screen_rect;
    shown_ = server_side_ ? client_ : pixels::IntRect{0, 0, rect_.Width(), rect_.Height()};
    // Full-screen views have the size of their output, whatever the window's.
    if (kind_ != TopLevelKind::kFullScreen) {
      for (auto& view : views_) {
        view->width = shown_.Width();
        view->height = shown_.Height();
        DamageWhole(*view);
      }
      SetFixedSize();
    }
    return;
  }
  // Clients cannot place their windows: the position is the layer's own.
  rect_ = screen_rect;
}

void WaylandTopLevel::SetVisible(bool visible) {
  if (visible == visible_ || session_ == nullptr) return;
  visible_ = visible;
  if (visible) {
    Map();
  } else {
    Unmap();
  }
}

void WaylandTopLevel::SetTitle(const std::string& title) {
  title_ = title;
  // Without a toplevel the title waits in title_ until Map makes one.
  if (xdg_toplevel* top = toplevel()) xdg_toplevel_set_title(top, host::Utf8FromAnsi(title).c_str());
}

void WaylandTopLevel::SetManagerClass(const std::string& name) {
  app_id_ = name;
  if (xdg_toplevel* top = toplevel()) xdg_toplevel_set_app_id(top, host::Utf8FromAnsi(name).c_str());
}

pixels::IntRect WaylandTopLevel::ToBuffer(const pixels::IntRect& window_area) const {
  // Cut to the part shown, then moved by its corner. With shown_ {4, 23, 204, 123}, the area {0,
  // 20, 50, 60} is cut to {4, 23, 50, 60} and becomes {0, 0, 46, 37}.
  return window_area.Intersect(shown_).Offset(-shown_.left, -shown_.top);
}

void WaylandTopLevel::Damage(const pixels::IntRect& window_area) {
  // ReadScreenUnder leaves out the areas listed here; without them it would paint the desktop over
  // what the program has drawn.
  if (screen_pending_) drawn_.push_back(window_area);
  for (auto& view : views_) {
    if (view->main && !view->input)
      view->damage.Add(ToBuffer(window_area), {0, 0, view->width, view->height});
  }
}

// Notes the area as drawn but damages no view, so this call alone causes nothing to be sent.
void WaylandTopLevel::Redrawn(const pixels::IntRect& window_area) {
  if (screen_pending_) drawn_.push_back(window_area);
}

void WaylandTopLevel::CopyScreenUnder() {
  // Only a full-screen window knows what lies beneath it: the compositor
  // puts any other where it likes.
  if (kind_ != TopLevelKind::kFullScreen) return;
  // Only marks the copy as due. The screen is read when BeforeRead needs the pixels or FlushView
  // is about to send them, and what is drawn until then needs no copy.
  screen_pending_ = true;
  drawn_.clear();
}

void WaylandTopLevel::BeforeRead(const pixels::IntRect& /*window_area*/) {
  if (screen_pending_) ReadScreenUnder();
}

void WaylandTopLevel::ReadScreenUnder() {
  screen_pending_ = false;
  std::vector<pixels::IntRect> undrawn =
      Subtract({0, 0, rect_.Width(), rect_.Height()}, drawn_);
  drawn_.clear();
  // A window drawn all over needs no desktop, which saves the capture and its round trips.
  if (undrawn.empty() || session_ == nullptr) return;
  // The window lies on the screen's output: its desktop is what shows.
  session_->screen_read = true;
  const pixels::Surface* desktop = session_->Frozen(session_->connection->screen_output());
  for (const pixels::IntRect& area : undrawn) {
    for (int y = area.top; y < area.bottom; ++y) {
      uint32_t* row = pixels_->Row(y);
      int sy = y + rect_.top;
      for (int x = area.left; x < area.right; ++x) {
        int sx = x + rect_.left;
        // rect_'s corner turns window pixels into desktop ones: in a window at (10, 0), column 5
        // reads desktop column 15. What lies outside the copy, or everything when there is none,
        // becomes black.
        bool inside = desktop != nullptr && sx >= 0 && sy >= 0 && sx < desktop->width() &&
                      sy < desktop->height();
        row[x] = inside ? desktop->At(sx, sy) : 0;
      }
    }
  }
}

// Asks for a token and waits one round trip for it. The result is empty when the compositor lacks
// the protocol, the connection is dead or no token came in that time; callers have to test for
// that.
std::string Session::ActivationToken(wl_surface* surface, const std::string& app_id) {
  xdg_activation_v1* activation = connection->activation();
  if (activation == nullptr || connection->dead()) return "";
  std::string token;
  xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(activation);
  xdg_activation_token_v1_add_listener(request, &kTokenListener, &token);
  if (input_serial != 0 && connection->seat() != nullptr) {
    xdg_activation_token_v1_set_serial(request, input_serial, connection->seat());
  }
  if (surface != nullptr) xdg_activation_token_v1_set_surface(request, surface);
  if (!app_id.empty()) xdg_activation_token_v1_set_app_id(request, app_id.c_str());
  xdg_activation_token_v1_commit(request);
  connection->Roundtrip();
  // Must go before `token` does, because its listener writes there.
  xdg_activation_token_v1_destroy(request);
  return token;
}

void WaylandTopLevel::Raise() {
  xdg_activation_v1* activation = session_ != nullptr ? session_->connection->activation() : nullptr;
  wl_surface* own = surface();
  if (activation == nullptr || own == nullptr || kind_ == TopLevelKind::kFullScreen) return;
  // A client asks for its own activation with a token it got for its own
  // surface and its last input; the compositor decides.
  std::string token = session_->ActivationToken(own, host::Utf8FromAnsi(app_id_));
  if (!token.empty()) xdg_activation_v1_activate(activation, token.c_str(), own);
}

bool WaylandTopLevel::MoveByPointer() {
  xdg_toplevel* top = toplevel();
  if (top == nullptr || session_ == nullptr || session_->connection->seat() == nullptr) return false;
  // The compositor does the moving and may ignore a serial that is no longer valid, so true means
  // only that the request was made.
  xdg_toplevel_move(top, session_->connection->seat(), session_->input_serial);
  return true;
}

void WaylandTopLevel::SetTextEntry(const std::optional<pixels::IntRect>& caret) {
  if (session_ == nullptr || session_->text_input == nullptr || views_.empty()) return;
  const View& view = *views_.front();
  std::optional<pixels::IntRect> in_surface;
  if (caret) {
    // Surface coordinates: the part shown, in logical units.
    pixels::IntRect at = caret->Offset(-shown_.left, -shown_.top);
    // With shown_ starting at (4, 23) and a scale of 2, a caret {24, 43, 26, 63} moves to {20, 20,
    // 22, 40} and is sent as {10, 10, 11, 20}.
    in_surface = pixels::IntRect{at.left / view.scale, at.top / view.scale,
                                 at.right / view.scale, at.bottom / view.scale};
  }
  session_->text_input->Want(view.surface, in_surface);
}

std::unique_ptr<View> WaylandTopLevel::NewView(Connection* connection, const Output* output,
                                               bool main) {
  auto view = std::make_unique<View>();
  view->top = this;
  view->connection = connection;
  view->output = output;
  view->main = main;
  view->scale = output != nullptr ? output->scale : 1;
  view->surface = wl_compositor_create_surface(connection->compositor());
  // The text input looks up its focus here. Surfaces of the drawing connection take no input and
  // are left out, so Unmap's erase finds nothing for them.
  if (connection == session_->connection) session_->views[view->surface] = view.get();
  return view;
}

void WaylandTopLevel::Map() {
  Connection& connection = *session_->connection;
  if (kind_ == TopLevelKind::kFullScreen) {
    bool layer = connection.layer_shell() != nullptr;
    if (!layer && !session_->told_no_layer) {
      session_->told_no_layer = true;
      std::fprintf(stderr, "Wayland: the compositor offers no overlay layer (wlr-layer-shell); "
                   "covering each output with a full-screen window instead\n");
      std::fflush(stderr);
    }
    Connection* drawing = layer ? session_->Drawing() : &connection;
    // With a second connection each output gets two layer surfaces: one on the session's
    // connection that takes the input, and one on the other that shows the pixels. Otherwise a
    // single view does both.
    bool split = drawing != &connection;
    std::vector<const Output*> covered;
    for (const Output& output : connection.outputs()) {
      if (output.width > 0 && output.height > 0) covered.push_back(&output);
    }
    if (covered.empty()) covered.push_back(nullptr);  // no output with a mode: the stand-in screen
    const Output& screen = connection.screen_output();
    for (const Output* output : covered) {
      // The main view shows pixels_ and, as a layer surface that takes input, holds the keyboard.
      // The others cover their outputs without any pixels of the window.
      bool main = output == nullptr || output == &screen;
      if (split) {
        auto input = NewView(&connection, output, main);
        input->input = true;
        MakeLayerView(*input, Takes::kInput);
        views_.push_back(std::move(input));
      }
      auto view = NewView(drawing, output, main);
      if (layer) {
        MakeLayerView(*view, split ? Takes::kNoInput : Takes::kInput);
      } else {
        MakeFullScreenToplevel(*view);
      }
      views_.push_back(std::move(view));
    }
  } else {
    // What the program reads of the screen from now on includes this.
    session_->frozen.clear();
    // Views on the other outputs get a desktop copy only after ReadScreenUnder has set this again.
    session_->screen_read = false;
    views_.push_back(NewView(&connection, nullptr, true));
    View& view = *views_.back();
    // A popup whose owner has no xdg surface becomes a toplevel instead, and an undecorated one,
    // as only kFramed asks for a frame.
    bool popup = kind_ == TopLevelKind::kPopup && MakePopup(view);
    if (!popup) MakeToplevel(view, kind_ == TopLevelKind::kFramed);
  }
  // This first commit carries no buffer. The shell protocols require it before they send the
  // configure event, without which FlushView sends nothing.
  for (auto& view : views_) wl_surface_commit(view->surface);
}

void WaylandTopLevel::MakeLayerView(View& view, Takes takes) {
  Connection& connection = *view.connection;
  // view.output comes from the session's connection, but a wl_output is valid only on the
  // connection that bound it, so the view's connection finds its own by the global name. A null
  // output leaves the choice to the compositor.
  wl_output* output =
      view.output != nullptr ? connection.OutputNamed(view.output->global_name) : nullptr;
  view.layer = zwlr_layer_shell_v1_get_layer_surface(connection.layer_shell(), view.surface, output,
                                                     ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
                                                     kLayerNamespace);
  zwlr_layer_surface_v1_add_listener(view.layer, &kLayerListener, &view);
  zwlr_layer_surface_v1_set_anchor(view.layer, kAllEdges);
  zwlr_layer_surface_v1_set_size(view.layer, 0, 0);
  // Over panels and docks too, not beside them.
  zwlr_layer_surface_v1_set_exclusive_zone(view.layer, -1);
  // One surface holds the keyboard: focus moving between our own would
  // read as its loss.
  bool keyboard = takes == Takes::kInput && view.main;
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      view.layer, keyboard ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE
                           : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
  if (takes == Takes::kNoInput) {
    // The pointer passes through to the input view, whatever the stacking.
    wl_region* nowhere = wl_compositor_create_region(connection.compositor());
    // A new region is empty, so the surface takes input nowhere. The request copies it, which is
    // why it can be destroyed at once.
    wl_surface_set_input_region(view.surface, nowhere);
    wl_region_destroy(nowhere);
  }
  // A viewport lets one pixel cover the output; without it ShowInputView needs a buffer as large
  // as the output.
  if (view.input && connection.viewporter() != nullptr) {
    view.viewport = wp_viewporter_get_viewport(connection.viewporter(), view.surface);
  }
}

void WaylandTopLevel::ShowInputView(View& view) {
  Connection& connection = *view.connection;
  // Logical units, unlike the size of a drawing view: Configured does not scale an input view's,
  // as the viewport's destination is logical too. Only the branch without a viewport multiplies by
  // the scale.
  int logical_width = view.width, logical_height = view.height;
  wl_buffer* buffer = nullptr;
  if (view.viewport != nullptr) {
    // One transparent pixel, scaled to the output by the compositor.
    if (session_->clear_pixel == nullptr) {
      // Kept by the session and shared by its input views, which are all on the session's
      // connection, so a buffer from that connection's shm fits each of them.
      session_->clear_pixel = ShmBuffer::Create(connection.shm(), 1, 1, WL_SHM_FORMAT_ARGB8888);
    }
    if (session_->clear_pixel != nullptr) buffer = session_->clear_pixel->buffer();
    wp_viewport_set_destination(view.viewport, logical_width, logical_height);
  } else {
    int width = logical_width * view.scale, height = logical_height * view.scale;
    if (view.clear == nullptr || view.clear->width() != width || view.clear->height() != height) {
      view.clear = ShmBuffer::Create(connection.shm(), width, height, WL_SHM_FORMAT_ARGB8888);
    }
    if (view.clear != nullptr) buffer = view.clear->buffer();
    wl_surface_set_buffer_scale(view.surface, view.scale);
  }
  if (buffer == nullptr) return;  // no memory: an unmapped surface takes no input
  wl_surface_attach(view.surface, buffer, 0, 0);
  wl_surface_damage_buffer(view.surface, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(view.surface);
}

void WaylandTopLevel::MakeFullScreenToplevel(View& view) {
  view.xdg = xdg_wm_base_get_xdg_surface(session_->connection->wm_base(), view.surface);
  xdg_surface_add_listener(view.xdg, &kSurfaceListener, &view);
  view.toplevel = xdg_surface_get_toplevel(view.xdg);
  xdg_toplevel_add_listener(view.toplevel, &kToplevelListener, &view);
  xdg_toplevel_set_title(view.toplevel, host::Utf8FromAnsi(title_).c_str());
  xdg_toplevel_set_app_id(view.toplevel, host::Utf8FromAnsi(app_id_).c_str());
  xdg_toplevel_set_fullscreen(view.toplevel,
                              view.output != nullptr ? view.output->output : nullptr);
  // The output gives the size because SurfaceConfigure passes none on. Without an output it is
  // left for Configured to fill in from shown_.
  if (view.output != nullptr) {
    view.width = view.output->width;
    view.height = view.output->height;
  }
}

void WaylandTopLevel::MakeToplevel(View& view, bool decorated) {
  Connection& connection = *session_->connection;
  view.xdg = xdg_wm_base_get_xdg_surface(connection.wm_base(), view.surface);
  xdg_surface_add_listener(view.xdg, &kSurfaceListener, &view);
  view.toplevel = xdg_surface_get_toplevel(view.xdg);
  xdg_toplevel_add_listener(view.toplevel, &kToplevelListener, &view);
  xdg_toplevel_set_title(view.toplevel, host::Utf8FromAnsi(title_).c_str());
  xdg_toplevel_set_app_id(view.toplevel, host::Utf8FromAnsi(app_id_).c_str());
  // The owner may be gone, not mapped, or shown without a toplevel; the window then simply gets no
  // parent.
  auto owner = session_->windows.find(owner_id_);
  if (owner != session_->windows.end() && owner->second->toplevel() != nullptr) {
    xdg_toplevel_set_parent(view.toplevel, owner->second->toplevel());
  }
  // The compositor's frame where it offers one (until it answers, that
  // is what it gives); a popup or a window that asked for its own frame
  // says it draws its own, so that the compositor adds none.
  bool server_side = decorated && connection.decorations() != nullptr && !connection.own_frames();
  if (connection.decorations() != nullptr) {
    view.decoration =
        zxdg_decoration_manager_v1_get_toplevel_decoration(connection.decorations(), view.toplevel);
    zxdg_toplevel_decoration_v1_add_listener(view.decoration, &kDecorationListener, &view);
    zxdg_toplevel_decoration_v1_set_mode(
        view.decoration, server_side ? ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE
                                     : ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
  }
  server_side_ = server_side;
  // Under the compositor's frame only the client area is sent, or the window would show its own
  // frame inside the other. A window of 208 by 127 with client_ {4, 23, 204, 123} then has a
  // surface of 200 by 100.
  shown_ = server_side_ ? client_ : pixels::IntRect{0, 0, rect_.Width(), rect_.Height()};
  view.width = shown_.Width();
  view.height = shown_.Height();
  SetFixedSize();
}

bool WaylandTopLevel::MakePopup(View& view) {
  auto owner = session_->windows.find(owner_id_);
  // Nothing has been made for the surface yet, so it still has no role and Map can turn it into a
  // toplevel.
  if (owner == session_->windows.end() || owner->second->xdg() == nullptr) return false;
  WaylandTopLevel& parent = *owner->second;
  Connection& connection = *session_->connection;
  xdg_positioner* positioner = xdg_wm_base_create_positioner(connection.wm_base());
  xdg_positioner_set_size(positioner, std::max(1, rect_.Width()), std::max(1, rect_.Height()));
  // Where the layer put it, relative to the parent's surface.
  int x = rect_.left - (parent.rect().left + parent.shown().left);
  // The parent's surface begins at the corner of its shown part. With the parent at (100, 80)
  // showing from (4, 23), a popup at (150, 140) is anchored at (46, 37).
  int y = rect_.top - (parent.rect().top + parent.shown().top);
  xdg_positioner_set_anchor_rect(positioner, x, y, 1, 1);
  // Anchor and gravity together put the popup's top left corner on that point. The sliding allowed
  // below lets the compositor push it back along either axis where it would not fit.
  xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
  xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
  xdg_positioner_set_constraint_adjustment(
      positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                      XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
  view.xdg = xdg_wm_base_get_xdg_surface(connection.wm_base(), view.surface);
  xdg_surface_add_listener(view.xdg, &kSurfaceListener, &view);
  view.popup = xdg_surface_get_popup(view.xdg, parent.xdg(), positioner);
  xdg_popup_add_listener(view.popup, &kPopupListener, &view);
  xdg_positioner_destroy(positioner);
  shown_ = {0, 0, rect_.Width(), rect_.Height()};
  view.width = rect_.Width();
  view.height = rect_.Height();
  return true;
}

void WaylandTopLevel::SetFixedSize() {
  xdg_toplevel* top = toplevel();
  if (top == nullptr || kind_ == TopLevelKind::kFullScreen) return;
  // The layer's windows have the size it gives them; a tiling compositor
  // floats a window whose least and largest sizes agree.
  xdg_toplevel_set_min_size(top, std::max(1, shown_.Width()), std::max(1, shown_.Height()));
  xdg_toplevel_set_max_size(top, std::max(1, shown_.Width()), std::max(1, shown_.Height()));
}

void WaylandTopLevel::Unmap() {
  for (auto& view : views_) {
    // The text input and the session's table both hold the surface's address, so they let go of it
    // before it is destroyed.
    if (session_ != nullptr && session_->text_input != nullptr) {
      session_->text_input->Forget(view->surface);
    }
    if (session_ != nullptr) session_->views.erase(view->surface);
    // A callback left alive would call FrameDone with a view that no longer exists.
    if (view->frame != nullptr) wl_callback_destroy(view->frame);
    // The order from here on is the protocols' own: the decoration before its toplevel, the popup
    // or toplevel before its xdg surface, and the wl_surface after everything built on it.
    if (view->decoration != nullptr) zxdg_toplevel_decoration_v1_destroy(view->decoration);
    if (view->popup != nullptr) xdg_popup_destroy(view->popup);
    if (view->toplevel != nullptr) xdg_toplevel_destroy(view->toplevel);
    if (view->xdg != nullptr) xdg_surface_destroy(view->xdg);
    if (view->layer != nullptr) zwlr_layer_surface_v1_destroy(view->layer);
    if (view->viewport != nullptr) wp_viewport_destroy(view->viewport);
    view->ring.Clear();
    wl_surface_destroy(view->surface);
  }
  views_.clear();
  // After the next Map the input views wait for a first frame again.
  first_frame_sent_ = false;
}

void WaylandTopLevel::Configured(View& view, int logical_width, int logical_height) {
  // Only layer surfaces bring a size, in logical units. For a drawing view it is multiplied into
  // buffer pixels, 1920 by 1080 at scale 2 becoming 3840 by 2160.
  if (logical_width > 0 && logical_height > 0) {
    // The compositor configures a layer surface again whenever it arranges
    // the layer, as our own commits make it do: at the same size the
    // surface keeps what it shows (committing again would go on for ever).
    int width = view.input ? logical_width : logical_width * view.scale;
    int height = view.input ? logical_height : logical_height * view.scale;
    if (view.configured && width == view.width && height == view.height) return;
    view.width = width;
    view.height = height;
  } else if (view.width <= 0 || view.height <= 0) {
    // At least 1 by 1: an empty view could take no damage, and FlushView would have no first frame
    // to send.
    view.width = std::max(1, shown_.Width());
    view.height = std::max(1, shown_.Height());
  }
  if (view.input) {
    view.configured = true;
    // Until the first frame the view is only marked as configured, and FlushView shows it then; a
    // later change of size is shown at once.
    if (first_frame_sent_) ShowInputView(view);
    return;
  }
  if (!view.configured && !view.main && session_ != nullptr && session_->screen_read &&
      view.output != nullptr) {
    // The program showed the desktop: this output shows its own, frozen.
    const pixels::Surface* desktop = session_->Frozen(*view.output);
    if (desktop != nullptr) {
      // The view needs a copy of its own, since Map may clear the session's while this view is
      // still showing.
      view.content = pixels::ResizedCopy(*desktop, desktop->width(), desktop->height());
    }
  }
  view.configured = true;
  // Nothing is committed here; the damage makes the next Flush send the view.
  DamageWhole(view);
}

void WaylandTopLevel::DecorationMode(bool server_side) {
  // The other kinds asked for no compositor frame, so the answer changes nothing for them.
  if (server_side == server_side_ || kind_ != TopLevelKind::kFramed) return;
  server_side_ = server_side;
  shown_ = server_side_ ? client_ : pixels::IntRect{0, 0, rect_.Width(), rect_.Height()};
  for (auto& view : views_) {
    view->width = shown_.Width();
    view->height = shown_.Height();
    // The view now starts at another corner of pixels_, so all of it has to be sent again.
    DamageWhole(*view);
  }
  SetFixedSize();
}

// Only tells the program. The window stays mapped until the program hides or destroys it.
void WaylandTopLevel::Closed() {
  if (session_ == nullptr) return;
  Event close;
  close.type = Event::Type::kClose;
  close.window_id = id_;
  session_->events.push_back(close);
}

// Clearing the callback lets FlushView send again. It flushes nothing itself, so damage gathered
// meanwhile waits for the next Flush.
void WaylandTopLevel::FrameDone(View& view) {
  if (view.frame != nullptr) wl_callback_destroy(view.frame);
  view.frame = nullptr;
}

void WaylandTopLevel::DamageWhole(View& view) {
  view.damage.Add({0, 0, view.width, view.height}, {0, 0, view.width, view.height});
}

void WaylandTopLevel::Flush(FlushBy by) {
  if (session_ == nullptr) return;
  for (auto& view : views_) FlushView(*view, by);
}

bool WaylandTopLevel::Awaits(const Connection* connection) const {
  for (const auto& view : views_) {
    // A view not yet configured counts too, as its first frame is still to come. Input views show
    // no pixels and are left out.
    if (view->connection == connection && !view->input &&
        (!view->configured || !view->damage.IsEmpty()))
      return true;
  }
  return false;
}

void WaylandTopLevel::FlushView(View& view, FlushBy by) {
  // The damage stays in the view on these returns, so a later flush still sends it.
  if (!view.configured || view.frame != nullptr || view.damage.IsEmpty()) return;
  if (view.main && screen_pending_) {
    // A flush for events puts the screen read off and leaves the damage in place; any other reads
    // it now, as the undrawn parts are about to show.
    if (by == FlushBy::kEvents) return;
    ReadScreenUnder();
  }
  std::vector<pixels::IntRect> areas = view.damage.Take();
  for (const pixels::IntRect& area : areas) view.ring.Changed(area);
  const pixels::Surface* source = view.main ? pixels_.get() : view.content.get();
  // Starting at shown_'s corner skips the window's own frame when the compositor draws one. A view
  // of another output reads its content from 0, 0, and its source is null when no desktop was
  // copied.
  int source_x = view.main ? shown_.left : 0, source_y = view.main ? shown_.top : 0;
  ShmBuffer* buffer = view.ring.Fill(view.connection->shm(), view.width, view.height, source,
                                     source_x, source_y);
  if (!first_frame_sent_) {
    // The input views appear with the first frame, not before it: the
    // compositor then composes the output once for both (at 4K, each
    // composition of a transparent surface over it costs some ms).
    first_frame_sent_ = true;
    for (auto& other : views_) {
      if (other->input && other->configured) ShowInputView(*other);
    }
  }
  if (buffer == nullptr) {
    // Both buffers are still the compositor's: try again once one is back.
    for (const pixels::IntRect& area : areas)
      view.damage.Add(area, {0, 0, view.width, view.height});
    return;
  }
  // The scale stays with the surface from one commit to the next, so it is sent only when it
  // changes.
  if (view.committed_scale != view.scale) {
    wl_surface_set_buffer_scale(view.surface, view.scale);
    view.committed_scale = view.scale;
  }
  wl_surface_attach(view.surface, buffer->buffer(), 0, 0);
  for (const pixels::IntRect& area : areas) {
    wl_surface_damage_buffer(view.surface, area.left, area.top, area.Width(), area.Height());
  }
  // Requested before the commit, which it belongs to. While it is outstanding FlushView returns
  // early, so a view has at most one frame under way.
  view.frame = wl_surface_frame(view.surface);
  wl_callback_add_listener(view.frame, &kFrameListener, &view);
  wl_surface_commit(view.surface);
  // The compositor may read the buffer from now on, so it must not be drawn into until it is
  // released.
  buffer->set_busy();
}

// Another output's offset is its distance from the screen's in the compositor's layout, times the
// screen's scale: at x 1920 beside a screen at 0 with scale 2, it starts at 3840. That path needs
// view.output, which holds because Map makes a view without one the main view.
void WaylandTopLevel::ToScreen(const View& view, double x, double y, int* screen_x,
                               int* screen_y) const {
  // Scaled first, then cut to whole pixels: at scale 2, an x of 10.5 gives 21, where cutting first
  // would give 20.
  int bx = static_cast<int>(x * view.scale), by = static_cast<int>(y * view.scale);
  if (view.main) {
    *screen_x = rect_.left + shown_.left + bx;
    *screen_y = rect_.top + shown_.top + by;
    return;
  }
  // Another output: placed beside the screen's as the compositor has it.
  const Output& screen = session_->connection->screen_output();
  *screen_x = (view.output->x - screen.x) * screen.scale + bx;
  *screen_y = (view.output->y - screen.y) * screen.scale + by;
}

}  // namespace win16::display::wayland
