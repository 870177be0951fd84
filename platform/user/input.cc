// Input from the display turned into the messages of Windows, and the
// keyboard state.
#include <array>
#include <cstdlib>
#include <string>

#include "host/ansi_code_page.h"
#include "user/input.h"
#include "user/queue.h"
#include "user/state.h"
#include "user/window.h"

namespace win16::user {
namespace {

constexpr UINT kDoubleClickMs = 500;

void SetKeyIn(std::array<uint8_t, 256>& keys, int key, bool down) {
  uint8_t& state = keys[static_cast<size_t>(key & 0xFF)];
  if (down) {
    if ((state & 0x80) == 0) state ^= 0x01;
    state |= 0x80;
  } else {
    state &= static_cast<uint8_t>(~0x80);
  }
}

void SetKey(int key, bool down) {
  State& s = S();
  if (down && (s.async_keys[static_cast<size_t>(key & 0xFF)] & 0x80) == 0) {
    s.pressed_since_asked[static_cast<size_t>(key & 0xFF)] = true;
  }
  SetKeyIn(s.async_keys, key, down);
}

bool KeyDown(int key) { return (S().async_keys[static_cast<size_t>(key)] & 0x80) != 0; }

WPARAM MouseKeyFlags() {
  WPARAM flags = 0;
  if (KeyDown(VK_LBUTTON)) flags |= MK_LBUTTON;
  if (KeyDown(VK_RBUTTON)) flags |= MK_RBUTTON;
  if (KeyDown(VK_MBUTTON)) flags |= MK_MBUTTON;
  if (KeyDown(VK_SHIFT)) flags |= MK_SHIFT;
  if (KeyDown(VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

MSG InputMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, int x, int y) {
  MSG m = MakeMessage(window, message, wparam, lparam);
  m.pt = {static_cast<INT>(x), static_cast<INT>(y)};
  return m;
}

HWND TopLevelById(uint32_t id) {
  for (HWND h : S().top_levels) {
    Window* w = Raw(h);
    if (w != nullptr && w->top_level != nullptr && w->top_level->Id() == id) return h;
  }
  return 0;
}

// The frontmost visible, enabled top-level that `owner` owns, or 0.
HWND EnabledOwnedWindow(HWND owner) {
  for (HWND h : S().top_levels) {
    Window* w = Raw(h);
    if (w != nullptr && w->owner == owner && (w->style & WS_VISIBLE) && IsWindowEnabled(h))
      return h;
  }
  return 0;
}

// The client message of a mouse event; nonclient ones are WM_NC*.
UINT ClientMessage(const display::Event& event) {
  if (event.type == display::Event::Type::kMouseMove) return WM_MOUSEMOVE;
  bool down = event.type == display::Event::Type::kButtonDown;
  switch (event.button) {
    case display::MouseButton::kLeft: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case display::MouseButton::kRight: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case display::MouseButton::kMiddle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
  return WM_MOUSEMOVE;
}

void ConvertMouse(const display::Event& event) {
  State& s = S();
  bool down = event.type == display::Event::Type::kButtonDown;
  if (event.type != display::Event::Type::kMouseMove) {
    int key = event.button == display::MouseButton::kLeft    ? VK_LBUTTON
              : event.button == display::MouseButton::kRight ? VK_RBUTTON
                                                             : VK_MBUTTON;
    SetKey(key, down);
  }
  UINT message = ClientMessage(event);
  HWND target = s.capture;
  LRESULT hit = HTCLIENT;
  if (target == 0 && event.window_id != 0 &&
      WindowAtPoint(event.window_id, event.x, event.y) == 0) {
    // Beyond a full-screen top-level: the display holds the pointer for it
    // (its grab, over the other monitors), which counts as the capture.
    HWND top = TopLevelById(event.window_id);
    Window* w = Raw(top);
    if (w == nullptr || w->top_level_kind != display::TopLevelKind::kFullScreen) return;
    target = top;
  }
  if (target == 0) {
    if (event.window_id == 0) return;  // over the desktop or another program
    target = WindowAtPoint(event.window_id, event.x, event.y);
    WindowPtr w = Find(target);
    if (w == nullptr) return;
    if (w->style & WS_DISABLED) {
      // A window a modal box disabled: the click goes nowhere.
      if (down) MessageBeep(0);
      return;
    }
    hit = static_cast<SHORT>(SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(event.x, event.y)));
    if (Find(target) == nullptr) return;
    if (down) {
      Window* top = TopLevelOf(w.get());
      if (top != nullptr && (s.active != top->handle || !s.app_active)) {
        LRESULT how = SendMessage(target, WM_MOUSEACTIVATE, top->handle, MAKELPARAM(hit, message));
        if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT) {
          ActivateWindow(top->handle, WA_CLICKACTIVE);
        }
        if (how == MA_ACTIVATEANDEAT || how == 4 /* MA_NOACTIVATEANDEAT */) return;
      }
    }
    if (Find(target) == nullptr) return;
    SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(hit, message));
  }
  WindowPtr w = Find(target);
  if (w == nullptr) return;
  bool client = hit == HTCLIENT;
  if (!client) message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
  if (down) {
    // A second press soon and near the first is a double click, for
    // classes that ask for them (the frame always does).
    bool wants = !client || (w->window_class && (w->window_class->style & CS_DBLCLKS));
    uint64_t now = Now();
    bool near = std::abs(event.x - s.last_down_x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                std::abs(event.y - s.last_down_y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (wants && s.last_down_message == message && s.last_down_window == target && near &&
        now - s.last_down_time <= kDoubleClickMs) {
      s.last_down_message = 0;
      message += 2;  // WM_xBUTTONDOWN + 2 is WM_xBUTTONDBLCLK
    } else {
      s.last_down_message = message;
      s.last_down_window = target;
      s.last_down_time = now;
      s.last_down_x = event.x;
      s.last_down_y = event.y;
    }
  }
  if (client) {
    IntRect area = ClientScreenRectOf(*w);
    PostInput(InputMessage(target, message, MouseKeyFlags(),
                           MAKELPARAM(event.x - area.left, event.y - area.top), event.x, event.y));
  } else {
    PostInput(InputMessage(target, message, static_cast<WPARAM>(hit),
                           MAKELPARAM(event.x, event.y), event.x, event.y));
  }
}

void ConvertKey(const display::Event& event) {
  State& s = S();
  int key = event.virtual_key & 0xFF;
  if (key == 0) return;
  bool down = event.type == display::Event::Type::kKeyDown;
  bool was_down = KeyDown(key);
  bool alt_before = KeyDown(VK_MENU);
  SetKey(key, down);
  HWND target = s.focus != 0 ? s.focus : (s.app_active ? s.active : 0);
  if (target == 0 || Find(target) == nullptr) {
    SetKeyIn(s.keys, key, down);  // no message will carry it
    return;
  }
  bool alt = alt_before || KeyDown(VK_MENU);
  // Alt makes system keys (unless Ctrl is down too, as for AltGr); so
  // does F10, and any key when no window has the focus as it is taken.
  bool system = (alt && !KeyDown(VK_CONTROL)) || key == VK_F10;
  DWORD bits = 1;  // repeat count
  if (alt) bits |= 1u << 29;
  if (!down || was_down) bits |= 1u << 30;
  if (!down) bits |= 1u << 31;
  UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  int x = 0, y = 0;
  Display().EventCursorPos(&x, &y);
  std::optional<std::string> typed;
  if (down) typed = event.text;
  PostTyped(InputMessage(target, message, static_cast<WPARAM>(key), static_cast<LPARAM>(bits), x,
                         y),
            std::move(typed));
}

// Characters that came without a key: WM_CHAR for each byte of them in
// the ANSI character set, to the focus as they are taken.
void ConvertCharacters(const display::Event& event) {
  State& s = S();
  HWND target = s.focus;
  if (target == 0 || Find(target) == nullptr || !event.text) return;
  int x = 0, y = 0;
  Display().EventCursorPos(&x, &y);
  for (char byte : host::AnsiFromUtf8(*event.text)) {
    if (!PostTyped(InputMessage(target, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(byte)),
                                1, x, y))) {
      return;
    }
  }
}

}  // namespace

void TakeInputState(const MSG& message) {
  std::array<uint8_t, 256>& keys = S().keys;
  switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      SetKeyIn(keys, message.wParam, true);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      SetKeyIn(keys, message.wParam, false);
      return;
    default:
      break;
  }
  UINT m = message.message;
  if (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK) m = m - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
  switch (m) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: SetKeyIn(keys, VK_LBUTTON, true); break;
    case WM_LBUTTONUP: SetKeyIn(keys, VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: SetKeyIn(keys, VK_RBUTTON, true); break;
    case WM_RBUTTONUP: SetKeyIn(keys, VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: SetKeyIn(keys, VK_MBUTTON, true); break;
    case WM_MBUTTONUP: SetKeyIn(keys, VK_MBUTTON, false); break;
    default: break;
  }
}

void ConvertEvent(const display::Event& event) {
  switch (event.type) {
    case display::Event::Type::kMouseMove:
    case display::Event::Type::kButtonDown:
    case display::Event::Type::kButtonUp:
      ConvertMouse(event);
      break;
    case display::Event::Type::kKeyDown:
    case display::Event::Type::kKeyUp:
      ConvertKey(event);
      break;
    case display::Event::Type::kActivate:
      if (HWND h = TopLevelById(event.window_id)) {
        // The owner of a modal box passes the activation to it.
        if (!IsWindowEnabled(h)) h = EnabledOwnedWindow(h);
        if (h != 0) ActivateWindow(h, WA_ACTIVE);
      }
      break;
    case display::Event::Type::kDeactivate:
      DeactivateProgram();
      break;
    case display::Event::Type::kExpose:
      // The display has shown the area again from the window's pixels;
      // damaging it here would send it twice.
      break;
    case display::Event::Type::kClose:
      if (HWND h = TopLevelById(event.window_id)) PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case display::Event::Type::kCharacters:
      ConvertCharacters(event);
      break;
  }
}

}  // namespace win16::user

using namespace win16::user;
namespace display = win16::display;

INT GetKeyState(INT virtual_key) {
  uint8_t state = S().keys[static_cast<size_t>(virtual_key & 0xFF)];
  int value = (state & 0x80) ? 0xFF80 : 0;
  return static_cast<INT>(static_cast<int16_t>(value | (state & 0x01)));
}

INT GetAsyncKeyState(INT virtual_key) {
  size_t key = static_cast<size_t>(virtual_key & 0xFF);
  State& s = S();
  int value = (s.async_keys[key] & 0x80) ? 0x8000 : 0;
  if (s.pressed_since_asked[key]) value |= 1;
  s.pressed_since_asked[key] = false;
  return static_cast<INT>(static_cast<int16_t>(value));
}

UINT GetDoubleClickTime(void) { return 500; }
