#include <algorithm>

#include "gdi/dc.h"
#include "host/ascii_case.h"
#include "host/handles.h"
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

// The widened clock: the backend it counts, its last reading, and the
// time that reading gave.
struct Clock {
  display::Backend* backend = nullptr;
  uint32_t last_ms = 0;
  uint64_t now_ms = 0;
};
Clock& TheClock() {
  static Clock clock;
  return clock;
}

std::vector<void (*)(Reset)>& Resets() {
  static auto* resets = new std::vector<void (*)(Reset)>;
  return *resets;
}

}  // namespace

State& S() {
  // Never destroyed: windows hold top-levels of a backend that is not
  // destroyed at exit either.
  static auto* state = new State;
  return *state;
}

display::Backend& Display() { return display::TheBackend(); }

uint64_t Now() {
  Clock& clock = TheClock();
  display::Backend& backend = Display();
  uint32_t ms = backend.NowMs();
  if (clock.backend != &backend) {
    clock.backend = &backend;
    clock.now_ms = ms;
  } else {
    clock.now_ms += static_cast<uint32_t>(ms - clock.last_ms);
  }
  clock.last_ms = ms;
  return clock.now_ms;
}

uint32_t ToDisplayMs(uint64_t when) {
  uint64_t now = Now();
  uint32_t last_ms = TheClock().last_ms;
  if (when <= now) return last_ms;
  return last_ms + static_cast<uint32_t>(std::min<uint64_t>(when - now, 0x7FFFFFFF));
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

bool InTree(HWND root, HWND window) {
  if (window == 0) return false;
  if (window == root) return true;
  // Up the chain of parents, as IsChild goes.
  for (Window* w = Raw(window); w != nullptr && (w->style & WS_CHILD) != 0; w = Raw(w->parent)) {
    if (w->parent == root) return true;
  }
  return false;
}

std::string Lower(const std::string& text) { return host::AsciiLowered(text); }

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

bool ResetsWith(void (*drop)(Reset scope)) {
  Resets().push_back(drop);
  return true;
}

namespace {

void Release(Reset scope) {
  for (void (*drop)(Reset) : Resets()) drop(scope);
  State& s = S();
  // Drop the records without messages: their procedures belong to a run
  // that is over.
  std::unordered_map<HWND, WindowPtr> windows = std::move(s.windows);
  s.windows.clear();
  for (auto& [handle, window] : windows) {
    window->top_level.reset();
    if (window->window_class != nullptr) --window->window_class->windows;
    host::HandleSpace::Release(handle);
  }
  windows.clear();
  s.top_levels.clear();
  s.desktop = 0;
  TheClock().backend = nullptr;
}

}  // namespace

void ReleaseBackendResources() { Release(Reset::kBackend); }
void ResetForTesting() { Release(Reset::kForTesting); }

}  // namespace win16::user
