// The LISTBOX control, single selection: sorted or not, owner-drawn with
// a fixed item height or drawn from its strings, with its vertical scroll
// bar as a child SCROLLBAR control.  Inside a combo box (its parent or
// owner is a COMBOBOX) it speaks for the combo box: owner-draw messages
// name the combo box and go to the combo box's parent.
#include <ctl3d.h>
#include <dos.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "controls/control_state.h"
#include "controls/controls.h"
#include "controls/lists.h"
#include "controls/look.h"

namespace win16::controls {
namespace {

constexpr int kScrollBarId = 1;

struct Item {
  std::string text;
  LPARAM data = 0;
};

struct ListBoxState {
  std::vector<Item> items_;
  int selected_ = -1;
  int caret_ = 0;  // the item with the focus rectangle
  int top_ = 0;
  int item_height_ = 16;
  HFONT font_ = 0;
  bool focus_ = false;
  bool tracking_ = false;  // the left button went down in the list
  HWND scroll_ = 0;
  HWND combo_ = 0;  // the combo box this list belongs to, if any
};

bool IsDropped(HWND window, const ListBoxState& list) {
  return list.combo_ != 0 && (StyleOf(window) & WS_POPUP) != 0;
}

bool OwnerDrawn(HWND window) {
  return (StyleOf(window) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}

// Whether items carry strings (otherwise the "string" is the item data).
bool HasStrings(HWND window) { return !OwnerDrawn(window) || (StyleOf(window) & LBS_HASSTRINGS); }

int Count(const ListBoxState& list) { return static_cast<int>(list.items_.size()); }

// The window the owner-draw messages and notifications speak for.
HWND Speaker(HWND window, const ListBoxState& list) {
  return list.combo_ != 0 ? list.combo_ : window;
}

// The inside edge the 3D look takes within the client area (the other
// pixel of the sunken edge lies on the border).
int Inset(HWND window, const ListBoxState& /*list*/) {
  if (StyleOf(window) & WS_POPUP) return 0;  // a dropped-down list: a plain black line
  return (StyleOf(window) & WS_BORDER) && LookOf(window, CTL3D_LISTBOXES) == Look::kThreeD ? 1
                                                                                           : 0;
}

int ScrollWidth(const ListBoxState& list) {
  return list.scroll_ != 0 && IsWindowVisible(list.scroll_) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
}

RECT ItemArea(HWND window, const ListBoxState& list) {
  RECT client;
  GetClientRect(window, &client);
  const int inset = Inset(window, list);
  InflateRect(&client, static_cast<INT>(-inset), static_cast<INT>(-inset));
  client.right = static_cast<INT>(std::max<int>(client.left, client.right - ScrollWidth(list)));
  return client;
}

int VisibleRows(HWND window, const ListBoxState& list) {
  const RECT area = ItemArea(window, list);
  return std::max(1, (area.bottom - area.top) / std::max(1, list.item_height_));
}

RECT ItemRect(HWND window, const ListBoxState& list, int index) {
  RECT area = ItemArea(window, list);
  const int top = area.top + (index - list.top_) * list.item_height_;
  return RECT{area.left, static_cast<INT>(top), area.right,
              static_cast<INT>(top + list.item_height_)};
}

// The item at a client point, or -1.
int ItemAt(HWND window, const ListBoxState& list, POINT point) {
  const RECT area = ItemArea(window, list);
  if (point.x < area.left || point.x >= area.right || point.y < area.top ||
      point.y >= area.bottom) {
    return -1;
  }
  const int index = list.top_ + (point.y - area.top) / std::max(1, list.item_height_);
  return index < Count(list) ? index : -1;
}

// Rows with any part shown, the last perhaps cut off.
int ShownRows(HWND window, const ListBoxState& list) {
  const RECT area = ItemArea(window, list);
  const int h = std::max(1, list.item_height_);
  return std::max(1, (area.bottom - area.top + h - 1) / h);
}

int MaxTop(HWND window, const ListBoxState& list) {
  return std::max(0, Count(list) - VisibleRows(window, list));
}

// Shows, hides, enables and sets the scroll bar for the items there are.
void UpdateScrollBar(HWND window, ListBoxState& list) {
  if (list.scroll_ == 0) return;
  const bool keep = (StyleOf(window) & LBS_DISABLENOSCROLL) != 0;
  const bool was_visible = IsWindowVisible(list.scroll_) != 0;
  // Rows with the bar shown decide whether it is needed.
  RECT client;
  GetClientRect(window, &client);
  const int inset = Inset(window, list);
  const int rows = std::max(1, (client.bottom - 2 * inset) / std::max(1, list.item_height_));
  const bool needed = Count(list) > rows;
  const int width = GetSystemMetrics(SM_CXVSCROLL);
  MoveWindow(list.scroll_, static_cast<INT>(client.right - inset - width),
             static_cast<INT>(inset), static_cast<INT>(width),
             static_cast<INT>(client.bottom - 2 * inset), TRUE);
  if (needed || keep) {
    SetScrollRange(list.scroll_, SB_CTL, 0, static_cast<INT>(std::max(0, Count(list) - rows)),
                   FALSE);
    SetScrollPos(list.scroll_, SB_CTL, static_cast<INT>(list.top_), TRUE);
    EnableWindow(list.scroll_, needed);
    if (!was_visible) ShowWindow(list.scroll_, SW_SHOWNA);
    InvalidateRect(list.scroll_, nullptr, FALSE);
  } else if (was_visible) {
    ShowWindow(list.scroll_, SW_HIDE);
  }
  if (was_visible != (IsWindowVisible(list.scroll_) != 0)) InvalidateRect(window, nullptr, FALSE);
}

void SetTop(HWND window, ListBoxState& list, int top) {
  top = std::clamp(top, 0, MaxTop(window, list));
  if (top == list.top_) return;
  list.top_ = top;
  InvalidateRect(window, nullptr, FALSE);
  if (list.scroll_ != 0) SetScrollPos(list.scroll_, SB_CTL, static_cast<INT>(top), TRUE);
}

void EnsureVisible(HWND window, ListBoxState& list, int index) {
  if (index < 0) return;
  const int rows = VisibleRows(window, list);
  if (index < list.top_) {
    SetTop(window, list, index);
  } else if (index >= list.top_ + rows) {
    SetTop(window, list, index - rows + 1);
  }
}

UINT StateBits(HWND window, const ListBoxState& list, int index) {
  UINT state = 0;
  if (index == list.selected_) state |= ODS_SELECTED;
  if (list.focus_ && index == list.caret_) state |= ODS_FOCUS;
  if (!IsWindowEnabled(window)) state |= ODS_DISABLED;
  return state;
}

void SendDrawItem(HWND window, const ListBoxState& list, HDC dc, int index, UINT action) {
  const HWND speaker = Speaker(window, list);
  HWND owner = GetParent(speaker);
  if (owner == 0) return;
  DRAWITEMSTRUCT draw{};
  draw.CtlType = list.combo_ != 0 ? ODT_COMBOBOX : ODT_LISTBOX;
  draw.CtlID = static_cast<UINT>(GetWindowWord(speaker, GWW_ID));
  draw.itemID = static_cast<UINT>(index);
  draw.itemAction = action;
  draw.itemState = StateBits(window, list, index);
  // A combo box's list speaks as the combo box: its owner asks that
  // window for the item's text (CB_GETLBTEXT), which the list would not know.
  draw.hwndItem = speaker;
  draw.hDC = dc;
  draw.rcItem = ItemRect(window, list, index);
  draw.itemData = index >= 0 && index < Count(list)
                      ? static_cast<DWORD>(list.items_[static_cast<size_t>(index)].data)
                      : 0;
  SendMessage(owner, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
}

void DrawTextItem(HWND window, const ListBoxState& list, HDC dc, int index, HBRUSH background,
                  COLORREF text_color) {
  const RECT rect = ItemRect(window, list, index);
  const bool selected = index == list.selected_;
  if (selected) {
    FillSys(dc, rect, COLOR_HIGHLIGHT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    FillRect(dc, &rect, background);
    SetTextColor(dc, IsWindowEnabled(window) ? text_color : GetSysColor(COLOR_GRAYTEXT));
  }
  const std::string& text = list.items_[static_cast<size_t>(index)].text;
  TextOut(dc, static_cast<INT>(rect.left + 2), rect.top, text.c_str(),
          static_cast<INT>(std::min<size_t>(text.size(), 32767)));
  if (list.focus_ && index == list.caret_) DrawFocusRect(dc, rect);
}

void Paint(HWND window, ListBoxState& list) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  const Look look = LookOf(window, CTL3D_LISTBOXES);
  HBRUSH background = SendCtlColor(window, dc, CTLCOLOR_LISTBOX, look);
  const COLORREF text_color = GetTextColor(dc);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old_font = SelectObject(dc, FontOrSystem(list.font_));
  RECT client;
  GetClientRect(window, &client);
  const int inset = Inset(window, list);
  if (inset > 0) {
    // The inner pixel of CTL3D's sunken edge.
    Bevel(dc, client, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_BTNFACE));
  }
  const RECT area = ItemArea(window, list);
  const int rows = ShownRows(window, list);
  const int last = std::min(Count(list), list.top_ + rows);
  for (int index = list.top_; index < last; ++index) {
    if (OwnerDrawn(window)) {
      const RECT item = ItemRect(window, list, index);
      FillRect(dc, &item, background);
      SendDrawItem(window, list, dc, index, ODA_DRAWENTIRE);
    } else {
      DrawTextItem(window, list, dc, index, background, text_color);
    }
  }
  const int used = std::max(0, last - list.top_) * list.item_height_;
  RECT rest{area.left, static_cast<INT>(std::min<int>(area.top + used, area.bottom)), area.right,
            area.bottom};
  if (rest.bottom > rest.top) FillRect(dc, &rest, background);
  if (list.focus_ && Count(list) == 0 && !OwnerDrawn(window)) {
    DrawFocusRect(dc, ItemRect(window, list, list.top_));
  }
  SelectObject(dc, old_font);
  EndPaint(window, &paint);
}

// The outer pixel of the sunken edge, on the one-pixel border USER draws.
void PaintBorder(HWND window, const ListBoxState& list) {
  if (Inset(window, list) == 0) return;
  HDC dc = GetWindowDC(window);
  RECT outer;
  GetWindowRect(window, &outer);
  OffsetRect(&outer, static_cast<INT>(-outer.left), static_cast<INT>(-outer.top));
  Bevel(dc, outer, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  ReleaseDC(window, dc);
}

// Tells the combo box, or else the parent, of `code`.
void Tell(HWND window, const ListBoxState& list, WORD code) {
  if (list.combo_ == 0) {
    NotifyParent(window, code);
    return;
  }
  SendMessage(list.combo_, WM_COMMAND, static_cast<WPARAM>(GetWindowWord(window, GWW_ID)),
              MAKELPARAM(window, code));
}

void Notify(HWND window, WORD code) {
  // A list inside a combo box always tells the combo box.
  ListBoxState* list = StateOf<ListBoxState>(window);
  if (list == nullptr) return;
  if (list->combo_ == 0 && (StyleOf(window) & LBS_NOTIFY) == 0) return;
  Tell(window, *list, code);
}

// Redraws the items whose looks change; owner-drawn lists get the
// ODA_SELECT / ODA_FOCUS messages Windows sends for such changes.
void RedrawItem(HWND window, ListBoxState& list, int index, UINT action) {
  if (index < 0 || index >= Count(list)) return;
  if (!OwnerDrawn(window) || !IsWindowVisible(window)) {
    RECT rect = ItemRect(window, list, index);
    InvalidateRect(window, &rect, FALSE);
    return;
  }
  const int rows = ShownRows(window, list);
  if (index < list.top_ || index >= list.top_ + rows) return;
  HDC dc = GetDC(window);
  // The owner draws with the list's font, as it does when it paints.
  HGDIOBJ old_font = SelectObject(dc, FontOrSystem(list.font_));
  SendDrawItem(window, list, dc, index, action);
  SelectObject(dc, old_font);
  ReleaseDC(window, dc);
}

// Selects `index` (-1: none) and moves the caret there; returns whether
// the selection changed.
bool Select(HWND window, ListBoxState& list, int index) {
  if (index < -1 || index >= Count(list)) return false;
  const int old = list.selected_;
  const int old_caret = list.caret_;
  list.selected_ = index;
  if (index >= 0) list.caret_ = index;
  EnsureVisible(window, list, index);
  if (old != index) {
    RedrawItem(window, list, old, ODA_SELECT);
    RedrawItem(window, list, index, ODA_SELECT);
  }
  if (old_caret != list.caret_ && list.focus_) {
    RedrawItem(window, list, old_caret, ODA_FOCUS);
    if (list.caret_ != index) RedrawItem(window, list, list.caret_, ODA_FOCUS);
  }
  return old != index;
}

// Selects as the user does: notifies on a change.
void UserSelect(HWND window, ListBoxState& list, int index) {
  if (Select(window, list, index)) Notify(window, LBN_SELCHANGE);
}

void ItemsChanged(HWND window, ListBoxState& list) {
  list.top_ = std::clamp(list.top_, 0, MaxTop(window, list));
  list.caret_ = std::clamp(list.caret_, 0, std::max(0, Count(list) - 1));
  UpdateScrollBar(window, list);
  if (list.scroll_ != 0) SetScrollPos(list.scroll_, SB_CTL, static_cast<INT>(list.top_), TRUE);
  if ((StyleOf(window) & LBS_NOREDRAW) == 0) InvalidateRect(window, nullptr, FALSE);
}

Item MakeItem(HWND window, LPARAM lparam) {
  Item item;
  if (HasStrings(window)) {
    const char* text = reinterpret_cast<const char*>(lparam);
    if (text != nullptr) item.text.assign(text, strnlen(text, 65535));
  } else {
    item.data = lparam;
  }
  return item;
}

LRESULT Insert(HWND window, ListBoxState& list, int index, Item item) {
  if (index < 0 || index > Count(list)) return LB_ERR;
  if (Count(list) >= 32767) return LB_ERRSPACE;
  list.items_.insert(list.items_.begin() + index, std::move(item));
  if (list.selected_ >= index) ++list.selected_;
  if (list.caret_ >= index && Count(list) > 1) ++list.caret_;
  ItemsChanged(window, list);
  return index;
}

LRESULT AddString(HWND window, ListBoxState& list, LPARAM lparam) {
  Item item = MakeItem(window, lparam);
  int index = Count(list);
  if ((StyleOf(window) & LBS_SORT) && HasStrings(window)) {
    // After the equal ones, so that equal strings keep their order.
    auto at = std::upper_bound(list.items_.begin(), list.items_.end(), item,
                               [](const Item& a, const Item& b) {
                                 return strcasecmp(a.text.c_str(), b.text.c_str()) < 0;
                               });
    index = static_cast<int>(at - list.items_.begin());
  }
  return Insert(window, list, index, std::move(item));
}

LRESULT Delete(HWND window, ListBoxState& list, int index) {
  if (index < 0 || index >= Count(list)) return LB_ERR;
  list.items_.erase(list.items_.begin() + index);
  if (list.selected_ == index) {
    list.selected_ = -1;
  } else if (list.selected_ > index) {
    --list.selected_;
  }
  if (list.caret_ > index) --list.caret_;
  ItemsChanged(window, list);
  return Count(list);
}

// The first item from after `start` on (wrapping; -1: from the first)
// whose text begins with `text` (whole text when `exact`), or LB_ERR.
LRESULT Find(HWND window, const ListBoxState& list, int start, LPARAM lparam, bool exact) {
  const int count = Count(list);
  if (count == 0) return LB_ERR;
  if (start < -1 || start >= count) start = -1;
  const bool strings = HasStrings(window);
  const char* text = strings ? reinterpret_cast<const char*>(lparam) : nullptr;
  if (strings && text == nullptr) return LB_ERR;
  const size_t length = strings ? strnlen(text, 65535) : 0;
  for (int step = 1; step <= count; ++step) {
    const int index = (start + step) % count;
    const Item& item = list.items_[static_cast<size_t>(index)];
    bool match;
    if (!strings) {
      match = item.data == lparam;
    } else if (exact) {
      match = strcasecmp(item.text.c_str(), text) == 0;
    } else {
      match = item.text.size() >= length && strncasecmp(item.text.c_str(), text, length) == 0;
    }
    if (match) return index;
  }
  return LB_ERR;
}

LRESULT GetText(HWND window, const ListBoxState& list, int index, LPARAM buffer) {
  if (index < 0 || index >= Count(list) || buffer == 0) return LB_ERR;
  const Item& item = list.items_[static_cast<size_t>(index)];
  if (!HasStrings(window)) {
    const DWORD data = static_cast<DWORD>(item.data);
    std::memcpy(reinterpret_cast<void*>(buffer), &data, sizeof(data));
    return sizeof(data);
  }
  // The caller's buffer must hold the text and its NUL (LB_GETTEXTLEN + 1).
  std::memcpy(reinterpret_cast<char*>(buffer), item.text.c_str(), item.text.size() + 1);
  return static_cast<LRESULT>(item.text.size());
}

// Adds the names matching `pattern` with the DDL_ `attributes`: files as
// they are, directories as "[name]", the drive as "[-c-]".  Returns the
// index of the last one added, or LB_ERR when none could be.
LRESULT Dir(HWND window, ListBoxState& list, WPARAM attributes, LPARAM lparam) {
  const char* pattern = reinterpret_cast<const char*>(lparam);
  if (pattern == nullptr || *pattern == '\0') pattern = "*.*";
  const unsigned kinds = attributes & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE);
  const bool exclusive = (attributes & DDL_EXCLUSIVE) != 0;
  const bool directories = (attributes & DDL_DIRECTORY) != 0;
  std::vector<std::string> files, folders;
  struct find_t found {};
  unsigned search = kinds | (directories ? _A_SUBDIR : 0u);
  for (unsigned rc = _dos_findfirst(pattern, search, &found); rc == 0;
       rc = _dos_findnext(&found)) {
    const std::string name = found.name;
    if (found.attrib & _A_SUBDIR) {
      if (directories && name != ".") folders.push_back("[" + name + "]");
      continue;
    }
    if (exclusive && (found.attrib & kinds) == 0) continue;
    if (exclusive && kinds == 0) continue;
    files.push_back(name);
  }
  _dos_findclose(&found);
  LRESULT last = LB_ERR;
  auto add = [&](const std::string& name) {
    LRESULT index = AddString(window, list, reinterpret_cast<LPARAM>(name.c_str()));
    if (index >= 0) last = index;
  };
  for (const std::string& name : files) add(name);
  for (const std::string& name : folders) add(name);
  // The host has one tree; it is drive C.
  if (attributes & DDL_DRIVES) add("[-c-]");
  return last;
}

}  // namespace

int TextItemHeight(HWND window, HFONT font) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, FontOrSystem(font));
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return std::max(1, static_cast<int>(metrics.tmHeight));
}

