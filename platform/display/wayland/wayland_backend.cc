/*
 * Runs a program's display on a Wayland compositor. Listener callbacks turn pointer and keyboard
 * messages into Events on the queue of the shared session, and WaitEvent hands them out one by
 * one, calling Dispatch to poll and read when the queue is empty. Drawing goes out when the
 * program flushes and again after a dispatch, possibly over a second connection kept in the
 * session. Callbacks find their window through the session's surface map, so input for a surface
 * it does not hold is dropped. Once a connection is lost, WaitEvent stops dispatching and delivers
 * events that lead the program to its end.
 */
#include "display/wayland/wayland_backend.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-cursor.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "display/monotonic_clock.h"
#include "display/program_end.h"
#include "display/wayland/wayland_connection.h"
#include "display/wayland/wayland_keyboard.h"
#include "display/wayland/wayland_rendezvous.h"
#include "display/wayland/wayland_screen_copy.h"
#include "display/wayland/wayland_text_input.h"
#include "display/wayland/wayland_top_level.h"
#include "host/ansi_code_page.h"
#include "xdg-activation-v1-client-protocol.h"

namespace win16::display {
namespace {

using wayland::Connection;
using wayland::Session;
using wayland::View;
using wayland::WaylandTopLevel;

// Used when XCURSOR_SIZE is unset, not a number or not positive.
constexpr int kDefaultCursorSize = 24;

// A look without waiting this soon after a poll that found nothing is
// answered by that poll: a message loop looks once before each message
// and once after, twice a tick right after the wait that timed out.
// What arrives meanwhile is read at the next wait, one message later.
constexpr int64_t kIdlePollValidNs = 1'000'000;

// Finer than NowMs, as the idle window is only one millisecond; only differences between two
// readings are used.
int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

class WaylandBackend final : public Backend {
 public:
  WaylandBackend(std::unique_ptr<Connection> connection, std::string name)
      : connection_(std::move(connection)), name_(std::move(name)) {
    session_.connection = connection_.get();
    // A launcher's token is ours alone: the programs we start must not
    // take it for theirs.
    if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN")) {
      // Copied before unsetenv, which may invalidate the pointer getenv gave.
      launch_token_ = token;
      unsetenv("XDG_ACTIVATION_TOKEN");
    }
    static const wl_seat_listener kSeatListener = {Capabilities, SeatName};
    if (wl_seat* seat = connection_->BindSeat(&kSeatListener, this)) {
      text_input_ = std::make_unique<wayland::TextInput>(&session_, connection_->text_input(), seat);
      session_.text_input = text_input_.get();
      // The first round trip runs Capabilities, which asks for the keyboard; only then can the
      // compositor send a keymap, so it takes a second one. Without it the first key press could
      // come before the keymap.
      connection_->Roundtrip();  // the capabilities, then the keymap
      connection_->Roundtrip();
    }
  }
  ~WaylandBackend() override {
    // The callers of CreateTopLevel own the windows and may keep them longer than the backend, so
    // they are told while the session still exists.
    for (auto& [id, window] : session_.windows) window->Orphan();
    // text_input_ is destroyed before session_, so the session's borrowed pointer is cleared
    // first.
    session_.text_input = nullptr;
    // The destructor's body runs before any member is destroyed, so connection_ is still there for
    // these requests.
    if (cursor_surface_ != nullptr) wl_surface_destroy(cursor_surface_);
    if (cursor_theme_ != nullptr) wl_cursor_theme_destroy(cursor_theme_);
  }

  const char* Name() const override { return "wayland"; }

  // The screen is a single output and starts at 0,0, even when the compositor has several.
  pixels::IntRect ScreenRect() const override {
    const wayland::Output& screen = connection_->screen_output();
    return {0, 0, screen.width, screen.height};
  }

  std::unique_ptr<TopLevel> CreateTopLevel(const TopLevelSpec& request) override {
    auto window = std::make_unique<WaylandTopLevel>(&session_, request);
    if (!window->ok()) return nullptr;
    return window;
  }

  void ReadScreen(const pixels::IntRect& screen_area, pixels::Surface& into, int x, int y) override;
  void Flush() override;
  uint32_t NowMs() override { return clock_.NowMs(); }
  bool WaitEvent(std::optional<uint32_t> deadline_ms, Event* event) override;

