// The dialog keyboard: IsDialogMessage.
#include <windows.h>

#include <cctype>
#include <string>
#include <vector>

#include "dialog/dialog_state.h"

namespace win16::dialog {
namespace {

UINT CodeOf(HWND control, const MSG* message) {
  return static_cast<UINT>(SendMessage(control, WM_GETDLGCODE, message ? message->wParam : 0,
                                       reinterpret_cast<LPARAM>(message)));
}

bool IsPushButton(UINT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// The letter after the single "&" of `text`, or 0.
char MnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

bool Reachable(HWND control) { return IsWindowVisible(control) && IsWindowEnabled(control); }

// The control whose mnemonic is `letter`, searching after `from` and
// wrapping round (so that repeated letters cycle); 0 when none.
HWND FindMnemonic(HWND dialog, HWND from, char letter) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  size_t count = children.size(), start = count - 1;
  for (size_t i = 0; i < count; ++i) {
    if (children[i] == from) start = i;
  }
  for (size_t n = 1; n <= count; ++n) {
    HWND candidate = children[(start + n) % count];
    if (!Reachable(candidate)) continue;
    UINT code = CodeOf(candidate, nullptr);
    if ((code & DLGC_STATIC) && (GetWindowLong(candidate, GWL_STYLE) & SS_NOPREFIX)) continue;
    char text[256];
    GetWindowText(candidate, text, sizeof text);
    if (MnemonicOf(text) == letter) return candidate;
  }
  return 0;
}

// Clicks `control` through its own mouse handling, so that it checks
// itself and notifies as for a click of the mouse.
void Click(HWND control) {
  RECT client;
  GetClientRect(control, &client);
  LPARAM centre = MAKELPARAM(client.right / 2, client.bottom / 2);
  SendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  if (IsWindow(control)) SendMessage(control, WM_LBUTTONUP, 0, centre);
}

// Presses `control` as its mnemonic does: a button is clicked (through
// its own mouse handling, so it checks itself and notifies as for a
// click); a static label sends the focus on to the next tab stop; any
// other control takes the focus.
void ActOnMnemonic(HWND dialog, HWND control) {
  UINT code = CodeOf(control, nullptr);
  if (code & DLGC_STATIC) {
    HWND next = GetNextDlgTabItem(dialog, control, FALSE);
    if (next != 0 && next != control) FocusControl(dialog, next);
    return;
  }
  if (code & (DLGC_BUTTON | DLGC_RADIOBUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    FocusControl(dialog, control);
    Click(control);
    return;
  }
  FocusControl(dialog, control);
}

// Sends `id`'s command as if its button was clicked; nothing for a
// button that exists but is disabled.
void PressButton(HWND dialog, INT id) {
  HWND button = GetDlgItem(dialog, id);
  if (button != 0 && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(button, BN_CLICKED));
}

INT DefaultId(HWND dialog) {
  LRESULT answer = SendMessage(dialog, DM_GETDEFID, 0, 0);
  return HIWORD(answer) == DC_HASDEFID ? static_cast<INT>(LOWORD(answer)) : IDOK;
}

}  // namespace

void ShowDefaultButton(HWND dialog, HWND focus) {
  HWND chosen = focus != 0 && GetParent(focus) == dialog && IsPushButton(CodeOf(focus, nullptr))
                    ? focus
                    : GetDlgItem(dialog, DefaultId(dialog));
  for (HWND child = GetWindow(dialog, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
    UINT code = CodeOf(child, nullptr);
    if (child == chosen && (code & DLGC_UNDEFPUSHBUTTON)) {
      SendMessage(child, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    } else if (child != chosen && (code & DLGC_DEFPUSHBUTTON)) {
      SendMessage(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
  }
}

void FocusControl(HWND dialog, HWND control) {
  SetFocus(control);
  ShowDefaultButton(dialog, GetFocus());
  if (CodeOf(control, nullptr) & DLGC_HASSETSEL) {
    SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  }
}

}  // namespace win16::dialog

BOOL IsDialogMessage(HWND dialog, LPMSG message) {
  using namespace win16::dialog;
  if (message == nullptr || !IsWindow(dialog)) return FALSE;
  if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) return FALSE;
  HWND focus_before = GetFocus();
  HWND focus = focus_before;
  if (focus == 0 || (focus != dialog && !IsChild(dialog, focus))) focus = message->hwnd;
  bool is_key = message->message == WM_KEYDOWN || message->message == WM_CHAR ||
                message->message == WM_SYSCHAR;
  UINT code = is_key ? CodeOf(message->hwnd, message) : 0;
  bool handled = false;

  switch (message->message) {
    case WM_KEYDOWN:
      if (code & DLGC_WANTALLKEYS) break;
      switch (message->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          {
            HWND next = GetNextDlgTabItem(dialog, focus == dialog ? 0 : focus,
                                          GetKeyState(VK_SHIFT) < 0);
            if (next != 0) FocusControl(dialog, next);
          }
          handled = true;
          break;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
          if (code & DLGC_WANTARROWS) break;
          if (focus != dialog) {
            bool back = message->wParam == VK_LEFT || message->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, focus, back);
            if (next != 0 && next != focus) {
              FocusControl(dialog, next);
              // Moving through auto radio buttons checks the one reached.
              if ((CodeOf(next, nullptr) & DLGC_RADIOBUTTON) &&
                  (GetWindowLong(next, GWL_STYLE) & 0x0F) == BS_AUTORADIOBUTTON) {
                Click(next);
              }
            }
          }
          handled = true;
          break;
        case VK_RETURN: {
          UINT focus_code = focus != dialog ? CodeOf(focus, nullptr) : 0;
          INT id = IsPushButton(focus_code) ? GetDlgCtrlID(focus) : DefaultId(dialog);
          PressButton(dialog, id);
          handled = true;
          break;
        }
        case VK_ESCAPE:
          PressButton(dialog, IDCANCEL);
          handled = true;
          break;
        default:
          break;
      }
      break;
    case WM_CHAR:
      if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) break;
      [[fallthrough]];
    case WM_SYSCHAR: {
      char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(message->wParam)));
      if (letter <= ' ') break;
      HWND target = FindMnemonic(dialog, focus, letter);
      if (target != 0) {
        ActOnMnemonic(dialog, target);
        handled = true;
      }
      break;
    }
    default:
      break;
  }
  if (!handled) {
    TranslateMessage(message);
    DispatchMessage(message);
    // A click may have moved the focus onto a push button or off one.
    HWND now = GetFocus();
    if (now != focus_before && IsWindow(dialog) && now != 0 && IsChild(dialog, now)) {
      ShowDefaultButton(dialog, now);
    }
  }
  return TRUE;
}
