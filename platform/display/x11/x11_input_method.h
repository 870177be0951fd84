// Keyboard text through the X input method: the user's layout, dead keys,
// compose sequences and input-method servers ($XMODIFIERS) give the
// characters a key press types, as UTF-8.
#ifndef WIN16_DISPLAY_X11_X11_INPUT_METHOD_H_
#define WIN16_DISPLAY_X11_X11_INPUT_METHOD_H_

#include <functional>
#include <string>
#include <unordered_map>

#include "display/x11/xlib.h"

namespace win16::display::x11 {

class InputMethod {
 public:
  // Opens nothing yet (see Open).  `alive(window)` tells whether a window
  // is still one of ours; `display` may be null (no input method ever).
  InputMethod(Display* display, std::function<bool(Window)> alive);
  ~InputMethod();

  // Opens the input method of $XMODIFIERS, else Xlib's own (compose
  // tables), in the user's locale when it is a UTF-8 one, else C.UTF-8;
  // the process's locale is put back afterwards.  Only the first call
  // does anything.  Reading the compose tables takes some milliseconds,
  // so the backend calls it when it first waits with nothing to do, and
  // the first key opens it if that comes sooner.  Without any input
  // method, Lookup gives the characters of the key's keysym.
  void Open();
  bool tried() const { return tried_; }
  InputMethod(const InputMethod&) = delete;
  InputMethod& operator=(const InputMethod&) = delete;

  // Passes every event to the input method first (XFilterEvent), keeping
  // the focus of the window's input context in step with FocusIn and
  // FocusOut; true when the input method took the event (a dead key, or
  // a key in the middle of a composition).  The event stays as it came.
  bool Filter(XEvent& event);

  // The characters key press `key` typed (empty: none).
  std::string Lookup(XKeyEvent& key);

  bool opened() const { return im_ != nullptr; }

 private:
  // The input context of `window`, made on first use; null without one.
  XIC ContextFor(Window window);

  Display* display_;
  std::function<bool(Window)> alive_;
  bool tried_ = false;
  XIM im_ = nullptr;
  std::unordered_map<Window, XIC> contexts_;
};

}  // namespace win16::display::x11

#endif  // WIN16_DISPLAY_X11_X11_INPUT_METHOD_H_