  void SetCursorVisible(bool visible) override {
    cursor_visible_ = visible;
    ApplyCursor();
  }
  void SetCursorShape(CursorShape shape) override {
    cursor_shape_ = shape;
    ApplyCursor();
  }
  // Wayland tells clients the pointer only over their own surfaces: the
  // position of the last event is all there is.
  void CursorPos(int* x, int* y) override {
    *x = event_x_;
    *y = event_y_;
  }

  std::optional<ForeignWindow> FindForeign(const std::string& class_name,
                                           const std::string& title) override {
    // Publish lists names in UTF-8, so the ANSI names asked for are converted the same way before
    // they are compared.
    auto found = rendezvous_.Find(host::Utf8FromAnsi(class_name), host::Utf8FromAnsi(title));
    if (!found) return std::nullopt;
    return ForeignWindow{*found};
  }
  void ActivateForeign(const ForeignWindow& window) override;

  // The backend outlives main(): its rendezvous files go now.
  void ProgramEnding(int /*status*/) override {
    rendezvous_.Close();
    if (!connection_->dead()) connection_->Flush();
    if (session_.drawing != nullptr && !session_.drawing->dead()) session_.drawing->Flush();
  }

  const Connection& connection() const { return *connection_; }

 private:
  // Seat.
  static void Capabilities(void* data, wl_seat* seat, uint32_t capabilities);
  // Empty, but the slot must be filled: libwayland aborts on an event whose listener function is
  // null.
  static void SeatName(void*, wl_seat*, const char*) {}
  // Pointer.
  static void PointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface,
                           wl_fixed_t x, wl_fixed_t y);
  static void PointerLeave(void* data, wl_pointer*, uint32_t, wl_surface* surface);
  static void PointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y);
  static void PointerButton(void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t button,
                            uint32_t state);
  static void PointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
  // Keyboard.
  static void KeyboardKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size);
  static void KeyboardEnter(void* data, wl_keyboard*, uint32_t serial, wl_surface* surface,
                            wl_array*);
  static void KeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface* surface);
  static void KeyboardKey(void* data, wl_keyboard*, uint32_t serial, uint32_t, uint32_t key,
                          uint32_t state);
  static void KeyboardModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed,
                                uint32_t latched, uint32_t locked, uint32_t group);
  static void KeyboardRepeat(void* data, wl_keyboard*, int32_t rate, int32_t delay);

  // Gives null for a surface without a view, which the pointer and key callbacks take as a reason
  // to drop the event.
  View* ViewOf(wl_surface* surface) {
    auto found = session_.views.find(surface);
    return found != session_.views.end() ? found->second : nullptr;
  }
  // Stamps the event with the last known pointer position, for keys too. Callers that need a
  // button, key or text set it on events.back() straight afterwards, so nothing may be queued in
  // between.
  void Push(Event::Type type, uint32_t window_id) {
    Event event;
    event.type = type;
    event.window_id = window_id;
    event.x = event_x_;
    event.y = event_y_;
    session_.events.push_back(event);
  }
  void ApplyCursor();
  // What the events just dispatched add up to: a keyboard that left all
  // our surfaces is a deactivation.
  void AfterDispatch();
  // Either connection, the backend's or the saver's drawing one, failed.
  bool Lost() const {
    return connection_->dead() || (session_.drawing != nullptr && session_.drawing->dead());
  }
  void ConnectionLost();
  void Activation(const wayland::ActivationRequest& request);
  // Reads and dispatches the compositor's events, waiting up to `wait_ms`
  // (-1: for ever) for them, the wake pipe or the rendezvous; true when
  // the wake pipe fired.
  bool Dispatch(int wait_ms);
  void Publish();

  // The order of these members matters, as they are destroyed from the last to the first: the text
  // input goes before the session it points to, and the session before the connection it points
  // to.
  std::unique_ptr<Connection> connection_;
  std::string name_;
  Session session_;
  wayland::Keyboard keyboard_;
  std::unique_ptr<wayland::TextInput> text_input_;
  std::string launch_token_;  // XDG_ACTIVATION_TOKEN as we were started
  wayland::Rendezvous rendezvous_;
  MonotonicClock clock_;
  wl_pointer* pointer_ = nullptr;
  wl_keyboard* keyboard_proxy_ = nullptr;
  // May be a surface without a view, since PointerEnter stores it before looking it up; read it
  // through ViewOf.
  wl_surface* pointer_surface_ = nullptr;
  // The serial of the latest enter, which the protocol wants with each wl_pointer_set_cursor.
  uint32_t pointer_serial_ = 0;
  wl_cursor_theme* cursor_theme_ = nullptr;
  // Made together with the theme and reused for each shape.
  wl_surface* cursor_surface_ = nullptr;
  bool cursor_visible_ = true;
  CursorShape cursor_shape_ = CursorShape::kArrow;
  int event_x_ = 0, event_y_ = 0;
  // Null while the keyboard is on none of our views; key events are then ignored.
  wl_surface* focus_surface_ = nullptr;
  bool active_ = false;
  // The window last told kActivate, and so the one that AfterDispatch tells kDeactivate.
  uint32_t active_window_ = 0;
  bool left_ = false;  // the keyboard left one of our surfaces
  // The key held down that repeats, and when it next does.
  uint32_t repeat_key_ = 0;
  Event repeat_event_;
  std::optional<uint32_t> repeat_due_;
  bool loss_reported_ = false;
  // The list as last given to the rendezvous, kept so that an unchanged one is not published
  // again.
  std::vector<wayland::ListedWindow> published_;
  // When a poll last found none of the sources ready; unset after one
  // that found any.
  std::optional<int64_t> idle_poll_ns_;
};

