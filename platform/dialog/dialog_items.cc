// The controls of a dialog: finding them, their text and numbers, check
// marks, and the order the dialog keyboard moves through.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialog/dialog_state.h"

namespace {

// Takes a snapshot of the direct children in sibling order, which is also the keyboard order.
// Callers can then index it and wrap around.
std::vector<HWND> Children(HWND dialog) {
  std::vector<HWND> children;
  if (!IsWindow(dialog)) return children;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)); }

// A control the keyboard may move to.
bool Reachable(HWND control) {
  DWORD style = StyleOf(control);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The index of `control` among `children`, or -1.
int IndexOf(const std::vector<HWND>& children, HWND control) {
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i] == control) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// Looks at direct children only; when two share an id, the first in sibling order wins.
HWND GetDlgItem(HWND dialog, INT id) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) == id) return child;
  }
  return 0;
}

INT GetDlgCtrlID(HWND control) { return static_cast<INT>(GetWindowWord(control, GWW_ID)); }

void SetDlgItemText(HWND dialog, INT id, LPCSTR text) {
  HWND control = GetDlgItem(dialog, id);
  if (control != 0) SendMessage(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

INT GetDlgItemText(HWND dialog, INT id, LPSTR buffer, INT size) {
  HWND control = GetDlgItem(dialog, id);
  if (control == 0 || buffer == nullptr || size <= 0) {
    // Leaves a valid empty string even when the control is missing, so callers may read the buffer
    // without checking the result.
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return 0;
  }
  return static_cast<INT>(
      SendMessage(control, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

void SetDlgItemInt(HWND dialog, INT id, UINT value, BOOL is_signed) {
  char text[16];
  if (is_signed) {
    // The cast to INT gives the value its sign: where INT is 16 bits, 65535 is written as -1.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<INT>(value)));
  } else {
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
  }
  SetDlgItemText(dialog, id, text);
}

// Accepts only a whole number with optional blanks around it. Every failure returns 0 with
// `*translated` left FALSE, which is how a caller tells it from a real 0.
UINT GetDlgItemInt(HWND dialog, INT id, BOOL FAR* translated, BOOL is_signed) {
  if (translated != nullptr) *translated = FALSE;
  char text[64];
  if (GetDlgItem(dialog, id) == 0) return 0;
  GetDlgItemText(dialog, id, text, sizeof text);
  const char* at = text;
  while (*at == ' ' || *at == '\t') ++at;
  bool negative = false;
  // A sign is skipped only for signed reads; in an unsigned read "-5" stops at the digit test
  // below.
  if (is_signed && (*at == '-' || *at == '+')) negative = *at++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*at))) return 0;
  long value = 0;
  while (std::isdigit(static_cast<unsigned char>(*at))) {
    value = value * 10 + (*at++ - '0');
    // Checked after each digit, so a long run of digits cannot overflow `value`.
    if (value > 65535) return 0;
  }
  while (*at == ' ' || *at == '\t') ++at;
  if (*at != '\0') return 0;
  if (negative) value = -value;
  // The signed range is uneven: "-32768" passes but "32768" does not, while an unsigned read takes
  // up to 65535.
  if (is_signed ? (value < -32768 || value > 32767) : value > 65535) return 0;
  if (translated != nullptr) *translated = TRUE;
  return static_cast<UINT>(value);
}

LRESULT SendDlgItemMessage(HWND dialog, INT id, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND control = GetDlgItem(dialog, id);
  return control == 0 ? 0 : SendMessage(control, message, wparam, lparam);
}

BOOL CheckDlgButton(HWND dialog, INT id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (control == 0) return FALSE;
  SendMessage(control, BM_SETCHECK, check, 0);
  return TRUE;
}

// A missing control reads as 0, the same as an unchecked one.
UINT IsDlgButtonChecked(HWND dialog, INT id) {
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, INT first, INT last, INT check) {
  if (!IsWindow(dialog)) return FALSE;
  for (HWND child : Children(dialog)) {
    INT id = GetDlgCtrlID(child);
    // The whole id range is updated, so a `check` outside first..last clears every button in it.
    if (id >= first && id <= last) {
      SendMessage(child, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
  return TRUE;
}

void MapDialogRect(HWND dialog, LPRECT rect) {
  if (rect == nullptr) return;
  const win16::dialog::DialogState* state = win16::dialog::Find(dialog);
  // Without a dialog record the base units are 8 by 16, so 10 units become 20 pixels either way.
  // Multiplying before dividing keeps the fraction: 3 units at base 7 give 21 / 4 = 5, not 3.
  INT base_x = state ? state->base_x : 8, base_y = state ? state->base_y : 16;
  rect->left = static_cast<INT>(rect->left * base_x / 4);
  rect->right = static_cast<INT>(rect->right * base_x / 4);
  rect->top = static_cast<INT>(rect->top * base_y / 8);
  rect->bottom = static_cast<INT>(rect->bottom * base_y / 8);
}

namespace {
// The dialog's control that holds `window` (a combo box's edit field
// stands for its combo box), or `window` itself.
HWND ControlHolding(HWND dialog, HWND window) {
  // Climbs the parents until one sits directly under the dialog. A null or unrelated window comes
  // back unchanged, and IndexOf then gives -1 for it.
  for (HWND w = window; w != 0; w = GetParent(w)) {
    if (GetParent(w) == dialog) return w;
  }
  return window;
}
}  // namespace

// Finds the next visible, enabled WS_TABSTOP control, wrapping at the ends. When there is none it
// returns `control` as given, so a search from 0 gives 0.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> children = Children(dialog);
  int count = static_cast<int>(children.size());
  if (count == 0) return control;
  int start = IndexOf(children, ControlHolding(dialog, control));
  int step = previous ? -1 : 1;
  // From no control: the first (last) one counts too.
  if (start < 0) start = previous ? 0 : count - 1;
  // Running to `count` brings the search back to the start last, so a lone tab stop finds itself.
  // The added `count` keeps the index positive when stepping back: with 4 children, going back
  // from 0 gives (-1 + 4) % 4 = 3.
  for (int n = 1; n <= count; ++n) {
    HWND candidate = children[static_cast<size_t>(((start + step * n) % count + count) % count)];
    if ((StyleOf(candidate) & WS_TABSTOP) && Reachable(candidate)) return candidate;
  }
  return control;
}

// Moves within one group only, for arrow keys, and needs no WS_TABSTOP. Without a WS_GROUP control
// before it, the group starts at the first child.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> children = Children(dialog);
  int at = IndexOf(children, ControlHolding(dialog, control));
  if (at < 0) return control;
  // The group: from the WS_GROUP control at or before `control` to the
  // one before the next WS_GROUP control.
  int first = at;
  while (first > 0 && !(StyleOf(children[static_cast<size_t>(first)]) & WS_GROUP)) --first;
  // The search starts past `control`, since its own WS_GROUP opens the group rather than ending
  // it.
  int end = at + 1;
  while (end < static_cast<int>(children.size()) &&
         !(StyleOf(children[static_cast<size_t>(end)]) & WS_GROUP)) {
    ++end;
  }
  int size = end - first;
  int step = previous ? -1 : 1;
  // Stops short of `size`, as the full circle would only reach `control`, which is returned
  // anyway.
  for (int n = 1; n < size; ++n) {
    // Wraps relative to the group's start: for children 2 to 4, going forward from 4 gives 2 + (2
    // + 1) % 3 = 2.
    int index = first + (((at - first + step * n) % size) + size) % size;
    HWND candidate = children[static_cast<size_t>(index)];
    if (Reachable(candidate)) return candidate;
  }
  return control;
}
