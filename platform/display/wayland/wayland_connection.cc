/*
 * Opens a Wayland display connection, binds the globals the backend draws on, and wraps flushing
 * and dispatching so that a failure sticks in one flag. Open attaches the registry listener and
 * makes two round trips: Global binds what is announced in the first, and the outputs bound there
 * report position, mode and scale through their callbacks in the second. The seat is only noted
 * then; BindSeat binds it later with the caller's listener. Output entries are added but not
 * removed, so pointers to them stay good while the connection lives. After a failure dead_ is not
 * cleared, and the waiting calls return false.
 */
#include "display/wayland/wayland_connection.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "ext-image-capture-source-v1-client-protocol.h"
#include "ext-image-copy-capture-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "text-input-unstable-v3-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace win16::display::wayland {
namespace {

// The size that stands in for the screen when the compositor has no
// output (yet): the headless screen's.
constexpr int kFallbackWidth = 640, kFallbackHeight = 480;

// The pong must carry the ping's own serial. It goes out only while events are dispatched, so a
// program that stops dispatching can look hung to the compositor.
void Ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener = {Ping};

void OutputGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                    const char*, const char*, int32_t) {
  auto* output = static_cast<Output*>(data);
  output->x = x;
  output->y = y;
}
void OutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  // An output may list modes it is not using; only the one flagged as current gives the size.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* output = static_cast<Output*>(data);
  output->width = width;
  output->height = height;
}
// Each event is stored as it arrives, so there is nothing to commit here. The callback must exist
// all the same: libwayland aborts on an event whose listener slot is null.
void OutputDone(void*, wl_output*) {}
void OutputScale(void* data, wl_output*, int32_t factor) {
  // Keeps the scale at 1 or more: a factor of 0 is stored as 1, and 2 stays 2.
  static_cast<Output*>(data)->scale = std::max(1, factor);
}
void OutputName(void* data, wl_output*, const char* name) { static_cast<Output*>(data)->name = name; }
void OutputDescription(void*, wl_output*, const char*) {}
// The slots must follow the protocol's event order. The last two events come only from version 4
// on.
const wl_output_listener kOutputListener = {OutputGeometry, OutputMode, OutputDone, OutputScale,
                                            OutputName, OutputDescription};

// Binds at the lower of the two versions, since asking for more than is offered is a protocol
// error. Offered 6 and wanted 4 binds 4; offered 3 binds 3. `wanted` also caps the events that can
// arrive, so raising it may call for new listener slots. T must be the type that belongs to
// `interface`, as the cast checks nothing.
template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered,
        uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

// Unset means allowed, and so does any value other than exactly "0", an empty one included.
bool LayerShellAllowed() {
  const char* value = std::getenv("WIN16_WAYLAND_LAYER_SHELL");
  return value == nullptr || std::strcmp(value, "0") != 0;
}

}  // namespace

// Runs inside dispatching, once for each global. A global that appears after Open comes through
// here too, so outputs_ can grow later.
void Connection::Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                        uint32_t version) {
  auto* self = static_cast<Connection*>(data);
  std::string which = interface;
  if (which == wl_compositor_interface.name) {
    self->compositor_ = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
  } else if (which == wl_shm_interface.name) {
    self->shm_ = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (which == wl_seat_interface.name && self->seat_name_ == 0) {
    // Only the first seat is kept; name 0 means none has been seen. The bind waits for BindSeat
    // because a seat tells its capabilities right after it, and without a listener they would be
    // lost.
    self->seat_name_ = name;
    self->seat_version_ = version;
  } else if (which == xdg_wm_base_interface.name) {
    self->wm_base_ = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 2);
    xdg_wm_base_add_listener(self->wm_base_, &kWmBaseListener, nullptr);
  } else if (which == zwlr_layer_shell_v1_interface.name && LayerShellAllowed()) {
    self->layer_shell_ =
        Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 3);
  } else if (which == zwlr_screencopy_manager_v1_interface.name) {
    // Held at version 1: from version 3 a frame sends further events, for which the four-slot
    // listener in the screen copy code has no callbacks.
    self->screencopy_ = Bind<zwlr_screencopy_manager_v1>(
        registry, name, &zwlr_screencopy_manager_v1_interface, version, 1);
  } else if (which == ext_output_image_capture_source_manager_v1_interface.name) {
    self->output_sources_ = Bind<ext_output_image_capture_source_manager_v1>(
        registry, name, &ext_output_image_capture_source_manager_v1_interface, version, 1);
  } else if (which == ext_image_copy_capture_manager_v1_interface.name) {
    self->image_copy_ = Bind<ext_image_copy_capture_manager_v1>(
        registry, name, &ext_image_copy_capture_manager_v1_interface, version, 1);
  } else if (which == zxdg_decoration_manager_v1_interface.name) {
    self->decorations_ = Bind<zxdg_decoration_manager_v1>(
        registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
  } else if (which == xdg_activation_v1_interface.name) {
    self->activation_ =
        Bind<xdg_activation_v1>(registry, name, &xdg_activation_v1_interface, version, 1);
  } else if (which == zwp_text_input_manager_v3_interface.name) {
    self->text_input_ = Bind<zwp_text_input_manager_v3>(
        registry, name, &zwp_text_input_manager_v3_interface, version, 1);
  } else if (which == wp_viewporter_interface.name) {
    self->viewporter_ = Bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
  } else if (which == wl_output_interface.name) {
    Output& output = self->outputs_.emplace_back();
    output.global_name = name;
    output.output = Bind<wl_output>(registry, name, &wl_output_interface, version, 4);
    // The output's own events answer the bind, so they arrive only in Open's second round trip.
    wl_output_add_listener(output.output, &kOutputListener, &output);
  }
}