void WaylandBackend::Capabilities(void* data, wl_seat* seat, uint32_t capabilities) {
  auto* self = static_cast<WaylandBackend*>(data);
  bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  // The compositor sends capabilities again when devices come or go. The null checks make a
  // repeated announcement do nothing and keep a single proxy for each device.
  if (pointer && self->pointer_ == nullptr) {
    static const wl_pointer_listener kPointerListener = {
        PointerEnter, PointerLeave, PointerMotion, PointerButton, PointerAxis,
        [](void*, wl_pointer*) {},                              // frame
        [](void*, wl_pointer*, uint32_t) {},                    // axis_source
        [](void*, wl_pointer*, uint32_t, uint32_t) {},          // axis_stop
        [](void*, wl_pointer*, uint32_t, int32_t) {},           // axis_discrete
        [](void*, wl_pointer*, uint32_t, int32_t) {}};          // axis_value120
    self->pointer_ = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(self->pointer_, &kPointerListener, self);
  } else if (!pointer && self->pointer_ != nullptr) {
    wl_pointer_destroy(self->pointer_);
    self->pointer_ = nullptr;
    // A destroyed pointer delivers no leave, so the surface is forgotten here.
    self->pointer_surface_ = nullptr;
  }
  if (keyboard && self->keyboard_proxy_ == nullptr) {
    static const wl_keyboard_listener kKeyboardListener = {
        KeyboardKeymap, KeyboardEnter, KeyboardLeave, KeyboardKey, KeyboardModifiers,
        KeyboardRepeat};
    self->keyboard_proxy_ = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(self->keyboard_proxy_, &kKeyboardListener, self);
  } else if (!keyboard && self->keyboard_proxy_ != nullptr) {
    wl_keyboard_destroy(self->keyboard_proxy_);
    self->keyboard_proxy_ = nullptr;
  }
}

void WaylandBackend::PointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface,
                                  wl_fixed_t x, wl_fixed_t y) {
  auto* self = static_cast<WaylandBackend*>(data);
  // Stored before ApplyCursor, which sends it. The cursor has to be set again after every enter,
  // as the protocol leaves its image undefined until the client does so.
  self->pointer_serial_ = serial;
  self->pointer_surface_ = surface;
  View* view = self->ViewOf(surface);
  if (view == nullptr) return;
  // Where the pointer is, not a move.
  view->top->ToScreen(*view, wl_fixed_to_double(x), wl_fixed_to_double(y), &self->event_x_,
                      &self->event_y_);
  self->ApplyCursor();
}

void WaylandBackend::PointerLeave(void* data, wl_pointer*, uint32_t, wl_surface* surface) {
  auto* self = static_cast<WaylandBackend*>(data);
  // A leave for some other surface must not wipe out the one the pointer is on now.
  if (self->pointer_surface_ == surface) self->pointer_surface_ = nullptr;
}

