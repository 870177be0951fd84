/*
 * Turns key events into UTF-8 text through an X input method, or from the key's own symbol when
 * there is none. The method is opened by the first key event or lookup, not at construction.
 * Events go through Filter first, since the method may take them for itself, and keys it leaves go
 * to Lookup. Both use one map of input contexts by window, filled on demand and cleared of dead
 * windows when a new context is made.
 */
#include "display/x11/x11_input_method.h"

#include <X11/Xutil.h>
#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <vector>

#include "host/ansi_code_page.h"

namespace win16::display::x11 {
namespace {

// Keysyms 0x01000100 and up are Unicode code points plus 0x01000000.
constexpr KeySym kUnicodeKeysyms = 0x01000000;

bool LocaleIsUtf8() {
  // Answers for the locale set at the moment, so it is asked after setlocale.
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// The keysym's own character and Latin-1 text, for a display without an
// input method.
std::string LookupWithoutMethod(XKeyEvent& key) {
  char latin1[32];
  KeySym keysym = NoSymbol;
  const int count = XLookupString(&key, latin1, sizeof latin1, &keysym, nullptr);
  std::string text;
  // Keysym 0x010020AC, for example, gives U+20AC.
  if (keysym >= kUnicodeKeysyms + 0x100 && keysym <= kUnicodeKeysyms + 0x10FFFF) {
    host::AppendUtf8(static_cast<char32_t>(keysym - kUnicodeKeysyms), text);
    return text;
  }
  // A Latin-1 byte is its own code point; the cast keeps 0xE9 as U+00E9 where a signed char would
  // turn negative.
  for (int i = 0; i < count; ++i) host::AppendUtf8(static_cast<unsigned char>(latin1[i]), text);
  return text;
}

}  // namespace

InputMethod::InputMethod(Display* display, std::function<bool(Window)> alive)
    : display_(display), alive_(std::move(alive)) {}

void InputMethod::Open() {
  if (tried_) return;
  // Set before the attempt, so a failure is not repeated at each key.
  tried_ = true;
  if (display_ == nullptr) return;
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied, because a later setlocale may overwrite the string it returned.
  const std::string saved = current != nullptr ? current : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr || !LocaleIsUtf8()) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  if (XSupportsLocale()) {
    XSetLocaleModifiers("");
    im_ = XOpenIM(display_, nullptr, nullptr, nullptr);
    if (im_ == nullptr) {
      // The server of $XMODIFIERS is not running: Xlib's own.
      XSetLocaleModifiers("@im=none");
      im_ = XOpenIM(display_, nullptr, nullptr, nullptr);
    }
  }
  // XOpenIM takes the locale current at the call, so the program's own LC_CTYPE can come back now.
  std::setlocale(LC_CTYPE, saved.c_str());
}

InputMethod::~InputMethod() {
  // Contexts belong to the method and go before it.
  for (auto& [window, context] : contexts_) XDestroyIC(context);
  if (im_ != nullptr) XCloseIM(im_);
}

XIC InputMethod::ContextFor(Window window) {
  if (im_ == nullptr) return nullptr;
  auto found = contexts_.find(window);
  if (found != contexts_.end()) return found->second;
  // Windows that went meanwhile let their contexts go.
  for (auto it = contexts_.begin(); it != contexts_.end();) {
    if (!alive_(it->first)) {
      XDestroyIC(it->second);
      it = contexts_.erase(it);
    } else {
      ++it;
    }
  }
  XIC context = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                          XNClientWindow, window, XNFocusWindow, window, nullptr);
  // A failure is not stored, so the next call tries again.
  if (context == nullptr) return nullptr;
  contexts_.emplace(window, context);
  // The window's FocusIn may have come before the method was open, so a new context gets the focus
  // here.
  XSetICFocus(context);
  return context;
}

bool InputMethod::Filter(XEvent& event) {
  if (event.type == KeyPress || event.type == KeyRelease) Open();
  if (im_ == nullptr) return false;
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
      // The context must exist before XFilterEvent, or the method could not take this first key.
      if (alive_(event.xkey.window)) ContextFor(event.xkey.window);
      break;
    case FocusIn:
    case FocusOut:
      if (alive_(event.xfocus.window)) {
        if (XIC context = ContextFor(event.xfocus.window)) {
          if (event.type == FocusIn) {
            XSetICFocus(context);
          } else {
            XUnsetICFocus(context);
          }
        }
      }
      break;
    default:
      break;
  }
  // Xlib's own input method clears the keycode of the key that ends a
  // composition (and puts the composed text back as an event of keycode
  // 0); the key itself must still arrive as itself.
  const bool key = event.type == KeyPress || event.type == KeyRelease;
  const unsigned int keycode = key ? event.xkey.keycode : 0;
  const bool filtered = XFilterEvent(&event, None) != False;
  if (key) event.xkey.keycode = keycode;
  return filtered;
}

std::string InputMethod::Lookup(XKeyEvent& key) {
  Open();
  XIC context = ContextFor(key.window);
  if (context == nullptr) return LookupWithoutMethod(key);
  std::vector<char> buffer(64);
  KeySym keysym = NoSymbol;
  Status status = 0;
  int count = Xutf8LookupString(context, &key, buffer.data(), static_cast<int>(buffer.size()),
                                &keysym, &status);
  // On overflow, count is the number of bytes needed and nothing usable was written: for 100 bytes
  // the buffer grows to 101 and the lookup is repeated.
  if (status == XBufferOverflow) {
    buffer.resize(static_cast<size_t>(count) + 1);
    count = Xutf8LookupString(context, &key, buffer.data(), static_cast<int>(buffer.size()),
                              &keysym, &status);
  }
  // Other statuses mean a keysym alone or nothing, so there is no text.
  if ((status != XLookupChars && status != XLookupBoth) || count <= 0) return {};
  return std::string(buffer.data(), static_cast<size_t>(count));
}

}  // namespace win16::display::x11