void Connection::GlobalRemove(void*, wl_registry*, uint32_t) {
  // An output that goes keeps its entry: surfaces on it get closed by the
  // compositor, and the screen's size stays what the program was told.
}

std::unique_ptr<Connection> Connection::Open(const char* name) {
  std::unique_ptr<Connection> connection(new Connection);
  const char* decorations = std::getenv("WIN16_WAYLAND_DECORATIONS");
  connection->own_frames_ = decorations != nullptr && std::strcmp(decorations, "client") == 0;
  // This has to be settled before connecting, because wl_display_connect removes WAYLAND_SOCKET
  // from the environment once it has used it. When that variable is set and no name is given,
  // reach_ stays unset.
  if (name != nullptr) {
    connection->reach_ = name;
  } else if (std::getenv("WAYLAND_SOCKET") == nullptr) {
    connection->reach_ = "";
  }
  connection->display_ = wl_display_connect(name);
  if (connection->display_ == nullptr) return nullptr;
  // Static because libwayland keeps the pointer to the listener and does not copy it.
  static const wl_registry_listener kRegistryListener = {Global, GlobalRemove};
  connection->registry_ = wl_display_get_registry(connection->display_);
  wl_registry_add_listener(connection->registry_, &kRegistryListener, connection.get());
  // Globals, then what the outputs say of themselves.
  if (!connection->Roundtrip() || !connection->Roundtrip()) return nullptr;
  // Returning null here destroys the connection, which frees whatever was already bound and
  // disconnects.
  if (connection->compositor_ == nullptr || connection->shm_ == nullptr ||
      connection->wm_base_ == nullptr) {
    return nullptr;
  }
  connection->stand_in_.width = kFallbackWidth;
  connection->stand_in_.height = kFallbackHeight;
  return connection;
}

std::unique_ptr<Connection> Connection::OpenAgain() const {
  if (!reach_) return nullptr;
  // A stored empty name turns back into null, so that the environment is asked again.
  return Open(reach_->empty() ? nullptr : reach_->c_str());
}

const Output& Connection::screen_output() const {
  for (const Output& o : outputs_) {
    if (o.width > 0 && o.height > 0) return o;
  }
  return stand_in_;
}


Connection::~Connection() {
  if (display_ == nullptr) return;
  // The compositor drops every object with the connection; the proxies are
  // only this side's memory, freed without a request.
  auto forget = [](void* proxy) {
    // wl_proxy_destroy only frees the client's memory. It has to run before the disconnect, as a
    // proxy still refers to its display; proxies made elsewhere on this display must be gone by
    // then too.
    if (proxy != nullptr) wl_proxy_destroy(static_cast<wl_proxy*>(proxy));
  };
  for (Output& output : outputs_) forget(output.output);
  for (void* proxy : std::initializer_list<void*>{
           compositor_, shm_, seat_, wm_base_, layer_shell_, screencopy_, output_sources_,
           image_copy_, decorations_, activation_, text_input_, viewporter_, registry_}) {
    forget(proxy);
  }
  wl_display_disconnect(display_);
}

// The first successful call decides the listener. Later calls return the same seat and ignore
// their arguments.
wl_seat* Connection::BindSeat(const wl_seat_listener* listener, void* data) {
  if (seat_ != nullptr || seat_name_ == 0) return seat_;
  seat_ = Bind<wl_seat>(registry_, seat_name_, &wl_seat_interface, seat_version_, 5);
  // Attached before anything is dispatched, so the capabilities event cannot be missed.
  wl_seat_add_listener(seat_, listener, data);
  return seat_;
}

// Compares proxy pointers, so a wl_output of another connection is not found here. To cross over,
// take its global_name and ask OutputNamed on the other connection.
const Output* Connection::FindOutput(wl_output* output) const {
  for (const Output& o : outputs_) {
    if (o.output == output) return &o;
  }
  return nullptr;
}

wl_output* Connection::OutputNamed(uint32_t global_name) const {
  for (const Output& o : outputs_) {
    if (o.global_name == global_name) return o.output;
  }
  return nullptr;
}

bool Connection::Flush() {
  // The error (a lock to ask for) is asked for only when the flush fails:
  // libwayland fails it on a display with an error, and flushing one does
  // no harm; every wait asks dead() anyway.
  if (dead_) return true;
  if (wl_display_flush(display_) >= 0) return true;
  // A full socket without a display error is the one case that returns false; what is left stays
  // queued for a later flush.
  if (errno == EAGAIN && wl_display_get_error(display_) == 0) return false;
  dead_ = true;
  // True means there is nothing to wait for, not that the data went out: polling for POLLOUT would
  // not help a dead connection. Callers learn of the failure from dead().
  return true;
}

bool Connection::Roundtrip() {
  if (dead()) return false;
  // Blocks until the compositor has handled everything sent before it. Listeners run inside this
  // call, so state they touch may change across it.
  if (wl_display_roundtrip(display_) < 0) dead_ = true;
  return !dead();
}

bool Connection::DispatchWaiting() {
  if (dead()) return false;
  // Preparing to read fails while events are still queued, so those are dispatched first. Once it
  // succeeds, the read must be completed or cancelled; wl_display_read_events completes it, even
  // when it fails.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) {
      dead_ = true;
      return false;
    }
  }
  // The socket does not block: with nothing there this reads nothing.
  if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0) dead_ = true;
  return !dead();
}

}  // namespace win16::display::wayland