void WaylandBackend::PointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x,
                                   wl_fixed_t y) {
  auto* self = static_cast<WaylandBackend*>(data);
  View* view = self->ViewOf(self->pointer_surface_);
  if (view == nullptr) return;
  int screen_x = 0, screen_y = 0;
  view->top->ToScreen(*view, wl_fixed_to_double(x), wl_fixed_to_double(y), &screen_x, &screen_y);
  // Wayland positions are finer than a pixel, so successive motions can land on the same screen
  // position; those give no event.
  if (screen_x == self->event_x_ && screen_y == self->event_y_) return;
  self->event_x_ = screen_x;
  self->event_y_ = screen_y;
  // Only the latest of consecutive moves matters.
  auto& events = self->session_.events;
  // Only the last event in the queue is replaced, and only for the same window. Moves to (10,10)
  // and (12,11) become one move to (12,11), but with a button press between them both stay, so the
  // press keeps its place.
  if (!events.empty() && events.back().type == Event::Type::kMouseMove &&
      events.back().window_id == view->top->Id()) {
    events.pop_back();
  }
  self->Push(Event::Type::kMouseMove, view->top->Id());
}

void WaylandBackend::PointerButton(void* data, wl_pointer*, uint32_t serial, uint32_t,
                                   uint32_t button, uint32_t state) {
  auto* self = static_cast<WaylandBackend*>(data);
  View* view = self->ViewOf(self->pointer_surface_);
  if (view == nullptr) return;
  MouseButton which;
  switch (button) {
    case BTN_LEFT: which = MouseButton::kLeft; break;
    case BTN_RIGHT: which = MouseButton::kRight; break;
    case BTN_MIDDLE: which = MouseButton::kMiddle; break;
    default: return;
  }
  bool press = state == WL_POINTER_BUTTON_STATE_PRESSED;
  // Presses, and the keyboard's enter, renew the session's input serial; releases leave it alone.
  if (press) self->session_.input_serial = serial;
  self->Push(press ? Event::Type::kButtonDown : Event::Type::kButtonUp, view->top->Id());
  self->session_.events.back().button = which;
}

void WaylandBackend::KeyboardKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd,
                                    uint32_t size) {
  auto* self = static_cast<WaylandBackend*>(data);
  // The descriptor belongs to the client, so a keymap in a format not used here must still be
  // closed, or each one would leak a descriptor.
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    close(fd);
    return;
  }
  self->keyboard_.SetKeymap(fd, size);
}

void WaylandBackend::KeyboardEnter(void* data, wl_keyboard*, uint32_t serial, wl_surface* surface,
                                   wl_array*) {
  auto* self = static_cast<WaylandBackend*>(data);
  self->session_.input_serial = serial;
  View* view = self->ViewOf(surface);
  self->focus_surface_ = view != nullptr ? surface : nullptr;
  if (view == nullptr) return;
  uint32_t id = view->top->Id();
  // Focus moving between surfaces of one top-level gives no second kActivate; moving to another of
  // our windows gives one for the new window.
  if (!self->active_ || self->active_window_ != id) self->Push(Event::Type::kActivate, id);
  self->active_ = true;
  self->active_window_ = id;
}

// Only notes the leave. Whether it is a deactivation is decided in AfterDispatch, because an enter
// on another of our surfaces may follow in the same batch. The surface is null when we have
// already destroyed it. Repeating stops at once, whatever follows.
void WaylandBackend::KeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface* surface) {
  auto* self = static_cast<WaylandBackend*>(data);
  if (surface == self->focus_surface_ || surface == nullptr) self->focus_surface_ = nullptr;
  self->left_ = true;
  self->repeat_due_.reset();
}

