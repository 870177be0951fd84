/*
 * Turns the compositor's raw key codes into virtual keys and typed text with libxkbcommon.
 * SetKeymap must succeed before presses mean anything; SetModifiers then keeps the xkb state in
 * step with the compositor, and Press and Release read that state without changing it. Press also
 * feeds a compose state that lives across calls, so a dead key and the letter after it give one
 * text. The keymap and its state are replaced as a pair, and either both are set or neither is.
 */
#include "display/wayland/wayland_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

#include "display/keymap.h"

namespace win16::display::wayland {
namespace {

// Evdev key codes are XKB's less 8.
constexpr uint32_t kEvdevOffset = 8;

// The locale whose compose table applies, as the C library would pick it.
const char* ComposeLocale() {
  // An empty variable counts as unset, so with LC_ALL empty and LC_CTYPE unset, LANG decides.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

// The length xkb returns includes the closing NUL: for "é" it is 3, and 2 bytes are kept. Zero (no
// text) and negative results give an empty string.
std::string Utf8Of(xkb_keysym_t keysym) {
  char text[16] = {};
  int length = xkb_keysym_to_utf8(keysym, text, sizeof text);
  return length > 1 ? std::string(text, static_cast<size_t>(length - 1)) : std::string();
}

}  // namespace

Keyboard::Keyboard() {
  context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  // Without a context the object stays usable but inert: SetKeymap only closes its descriptor, and
  // Press returns nothing.
  if (context_ == nullptr) return;
  // A locale xkb has no table for, or one whose table is not UTF-8, gets
  // the C locale's (xkbcommon's C is en_US.UTF-8): the layer's text is
  // UTF-8 whatever the locale, and dead keys work in every one.  The
  // first try fails quietly, since the second is the answer.
  enum xkb_log_level level = xkb_context_get_log_level(context_);
  xkb_context_set_log_level(context_, XKB_LOG_LEVEL_CRITICAL);
  compose_table_ = xkb_compose_table_new_from_locale(context_, ComposeLocale(),
                                                     XKB_COMPOSE_COMPILE_NO_FLAGS);
  xkb_context_set_log_level(context_, level);
  if (compose_table_ == nullptr) {
    compose_table_ = xkb_compose_table_new_from_locale(context_, "C", XKB_COMPOSE_COMPILE_NO_FLAGS);
  }
  if (compose_table_ != nullptr) {
    compose_ = xkb_compose_state_new(compose_table_, XKB_COMPOSE_STATE_NO_FLAGS);
  }
}

Keyboard::~Keyboard() {
  // The unref calls accept null, so a partly built keyboard needs no checks.
  xkb_compose_state_unref(compose_);
  xkb_compose_table_unref(compose_table_);
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
}

void Keyboard::SetKeymap(int fd, uint32_t size) {
  if (context_ == nullptr || size == 0) {
    // The descriptor is owned here, so it is closed on this path as well.
    close(fd);
    return;
  }
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // The mapping outlives the descriptor.
  close(fd);
  if (text == MAP_FAILED) return;
  xkb_keymap* keymap = xkb_keymap_new_from_string(context_, static_cast<const char*>(text),
                                                  XKB_KEYMAP_FORMAT_TEXT_V1,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap == nullptr) return;
  xkb_state* state = xkb_state_new(keymap);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    return;
  }
  // The old pair goes only after both new objects exist, so a failure above leaves the keyboard
  // working. The new state has no modifiers set until SetModifiers is next called.
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  state_ = state;
}

void Keyboard::SetModifiers(uint32_t depressed, uint32_t latched, uint32_t locked,
                            uint32_t group) {
  // The masks come complete from the compositor and are not worked out from key presses. Its group
  // goes in as the locked layout; the two zeros are the depressed and latched ones.
  if (state_ != nullptr) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

// Uses state_ and keymap_ unchecked, so callers test state_ first.
int Keyboard::VirtualKey(uint32_t key) const {
  // As on X11: the key's unshifted symbol, except that keypad keys come
  // with NumLock applied.
  xkb_keycode_t code = key + kEvdevOffset;
  const xkb_keysym_t* syms = nullptr;
  xkb_layout_index_t layout = xkb_state_key_get_layout(state_, code);
  if (layout == XKB_LAYOUT_INVALID) layout = 0;
  // Level 0 is the unshifted one, so Shift+A still looks up "a".
  int count = xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 0, &syms);
  xkb_keysym_t keysym = count > 0 ? syms[0] : XKB_KEY_NoSymbol;
  if (IsKeypadKeysym(keysym)) {
    xkb_keysym_t applied = xkb_state_key_get_one_sym(state_, code);
    if (IsKeypadKeysym(applied)) keysym = applied;
  }
  return VirtualKeyFromKeysym(keysym);
}

// Advances the compose state, so call it once for each real press.
std::optional<KeyPress> Keyboard::Press(uint32_t key) {
  if (state_ == nullptr) return std::nullopt;
  xkb_keycode_t code = key + kEvdevOffset;
  KeyPress press;
  press.virtual_key = VirtualKey(key);
  press.repeats = xkb_keymap_key_repeats(keymap_, code) != 0;
  xkb_keysym_t keysym = xkb_state_key_get_one_sym(state_, code);
  // Modifier keysyms are ignored by compose, so pressing Shift after a dead key does not break the
  // sequence; such keys go on to the plain lookup below.
  if (compose_ != nullptr && xkb_compose_state_feed(compose_, keysym) == XKB_COMPOSE_FEED_ACCEPTED) {
    switch (xkb_compose_state_get_status(compose_)) {
      case XKB_COMPOSE_COMPOSING:
        return press;  // a dead key: no text yet
      case XKB_COMPOSE_COMPOSED: {
        char text[64] = {};
        int length = xkb_compose_state_get_utf8(compose_, text, sizeof text);
        if (length <= 0) length = 0;
        // The reported length can exceed the buffer when text is cut, hence the cap at 63 bytes.
        press.text.assign(text, static_cast<size_t>(std::min<int>(length, sizeof text - 1)));
        if (press.text.empty()) press.text = Utf8Of(xkb_compose_state_get_one_sym(compose_));
        xkb_compose_state_reset(compose_);
        return press;
      }
      case XKB_COMPOSE_CANCELLED:
        // The key that broke the sequence gives its virtual key but no text.
        xkb_compose_state_reset(compose_);
        return press;
      case XKB_COMPOSE_NOTHING:
        break;
    }
  }
  char text[64] = {};
  int length = xkb_state_key_get_utf8(state_, code, text, sizeof text);
  if (length > 0) press.text.assign(text, static_cast<size_t>(std::min<int>(length, sizeof text - 1)));
  return press;
}

int Keyboard::Release(uint32_t key) { return state_ != nullptr ? VirtualKey(key) : 0; }

}  // namespace win16::display::wayland
