// The system menu the layer shows where it draws the frame itself.
#include "user/system_menu.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "user/frame.h"
#include "user/state.h"
#include "user/sys_colors.h"

namespace win16::user {
namespace {

// Builds a window's system menu as a popup and runs it in a message loop of its own.
// TrackSystemMenu makes the items from the window's style, lays them out, creates the popup and
// hands both to MenuRun, which turns keys and mouse messages into a highlight and a chosen
// command. The OpenMenu record lives on TrackSystemMenu's stack; MenuRun changes its selection,
// and MenuProc paints from it through open_menu.
constexpr char kMenuClass[] = "#32768";

struct MenuItem {
  std::string label;  // with its "&"; empty: a separator
  std::string keys;   // the shortcut shown at the right
  UINT command = 0;
  bool enabled = true;
  RECT place{};  // in the menu's client area
};

// The one open menu, which its window paints.
struct OpenMenu {
  std::vector<MenuItem> items;
  int selected = -1;
  int keys_left = 0;  // where the shortcuts begin
};
// Points at a local of TrackSystemMenu while its menu runs and is null otherwise. It is also what
// keeps a second menu from opening.
OpenMenu* open_menu = nullptr;

bool IsSeparator(const MenuItem& item) { return item.label.empty(); }

// The items of the system menu of a window of `style`, as Windows 3.1
// shows them (less Size, which the layer has no way to do by keys).
std::vector<MenuItem> ItemsFor(const Window& w) {
  bool zoomed = (w.style & WS_MAXIMIZE) != 0, iconic = (w.style & WS_MINIMIZE) != 0;
  std::vector<MenuItem> items;
  if (w.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
    items.push_back({"&Restore", "", SC_RESTORE, zoomed || iconic});
  }
  items.push_back({"&Move", "", SC_MOVE, !zoomed});
  if (w.style & WS_MINIMIZEBOX) items.push_back({"Mi&nimize", "", SC_MINIMIZE, !iconic});
  if (w.style & WS_MAXIMIZEBOX) items.push_back({"Ma&ximize", "", SC_MAXIMIZE, !zoomed});
  // A default item has an empty label, which is what IsSeparator looks for.
  items.push_back({});
  // CS_NOCLOSE greys Close but leaves it in the menu. A window without a class record counts as
  // closable.
  bool closes = w.window_class == nullptr || (w.window_class->style & CS_NOCLOSE) == 0;
  items.push_back({"&Close", "Alt+F4", SC_CLOSE, closes});
  return items;
}

char MnemonicOf(const std::string& label) {
  size_t at = label.find('&');
  // "Mi&nimize" gives 'N'. A label with no "&", or with nothing after it, gives 0, which
  // OnCharacter never matches.
  if (at == std::string::npos || at + 1 >= label.size()) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(label[at + 1])));
}