void WaylandBackend::KeyboardKey(void* data, wl_keyboard*, uint32_t serial, uint32_t,
                                 uint32_t key, uint32_t state) {
  auto* self = static_cast<WaylandBackend*>(data);
  View* view = self->ViewOf(self->focus_surface_);
  if (view == nullptr) return;
  uint32_t id = view->top->Id();
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED) {
    self->Push(Event::Type::kKeyUp, id);
    self->session_.events.back().virtual_key = self->keyboard_.Release(key);
    // Releasing a different key leaves the held one repeating.
    if (key == self->repeat_key_) self->repeat_due_.reset();
    return;
  }
  self->session_.input_serial = serial;
  std::optional<wayland::KeyPress> press = self->keyboard_.Press(key);
  if (!press) return;
  self->Push(Event::Type::kKeyDown, id);
  Event& event = self->session_.events.back();
  event.virtual_key = press->virtual_key;
  event.text = press->text;
  // A press that gives an event ends the earlier key's repeat, even if the new key, such as a
  // modifier, does not repeat itself.
  self->repeat_due_.reset();
  // A rate of 0 is the compositor's way to switch repeating off. Otherwise the first repeat comes
  // after the delay: pressed at 1000 with a delay of 600, it is due at 1600, and WaitEvent then
  // spaces the rest by the rate.
  if (press->repeats && self->keyboard_.rate() > 0) {
    self->repeat_key_ = key;
    self->repeat_event_ = event;
    self->repeat_event_.repeat = true;
    self->repeat_due_ = self->NowMs() + static_cast<uint32_t>(self->keyboard_.delay());
  }
}

void WaylandBackend::KeyboardModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed,
                                       uint32_t latched, uint32_t locked, uint32_t group) {
  static_cast<WaylandBackend*>(data)->keyboard_.SetModifiers(depressed, latched, locked, group);
}

void WaylandBackend::KeyboardRepeat(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
  static_cast<WaylandBackend*>(data)->keyboard_.SetRepeat(rate, delay);
}

void WaylandBackend::ApplyCursor() {
  // The cursor can be set only while the pointer is over one of our surfaces. Otherwise the wish
  // stays in cursor_visible_ and cursor_shape_, and the next PointerEnter applies it.
  if (pointer_ == nullptr || ViewOf(pointer_surface_) == nullptr) return;
  if (!cursor_visible_) {
    wl_pointer_set_cursor(pointer_, pointer_serial_, nullptr, 0, 0);
    return;
  }
  // Loaded on first need and then kept; if loading fails, the next call tries again.
  if (cursor_theme_ == nullptr) {
    const char* size_text = std::getenv("XCURSOR_SIZE");
    int size = size_text != nullptr ? std::atoi(size_text) : 0;
    cursor_theme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"),
                                         size > 0 ? size : kDefaultCursorSize, connection_->shm());
    if (cursor_theme_ == nullptr) return;
    cursor_surface_ = wl_compositor_create_surface(connection_->compositor());
  }
  static const char* const kArrowNames[] = {"left_ptr", "default"};
  static const char* const kWaitNames[] = {"watch", "wait"};
  wl_cursor* cursor = nullptr;
  // The names are tried in order, as themes differ in which they have; the first found wins.
  for (const char* name : cursor_shape_ == CursorShape::kWait ? kWaitNames : kArrowNames) {
    if ((cursor = wl_cursor_theme_get_cursor(cursor_theme_, name)) != nullptr) break;
  }
  // A theme without the shape leaves the compositor's cursor.
  if (cursor == nullptr || cursor->image_count == 0) return;
  // Only the first image is used, so an animated cursor stands still. Its buffer belongs to the
  // theme and must not be destroyed here.
  wl_cursor_image* image = cursor->images[0];
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (buffer == nullptr) return;
  wl_surface_attach(cursor_surface_, buffer, 0, 0);
  wl_surface_damage_buffer(cursor_surface_, 0, 0, static_cast<int32_t>(image->width),
                           static_cast<int32_t>(image->height));
  wl_surface_commit(cursor_surface_);
  wl_pointer_set_cursor(pointer_, pointer_serial_, cursor_surface_,
                        static_cast<int32_t>(image->hotspot_x),
                        static_cast<int32_t>(image->hotspot_y));
}

