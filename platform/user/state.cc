/*
 * Keeps the one State record of the window system and answers questions about it: which window a
 * handle stands for, where it lies on the screen and how much of it shows. Windows refer to their
 * parents by handle, so the geometry functions climb by lookup and stop when a parent is gone.
 * ScreenRectOf and ClientScreenRectOf call each other up that chain. ReleaseBackendResources,
 * hooked to the display at program start, empties the state before a backend goes.
 */
#include <algorithm>
#include <cctype>

#include "gdi/dc.h"
#include "host/handles.h"
#include "user/painting.h"
#include "user/state.h"
#include "user/window.h"

namespace win16::user {
namespace {

// USER ties itself to the layers below as the program starts: GDI asks it
// for the screen, and the display tells it before a backend goes.
[[maybe_unused]] const bool kTiedToLowerLayers = [] {
  gdi::SetScreenRectSource([] { return Display().ScreenRect(); });
  display::SetBackendReleaseHook(&ReleaseBackendResources);
  return true;
}();

}  // namespace

State& S() {
  // Never destroyed: windows hold top-levels of a backend that is not
  // destroyed at exit either.
  static auto* state = new State;
  return *state;
}

display::Backend& Display() { return display::TheBackend(); }

uint64_t Now() {
  State& s = S();
  display::Backend& backend = Display();
  uint32_t ms = backend.NowMs();
  // The first reading from a backend starts the count afresh, as its clock has no relation to the
  // previous one.
  if (s.clock_backend != &backend) {
    s.clock_backend = &backend;
    s.now_ms = ms;
  } else {
    // The 32-bit difference stays right across a wrap: from 0xFFFFFFF0 to 0x10 it adds 0x20. This
    // holds if calls are less than one full wrap apart.
    s.now_ms += static_cast<uint32_t>(ms - s.last_ms);
  }
  s.last_ms = ms;
  return s.now_ms;
}

WindowPtr Find(HWND window) {
  if (window == 0) return nullptr;
  State& s = S();
  auto it = s.windows.find(window);
  return it == s.windows.end() ? nullptr : it->second;
}

Window* Raw(HWND window) {
  if (window == 0) return nullptr;
  State& s = S();
  auto it = s.windows.find(window);
  return it == s.windows.end() ? nullptr : it->second.get();
}

bool IsTopLevel(const Window& window) {
  return !window.desktop && (window.style & WS_CHILD) == 0;
}

// Gives null for the desktop and for a child whose chain of parents is broken.
Window* TopLevelOf(Window* window) {
  while (window != nullptr && !IsTopLevel(*window)) {
    if (window->desktop) return nullptr;
    window = Raw(window->parent);
  }
  return window;
}

// Made on first use; null if no handle can be had. Its rectangles are refreshed on each call, so
// they follow a change of screen size.
Window* Desktop() {
  State& s = S();
  if (s.desktop == 0) {
    auto desktop = std::make_shared<Window>();
    desktop->handle = host::HandleSpace::Allocate(host::HandleKind::kWindow);
    if (desktop->handle == 0) return nullptr;
    desktop->desktop = true;
    desktop->style = WS_VISIBLE | WS_CLIPCHILDREN;
    desktop->title = "";
    s.desktop = desktop->handle;
    s.windows[desktop->handle] = desktop;
  }
  Window* desktop = Raw(s.desktop);
  IntRect screen = Display().ScreenRect();
  desktop->rect = screen;
  desktop->client = {0, 0, screen.Width(), screen.Height()};
  return desktop;
}

IntRect ScreenRectOf(const Window& window) {
  if (window.desktop) return Display().ScreenRect();
  if (IsTopLevel(window)) return window.rect;
  const Window* parent = Raw(window.parent);
  if (parent == nullptr) return window.rect;
  IntRect parent_client = ClientScreenRectOf(*parent);
  return window.rect.Offset(parent_client.left, parent_client.top);
}

IntRect ClientScreenRectOf(const Window& window) {
  IntRect outer = ScreenRectOf(window);
  return window.client.Offset(outer.left, outer.top);
}

bool VisibleChain(const Window& window) {
  const Window* w = &window;
  while (w != nullptr) {
    if (w->desktop) return true;
    if ((w->style & WS_VISIBLE) == 0) return false;
    // The climb ends at the top-level: what its own parent shows does not matter.
    if (IsTopLevel(*w)) return (w->style & WS_MINIMIZE) == 0;
    w = Raw(w->parent);
  }
  return false;
}

IntRect RectInTopLevel(const Window& window) {
  Window* top = TopLevelOf(const_cast<Window*>(&window));
  if (top == nullptr) return {};
  IntRect top_rect = ScreenRectOf(*top);
  return ScreenRectOf(window).Offset(-top_rect.left, -top_rect.top);
}

IntRect VisibleInTopLevel(const Window& window) {
  if (!VisibleChain(window)) return {};
  Window* top = TopLevelOf(const_cast<Window*>(&window));
  if (top == nullptr || top->top_level == nullptr) return {};
  pixels::Surface* pixels = top->top_level->Pixels();
  if (pixels == nullptr) return {};
  // Starts from the part inside the pixel surface and is then cut by the client area of each
  // ancestor. A child from 84 to 134 in a top-level whose client area spans 4 to 104 keeps 84 to
  // 104.
  IntRect visible = RectInTopLevel(window).Intersect(pixels->Bounds());
  for (const Window* a = Raw(window.parent); a != nullptr && !a->desktop; a = Raw(a->parent)) {
    IntRect a_rect = RectInTopLevel(*a);
    visible = visible.Intersect(a->client.Offset(a_rect.left, a_rect.top));
    if (IsTopLevel(*a)) break;
  }
  return visible;
}

std::string Lower(const std::string& text) {
  std::string lower = text;
  // The cast matters for bytes above 0x7F, since std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// A pointer value below 0x10000 is a number and must not be read as text.
bool IsIntResource(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

std::string NameKey(LPCSTR name) {
  if (IsIntResource(name)) {
    // The number 5 becomes "#5"; text names are lowered, so they match without regard to case.
    std::string key(1, '#');
    key += std::to_string(reinterpret_cast<uintptr_t>(name));
    return key;
  }
  return Lower(name);
}

void ReleaseBackendResources() {
  State& s = S();
  // Drop the records without messages: their procedures belong to a run
  // that is over.
  std::unordered_map<HWND, WindowPtr> windows = std::move(s.windows);
  // With the records moved out, a lookup by handle during the loop finds nothing.
  s.windows.clear();
  for (auto& [handle, window] : windows) {
    DestroyOwnDc(*window);
    window->top_level.reset();
    // Classes outlive this reset, so their window counts must be brought down here.
    if (window->window_class != nullptr) --window->window_class->windows;
    host::HandleSpace::Release(handle);
  }
  windows.clear();
  s.top_levels.clear();
  s.desktop = s.active = s.focus = s.capture = 0;
  s.app_active = false;
  s.queue.clear();
  s.quit_pending = false;
  s.timers.clear();
  // Makes the next Now() start afresh, even if a new backend has the same address.
  s.clock_backend = nullptr;
  s.last_down_message = 0;
  s.cursor_count = 0;
  s.cursor = 0;
  s.null_cursor = false;
  s.screen_copy.reset();
}

void ResetForTesting() {
  // Windows go first, as releasing them still updates their classes.
  ReleaseBackendResources();
  State& s = S();
  s.classes.clear();
  s.keys.fill(0);
  s.async_keys.fill(0);
  s.pressed_since_asked.fill(false);
  s.boxes.clear();
  s.next_timer_id = 1;
}

}  // namespace win16::user
