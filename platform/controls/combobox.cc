// The COMBOBOX control, built as Windows builds it: an EDIT child (or,
// for CBS_DROPDOWNLIST, a selection field the combo box draws) and a
// LISTBOX, a child below the field for CBS_SIMPLE, a popup that drops
// down under the field for the other kinds.  The list box speaks for the
// combo box: its owner-draw messages name the combo box and go to the
// combo box's parent; its notifications come here and leave as CBN_.
#include <ctl3d.h>

#include <algorithm>
#include <string>

#include "controls/control_state.h"
#include "controls/controls.h"
#include "controls/lists.h"
#include "controls/look.h"

namespace win16::controls {
namespace {

// The id of the EDIT child. PartNotified tells the parts apart by window handle, so the ids play
// no part in routing their notifications.
constexpr int kEditId = 1001;
// Given only to a simple combo box's list. A popup has no child id, so the drop-down kinds pass 0
// in that place.
constexpr int kListId = 1000;
// The character WM_CHAR brings for the Escape key.
constexpr WPARAM kEscapeChar = 27;

enum class Kind { kSimple, kDropDown, kDropDownList };

struct ComboBoxState {
  Kind kind_ = Kind::kSimple;
  HWND edit_ = 0;
  HWND list_ = 0;
  WNDPROC edit_proc_ = nullptr;  // the edit field's own procedure
  HFONT font_ = 0;
  int field_height_ = 20;
  int drop_height_ = 100;  // the dropped list's height
  bool dropped_ = false;
  int selection_on_drop_ = -1;  // what Escape puts back
  std::string text_on_drop_;    // and the edit field's text then
  bool focus_ = false;         // a drop-down list's field has the focus
  bool button_pressed_ = false;
  bool setting_text_ = false;  // the text changes by selection, not typing
};

int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

constexpr int kEdge = 2;  // the sunken field's edge inside the field

// The width comes from the window but the height from the record, because a simple combo box's
// client area also holds the list.
RECT FieldRect(HWND window, const ComboBoxState& combo) {
  RECT client;
  GetClientRect(window, &client);
  return RECT{0, 0, client.right, static_cast<INT>(combo.field_height_)};
}

// In a field 100 wide and 22 high with a 16 pixel scroll bar, the inside is (2, 2, 98, 20) and the
// button (82, 2, 98, 20). The max keeps the button inside a field narrower than itself. A simple
// combo box gets an empty rectangle.
RECT ButtonRect(HWND window, const ComboBoxState& combo) {
  RECT field = FieldRect(window, combo);
  if (combo.kind_ == Kind::kSimple) return RECT{field.right, 0, field.right, 0};
  InflateRect(&field, -kEdge, -kEdge);
  return RECT{static_cast<INT>(std::max<int>(field.left, field.right - ButtonWidth())), field.top,
              field.right, field.bottom};
}

// Where the text goes: the field's inside left of the button.
RECT TextRect(HWND window, const ComboBoxState& combo) {
  RECT field = FieldRect(window, combo);
  InflateRect(&field, -kEdge, -kEdge);
  // Continuing the numbers of ButtonRect, the text gets (2, 2, 82, 20).
  if (combo.kind_ != Kind::kSimple) field.right = ButtonRect(window, combo).left;
  return field;
}

void Notify(HWND window, WORD code) { NotifyParent(window, code); }

int CurSel(const ComboBoxState& combo) {
  return static_cast<int>(SendMessage(combo.list_, LB_GETCURSEL, 0, 0));
}

// Empty for an index the list refuses, -1 included, since LB_GETTEXTLEN then answers with a
// negative number. The buffer has one char more than the length for the terminator LB_GETTEXT
// writes, and is then cut back to the text alone.
std::string ItemText(const ComboBoxState& combo, int index) {
  const LRESULT length = SendMessage(combo.list_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessage(combo.list_, LB_GETTEXT, static_cast<WPARAM>(index),
              reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// An owner-drawn list without CBS_HASSTRINGS keeps only a data value for each item, so LB_GETTEXT
// would give that value and not text.
bool HasStrings(HWND window) {
  return (StyleOf(window) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) == 0 ||
         (StyleOf(window) & CBS_HASSTRINGS) != 0;
}

// Puts the selected item's text in the edit field, all of it selected,
// or redraws the selection field.
void ShowSelection(HWND window, ComboBoxState& combo) {
  // Without an edit field, Paint reads the selection from the list each time, so marking the field
  // for repainting is enough.
  if (combo.edit_ == 0) {
    RECT field = FieldRect(window, combo);
    InvalidateRect(window, &field, FALSE);
    return;
  }
  const int selected = CurSel(combo);
  // The edit field keeps its text when nothing is selected; whoever removes the selection has to
  // call ClearEditText too.
  if (selected < 0 || !HasStrings(window)) return;
  // The edit field sends EN_UPDATE and EN_CHANGE while SetWindowText is still running. The flag
  // makes PartNotified drop them, so the parent does not take the change for typing.
  combo.setting_text_ = true;
  SetWindowText(combo.edit_, ItemText(combo, selected).c_str());
  combo.setting_text_ = false;
  // The low word is the start and the high word the end; 0xFFFF reaches past the text, so all of
  // it is selected.
  SendMessage(combo.edit_, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

std::string EditText(HWND edit) {
  std::string text(static_cast<size_t>(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowText(edit, text.data(), static_cast<INT>(text.size()))));
  return text;
}

// Escape on the dropped list: the list closes on the item chosen before
// it dropped down, as if it had never moved.
void TakeBackSelection(HWND window, ComboBoxState& combo) {
  if (CurSel(combo) == combo.selection_on_drop_) return;
  SendMessage(combo.list_, LB_SETCURSEL, static_cast<WPARAM>(combo.selection_on_drop_), 0);
  if (combo.edit_ != 0) {
    combo.setting_text_ = true;
    SetWindowText(combo.edit_, combo.text_on_drop_.c_str());
    combo.setting_text_ = false;
    SendMessage(combo.edit_, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  } else {
    ShowSelection(window, combo);
  }
  Notify(window, CBN_SELCHANGE);
}

// WM_GETDLGCODE's addition for `key`: while the list is down, Escape and
// Return close it, so the dialog must not make IDCANCEL or IDOK of them.
UINT DroppedKeys(const ComboBoxState& combo, WPARAM key) {
  return combo.dropped_ && (key == VK_RETURN || key == VK_ESCAPE) ? DLGC_WANTMESSAGE : 0;
}

// How a dropped list closes: on the user's choice, the user turning away
// from it, or the program's CB_SHOWDROPDOWN.
enum class Ending { kChosen, kCancelled, kByProgram };

// Hides the dropped list; the user's closing says first whether the
// selection stands (CBN_SELENDOK) or is to be ignored (CBN_SELENDCANCEL),
// then every closing sends CBN_CLOSEUP.
void CloseUp(HWND window, ComboBoxState& combo, Ending ending) {
  if (!combo.dropped_) return;
  combo.dropped_ = false;
  if (GetCapture() == combo.list_) ReleaseCapture();
  ShowWindow(combo.list_, SW_HIDE);
  RECT button = ButtonRect(window, combo);
  InvalidateRect(window, &button, FALSE);
  if (ending != Ending::kByProgram) {
    Notify(window, ending == Ending::kChosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
    ComboBoxState* still = &combo;
    if (!Survived(window, still)) return;
  }
  Notify(window, CBN_CLOSEUP);
}

// The list told of a press outside it: on the combo box itself (its
// field or button) that closes the list as the user's choice, anywhere
// else it turns away from the list.
Ending PressOutsideList(HWND window) {
  const DWORD pos = GetMessagePos();
  const POINT at{static_cast<INT>(static_cast<int16_t>(LOWORD(pos))),
                 static_cast<INT>(static_cast<int16_t>(HIWORD(pos)))};
  RECT rect;
  GetWindowRect(window, &rect);
  return PtInRect(&rect, at) ? Ending::kChosen : Ending::kCancelled;
}

void DropDown(HWND window, ComboBoxState& combo) {
  if (combo.dropped_ || combo.kind_ == Kind::kSimple) return;
  Notify(window, CBN_DROPDOWN);
  if (!IsWindow(window) || StateOf<ComboBoxState>(window) != &combo) return;
  RECT rect;
  GetWindowRect(window, &rect);
  const int height = std::max(combo.drop_height_, 2 + static_cast<int>(SendMessage(
                                                          combo.list_, LB_GETITEMHEIGHT, 0, 0)));
  int top = rect.bottom;
  if (top + height > GetSystemMetrics(SM_CYSCREEN) && rect.top - height >= 0) {
    top = rect.top - height;  // no room below: above the field
  }
  SetWindowPos(combo.list_, HWND_TOP, rect.left, static_cast<INT>(top),
               static_cast<INT>(rect.right - rect.left), static_cast<INT>(height),
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  const int selected = CurSel(combo);
  if (selected >= 0) SendMessage(combo.list_, LB_SETTOPINDEX, static_cast<WPARAM>(selected), 0);
  combo.selection_on_drop_ = selected;
  if (combo.edit_ != 0) combo.text_on_drop_ = EditText(combo.edit_);
  combo.dropped_ = true;
  SetCapture(combo.list_);
  RECT button = ButtonRect(window, combo);
  InvalidateRect(window, &button, FALSE);
}

// The keys the combo box handles whichever of its parts has the focus;
// returns whether it took the key.
bool ComboKey(HWND window, ComboBoxState& combo, WPARAM key) {
  const bool alt = GetKeyState(VK_MENU) < 0;
  if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
    if (combo.dropped_) {
      CloseUp(window, combo, Ending::kChosen);
    } else {
      DropDown(window, combo);
    }
    return true;
  }
  if (combo.dropped_ && (key == VK_RETURN || key == VK_ESCAPE)) {
    if (key == VK_ESCAPE) TakeBackSelection(window, combo);
    if (!IsWindow(window) || StateOf<ComboBoxState>(window) != &combo) return true;
    CloseUp(window, combo, key == VK_RETURN ? Ending::kChosen : Ending::kCancelled);
    return true;
  }
  const bool moves = key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT;
  const bool ends = key == VK_HOME || key == VK_END;
  if (moves || (ends && combo.edit_ == 0)) {
    SendMessage(combo.list_, WM_KEYDOWN, key, 0);
    return true;
  }
  return false;
}

// Alt+Down and Alt+Up come as WM_SYSKEYDOWN; every other Alt chord
// (Alt+F4 among them) is the system's.
bool IsComboKeyMessage(UINT message, WPARAM key) {
  return message == WM_KEYDOWN ||
         (message == WM_SYSKEYDOWN && (key == VK_DOWN || key == VK_UP));
}

LRESULT CALLBACK EditSubclass(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND window = GetParent(edit);
  ComboBoxState* combo = StateOf<ComboBoxState>(window);
  if (combo == nullptr || combo->edit_proc_ == nullptr) {
    return DefWindowProc(edit, message, wparam, lparam);
  }
  WNDPROC own = combo->edit_proc_;
  if (message == WM_GETDLGCODE) {
    return CallWindowProc(own, edit, message, wparam, lparam) | DroppedKeys(*combo, wparam);
  }
  if (IsComboKeyMessage(message, wparam) && ComboKey(window, *combo, wparam)) return 0;
  if (message == WM_CHAR && (wparam == '\r' || wparam == kEscapeChar) && combo->dropped_) return 0;
  return CallWindowProc(own, edit, message, wparam, lparam);
}

void Layout(HWND window, ComboBoxState& combo) {
  RECT client;
  GetClientRect(window, &client);
  if (combo.edit_ != 0) {
    RECT text = TextRect(window, combo);
    // The text starts one pixel in from the edge. The max keeps the width from going negative in a
    // very narrow window.
    MoveWindow(combo.edit_, static_cast<INT>(text.left + 1), text.top,
               static_cast<INT>(std::max(0, text.right - text.left - 1)),
               static_cast<INT>(text.bottom - text.top), TRUE);
  }
  // Only a simple combo box's list is placed here. A popup list gets its place and size from
  // DropDown each time it opens.
  if (combo.kind_ == Kind::kSimple) {
    MoveWindow(combo.list_, 0, static_cast<INT>(combo.field_height_), client.right,
               static_cast<INT>(std::max(0, client.bottom - combo.field_height_)), TRUE);
  }
}

bool Create(HWND window, ComboBoxState& combo, const CREATESTRUCT* create) {
  const DWORD style = StyleOf(window);
  // The low two bits of the style hold the kind as a number and not as separate flags, so they are
  // compared whole. Zero counts as simple too.
  switch (style & 0x3) {
    case CBS_DROPDOWN: combo.kind_ = Kind::kDropDown; break;
    case CBS_DROPDOWNLIST: combo.kind_ = Kind::kDropDownList; break;
    default: combo.kind_ = Kind::kSimple; break;
  }
  const int text_height = TextItemHeight(window, 0);
  // Text 16 high gives a field of 16 + 4 + 2 = 22. An owner-drawn field replaces this value below,
  // after asking the parent.
  combo.field_height_ = text_height + 2 * kEdge + 2;
  DWORD list_style = WS_VSCROLL & style;
  if (style & CBS_SORT) list_style |= LBS_SORT;
  if (style & CBS_OWNERDRAWFIXED) list_style |= LBS_OWNERDRAWFIXED;
  if (style & CBS_OWNERDRAWVARIABLE) list_style |= LBS_OWNERDRAWVARIABLE;
  if (style & CBS_HASSTRINGS) list_style |= LBS_HASSTRINGS;
  if (style & CBS_DISABLENOSCROLL) list_style |= LBS_DISABLENOSCROLL;
  // LBS_NOTIFY is set whatever the combo box's style: without it the list would send no
  // LBN_SELCHANGE, and neither the field nor the parent would learn of a new selection.
  list_style |= LBS_NOTIFY | WS_BORDER;
  if (combo.kind_ == Kind::kSimple) {
    // Created with no size; Layout at the end of Create gives it the room below the field.
    combo.list_ = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | list_style, 0, 0, 0, 0,
                               window, static_cast<HMENU>(kListId), 0, nullptr);
  } else {
    // The height a program asks for covers field and list together: 122 with a field of 22 leaves
    // 100 for the list. It must be read from `create`, since the window itself shrinks to the
    // field below.
    combo.drop_height_ = std::max(0, static_cast<int>(create->cy) - combo.field_height_);
    // A popup owned by the combo box, hidden until it drops down.
    combo.list_ = CreateWindow("LISTBOX", "", WS_POPUP | list_style, 0, 0,
                               static_cast<INT>(std::max<int>(1, create->cx)),
                               static_cast<INT>(std::max(1, combo.drop_height_)), window, 0, 0,
                               nullptr);
  }
  // A false answer makes WM_CREATE return -1, and the creation of the combo box fails.
  if (combo.list_ == 0) return false;
  if (combo.kind_ != Kind::kDropDownList) {
    DWORD edit_style = WS_CHILD | WS_VISIBLE;
    if (style & CBS_AUTOHSCROLL) edit_style |= ES_AUTOHSCROLL;
    if (style & CBS_OEMCONVERT) edit_style |= ES_OEMCONVERT;
    combo.edit_ = CreateWindow("EDIT", "", edit_style, 0, 0, 0, 0, window,
                               static_cast<HMENU>(kEditId), 0, nullptr);
    if (combo.edit_ == 0) return false;
    // Stored before EditSubclass is put in place, because EditSubclass needs it to pass messages
    // on.
    combo.edit_proc_ = reinterpret_cast<WNDPROC>(GetWindowLongPtr(combo.edit_, GWL_WNDPROC));
    SetWindowLongPtr(combo.edit_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(EditSubclass));
  }
  if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    // The selection field's height: itemID -1, as Windows asks.
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_COMBOBOX;
    measure.CtlID = static_cast<UINT>(GetWindowWord(window, GWW_ID));
    measure.itemID = static_cast<UINT>(-1);
    measure.itemWidth = static_cast<UINT>(std::max<int>(0, create->cx));
    // The value that stands if the parent leaves the height alone or there is no parent.
    measure.itemHeight = static_cast<UINT>(text_height);
    if (HWND parent = GetParent(window); parent != 0) {
      SendMessage(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    }
    // The parent's answer is limited before use: a height of 0 becomes 1, and the field is then 7
    // pixels high.
    combo.field_height_ =
        std::clamp(static_cast<int>(measure.itemHeight), 1, kLargestItemHeight) + 2 * kEdge + 2;
  }
  if (combo.kind_ != Kind::kSimple) {
    // The window is the field only; the list hangs below it when dropped.
    SetWindowPos(window, 0, 0, 0, create->cx, static_cast<INT>(combo.field_height_),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Needed even after the SetWindowPos above, which a simple combo box skips and which sends no
  // WM_SIZE when the size is unchanged.
  Layout(window, combo);
  return true;
}

void FillColorRect(HDC dc, const RECT& rect, COLORREF color) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// The drop button's arrow: a triangle over a short bar, as Windows 3.1.
void DrawComboArrow(HDC dc, const RECT& rect, COLORREF ink) {
  // The rows of the triangle are 7, 5, 3 and 1 pixels wide, from cy - 3 down to cy. Two empty rows
  // follow, then the bar, 7 wide, at cy + 3.
  const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    FillColorRect(dc, RECT{static_cast<INT>(cx - 3 + i), static_cast<INT>(cy - 3 + i),
                           static_cast<INT>(cx + 4 - i), static_cast<INT>(cy - 2 + i)},
                  ink);
  }
  FillColorRect(dc, RECT{static_cast<INT>(cx - 3), static_cast<INT>(cy + 3),
                         static_cast<INT>(cx + 4), static_cast<INT>(cy + 4)},
                ink);
}

void Paint(HWND window, ComboBoxState& combo) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  const Look look = LookOf(window, CTL3D_COMBOS);
  const RECT field = FieldRect(window, combo);
  HBRUSH background = SendCtlColor(window, dc, CTLCOLOR_EDIT, look);
  const COLORREF text_color = GetTextColor(dc);
  RECT inside = DrawSunkenField(dc, field, look);
  FillRect(dc, &inside, background);
  if (combo.kind_ != Kind::kSimple) {
    RECT button = ButtonRect(window, combo);
    const bool pressed = combo.button_pressed_ || combo.dropped_;
    DrawButtonFace(dc, button, pressed ? Pressed::kYes : Pressed::kNo, DefaultButton::kNo);
    if (pressed) OffsetRect(&button, 1, 1);
    DrawComboArrow(dc, button,
                   IsWindowEnabled(window) ? GetSysColor(COLOR_BTNTEXT)
                                           : GetSysColor(COLOR_GRAYTEXT));
  }
  if (combo.kind_ == Kind::kDropDownList) {
    RECT text = TextRect(window, combo);
    InflateRect(&text, -1, -1);
    const int selected = CurSel(combo);
    const bool owner_drawn = (StyleOf(window) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    // The owner draws with the combo box's font, as the field does.
    HGDIOBJ old = SelectObject(dc, FontOrSystem(combo.font_));
    if (owner_drawn) {
      DRAWITEMSTRUCT draw{};
      draw.CtlType = ODT_COMBOBOX;
      draw.CtlID = static_cast<UINT>(GetWindowWord(window, GWW_ID));
      draw.itemID = static_cast<UINT>(selected);
      draw.itemAction = ODA_DRAWENTIRE;
      draw.itemState = (combo.focus_ ? ODS_SELECTED | ODS_FOCUS : 0) |
                       (IsWindowEnabled(window) ? 0 : ODS_DISABLED);
      draw.hwndItem = window;
      draw.hDC = dc;
      draw.rcItem = text;
      draw.itemData = selected >= 0 ? static_cast<DWORD>(SendMessage(
                                          combo.list_, LB_GETITEMDATA,
                                          static_cast<WPARAM>(selected), 0))
                                    : 0;
      if (HWND parent = GetParent(window); parent != 0) {
        SendMessage(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
      }
    } else {
      if (combo.focus_) {
        FillSys(dc, text, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        SetTextColor(dc, IsWindowEnabled(window) ? text_color : GetSysColor(COLOR_GRAYTEXT));
      }
      SetBkMode(dc, TRANSPARENT);
      if (selected >= 0) {
        const std::string item = ItemText(combo, selected);
        RECT place = text;
        place.left = static_cast<INT>(place.left + 1);
        DrawText(dc, item.c_str(), static_cast<INT>(item.size()), &place,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      }
      if (combo.focus_) DrawFocusRect(dc, text);
    }
    SelectObject(dc, old);
  }
  // Below a simple combo box's field the list covers the rest.
  EndPaint(window, &paint);
}

POINT PointOf(LPARAM lparam) {
  // The casts keep the sign of each word: 0xFFFF becomes -1 and not 65535.
  return POINT{static_cast<INT>(static_cast<int16_t>(LOWORD(lparam))),
               static_cast<INT>(static_cast<int16_t>(HIWORD(lparam)))};
}

// Maps a CB_ message that only concerns the list to its LB_ message.
UINT ListMessage(UINT message) {
  switch (message) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_DIR: return LB_DIR;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    // Zero means "not for the list alone". CB_SETCURSEL, CB_SELECTSTRING and CB_RESETCONTENT come
    // here too, as they also change the field.
    default: return 0;
  }
}

// WM_DESTROY: a dropped-down list is owned by the dialog, not by the
// combo box, so it would outlive the combo box.
void Destroy(ComboBoxState& combo) {
  // A simple combo box's list is a child window, which Windows destroys together with its parent.
  if (combo.list_ != 0 && IsWindow(combo.list_) &&
      (GetWindowLong(combo.list_, GWL_STYLE) & WS_POPUP)) {
    if (GetCapture() == combo.list_) ReleaseCapture();
    HWND list = combo.list_;
    // The record forgets the list before DestroyWindow, so that messages sent during the
    // destruction find neither a list nor a dropped state.
    combo.list_ = 0;
    combo.dropped_ = false;
    DestroyWindow(list);
  }
}

// The selection field becomes `height` pixels high inside its edge; a
// drop-down combo box's window is the field alone, so it takes that
// height too.
void SetFieldHeight(HWND window, ComboBoxState& combo, int height) {
  combo.field_height_ = height + 2 * kEdge + 2;
  if (combo.kind_ != Kind::kSimple) {
    RECT rect;
    GetWindowRect(window, &rect);
    // Only the height changes; the position and the present width are kept.
    SetWindowPos(window, 0, 0, 0, static_cast<INT>(rect.right - rect.left),
                 static_cast<INT>(combo.field_height_), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Moves the edit field into the new height and, for a simple combo box, the list to below it.
  Layout(window, combo);
}

// WM_SETFONT: the parts take the font too; a field that is not owner
// drawn fits its height to it.
void SetFont(HWND window, ComboBoxState& combo, WPARAM wparam, LPARAM lparam) {
  combo.font_ = static_cast<HFONT>(wparam);
  if (combo.edit_ != 0) SendMessage(combo.edit_, WM_SETFONT, wparam, lparam);
  SendMessage(combo.list_, WM_SETFONT, wparam, lparam);
  // An owner-drawn field keeps the height its parent gave for it, whatever the font.
  if ((StyleOf(window) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) == 0) {
    SetFieldHeight(window, combo, TextItemHeight(window, combo.font_));
  }
  if (LOWORD(lparam) != 0) InvalidateRect(window, nullptr, FALSE);
}

// WM_LBUTTONDOWN: a click on the button (anywhere, for a drop-down list)
// drops the list down or closes it.
void ButtonDown(HWND window, ComboBoxState* combo, POINT point) {
  if (combo->edit_ == 0 && GetFocus() != window) SetFocus(window);
  if (!Survived(window, combo)) return;
  RECT button = ButtonRect(window, *combo);
  const bool on_button = PtInRect(&button, point) != 0;
  if (combo->kind_ == Kind::kSimple || (!on_button && combo->kind_ != Kind::kDropDownList)) {
    return;
  }
  if (combo->dropped_) {
    CloseUp(window, *combo, Ending::kChosen);
  } else {
    DropDown(window, *combo);
  }
}

// WM_COMMAND from the parts: the list's and the edit field's
// notifications leave as the combo box's own.  False for any other sender.
bool PartNotified(HWND window, ComboBoxState& combo, HWND from, WORD code) {
  if (from == combo.list_ && combo.list_ != 0) {
    switch (code) {
      case LBN_SELCHANGE: {
        ShowSelection(window, combo);
        // Without a dropped list to close, a choice in the list is final
        // at once.
        ComboBoxState* still = &combo;
        if (!combo.dropped_) Notify(window, CBN_SELENDOK);
        if (Survived(window, still)) Notify(window, CBN_SELCHANGE);
        break;
      }
      case LBN_DBLCLK:
        Notify(window, CBN_DBLCLK);
        break;
      case kComboPicked:
        CloseUp(window, combo, Ending::kChosen);
        break;
      case kComboCancelled:
        CloseUp(window, combo, PressOutsideList(window));
        break;
      default:
        break;
    }
    return true;
  }
  if (from == combo.edit_ && combo.edit_ != 0) {
    switch (code) {
      case EN_CHANGE:
        if (!combo.setting_text_) Notify(window, CBN_EDITCHANGE);
        break;
      case EN_UPDATE:
        if (!combo.setting_text_) Notify(window, CBN_EDITUPDATE);
        break;
      case EN_SETFOCUS:
        Notify(window, CBN_SETFOCUS);
        break;
      case EN_KILLFOCUS:
        CloseUp(window, combo, Ending::kCancelled);
        Notify(window, CBN_KILLFOCUS);
        break;
      default:
        break;
    }
    return true;
  }
  return false;
}

// WM_GETTEXT and WM_GETTEXTLENGTH: the edit field's text, or the selected
// item's for a drop-down list.
LRESULT GetText(HWND window, const ComboBoxState& combo, UINT message, WPARAM wparam,
                LPARAM lparam) {
  if (combo.edit_ != 0) return SendMessage(combo.edit_, message, wparam, lparam);
  const int selected = CurSel(combo);
  const std::string text = selected >= 0 && HasStrings(window) ? ItemText(combo, selected)
                                                               : std::string();
  if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
  auto* buffer = reinterpret_cast<char*>(lparam);
  // A size of 0 has no room even for the terminator, and wparam - 1 below would wrap around.
  if (buffer == nullptr || wparam == 0) return 0;
  // The size counts the terminator: with a size of 5 and the text "Monday", "Mond" is copied and
  // the answer is 4.
  const size_t copied = std::min<size_t>(text.size(), wparam - 1u);
  text.copy(buffer, copied);
  buffer[copied] = '\0';
  return static_cast<LRESULT>(copied);
}

// Empties the edit field without CBN_EDITCHANGE: the program changed it.
void ClearEditText(ComboBoxState& combo) {
  if (combo.edit_ == 0) return;
  combo.setting_text_ = true;
  SetWindowText(combo.edit_, "");
  combo.setting_text_ = false;
}

// CB_SETITEMHEIGHT: the field's height for -1, else the list's items'.
LRESULT SetItemHeight(HWND window, ComboBoxState& combo, WPARAM wparam, LPARAM lparam) {
  const int height = LOWORD(lparam);
  if (height < 1 || height > kLargestItemHeight) return CB_ERR;
  // The cast makes a 16-bit 0xFFFF read as -1, the value that names the field.
  if (static_cast<int16_t>(wparam) != -1) {
    return SendMessage(combo.list_, LB_SETITEMHEIGHT, 0, lparam);
  }
  SetFieldHeight(window, combo, height);
  InvalidateRect(window, nullptr, FALSE);
  return CB_OKAY;
}

}  // namespace

LRESULT CALLBACK ComboBoxWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  ComboBoxState* combo = nullptr;
  if (auto answer = CommonControlMessage(window, message, wparam, lparam, &combo)) return *answer;
  if (UINT list_message = ListMessage(message); list_message != 0) {
    const LRESULT result = SendMessage(combo->list_, list_message, wparam, lparam);
    if (message == CB_DELETESTRING && combo->edit_ == 0) InvalidateRect(window, nullptr, FALSE);
    return result;
  }
  switch (message) {
    case WM_CREATE:
      return Create(window, *combo, reinterpret_cast<const CREATESTRUCT*>(lparam)) ? 0 : -1;
    case WM_DESTROY:
      Destroy(*combo);
      return 0;
    case WM_SIZE:
      Layout(window, *combo);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_PAINT:
      Paint(window, *combo);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | DroppedKeys(*combo, wparam);
    case WM_SETFONT:
      SetFont(window, *combo, wparam, lparam);
      return 0;
    case WM_GETFONT:
      return combo->font_;
    case WM_SETFOCUS:
      if (combo->edit_ != 0) {
        SetFocus(combo->edit_);
        return 0;
      }
      combo->focus_ = true;
      InvalidateRect(window, nullptr, FALSE);
      Notify(window, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      CloseUp(window, *combo, Ending::kCancelled);
      if (combo->edit_ == 0) {
        combo->focus_ = false;
        InvalidateRect(window, nullptr, FALSE);
        Notify(window, CBN_KILLFOCUS);
      }
      return 0;
    case WM_ENABLE:
      if (combo->edit_ != 0) EnableWindow(combo->edit_, wparam != 0);
      EnableWindow(combo->list_, wparam != 0);
      if (wparam == 0) CloseUp(window, *combo, Ending::kCancelled);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_CTLCOLOR:
      // The parts' colours are the combo box's parent's to choose.
      if (HWND parent = GetParent(window); parent != 0) {
        return SendMessage(parent, message, wparam, lparam);
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ButtonDown(window, combo, PointOf(lparam));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (IsComboKeyMessage(message, wparam) && ComboKey(window, *combo, wparam)) return 0;
      break;
    case WM_CHAR:
      if (combo->edit_ == 0) {
        SendMessage(combo->list_, WM_CHAR, wparam, lparam);
        return 0;
      }
      break;
    case WM_COMMAND:
      if (PartNotified(window, *combo, static_cast<HWND>(LOWORD(lparam)), HIWORD(lparam))) {
        return 0;
      }
      break;
    case WM_SETTEXT:
      if (combo->edit_ != 0) return SendMessage(combo->edit_, message, wparam, lparam);
      return CB_ERR;  // a drop-down list shows only its items
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return GetText(window, *combo, message, wparam, lparam);
    case CB_SETCURSEL: {
      const LRESULT result = SendMessage(combo->list_, LB_SETCURSEL, wparam, lparam);
      if (static_cast<int16_t>(wparam) == -1) ClearEditText(*combo);
      ShowSelection(window, *combo);
      return result;
    }
    case CB_SELECTSTRING: {
      const LRESULT result = SendMessage(combo->list_, LB_SELECTSTRING, wparam, lparam);
      if (result >= 0) ShowSelection(window, *combo);
      return result;
    }
    case CB_RESETCONTENT:
      SendMessage(combo->list_, LB_RESETCONTENT, 0, 0);
      ClearEditText(*combo);
      InvalidateRect(window, nullptr, FALSE);
      return CB_OKAY;
    case CB_GETEDITSEL:
      if (combo->edit_ == 0) return CB_ERR;
      return SendMessage(combo->edit_, EM_GETSEL, 0, 0);
    case CB_SETEDITSEL:
      if (combo->edit_ == 0) return CB_ERR;
      SendMessage(combo->edit_, EM_SETSEL, 0, lparam);
      return TRUE;
    case CB_LIMITTEXT:
      if (combo->edit_ == 0) return CB_ERR;
      SendMessage(combo->edit_, EM_LIMITTEXT, wparam, 0);
      return TRUE;
    case CB_SHOWDROPDOWN:
      if (wparam != 0) {
        DropDown(window, *combo);
      } else {
        CloseUp(window, *combo, Ending::kByProgram);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return combo->dropped_ ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      if (rect == nullptr) return CB_ERR;
      GetWindowRect(window, rect);
      if (combo->kind_ != Kind::kSimple) {
        rect->bottom = static_cast<INT>(rect->top + combo->field_height_ + combo->drop_height_);
      }
      return CB_OKAY;
    }
    case CB_SETITEMHEIGHT:
      return SetItemHeight(window, *combo, wparam, lparam);
    case CB_GETITEMHEIGHT:
      if (static_cast<int16_t>(wparam) == -1) return combo->field_height_ - 2 * kEdge - 2;
      return SendMessage(combo->list_, LB_GETITEMHEIGHT, 0, 0);
    case CB_SETEXTENDEDUI:
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return FALSE;
    default:
      break;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

}  // namespace win16::controls
