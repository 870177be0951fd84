// USER's window and class records, where windows lie, and the names of
// classes and resources.
//
// Window records are reference-counted: every function that calls out to
// a window procedure holds a WindowPtr across the call, so a window
// destroyed inside its own handler stays a valid record (with its handle
// gone from the table) until the outermost call returns.  After
// destruction the handle no longer names a window: messages to it do
// nothing and return 0.
#ifndef WIN16_USER_WINDOW_H_
#define WIN16_USER_WINDOW_H_

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/backend.h"
#include "pixels/surface.h"

namespace win16::user {

using pixels::IntRect;

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int class_extra = 0;
  int window_extra = 0;
  HINSTANCE instance = 0;
  HICON icon = 0;
  HCURSOR cursor = 0;
  HBRUSH background = 0;
  std::vector<uint8_t> extra;
  ATOM atom = 0;
  int windows = 0;  // live windows of the class
};

enum class Life { kAlive, kDestroying };

struct Window {
  HWND handle = 0;
  std::shared_ptr<WindowClass> window_class;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND parent = 0;  // a child's parent; 0 for top-levels
  HWND owner = 0;   // a top-level's owner (a top-level), 0 for none
  HINSTANCE instance = 0;
  WORD id = 0;
  std::vector<HWND> children;  // the top of the z-order first
  IntRect rect;                // outer rectangle, parent's client coordinates (top-levels: screen)
  IntRect client;              // client area in window coordinates
  std::string title;
  std::vector<uint8_t> extra;
  std::vector<std::pair<std::string, HANDLE>> props;

  IntRect update;  // client coordinates; empty: nothing to paint
  bool erase_pending = false;
  bool frame_pending = false;
  unsigned paint_serial = 0;  // counts validations, for DispatchMessage
  bool caption_active = false;
  IntRect restore_rect;  // while minimized or maximized

  Life life = Life::kAlive;
  bool destroy_sent = false;
  std::unique_ptr<display::TopLevel> top_level;  // visible top-levels' pixels
  display::TopLevelKind top_level_kind = display::TopLevelKind::kFramed;
  HDC own_dc = 0;                                // CS_OWNDC / CS_CLASSDC
  bool desktop = false;
  std::string manager_class;  // what a window manager is told, empty: the class's name
  std::optional<display::ForeignWindow> foreign;  // a stand-in for another program's window
  std::string foreign_class;
};
using WindowPtr = std::shared_ptr<Window>;

WindowPtr Find(HWND window);
// The window record, alive or being destroyed; null for a bad handle.
Window* Raw(HWND window);
bool IsTopLevel(const Window& window);
Window* TopLevelOf(Window* window);
Window* Desktop();
// The window's outer rectangle and its client area, in screen coordinates.
IntRect ScreenRectOf(const Window& window);
IntRect ClientScreenRectOf(const Window& window);
// The window's outer rectangle in the pixels of its top-level.
IntRect RectInTopLevel(const Window& window);
// The part of RectInTopLevel that can be seen: cut to every ancestor's
// client area and to the pixels.  Empty when the window is not visible.
IntRect VisibleInTopLevel(const Window& window);
bool VisibleChain(const Window& window);
std::string Lower(const std::string& text);
// Text of a pointer that may be a MAKEINTRESOURCE / MAKEINTATOM value.
bool IsIntResource(LPCSTR name);
std::string NameKey(LPCSTR name);

// Classes and extra bytes.
std::shared_ptr<WindowClass> FindClass(LPCSTR name);
// GWL_WNDPROC's tokens: a 32-bit value that stands for a procedure.
LONG TokenForProc(WNDPROC proc);
WNDPROC ProcFromToken(LONG token);
// Copies `text` into `buffer` of `size` bytes, cut and NUL-terminated;
// returns the characters copied.
INT CopyOut(const std::string& text, LPSTR buffer, INT size);

bool ReadWindowExtraWord(Window& w, INT offset, WORD* value);
bool WriteWindowExtraWord(Window& w, INT offset, WORD value, WORD* old);
bool ReadWindowExtraLong(Window& w, INT offset, LONG* value);
// Pointer-sized values in the extra bytes (GetWindowLongPtr with an offset).
bool ReadWindowExtraPointer(Window& w, INT offset, LONG_PTR* value);
bool WriteWindowExtraPointer(Window& w, INT offset, LONG_PTR value, LONG_PTR* old);
bool WriteWindowExtraLong(Window& w, INT offset, LONG value, LONG* old);

// The window tree.
// The list a window's siblings are kept in: its parent's children, or
// the top-levels.
std::vector<HWND>* SiblingList(Window& window);
// The deepest visible, enabled window at a screen point within the
// top-level the display knows as `top_level_id` (0: the front-most
// there), or that top-level itself when it is disabled; 0 for none.
HWND WindowAtPoint(uint32_t top_level_id, int x, int y);
// True when `window` is `root` or one of its descendants.
bool InTree(HWND root, HWND window);

}  // namespace win16::user

#endif  // WIN16_USER_WINDOW_H_
