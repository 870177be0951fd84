// The compositor's keyboard through libxkbcommon: its keymap, the
// modifiers it reports, the repeat it asks for, dead keys and compose
// sequences through xkb's compose tables for the locale.
#ifndef WIN16_DISPLAY_WAYLAND_WAYLAND_KEYBOARD_H_
#define WIN16_DISPLAY_WAYLAND_WAYLAND_KEYBOARD_H_

#include <cstdint>
#include <optional>
#include <string>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

namespace win16::display::wayland {

struct KeyPress {
  int virtual_key = 0;
  std::string text;   // UTF-8 typed by the press (empty: none, as for a dead key)
  bool repeats = false;  // the keymap says the key repeats
};

class Keyboard {
 public:
  Keyboard();
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // A keymap of the compositor (XKB v1 text in `fd`, `size` bytes);
  // takes the descriptor.  A keymap that does not load leaves the old one.
  void SetKeymap(int fd, uint32_t size);
  void SetModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
  // What a press of `key` (an evdev code) means; null before a keymap.
  std::optional<KeyPress> Press(uint32_t key);
  // The virtual key of a release.
  int Release(uint32_t key);

  // The compositor's repeat: keys per second (0: none) and delay in ms.
  void SetRepeat(int rate, int delay) {
    rate_ = rate;
    delay_ = delay;
  }
  int rate() const { return rate_; }
  int delay() const { return delay_; }

 private:
  int VirtualKey(uint32_t key) const;

  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  xkb_compose_table* compose_table_ = nullptr;
  xkb_compose_state* compose_ = nullptr;
  int rate_ = 25, delay_ = 600;
};

}  // namespace win16::display::wayland

#endif  // WIN16_DISPLAY_WAYLAND_WAYLAND_KEYBOARD_H_