void WaylandBackend::ReadScreen(const pixels::IntRect& screen_area, pixels::Surface& into, int x,
                                int y) {
  // The program shows the desktop: every output's is read now, before any
  // window of ours covers one.
  session_.screen_read = true;
  // Called for its effect on the session; the images are not used here. Outputs without a width
  // are passed over.
  for (const wayland::Output& output : connection_->outputs()) {
    if (output.width > 0) session_.Frozen(output);
  }
  const pixels::Surface* desktop = session_.Frozen(connection_->screen_output());
  // Copies pixel by pixel, clipping on both sides: a target outside `into` is skipped, and a
  // source outside the desktop is written as 0. With screen_area.left = -2 and x = 0, columns 0
  // and 1 become 0 and column 2 takes the desktop's first pixel. Without a desktop image the whole
  // area becomes 0.
  for (int row = 0; row < screen_area.Height(); ++row) {
    int to_y = y + row, from_y = screen_area.top + row;
    if (to_y < 0 || to_y >= into.height()) continue;
    for (int column = 0; column < screen_area.Width(); ++column) {
      int to_x = x + column, from_x = screen_area.left + column;
      if (to_x < 0 || to_x >= into.width()) continue;
      bool inside = desktop != nullptr && from_x >= 0 && from_y >= 0 &&
                    from_x < desktop->width() && from_y < desktop->height();
      into.Row(to_y)[to_x] = inside ? desktop->At(from_x, from_y) : 0;
    }
  }
}

void WaylandBackend::Publish() {
  std::vector<wayland::ListedWindow> list;
  for (const auto& [id, window] : session_.windows) {
    // A window without a surface could not be activated, so other programs do not get to see it.
    if (window->surface() == nullptr) continue;
    list.push_back({id, host::Utf8FromAnsi(window->class_name()),
                    host::Utf8FromAnsi(window->title())});
  }
  // The sizes are compared first because std::equal would otherwise read past the end of a shorter
  // published_.
  bool same = list.size() == published_.size() &&
              std::equal(list.begin(), list.end(), published_.begin(), [](auto& a, auto& b) {
                return a.id == b.id && a.class_name == b.class_name && a.title == b.title;
              });
  if (same) return;
  rendezvous_.Publish(list);
  published_ = std::move(list);
}

// Brings the published window list up to date, then has each window send its pixels. Does nothing
// after a loss, which WaitEvent reports.
void WaylandBackend::Flush() {
  if (Lost()) return;
  Publish();
  // The compositor's answers to the last frame, which nothing woke for.
  if (session_.DrawingAwaited()) session_.drawing->DispatchWaiting();
  for (auto& [id, window] : session_.windows) window->Flush(WaylandTopLevel::FlushBy::kProgram);
  // The pixels first: the input views' first commit follows the frame.
  if (session_.drawing != nullptr) session_.drawing->Flush();
  connection_->Flush();
}

void WaylandBackend::ActivateForeign(const ForeignWindow& window) {
  // The launcher's token stands for the user's action that started us,
  // which a compositor trusts where it trusts nothing else (we have had
  // no input): the other program activates with it.  Without one, a
  // token of our own, without a surface.
  std::string token =
      launch_token_.empty() ? session_.ActivationToken(nullptr, "") : launch_token_;
  // The program that owns the window acts on this in its own Activation, when its Dispatch takes
  // the request.
  rendezvous_.Activate(window.id, token);
}

void WaylandBackend::Activation(const wayland::ActivationRequest& request) {
  // The window may have gone since the other program saw it in the list; the request is then
  // dropped.
  auto found = session_.windows.find(request.window_id);
  if (found == session_.windows.end() || found->second->surface() == nullptr) return;
  xdg_activation_v1* activation = connection_->activation();
  if (activation != nullptr && !request.token.empty()) {
    xdg_activation_v1_activate(activation, request.token.c_str(), found->second->surface());
  } else {
    // Without the activation protocol or a token, raising the window is what is left to try.
    found->second->Raise();
  }
  // Dispatch has already flushed by the time it takes requests, so without this one the activation
  // would wait for the next flush.
  connection_->Flush();
}

void WaylandBackend::AfterDispatch() {
  // Judged after the whole batch: a leave of window A followed by an enter on window B sets
  // focus_surface_ again and gives no kDeactivate, while a leave alone does.
  if (left_ && focus_surface_ == nullptr && active_) {
    active_ = false;
    Push(Event::Type::kDeactivate, active_window_);
  }
  left_ = false;
  // Frames that waited for a buffer or a frame callback can go now.
  for (auto& [id, window] : session_.windows) window->Flush(WaylandTopLevel::FlushBy::kEvents);
}

