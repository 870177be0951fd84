// Input from the display turned into the messages of Windows.
#include <array>
#include <cstdlib>
#include <string>

#include "host/ansi_code_page.h"
#include "user/input.h"
#include "user/keyboard.h"
#include "user/queue.h"
#include "user/state.h"
#include "user/text_entry.h"
#include "user/window.h"

namespace win16::user {
namespace {

constexpr UINT kDoubleClickMs = 500;

// The last button press, for double clicks.
struct LastPress {
  UINT message = 0;
  HWND window = 0;
  uint64_t time = 0;
  int x = 0, y = 0;
};
LastPress& Last() {
  static LastPress last;
  return last;
}
[[maybe_unused]] const bool kResets = ResetsWith([](Reset) { Last().message = 0; });

// Reads the keys as they are when the event is converted. ConvertMouse records the button first,
// so a press includes its own flag and a release does not.
WPARAM MouseKeyFlags() {
  WPARAM flags = 0;
  if (KeyDown(VK_LBUTTON)) flags |= MK_LBUTTON;
  if (KeyDown(VK_RBUTTON)) flags |= MK_RBUTTON;
  if (KeyDown(VK_MBUTTON)) flags |= MK_MBUTTON;
  if (KeyDown(VK_SHIFT)) flags |= MK_SHIFT;
  if (KeyDown(VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

// `x` and `y` are the screen position for `pt`, separate from whatever `lparam` holds.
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

// The window a mouse event goes to, with what part of it lies under the
// pointer (`hit`), and the activation a press there makes; 0 for none.
HWND MouseTarget(const display::Event& event, UINT message, bool down, LRESULT* hit) {
  *hit = HTCLIENT;
  if (HWND capture = GetCapture()) return capture;
  if (event.window_id != 0 && WindowAtPoint(event.window_id, event.x, event.y) == 0) {
    // Beyond a full-screen top-level: the display holds the pointer for it
    // (its grab, over the other monitors), which counts as the capture.
    HWND top = TopLevelById(event.window_id);
    Window* w = Raw(top);
    return w != nullptr && w->top_level_kind == display::TopLevelKind::kFullScreen ? top : 0;
  }
  if (event.window_id == 0) return 0;  // over the desktop or another program
  HWND target = WindowAtPoint(event.window_id, event.x, event.y);
  WindowPtr w = Find(target);
  if (w == nullptr) return 0;
  if (w->style & WS_DISABLED) {
    // A window a modal box disabled: the click goes nowhere but brings
    // the box forward.
    if (down) {
      MessageBeep(0);
      if (Window* top = TopLevelOf(w.get())) ActivateInsteadOf(top->handle);
    }
    return 0;
  }
  *hit = static_cast<SHORT>(SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(event.x, event.y)));
  if (Find(target) == nullptr) return 0;
  if (down) {
    Window* top = TopLevelOf(w.get());
    if (top != nullptr && GetActiveWindow() != top->handle) {
      LRESULT how = SendMessage(target, WM_MOUSEACTIVATE, top->handle, MAKELPARAM(*hit, message));
      if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT) {
        ActivateWindow(top->handle, WA_CLICKACTIVE);
      }
      if (how == MA_ACTIVATEANDEAT || how == 4 /* MA_NOACTIVATEANDEAT */) return 0;
    }
  }
  if (Find(target) == nullptr) return 0;
  SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(*hit, message));
  return target;
}

// A second press soon and near the first is a double click, for classes
// that ask for them (the frame always does): `message` becomes its
// WM_xBUTTONDBLCLK.  Otherwise the press is the first of a possible pair.
UINT CountPress(const Window& w, UINT message, bool client, const display::Event& event) {
  LastPress& s = Last();
  bool wants = !client || (w.window_class && (w.window_class->style & CS_DBLCLKS));
  uint64_t now = Now();
  bool near = std::abs(event.x - s.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
              std::abs(event.y - s.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  if (wants && s.message == message && s.window == w.handle && near &&
      now - s.time <= kDoubleClickMs) {
    s.message = 0;
    return message + 2;  // WM_xBUTTONDOWN + 2 is WM_xBUTTONDBLCLK
  }
  s = {message, w.handle, now, event.x, event.y};
  return message;
}

void ConvertMouse(const display::Event& event) {
  bool down = event.type == display::Event::Type::kButtonDown;
  if (event.type != display::Event::Type::kMouseMove) {
    int key = event.button == display::MouseButton::kLeft    ? VK_LBUTTON
              : event.button == display::MouseButton::kRight ? VK_RBUTTON
                                                             : VK_MBUTTON;
    ReportKey(key, down ? KeyMove::kDown : KeyMove::kUp);
  }
  UINT message = ClientMessage(event);
  LRESULT hit = HTCLIENT;
  HWND target = MouseTarget(event, message, down, &hit);
  WindowPtr w = Find(target);
  if (w == nullptr) return;
  bool client = hit == HTCLIENT;
  if (!client) message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
  if (down) message = CountPress(*w, message, client, event);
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
  int key = event.virtual_key & 0xFF;
  if (key == 0) return;
  bool down = event.type == display::Event::Type::kKeyDown;
  bool was_down = KeyDown(key);
  bool alt_before = KeyDown(VK_MENU);
  ReportKey(key, down ? KeyMove::kDown : KeyMove::kUp);
  HWND target = GetFocus() != 0 ? GetFocus() : GetActiveWindow();
  if (target == 0 || Find(target) == nullptr) {
    TakeUncarriedKey(key, down ? KeyMove::kDown : KeyMove::kUp);  // no message will carry it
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
  HWND target = GetFocus();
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
        if (IsWindowEnabled(h)) {
          ActivateWindow(h, WA_ACTIVE);
        } else {
          ActivateInsteadOf(h);
        }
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
    case display::Event::Type::kComposition:
      SetComposition(event.text.value_or(""));
      break;
  }
}

}  // namespace win16::user

using namespace win16::user;
namespace display = win16::display;

// Must stay equal to kDoubleClickMs, the limit ConvertMouse applies.
UINT GetDoubleClickTime(void) { return 500; }
