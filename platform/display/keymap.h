// Windows virtual-key codes of X keysyms, the names of keys that X11 and
// xkbcommon (Wayland) share.
#ifndef WIN16_DISPLAY_KEYMAP_H_
#define WIN16_DISPLAY_KEYMAP_H_

namespace win16::display {

// The code of a key that has none of its own; no named key uses it.
constexpr int kUnknownVirtualKey = 0xFF;

// Returns the Windows VK_ code of `keysym`, an X keysym (KeySym) as the
// key reports it unshifted, except that keypad keys must come with
// NumLock applied (KP_4 with NumLock on, KP_Left with it off).  Letters
// give their capital, left and right Shift, Ctrl and Alt the shared
// VK_SHIFT, VK_CONTROL and VK_MENU; any other key kUnknownVirtualKey.
int VirtualKeyFromKeysym(unsigned long keysym);

// True for keysyms of the numeric keypad, whose meaning depends on NumLock.
bool IsKeypadKeysym(unsigned long keysym);

}  // namespace win16::display

#endif  // WIN16_DISPLAY_KEYMAP_H_