int TextWidth(HDC dc, const std::string& text) {
  RECT r{0, 0, 0, 0};
  // DT_CALCRECT sizes the rectangle and draws nothing. Prefixes stay on, so the "&" of a label
  // adds no width, just as Paint draws it.
  DrawText(dc, text.c_str(), static_cast<INT>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  return r.right - r.left;
}

// Lays the items out in the system font; returns the client size.
SIZE LayOut(OpenMenu& menu) {
  HDC dc = GetDC(0);
  // The font must be the one Paint selects, or the measured widths would not fit the drawn text.
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  int margin = std::max<int>(metrics.tmAveCharWidth, 4) * 2;
  int row = std::max<int>(GetSystemMetrics(SM_CYMENU), metrics.tmHeight + 4);
  int labels = 0, keys = 0;
  for (const MenuItem& item : menu.items) {
    labels = std::max(labels, TextWidth(dc, item.label));
    keys = std::max(keys, TextWidth(dc, item.keys));
  }
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  // With margin 16, labels 60 and keys 50 the width is 16 + 60 + 32 + 50 + 16 = 174, and the
  // shortcuts begin at 174 - 16 - 50 = 108. Without shortcuts the gap of two margins goes too.
  int width = margin + labels + (keys > 0 ? margin * 2 + keys : 0) + margin;
  menu.keys_left = width - margin - keys;
  int y = 0;
  for (MenuItem& item : menu.items) {
    // Rows follow each other without gaps over the full width, so painting each one covers the
    // whole client area. A separator takes half a row: 9 of 18.
    int height = IsSeparator(item) ? row / 2 : row;
    item.place = {0, static_cast<INT>(y), static_cast<INT>(width), static_cast<INT>(y + height)};
    y += height;
  }
  return {static_cast<INT>(width), static_cast<INT>(y)};
}

void Paint(HWND window, const OpenMenu& menu) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    RECT r = item.place;
    bool lit = static_cast<int>(i) == menu.selected;
    // Each row fills its own background, since WM_ERASEBKGND paints nothing.
    FillRect(dc, &r, SysColorBrush(lit ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (IsSeparator(item)) {
      RECT line{r.left, static_cast<INT>((r.top + r.bottom) / 2), r.right,
                static_cast<INT>((r.top + r.bottom) / 2 + 1)};
      FillRect(dc, &line, SysColorBrush(COLOR_MENUTEXT));
      continue;
    }
    SetTextColor(dc, GetSysColor(!item.enabled ? COLOR_GRAYTEXT
                                 : lit        ? COLOR_HIGHLIGHTTEXT
                                              : COLOR_MENUTEXT));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    RECT label = r;
    // The same margin as LayOut works out; change the two together or the labels run into the
    // shortcuts.
    label.left = static_cast<INT>(r.left + std::max<int>(metrics.tmAveCharWidth, 4) * 2);
    DrawText(dc, item.label.c_str(), static_cast<INT>(item.label.size()), &label,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (!item.keys.empty()) {
      RECT keys = r;
      keys.left = static_cast<INT>(menu.keys_left);
      DrawText(dc, item.keys.c_str(), static_cast<INT>(item.keys.size()), &keys,
               DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }
  SelectObject(dc, old);
  EndPaint(window, &paint);
}

LRESULT CALLBACK MenuProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      // The record is null while the window is being created and destroyed; a paint at such a time
      // goes to DefWindowProc.
      if (open_menu != nullptr) {
        Paint(window, *open_menu);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;  // the paint covers it all
    case WM_MOUSEACTIVATE:
      // A click must not activate the popup, because Run ends as soon as the owner is no longer
      // the active window.
      return MA_NOACTIVATE;
    default:
      break;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

bool EnsureMenuClass() {
  WNDCLASS existing{};
  // The class stays registered after a menu closes, so later menus find it here.
  if (GetClassInfo(0, kMenuClass, &existing)) return true;
  WNDCLASS menu_class{};
  menu_class.style = CS_SAVEBITS | CS_GLOBALCLASS;
  menu_class.lpfnWndProc = MenuProc;
  menu_class.hCursor = LoadCursor(0, IDC_ARROW);
  menu_class.lpszClassName = kMenuClass;
  return RegisterClass(&menu_class) != 0;
}

// The item of the menu at client point (x, y), or -1.
int ItemAt(const OpenMenu& menu, int x, int y) {
  for (size_t i = 0; i < menu.items.size(); ++i) {
    const RECT& r = menu.items[i].place;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      // Top edges count and bottom edges do not, so a point where two rows meet belongs to the
      // lower one. A separator reads as no item and can be neither highlighted nor chosen.
      return IsSeparator(menu.items[i]) ? -1 : static_cast<int>(i);
    }
  }
  return -1;
}

// The next item from `from` in `step`'s direction, past separators.
int Step(const OpenMenu& menu, int from, int step) {
  int count = static_cast<int>(menu.items.size());
  // With nothing selected the walk starts just outside the list, so down enters at the first item
  // and up at the last.
  int at = from < 0 ? (step > 0 ? -1 : count) : from;
  for (int n = 0; n < count; ++n) {
    // Adding count keeps the value from going negative: with 6 items, up from 0 gives (0 - 1 + 6)
    // % 6 = 5. Grey items are not skipped; they take the highlight, and Choose refuses them.
    at = (at + step + count) % count;
    if (!IsSeparator(menu.items[static_cast<size_t>(at)])) return at;
  }
  return from;
}

bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The system-menu box of `window` on the screen.
RECT BoxOnScreen(const Window& w) {
  IntRect box = SystemMenuBox(w).Offset(ScreenRectOf(w).left, ScreenRectOf(w).top);
  return {static_cast<INT>(box.left), static_cast<INT>(box.top), static_cast<INT>(box.right),
          static_cast<INT>(box.bottom)};
}

// One run of an open menu, used once. Choose ends it with a command; done_ set alone ends it with
// chosen_ still 0, which means no command. It holds a reference to the caller's OpenMenu and must
// not outlive it.
class MenuRun {
 public:
  MenuRun(HWND window, HWND menu, OpenMenu& state, RECT box, MenuOpenedBy opened_by)
      : window_(window), menu_(menu), state_(state), box_(box), opened_at_(GetMessageTime()) {
    if (opened_by == MenuOpenedBy::kKeyboard) Select(Step(state_, -1, 1));
    // Opened by a press on the box: its release keeps the menu open.
    button_held_ = opened_by == MenuOpenedBy::kMouse;
  }

  // Runs until the menu closes; the command chosen, or 0.
  UINT Run() {
    // The capture brings in mouse messages from outside the popup too, which is how a click
    // elsewhere can close it.
    SetCapture(menu_);
    while (!done_) {
      MSG message;
      if (!GetMessage(&message, 0, 0, 0)) {
        // GetMessage has taken WM_QUIT out of the queue, so it is posted again for the program's
        // own loop to end on.
        PostQuitMessage(static_cast<INT>(message.wParam));
        break;
      }
      // Tested after every wait, since a message handled before or during it may have destroyed
      // either window or moved the capture or activation.
      if (!IsWindow(window_) || !IsWindow(menu_) || GetCapture() != menu_ ||
          GetActiveWindow() != window_) {
        break;  // the window went, or another took the input
      }
      // Keyboard and mouse messages stop here and reach no window. The rest, such as paints and
      // timers, are dispatched so that the popup gets drawn and the program keeps running.
      UINT m = message.message;
      if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
        OnKey(message);
      } else if (m == WM_CHAR || m == WM_SYSCHAR) {
        OnCharacter(static_cast<char>(message.wParam));
      } else if (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) {
        OnMouse(m, message.pt);
      } else if (m != WM_KEYUP && m != WM_SYSKEYUP) {
        DispatchMessage(&message);
      }
    }
    // If another window has taken the capture meanwhile, it keeps it.
    if (GetCapture() == menu_) ReleaseCapture();
    return chosen_;
  }

 private:
  void Select(int index) {
    // Mouse moves within one item end here and cause no repaint.
    if (index == state_.selected) return;
    state_.selected = index;
    InvalidateRect(menu_, nullptr, FALSE);
  }
  void Choose(int index) {
    if (index < 0) return;
    const MenuItem& item = state_.items[static_cast<size_t>(index)];
    if (!item.enabled) return;  // a grey item does nothing
    chosen_ = item.command;
    done_ = true;
  }
  void OnKey(const MSG& message) {
    switch (message.wParam) {
      case VK_UP: Select(Step(state_, state_.selected, -1)); break;
      case VK_DOWN: Select(Step(state_, state_.selected, 1)); break;
      case VK_RETURN:
        // Return with nothing highlighted just closes the menu. On a grey item Choose does nothing
        // and the menu stays open.
        if (state_.selected < 0) done_ = true;
        Choose(state_.selected);
        break;
      case VK_ESCAPE:
      case VK_MENU:
      case VK_F10:
        done_ = true;
        break;
      default:
        // Translation puts a character message in the queue, which Run fetches later and passes to
        // OnCharacter.
        TranslateMessage(&message);  // a letter may choose
        break;
    }
  }
  void OnCharacter(char typed) {
    // Both sides are upper case, so "c" and "C" both choose Close. The cast to unsigned char
    // matters because toupper is undefined for negative values.
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(typed)));
    for (size_t i = 0; i < state_.items.size(); ++i) {
      if (letter != 0 && MnemonicOf(state_.items[i].label) == letter) {
        // A grey item's letter moves the highlight there, but the menu stays open.
        Select(static_cast<int>(i));
        Choose(static_cast<int>(i));
        return;
      }
    }
    MessageBeep(0);
  }
  void OnMouse(UINT m, POINT at) {
    RECT outer;
    GetWindowRect(menu_, &outer);
    // The message carries screen coordinates while items are placed in client ones. On the popup's
    // border the point is inside, yet over no item.
    POINT client = at;
    ScreenToClient(menu_, &client);
    bool inside = Contains(outer, at);
    int item = inside ? ItemAt(state_, client.x, client.y) : -1;
    switch (m) {
      case WM_MOUSEMOVE:
        // Dragging off the menu clears the highlight. Without the button held, a pointer outside
        // leaves alone what the keyboard selected.
        if (inside || button_held_) Select(item);
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        if (inside) {
          button_held_ = true;
          Select(item);
        } else if (Contains(box_, at) &&
                   static_cast<DWORD>(GetMessageTime()) - opened_at_ <= GetDoubleClickTime()) {
          chosen_ = SC_CLOSE;  // a double click on the box
          done_ = true;
        } else {
          done_ = true;  // a click elsewhere closes it
        }
        break;
      case WM_LBUTTONUP:
        if (!button_held_) break;
        button_held_ = false;
        // A release over a separator, the border or the box leaves the menu open, so the click
        // that opened it does not close it again.
        if (item >= 0) {
          Choose(item);
        } else if (!inside && !Contains(box_, at)) {
          done_ = true;  // dragged off and let go
        }
        break;
      default:
        break;
    }
  }

  HWND window_, menu_;
  OpenMenu& state_;
  RECT box_;
  // Unsigned, so the elapsed time stays right when the clock wraps: opened at 0xFFFFFFF0 and
  // clicked at 0x10 gives 32 ms.
  DWORD opened_at_;
  bool button_held_ = false;
  bool done_ = false;
  UINT chosen_ = 0;
};

}  // namespace

