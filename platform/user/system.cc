// Cursors, system metrics and colours, beeps.
#include <algorithm>
#include <array>

#include "host/handles.h"
#include "user/cursors.h"
#include "user/input.h"
#include "user/state.h"
#include "user/window.h"

namespace win16::user {
namespace {

// Answers a program's questions about the pointer, the screen's metrics and the system colours,
// and passes beeps on to the display. The cursor calls share one CursorState: SetCursor and
// ShowCursor change it and then call ApplyCursorState, which hands shape and visibility to the
// display. The handles LoadCursor gives without an instance come from a table filled on demand,
// and ShapeOf goes through the same table to turn a handle back into a shape. Metrics and colours
// keep no state here.
constexpr WORD kSystemCursorIds[] = {32512, 32513, 32514, 32515, 32516, 32640,
                                     32641, 32642, 32643, 32644, 32645};
constexpr WORD kWaitCursorId = 32514;
constexpr size_t kSystemCursors = sizeof kSystemCursorIds / sizeof kSystemCursorIds[0];

ModuleCursorLoader module_cursor_loader = nullptr;

// One handle for each system cursor, made on first use, never freed.
HCURSOR SystemCursor(size_t index) {
  // Zero marks a slot not yet allocated. No reset clears the table, so a handle a program kept
  // stays valid for comparison.
  static std::array<HCURSOR, kSystemCursors> handles{};
  if (handles[index] == 0) {
    handles[index] = host::HandleSpace::Allocate(host::HandleKind::kResource);
  }
  return handles[index];
}

display::CursorShape ShapeOf(HCURSOR cursor) {
  for (size_t i = 0; i < kSystemCursors; ++i) {
    // The id is tested first, so this search allocates no handle but the wait cursor's. Any other
    // handle, a module's own included, shows as the arrow.
    if (kSystemCursorIds[i] == kWaitCursorId && SystemCursor(i) == cursor) {
      return display::CursorShape::kWait;
    }
  }
  return display::CursorShape::kArrow;
}

}  // namespace

// The cursor as the program set it.
struct CursorState {
  INT count = 0;             // ShowCursor's count
  HCURSOR cursor = 0;        // 0 and not null_cursor: the arrow
  bool null_cursor = false;  // SetCursor(0) took the pointer off the screen
};
CursorState& Cursor() {
  static CursorState cursor;
  return cursor;
}
// Both scopes clear the cursor. The display is not told here; it gets the new state at the next
// ApplyCursorState.
[[maybe_unused]] const bool kResets = ResetsWith([](Reset) { Cursor() = {}; });

void SetModuleCursorLoader(ModuleCursorLoader loader) { module_cursor_loader = loader; }

HCURSOR ArrowCursor() { return SystemCursor(0); }

void ApplyCursorState() {
  CursorState& s = Cursor();
  display::Backend& display = Display();
  display.SetCursorShape(ShapeOf(s.cursor));
  // Two separate reasons hide the pointer, and undoing one leaves the other: a single
  // ShowCursor(FALSE) takes the count from 0 to -1, while SetCursor(0) leaves the count alone.
  display.SetCursorVisible(s.count >= 0 && !s.null_cursor);
}

}  // namespace win16::user

using namespace win16::user;
namespace display = win16::display;

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (name == nullptr) return 0;
  // A module's cursors come through the installed loader; until one is set, they cannot be loaded
  // and the result is 0.
  if (instance != 0) return module_cursor_loader ? module_cursor_loader(instance, name) : 0;
  if (!IsIntResource(name)) return 0;
  WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
  for (size_t i = 0; i < kSystemCursors; ++i) {
    if (kSystemCursorIds[i] == id) return SystemCursor(i);
  }
  return 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
  CursorState& s = Cursor();
  // Read before the state is overwritten. An untouched state reports the arrow's handle and not 0,
  // because a program that hands the old value back with SetCursor(0) would hide the pointer.
  HCURSOR previous = s.null_cursor ? 0 : (s.cursor != 0 ? s.cursor : ArrowCursor());
  s.cursor = cursor;
  s.null_cursor = cursor == 0;
  ApplyCursorState();
  return previous;
}

INT ShowCursor(BOOL show) {
  CursorState& s = Cursor();
  if (show) {
    // The count stops at the ends of the signed 16-bit range instead of wrapping, which would flip
    // the pointer's visibility.
    if (s.count < 32767) ++s.count;
  } else if (s.count > -32768) {
    --s.count;
  }
  ApplyCursorState();
  return s.count;
}

void GetCursorPos(LPPOINT point) {
  if (point == nullptr) return;
  int x = 0, y = 0;
  Display().CursorPos(&x, &y);
  point->x = static_cast<INT>(x);
  point->y = static_cast<INT>(y);
}

INT GetSystemMetrics(INT index) {
  IntRect screen = Display().ScreenRect();
  // Capped at the largest signed 16-bit value, so a huge screen cannot come out negative.
  INT width = static_cast<INT>(std::min(screen.Width(), 32767));
  INT height = static_cast<INT>(std::min(screen.Height(), 32767));
  switch (index) {
    case SM_CXSCREEN: return width;
    case SM_CYSCREEN: return height;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVTHUMB: case SM_CXHTHUMB:
    case SM_CYVSCROLL: case SM_CXHSCROLL:
      return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_CXFULLSCREEN: return width;
    // The height less the 20 of SM_CYCAPTION: 480 gives 460, and a screen lower than 20 gives 0.
    case SM_CYFULLSCREEN: return static_cast<INT>(std::max(height - 20, 0));
    case SM_MOUSEPRESENT: return 1;
    case SM_CXMIN: case SM_CXMINTRACK: return 100;
    case SM_CYMIN: case SM_CYMINTRACK: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 64;
    case SM_CMETRICS: return SM_CMETRICS;
    default: return 0;  // SM_DEBUG, SM_SWAPBUTTON, SM_PENWINDOWS, ... and unknown indexes
  }
}

COLORREF GetSysColor(INT index) {
  static constexpr COLORREF kColors[] = {
      RGB(192, 192, 192),  // COLOR_SCROLLBAR
      RGB(0, 128, 128),    // COLOR_BACKGROUND
      RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
      RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
      RGB(255, 255, 255),  // COLOR_MENU
      RGB(255, 255, 255),  // COLOR_WINDOW
      RGB(0, 0, 0),        // COLOR_WINDOWFRAME
      RGB(0, 0, 0),        // COLOR_MENUTEXT
      RGB(0, 0, 0),        // COLOR_WINDOWTEXT
      RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
      RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
      RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
      RGB(255, 255, 255),  // COLOR_APPWORKSPACE
      RGB(0, 0, 128),      // COLOR_HIGHLIGHT
      RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
      RGB(192, 192, 192),  // COLOR_BTNFACE
      RGB(128, 128, 128),  // COLOR_BTNSHADOW
      RGB(128, 128, 128),  // COLOR_GRAYTEXT
      RGB(0, 0, 0),        // COLOR_BTNTEXT
      RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
      RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
  };
  // COLOR_BTNHIGHLIGHT is the last entry, so the table must stay in index order and reach exactly
  // that far. The 0 for a bad index is also black, so a caller cannot tell the two apart.
  if (index < 0 || index > COLOR_BTNHIGHLIGHT) return 0;
  return kColors[index];
}

void MessageBeep(UINT /*type*/) { Display().Beep(); }
