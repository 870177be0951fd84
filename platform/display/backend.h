// The display a program of the layer runs on: a real X11 screen or the
// headless screen of tests, behind one abstract interface.
//
// USER owns the windows and their messages; a backend only shows the
// pixels of top-level windows, reports input, keeps time and reads the
// screen.  Each top-level window has its own pixels (its backing store),
// so overlapping windows never paint over each other; the backend
// composes them as its screen does.
#ifndef WIN16_DISPLAY_BACKEND_H_
#define WIN16_DISPLAY_BACKEND_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/wake_pipe.h"
#include "pixels/surface.h"

namespace win16::display {

enum class MouseButton { kLeft, kRight, kMiddle };
enum class CursorShape { kArrow, kWait };

struct Event {
  enum class Type {
    kMouseMove,
    kButtonDown,
    kButtonUp,
    kKeyDown,
    kKeyUp,
    kActivate,    // one of our top-levels became the active window
    kDeactivate,  // another program took the activation or the keyboard
    kExpose,      // part of a top-level must be shown again (area)
    kClose,       // the window manager asks a top-level to close
    kCharacters,  // text typed without a key of its own (an input method's composition)
    kComposition,  // an input method's text still being composed; empty: none any more
  };
  Type type = Type::kMouseMove;
  uint32_t window_id = 0;  // the top-level concerned; 0 when none
  int x = 0, y = 0;        // pointer position, screen coordinates
  MouseButton button = MouseButton::kLeft;
  int virtual_key = 0;     // Windows VK_ code for key events
  bool repeat = false;     // a key held down
  // kKeyDown: the characters the key typed in the user's layout or input
  // method, UTF-8 (empty: none, as for a dead key); none when the backend
  // does not know them (a US layout then applies).  kCharacters and
  // kComposition: the text.
  std::optional<std::string> text;
  pixels::IntRect area;       // kExpose, in window coordinates
};

enum class TopLevelKind {
  kFramed,      // a normal window: a window manager frames it; without one (and headless) the layer draws the frame
  kPopup,       // no frame (WS_POPUP)
  kFullScreen,  // a popup covering the whole screen: takes keyboard and pointer, as screen savers do
};

// What a framed window asks of a window manager's frame.
struct Decorations {
  bool close = false;     // a close box (the system menu)
  bool minimize = false;  // a minimise box
  bool maximize = false;  // a maximise box
};

struct TopLevelSpec {
  TopLevelKind kind = TopLevelKind::kFramed;
  pixels::IntRect rect;        // outer rectangle in screen coordinates
  // The client area within the outer rectangle, in window coordinates.
  // USER draws frame and caption into the pixels itself; a framed X11
  // window under a window manager shows only this part, its frame coming
  // from the manager.
  pixels::IntRect client;
  std::string title;
  std::string class_name;   // published so that other programs can find the window
  uint32_t owner_id = 0;    // the owning top-level, 0 for none
  // For a window manager: the class it is told (empty: class_name), the
  // boxes of the frame, and the icon (0xAARRGGBB, icon_width pixels a
  // row; empty for none).
  std::string manager_class;
  Decorations decorations;
  std::vector<uint32_t> icon;
  int icon_width = 0;
};

// One top-level window on the display.  Destroying it removes it.
class TopLevel {
 public:
  virtual ~TopLevel() = default;
  virtual uint32_t Id() const = 0;
  // The window's pixels, the size of its outer rectangle; valid until the
  // next SetRect.
  virtual pixels::Surface* Pixels() = 0;
  // Moves or resizes; the pixels keep what fits of their old content.
  virtual void SetRect(const pixels::IntRect& screen_rect) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // Notes that `window_area` of the pixels changed; shown at the next
  // Backend::Flush.
  virtual void Damage(const pixels::IntRect& window_area) = 0;
  // Notes that `window_area` was drawn with what it held: nothing to show,
  // but it counts as drawn for CopyScreenUnder.
  virtual void Redrawn(const pixels::IntRect& /*window_area*/) {}
  // Makes the pixels show what the screen shows beneath the window, except
  // where the program draws before the window is first put on the screen;
  // called while the window is hidden, before SetVisible(true).  A backend
  // may read the screen only then, and only where nothing was drawn (the
  // X11 one does; a window drawn all over never reads it).
  virtual void CopyScreenUnder() = 0;
  // Before the program reads `window_area` of the pixels: a read that
  // CopyScreenUnder left for later is done now.
  virtual void BeforeRead(const pixels::IntRect& /*window_area*/) {}
  // Brings the window to the front and gives it the keyboard.
  virtual void Raise() = 0;
  // Changes the class a window manager is told (before the window is
  // first shown; managers read it once).
  virtual void SetManagerClass(const std::string& /*name*/) {}
  // True when a window manager draws the frame (and so has the window's
  // menu); false where the pixels' own frame is what is seen.
  virtual bool FramedByManager() const { return false; }
  // The window's keyboard focus takes typed text, its caret at `caret`
  // (window coordinates), or (nullopt) it takes none.  A display with an
  // input method tells it where text goes; the others need not know.
  virtual void SetTextEntry(const std::optional<pixels::IntRect>& /*caret*/) {}
  // Called when the user starts dragging the caption: true when the
  // display moves the window with the pointer itself (a Wayland compositor
  // does; its clients cannot place windows), false when USER moves it.
  virtual bool MoveByPointer() { return false; }
};

// A top-level window of another program of the layer, found by FindForeign.
struct ForeignWindow {
  uint64_t id = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual const char* Name() const = 0;  // "x11", "wayland" or "headless"
  virtual pixels::IntRect ScreenRect() const = 0;