bool ShowsOwnSystemMenu(const Window& w) {
  if (!IsTopLevel(w) || !(w.style & WS_SYSMENU) || SystemMenuBox(w).IsEmpty()) return false;
  // Without a top_level there is no manager to ask, and the frame counts as the layer's.
  return w.top_level == nullptr || !w.top_level->FramedByManager();
}

void TrackSystemMenu(HWND window, MenuOpenedBy opened_by) {
  WindowPtr w = Find(window);
  // The menu's loop dispatches messages, so this can be called again while a menu is open; such a
  // call does nothing.
  if (w == nullptr || open_menu != nullptr || !ShowsOwnSystemMenu(*w) || !EnsureMenuClass()) {
    return;
  }
  OpenMenu state;
  state.items = ItemsFor(*w);
  SIZE size = LayOut(state);
  RECT box = BoxOnScreen(*w);
  constexpr DWORD kStyle = WS_POPUP | WS_BORDER;
  // Measures the frame on a trial window of 1000 by 1000. If the border takes one pixel a side,
  // the inner width is 998, and 1000 - 998 adds 2 to the laid-out width.
  IntRect inner = DefaultClientRect(kStyle, 0, {0, 0, 1000, 1000});
  HWND menu = CreateWindowEx(WS_EX_TOPMOST, kMenuClass, "", kStyle, box.left, box.bottom,
                             static_cast<INT>(size.cx + 1000 - inner.Width()),
                             static_cast<INT>(size.cy + 1000 - inner.Height()), window, 0, 0,
                             nullptr);
  if (menu == 0) return;
  // Set before the popup is shown, so that its first paint finds the items.
  open_menu = &state;
  ShowWindow(menu, SW_SHOWNA);
  UINT command = MenuRun(window, menu, state, box, opened_by).Run();
  // Cleared before the popup is destroyed, so nothing paints from the local record any more, and
  // before the command is sent, so its handler may open a menu again.
  open_menu = nullptr;
  DestroyWindow(menu);
  // The window may have been destroyed while the loop ran.
  if (command != 0 && IsWindow(window)) SendMessage(window, WM_SYSCOMMAND, command, 0);
}

}  // namespace win16::user
