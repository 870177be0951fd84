// The keyboard's state.
#include "user/keyboard.h"

#include <array>
#include <cstdint>

#include "user/state.h"

namespace win16::user {
namespace {

// 0x80 down, 0x01 toggled: `taken` as of the input messages taken so far
// (GetKeyState), `reported` as of the input the display reported.
struct Keyboard {
  std::array<uint8_t, 256> taken{};
  std::array<uint8_t, 256> reported{};
  // Set when a reported key goes from up to down and cleared when GetAsyncKeyState reads it, so a
  // press that began and ended between two calls still shows.
  std::array<bool, 256> pressed_since_asked{};
};
Keyboard& K() {
  static Keyboard keyboard;
  return keyboard;
}
// A key held when a backend goes stays held: only a test's reset drops it.
[[maybe_unused]] const bool kResets = ResetsWith([](Reset scope) {
  if (scope == Reset::kForTesting) K() = {};
});

// Flips the toggle bit only when the key was up, so the repeated downs of a held key leave it
// alone. From 0x00: down gives 0x81, up 0x01, the next down 0x80, up 0x00.
void SetKeyIn(std::array<uint8_t, 256>& keys, int key, bool down) {
  uint8_t& state = keys[static_cast<size_t>(key & 0xFF)];
  if (down) {
    if ((state & 0x80) == 0) state ^= 0x01;
    state |= 0x80;
  } else {
    state &= static_cast<uint8_t>(~0x80);
  }
}

}  // namespace

void ReportKey(int key, KeyMove move) {
  const bool down = move == KeyMove::kDown;
  Keyboard& k = K();
  // Tested before SetKeyIn below, which sets the 0x80 bit and would hide that the key had been up.
  if (down && (k.reported[static_cast<size_t>(key & 0xFF)] & 0x80) == 0) {
    k.pressed_since_asked[static_cast<size_t>(key & 0xFF)] = true;
  }
  SetKeyIn(k.reported, key, down);
}

bool KeyDown(int key) { return (K().reported[static_cast<size_t>(key & 0xFF)] & 0x80) != 0; }

void TakeUncarriedKey(int key, KeyMove move) {
  SetKeyIn(K().taken, key, move == KeyMove::kDown);
}

void TakeInputState(const MSG& message) {
  std::array<uint8_t, 256>& keys = K().taken;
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
  // The non-client mouse messages run in the same order as the client ones, so one shift maps
  // them: WM_NCLBUTTONDOWN (0x00A1) becomes WM_LBUTTONDOWN (0x0201).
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

}  // namespace win16::user

using namespace win16::user;

INT GetKeyState(INT virtual_key) {
  uint8_t state = K().taken[static_cast<size_t>(virtual_key & 0xFF)];
  // The high byte is filled so that a held key reads as negative: state 0x81 gives 0xFF81, which
  // is -127. TranslateMessage and the message box test for < 0.
  int value = (state & 0x80) ? 0xFF80 : 0;
  return static_cast<INT>(static_cast<int16_t>(value | (state & 0x01)));
}

INT GetAsyncKeyState(INT virtual_key) {
  size_t key = static_cast<size_t>(virtual_key & 0xFF);
  Keyboard& k = K();
  int value = (k.reported[key] & 0x80) ? 0x8000 : 0;
  if (k.pressed_since_asked[key]) value |= 1;
  // Reading uses up the mark: a second call without a new press has bit 0 clear.
  k.pressed_since_asked[key] = false;
  return static_cast<INT>(static_cast<int16_t>(value));
}