// WaitEvent calls this on every turn after a loss, so the flag keeps the message and the closing
// events to one time. Events queued earlier are still delivered before these.
void WaylandBackend::ConnectionLost() {
  if (loss_reported_) return;
  loss_reported_ = true;
  std::fprintf(stderr, "Wayland: the connection to the compositor (%s) was lost; ending with "
               "status %d\n", name_.c_str(), kNoDisplayStatus);
  std::fflush(stderr);
  // If a request to end came earlier, its status stands.
  RequestEnd(kNoDisplayStatus);
  // Whatever the program is, it can end now: it has lost the activation
  // and every window is asked to close.
  active_ = false;
  Push(Event::Type::kDeactivate, 0);
  for (const auto& [id, window] : session_.windows) Push(Event::Type::kClose, id);
}

bool WaylandBackend::Dispatch(int wait_ms) {
  wl_display* display = connection_->display();
  // libwayland refuses to prepare a read while events are still undispatched, so they are
  // dispatched until it agrees. After that, each path must reach wl_display_read_events or
  // wl_display_cancel_read, so no return may be added in between.
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) {
      connection_->MarkDead();
      return false;
    }
  }
  Connection* drawing = session_.drawing.get();
  bool drawing_sent = drawing == nullptr || drawing->Flush();
  // When a flush returns false, POLLOUT is added below, so that the poll also ends once the socket
  // takes data again.
  bool sent = connection_->Flush();
  // The drawing connection is read only while a frame waits for it; its
  // hangup or error wakes the poll regardless.
  short drawing_events = drawing != nullptr && session_.DrawingAwaited() ? POLLIN : 0;
  if (!drawing_sent) drawing_events |= POLLOUT;
  // The dispatching above may have queued events; they must be delivered now, not after a sleep.
  if (!session_.events.empty()) wait_ms = 0;
  // The entries are read by index below: the display, the wake pipe, the rendezvous, the drawing
  // connection.
  pollfd sources[] = {{wl_display_get_fd(display), static_cast<short>(POLLIN | (sent ? 0 : POLLOUT)), 0},
                      {wake_.fd(), POLLIN, 0},
                      {rendezvous_.fd(), POLLIN, 0},
                      {drawing != nullptr ? wl_display_get_fd(drawing->display()) : -1,
                       drawing_events, 0}};
  int ready = 0;
  // Skips the poll only for a look without waiting, with everything sent. If a poll found nothing
  // at 5.0 ms, a look at 5.4 ms is answered from it and one at 6.1 ms polls again. A wake written
  // meanwhile stays in the pipe for the next real poll.
  if (wait_ms == 0 && sent && drawing_sent && idle_poll_ns_ &&
      MonotonicNs() - *idle_poll_ns_ < kIdlePollValidNs) {
    // The drawing connection's answers come whether or not anything else
    // is ready: read without waiting, as when the program flushes.
    if (drawing_events != 0) drawing->DispatchWaiting();
  } else {
    // poll passes over the negative descriptors.
    ready = poll(sources, 4, wait_ms);
    if (ready == 0) {
      idle_poll_ns_ = MonotonicNs();
    } else {
      // Also reached when a signal interrupts the poll (ready is -1); the tests for ready > 0
      // below then treat every source as quiet.
      idle_poll_ns_.reset();
    }
  }
  if (ready > 0 && (sources[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    if (wl_display_read_events(display) < 0) connection_->MarkDead();
  } else {
    // Nothing to read, so the prepared read is given back.
    wl_display_cancel_read(display);
  }
  // Reading only queues the events; the listener callbacks run here.
  if (!connection_->dead() && wl_display_dispatch_pending(display) < 0) connection_->MarkDead();
  if (ready > 0 && (sources[3].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    drawing->DispatchWaiting();
  }
  // AfterDispatch has the windows send frames, which needs live connections.
  if (!Lost()) AfterDispatch();
  if (ready > 0 && sources[2].revents != 0) {
    while (auto request = rendezvous_.Take()) Activation(*request);
  }
  // Comes last, so that a wake does not keep the events of the same poll from being handled. Drain
  // empties the pipe, or the next poll would return at once.
  return ready > 0 && sources[1].revents != 0 && wake_.Drain();
}

// Returns true with the oldest event, or false with `event` untouched when the deadline passes or
// Wake ends the sleep. Each turn of the loop starts with the queue, so an event already there is
// delivered even after the deadline.
bool WaylandBackend::WaitEvent(std::optional<uint32_t> deadline_ms, Event* event) {
  for (;;) {
    // Nothing below touches the connections before the dispatch.
    const bool lost = Lost();
    if (lost) ConnectionLost();
    if (!session_.events.empty()) {
      *event = session_.events.front();
      session_.events.pop_front();
      return true;
    }
    uint32_t now = NowMs();
    // The compositor sends only the press and the release, so repeats are made here. Due times are
    // compared as signed differences to survive the wrap of the tick count: due at 5 with now at
    // 0xFFFFFFF6 is 15 ms ahead, not long past.
    if (repeat_due_ && static_cast<int32_t>(*repeat_due_ - now) <= 0) {
      session_.events.push_back(repeat_event_);
      // The pointer may have moved since the key went down, so the copy gets its present position.
      session_.events.back().x = event_x_;
      session_.events.back().y = event_y_;
      // Counted from now, not from the missed due time, so a slow program gets no burst of overdue
      // repeats. A rate of 25 gives 40 ms. The max avoids dividing by zero if the rate became 0
      // while the key was held.
      repeat_due_ = now + static_cast<uint32_t>(1000 / std::max(1, keyboard_.rate()));
      continue;
    }
    int wait_ms = -1;
    // A deadline already past gives 0, so the compositor is still looked at once before giving up.
    if (deadline_ms) wait_ms = std::max(0, static_cast<int32_t>(*deadline_ms - now));
    if (repeat_due_) {
      int until_repeat = std::max(0, static_cast<int32_t>(*repeat_due_ - now));
      // -1 means no limit and must not win the minimum. With 100 ms to the deadline and 40 to the
      // repeat, the wait is 40.
      wait_ms = wait_ms < 0 ? until_repeat : std::min(wait_ms, until_repeat);
    }
    // Only the wake pipe is polled from here on: a hung-up socket is always ready, and polling it
    // would turn the wait into a busy loop.
    if (lost) {
      if (wait_ms == 0) return false;
      // Nothing will come any more; a program that goes on is reminded
      // every second.
      int pause = wait_ms < 0 ? 1000 : wait_ms;
      pollfd wake{wake_.fd(), POLLIN, 0};
      if (poll(&wake, 1, pause) > 0 && wake_.Drain()) return false;
      // Delivered from the queue on the next turn.
      if (wait_ms < 0) Push(Event::Type::kDeactivate, 0);
      if (deadline_ms && static_cast<int32_t>(*deadline_ms - NowMs()) <= 0) return false;
      continue;
    }
    // A wake returns without an event, so that the caller can look for a request to end. Events
    // queued in the same dispatch wait for the next call.
    if (Dispatch(wait_ms)) return false;
    // A loss also goes round again, so that ConnectionLost reports it at the top.
    if (!session_.events.empty() || Lost()) continue;
    if (repeat_due_ && static_cast<int32_t>(*repeat_due_ - NowMs()) <= 0) continue;
    // The poll can end early, for example on messages that give no event, so the time is read
    // again; if some is left, the loop waits for the rest.
    if (wait_ms == 0 || (deadline_ms && static_cast<int32_t>(*deadline_ms - NowMs()) <= 0))
      return false;
  }
}

}  // namespace

// Null when no connection can be opened. The label names the display for the loss message,
// following libwayland's own choice: the name given, else WAYLAND_DISPLAY, else wayland-0.
std::unique_ptr<Backend> CreateWaylandBackend(const char* name) {
  auto connection = Connection::Open(name);
  if (connection == nullptr) return nullptr;
  const char* named = name != nullptr ? name : std::getenv("WAYLAND_DISPLAY");
  std::string label = "WAYLAND_DISPLAY=" + std::string(named != nullptr ? named : "wayland-0");
  return std::make_unique<WaylandBackend>(std::move(connection), label);
}

WaylandFacts WaylandFactsOf(const Backend& backend) {
  WaylandFacts facts;
  // Any other kind of backend fails the cast and gets the default facts.
  if (const auto* wayland = dynamic_cast<const WaylandBackend*>(&backend)) {
    facts.layer_shell = wayland->connection().layer_shell() != nullptr;
    facts.screen_copy = ScreenCopyOffered(wayland->connection());
    // Counts only the outputs that have a width, as the comparison adds 1 or 0.
    for (const auto& output : wayland->connection().outputs()) facts.outputs += output.width > 0;
  }
  return facts;
}

}  // namespace win16::display