  // Returns a new top-level (hidden until SetVisible), or null.
  virtual std::unique_ptr<TopLevel> CreateTopLevel(const TopLevelSpec& request) = 0;

  // Copies what the screen shows in `screen_area` into `into` at (x, y).
  virtual void ReadScreen(const pixels::IntRect& screen_area, pixels::Surface& into, int x, int y) = 0;

  // Sends every damaged area of every top-level to the screen.
  virtual void Flush() = 0;

  // Milliseconds since the program started (virtual under a virtual clock).
  virtual uint32_t NowMs() = 0;
  // True when time passes only by jumps while the program is idle (the
  // headless WIN16_CLOCK=virtual); USER then treats a PeekMessage that
  // finds nothing as idle.
  virtual bool VirtualClock() const { return false; }

  // Stores the next input event and returns true, waiting for one until
  // `deadline_ms` (NowMs scale; a deadline not after now only polls, no
  // deadline waits for ever).  Returns false when the deadline came first.
  // A virtual clock jumps to the deadline when no input is due before it.
  virtual bool WaitEvent(std::optional<uint32_t> deadline_ms, Event* event) = 0;

  // Makes the current or next WaitEvent return false at once.  Safe to
  // call from a signal handler or another thread (it writes to a pipe), so
  // that a handler can make the program notice a signal promptly.
  void Wake() { wake_.Notify(); }

  virtual void SetCursorVisible(bool visible) = 0;
  virtual void SetCursorShape(CursorShape shape) = 0;
  // Where the pointer is now (asks the screen).
  virtual void CursorPos(int* x, int* y) = 0;
  // Where the pointer was at the last input event the backend saw (the
  // position messages carry); never waits for the screen.
  virtual void EventCursorPos(int* x, int* y) { CursorPos(x, y); }

  // Finds a visible top-level of another running program of the layer
  // whose class name and title both match exactly; an empty string
  // matches any class or title.
  virtual std::optional<ForeignWindow> FindForeign(const std::string& class_name,
                                                   const std::string& title) = 0;
  // Shows and raises a window that FindForeign found.
  virtual void ActivateForeign(const ForeignWindow& window) = 0;

  // A backend that cannot show a modal box (headless) reports it here (on
  // standard error: "---- Message box: CAPTION ----", the text's lines,
  // "---- End of message box ----") and
  // the box counts as answered with its default button (OK for MB_OK);
  // false means USER shows the box.
  virtual bool ReportMessageBox(const std::string& /*caption*/, const std::string& /*text*/) {
    return false;
  }

  // Sounds the bell (MessageBeep).
  virtual void Beep() {}

  // The program is about to end with `status` (snapshots are written).
  virtual void ProgramEnding(int /*status*/) {}

 protected:
  // What Wake writes to; WaitEvent watches wake_.fd() with its other
  // sources and calls wake_.Drain() when it fires.
  WakePipe wake_;
};

// Writes a box to standard error as ReportMessageBox describes.
void WriteMessageBoxReport(const std::string& caption, const std::string& text);

// The exit status of a program that was told to use X11
// (WIN16_DISPLAY=x11) and cannot open a display: EX_UNAVAILABLE.
inline constexpr int kNoDisplayStatus = 69;

// The backend of this process, chosen on first use: WIN16_DISPLAY=headless
// forces the headless screen; WIN16_DISPLAY=x11 forces X11 and ends the
// program with kNoDisplayStatus (after a message on standard error) when
// no display opens; otherwise X11 when a display can be opened, else
// headless, which standard error is told of once.  Never null.
Backend& TheBackend();

// For tests: replaces the backend of this process (null: choose again on
// next use).  The release hook runs first, so that whatever holds
// top-levels of the old backend lets them go; then the old backend is
// destroyed.
void SetBackendForTesting(std::unique_ptr<Backend> backend);

// The window system installs what must happen before a backend goes
// (USER drops every window, timer and queued message); the display does
// not know who that is.  Null: nothing.
using BackendReleaseHook = void (*)();
void SetBackendReleaseHook(BackendReleaseHook hook);

// Tells the backend, if one was made, that the program ends with
// `status`; the program entry calls it last.  Makes no backend.
void ProgramEnding(int status);

// The X11 backend on the display of $DISPLAY, or null when no display can
// be opened (platform/display/x11/).  Only built where Xlib is found.
std::unique_ptr<Backend> CreateX11Backend();

// The Wayland backend on the compositor of $WAYLAND_DISPLAY (or `name`:
// a socket name or path), or null when none answers
// (platform/display/wayland/).  Only built where libwayland-client is found.
std::unique_ptr<Backend> CreateWaylandBackend(const char* name = nullptr);

// The headless backend set up from the WIN16_ environment variables
// (platform/display/headless/).
std::unique_ptr<Backend> CreateHeadlessBackend();

}  // namespace win16::display

#endif  // WIN16_DISPLAY_BACKEND_H_