namespace {

// `parent` is the window CreateWindow was given: for a popup, GetParent
// gives the top-level that owns it instead.
void Create(HWND window, ListBoxState& list, HWND parent) {
  char class_name[16] = {};
  if (parent != 0 && GetClassName(parent, class_name, sizeof(class_name)) > 0 &&
      strcasecmp(class_name, "COMBOBOX") == 0) {
    list.combo_ = parent;
  }
  list.item_height_ = TextItemHeight(window, 0);
  if (OwnerDrawn(window)) {
    const HWND speaker = Speaker(window, list);
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = list.combo_ != 0 ? ODT_COMBOBOX : ODT_LISTBOX;
    measure.CtlID = static_cast<UINT>(GetWindowWord(speaker, GWW_ID));
    measure.itemID = 0;
    RECT client;
    GetClientRect(window, &client);
    measure.itemWidth = static_cast<UINT>(std::max<int>(0, client.right));
    measure.itemHeight = static_cast<UINT>(list.item_height_);
    if (HWND owner = GetParent(speaker); owner != 0) {
      SendMessage(owner, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    }
    list.item_height_ = std::clamp(static_cast<int>(measure.itemHeight), 1, kLargestItemHeight);
  }
  if (StyleOf(window) & WS_VSCROLL) {
    list.scroll_ = CreateWindow("SCROLLBAR", "", WS_CHILD | SBS_VERT, 0, 0, 0, 0, window,
                                static_cast<HMENU>(kScrollBarId), 0, nullptr);
  }
  UpdateScrollBar(window, list);
}

void Scrolled(HWND window, ListBoxState& list, WORD code, int position) {
  const int rows = VisibleRows(window, list);
  switch (code) {
    case SB_LINEUP: SetTop(window, list, list.top_ - 1); break;
    case SB_LINEDOWN: SetTop(window, list, list.top_ + 1); break;
    case SB_PAGEUP: SetTop(window, list, list.top_ - rows); break;
    case SB_PAGEDOWN: SetTop(window, list, list.top_ + rows); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetTop(window, list, position); break;
    case SB_TOP: SetTop(window, list, 0); break;
    case SB_BOTTOM: SetTop(window, list, MaxTop(window, list)); break;
    default: break;
  }
}

// The item a key moves the selection to, or -2 for a key that does not.
int KeyTarget(HWND window, const ListBoxState& list, WPARAM key) {
  const int count = Count(list);
  const int rows = VisibleRows(window, list);
  const int from = list.selected_ >= 0 ? list.selected_ : list.caret_;
  if (count == 0) return -2;
  switch (key) {
    case VK_UP: case VK_LEFT: return std::max(0, from - 1);
    case VK_DOWN: case VK_RIGHT: return list.selected_ < 0 ? from : std::min(count - 1, from + 1);
    case VK_PRIOR: return std::max(0, from - (rows - 1));
    case VK_NEXT: return std::min(count - 1, from + (rows - 1));
    case VK_HOME: return 0;
    case VK_END: return count - 1;
    default: return -2;
  }
}

POINT PointOf(LPARAM lparam) {
  return POINT{static_cast<INT>(static_cast<int16_t>(LOWORD(lparam))),
               static_cast<INT>(static_cast<int16_t>(HIWORD(lparam)))};
}

// While the button is held, the selection follows the pointer, scrolling
// by one item when it is above or below the list.
void Track(HWND window, ListBoxState& list, POINT point) {
  const RECT area = ItemArea(window, list);
  int index;
  if (point.y < area.top) {
    index = std::max(0, list.top_ - 1);
  } else if (point.y >= area.bottom) {
    index = std::min(Count(list) - 1, list.top_ + VisibleRows(window, list));
  } else {
    POINT inside{static_cast<INT>(std::clamp<int>(point.x, area.left, area.right - 1)), point.y};
    index = ItemAt(window, list, inside);
  }
  if (index >= 0) UserSelect(window, list, index);
}

// WM_SETFOCUS and WM_KILLFOCUS: the caret's item shows the focus (an
// empty list its whole area), and the owner hears of it.
void SetFocused(HWND window, ListBoxState& list, bool focused) {
  list.focus_ = focused;
  RedrawItem(window, list, list.caret_, ODA_FOCUS);
  if (Count(list) == 0) InvalidateRect(window, nullptr, FALSE);
  Notify(window, focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

// WM_LBUTTONDOWN: outside a dropped-down list it cancels the list;
// otherwise the focus comes here (a simple combo box keeps it in its edit
// field) and the item under the pointer is picked, the capture taken to
// follow the drag.
void ButtonDown(HWND window, ListBoxState* list, POINT point) {
  if (IsDropped(window, *list)) {
    RECT client;
    GetClientRect(window, &client);
    if (!PtInRect(&client, point)) {
      Tell(window, *list, kComboCancelled);
      return;
    }
  } else if (list->combo_ != 0) {
    if (!IsChild(list->combo_, GetFocus())) SetFocus(list->combo_);
  } else if (GetFocus() != window) {
    SetFocus(window);
  }
  if (!Survived(window, list)) return;
  const int index = ItemAt(window, *list, point);
  list->tracking_ = true;
  SetCapture(window);
  if (index >= 0) UserSelect(window, *list, index);
}

// WM_MOUSEMOVE: the selection follows a drag.  A button that went down
// on the combo box and is dragged into the dropped list picks as if it
// had gone down here.
void MouseMove(HWND window, ListBoxState& list, WPARAM keys, POINT point) {
  if (!list.tracking_ && IsDropped(window, list) && (keys & MK_LBUTTON)) {
    RECT client;
    GetClientRect(window, &client);
    list.tracking_ = PtInRect(&client, point) != 0;
  }
  if (list.tracking_ && GetCapture() == window) Track(window, list, point);
}

// WM_LBUTTONUP: the drag ends; in a dropped list it picks the item, and
// the combo box closes the list.
void ButtonUp(HWND window, ListBoxState& list) {
  if (!list.tracking_) return;
  list.tracking_ = false;
  if (IsDropped(window, list)) {
    Tell(window, list, kComboPicked);
    return;
  }
  if (GetCapture() == window) ReleaseCapture();
}

// WM_CHAR: a printable character selects the next item that starts with
// it.  False when the character is not for the list.
bool TypeAhead(HWND window, ListBoxState& list, WPARAM character) {
  const unsigned char typed = static_cast<unsigned char>(character);
  if (typed < 0x20 || !HasStrings(window)) return false;
  const char prefix[2] = {static_cast<char>(typed), '\0'};
  const LRESULT found = Find(window, list, list.selected_ >= 0 ? list.selected_ : -1,
                             reinterpret_cast<LPARAM>(prefix), false);
  if (found >= 0) UserSelect(window, list, static_cast<int>(found));
  return true;
}

bool HasIndex(const ListBoxState& list, int index) { return index >= 0 && index < Count(list); }

// The LB_ messages: the items, the selection and the view.  Nothing for
// any other message.
std::optional<LRESULT> ItemMessage(HWND window, ListBoxState* list, UINT message, WPARAM wparam,
                                   LPARAM lparam) {
  switch (message) {
    case LB_ADDSTRING:
      return AddString(window, *list, lparam);
    case LB_INSERTSTRING: {
      const int index = static_cast<int16_t>(wparam);
      return Insert(window, *list, index == -1 ? Count(*list) : index, MakeItem(window, lparam));
    }
    case LB_DELETESTRING:
      return Delete(window, *list, static_cast<int16_t>(wparam));
    case LB_RESETCONTENT:
      list->items_.clear();
      list->selected_ = -1;
      list->caret_ = 0;
      list->top_ = 0;
      ItemsChanged(window, *list);
      return LB_OKAY;
    case LB_SETCURSEL: {
      const int index = static_cast<int16_t>(wparam);
      if (index < -1 || index >= Count(*list)) return LB_ERR;
      Select(window, *list, index);
      return index == -1 ? LB_ERR : index;
    }
    case LB_GETCURSEL:
      return list->selected_;
    case LB_GETSEL: {
      const int index = static_cast<int16_t>(wparam);
      if (!HasIndex(*list, index)) return LB_ERR;
      return index == list->selected_ ? 1 : 0;
    }
    case LB_GETCOUNT:
      return Count(*list);
    case LB_GETTEXT:
      return GetText(window, *list, static_cast<int16_t>(wparam), lparam);
    case LB_GETTEXTLEN: {
      const int index = static_cast<int16_t>(wparam);
      if (!HasIndex(*list, index)) return LB_ERR;
      return HasStrings(window) ? static_cast<LRESULT>(list->items_[static_cast<size_t>(index)]
                                                           .text.size())
                                : static_cast<LRESULT>(sizeof(DWORD));
    }
    case LB_FINDSTRING:
      return Find(window, *list, static_cast<int16_t>(wparam), lparam, false);
    case LB_FINDSTRINGEXACT:
      return Find(window, *list, static_cast<int16_t>(wparam), lparam, true);
    case LB_SELECTSTRING: {
      const LRESULT found = Find(window, *list, static_cast<int16_t>(wparam), lparam, false);
      if (found >= 0) Select(window, *list, static_cast<int>(found));
      return found;
    }
    case LB_GETITEMDATA: {
      const int index = static_cast<int16_t>(wparam);
      if (!HasIndex(*list, index)) return LB_ERR;
      return list->items_[static_cast<size_t>(index)].data;
    }
    case LB_SETITEMDATA: {
      const int index = static_cast<int16_t>(wparam);
      if (!HasIndex(*list, index)) return LB_ERR;
      list->items_[static_cast<size_t>(index)].data = lparam;
      return LB_OKAY;
    }
    case LB_GETITEMHEIGHT:
      return list->item_height_;
    case LB_SETITEMHEIGHT: {
      const int height = LOWORD(lparam);
      if (height < 1 || height > kLargestItemHeight) return LB_ERR;
      list->item_height_ = height;
      ItemsChanged(window, *list);
      return LB_OKAY;
    }
    case LB_GETTOPINDEX:
      return list->top_;
    case LB_SETTOPINDEX: {
      const int index = static_cast<int16_t>(wparam);
      if (index < 0 || index >= std::max(1, Count(*list))) return LB_ERR;
      SetTop(window, *list, index);
      return LB_OKAY;
    }
    case LB_GETITEMRECT: {
      const int index = static_cast<int16_t>(wparam);
      auto* rect = reinterpret_cast<RECT*>(lparam);
      if (!HasIndex(*list, index) || rect == nullptr) return LB_ERR;
      *rect = ItemRect(window, *list, index);
      return LB_OKAY;
    }
    case LB_GETCARETINDEX:
      return list->caret_;
    case LB_DIR:
      return Dir(window, *list, wparam, lparam);
    case LB_SETSEL:
    case LB_GETSELCOUNT:
    case LB_GETSELITEMS:
    case LB_SELITEMRANGE:
      return LB_ERR;  // multiple selection only
    default:
      return std::nullopt;
  }
}

}  // namespace

LRESULT CALLBACK ListBoxWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  ListBoxState* list = nullptr;
  if (auto answer = CommonControlMessage(window, message, wparam, lparam, &list)) return *answer;
  if (auto answer = ItemMessage(window, list, message, wparam, lparam)) return *answer;
  switch (message) {
    case WM_CREATE:
      Create(window, *list, reinterpret_cast<const CREATESTRUCT*>(lparam)->hwndParent);
      return 0;
    case WM_SIZE:
      list->top_ = std::clamp(list->top_, 0, MaxTop(window, *list));
      UpdateScrollBar(window, *list);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_PAINT:
      Paint(window, *list);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_NCPAINT:
      DefWindowProc(window, message, wparam, lparam);
      PaintBorder(window, *list);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
      list->font_ = static_cast<HFONT>(wparam);
      if (!OwnerDrawn(window)) list->item_height_ = TextItemHeight(window, list->font_);
      ItemsChanged(window, *list);
      if (LOWORD(lparam) == 0) ValidateRect(window, nullptr);
      return 0;
    case WM_GETFONT:
      return list->font_;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      SetFocused(window, *list, message == WM_SETFOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_VSCROLL:
      if (HIWORD(lparam) == list->scroll_ && list->scroll_ != 0) {
        Scrolled(window, *list, static_cast<WORD>(wparam),
                 static_cast<int16_t>(LOWORD(lparam)));
      }
      return 0;
    case WM_MOUSEACTIVATE:
      if (IsDropped(window, *list)) return MA_NOACTIVATE;
      break;
    case WM_LBUTTONDOWN:
      ButtonDown(window, list, PointOf(lparam));
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(window, *list, wparam, PointOf(lparam));
      return 0;
    case WM_LBUTTONUP:
      ButtonUp(window, *list);
      return 0;
    case WM_CANCELMODE:
      list->tracking_ = false;
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_LBUTTONDBLCLK: {
      const int index = ItemAt(window, *list, PointOf(lparam));
      if (index < 0) return 0;
      UserSelect(window, *list, index);
      if (Survived(window, list)) Notify(window, LBN_DBLCLK);
      return 0;
    }
    case WM_KEYDOWN: {
      const int target = KeyTarget(window, *list, wparam);
      if (target == -2) break;
      UserSelect(window, *list, target);
      return 0;
    }
    case WM_CHAR:
      if (TypeAhead(window, *list, wparam)) return 0;
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

}  // namespace win16::controls
