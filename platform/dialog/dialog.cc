// Dialogs from templates: creation, DefDlgProc, the modal loop.
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>
#include <strings.h>

#include "ctl3d/ctl3d_state.h"
#include "dialog/dialog_layout.h"
#include "dialog/dialog_state.h"
#include "user/manager_class.h"
#include "resources/dialog_template.h"

namespace win16::dialog {
namespace {

constexpr char kDialogClass[] = "#32770";

std::map<HWND, std::unique_ptr<DialogState>>& Dialogs() {
  static std::map<HWND, std::unique_ptr<DialogState>> dialogs;
  return dialogs;
}

// The record of the dialog being made, until its window's first message
// (or the end of CreateWindowEx) ties it to the handle.
std::unique_ptr<DialogState>& Pending() {
  static std::unique_ptr<DialogState> pending;
  return pending;
}

LRESULT CALLBACK DialogClassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefDlgProc(window, message, wparam, lparam);
}

bool EnsureDialogClass() {
  WNDCLASS existing{};
  if (GetClassInfo(0, kDialogClass, &existing)) return true;
  WNDCLASS window_class{};
  window_class.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
  window_class.lpfnWndProc = DialogClassProc;
  window_class.cbWndExtra = DLGWINDOWEXTRA;
  window_class.hCursor = LoadCursor(0, IDC_ARROW);
  window_class.lpszClassName = kDialogClass;
  return RegisterClass(&window_class) != 0;
}

const char* ControlClassName(const resources::DialogItemTemplate& item) {
  switch (item.class_code) {
    case formats::kButtonClass: return "BUTTON";
    case formats::kEditClass: return "EDIT";
    case formats::kStaticClass: return "STATIC";
    case formats::kListBoxClass: return "LISTBOX";
    case formats::kScrollBarClass: return "SCROLLBAR";
    case formats::kComboBoxClass: return "COMBOBOX";
    case 0: return item.class_name.c_str();
    default: return nullptr;
  }
}

bool LoadTemplate(HINSTANCE instance, LPCSTR name, resources::DialogTemplate* out) {
  HRSRC found = FindResource(instance, name, RT_DIALOG);
  if (found == 0) return false;
  HGLOBAL loaded = LoadResource(instance, found);
  if (loaded == 0) return false;
  const void* bytes = LockResource(loaded);
  bool ok = bytes != nullptr &&
            resources::ParseDialogTemplate(bytes, SizeofResource(instance, found), out);
  if (bytes != nullptr) UnlockResource(loaded);
  FreeResource(loaded);
  return ok;
}

// The screen's resolution (GetDeviceCaps' LOGPIXELSY) and a point's share
// of an inch: a template's point size in pixels.
constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;
// The horizontal base unit is the average width of these letters.
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kLetterCount = sizeof kLetters - 1;

// The font of the template and the base units it gives.  Windows 3.1
// draws dialog text bold; a face the system lacks still maps to a real
// one through the font mapping.
void MakeDialogFont(const resources::DialogTemplate& tmpl, DialogState* state) {
  if (tmpl.has_font) {
    LOGFONT log_font{};
    log_font.lfHeight = static_cast<INT>(
        -((tmpl.point_size * kPixelsPerInch + kPointsPerInch / 2) / kPointsPerInch));
    log_font.lfWeight = FW_BOLD;
    std::string face = tmpl.face_name.substr(0, LF_FACESIZE - 1);
    face.copy(log_font.lfFaceName, face.size());
    state->font = CreateFontIndirect(&log_font);
    state->own_font = state->font != 0;
  }
  if (state->font == 0) state->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  HDC dc = GetDC(0);
  HGDIOBJ old = SelectObject(dc, state->font);
  DWORD extent = GetTextExtent(dc, kLetters, kLetterCount);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  INT width = static_cast<INT>((LOWORD(extent) + kLetterCount / 2) / kLetterCount);
  if (width > 0) state->base_x = width;
  if (metrics.tmHeight > 0) state->base_y = metrics.tmHeight;
}

INT ToPixelsX(const DialogState& state, INT units) {
  return static_cast<INT>(units * state.base_x / 4);
}
INT ToPixelsY(const DialogState& state, INT units) {
  return static_cast<INT>(units * state.base_y / 8);
}

HWND TopLevelOf(HWND window) {
  while (window != 0 && (GetWindowLong(window, GWL_STYLE) & WS_CHILD)) window = GetParent(window);
  return window;
}

bool Uses3dLook(HWND dialog, const DialogState& state) {
  return state.auto_3d || ctl3d::SubclassFlags(dialog).has_value();
}

HBRUSH BrushOf(DialogState::CachedBrush* cached, COLORREF color) {
  if (cached->brush == 0 || cached->color != color) {
    if (cached->brush != 0) DeleteObject(cached->brush);
    cached->brush = CreateSolidBrush(color);
    cached->color = color;
  }
  return cached->brush;
}

COLORREF BackgroundColor(HWND dialog, const DialogState& state) {
  return GetSysColor(Uses3dLook(dialog, state) ? COLOR_BTNFACE : COLOR_WINDOW);
}

void Forget(HWND dialog) {
  auto found = Dialogs().find(dialog);
  if (found == Dialogs().end()) return;
  std::unique_ptr<DialogState> state = std::move(found->second);
  Dialogs().erase(found);
  if (state->own_font) DeleteObject(state->font);
  if (state->face.brush != 0) DeleteObject(state->face.brush);
  if (state->field.brush != 0) DeleteObject(state->field.brush);
  ctl3d::ForgetDialog(dialog);
}

// A control to make, in pixels, with the creation data of its template
// item (null when none; owned by the template).
struct PlannedControl {
  ControlLayout layout;
  const BYTE* data = nullptr;
};

// Makes the window of `state` (whose font is made) with its controls and
// sends WM_INITDIALOG.  `layout` is in pixels, its origin on the screen
// for a top-level and in the parent's client area for a child.  A dialog
// made `show`, or with WS_VISIBLE, is shown before WM_INITDIALOG, since
// only a visible window takes the focus the procedure sets.  Returns 0,
// with nothing left behind, when any part cannot be made.
HWND BuildDialog(HINSTANCE instance, const std::string& class_name,
                 std::unique_ptr<DialogState> state, const DialogLayout& layout,
                 const std::vector<PlannedControl>& controls, HWND owner, LPARAM param,
                 bool show) {
  DialogState* raw = state.get();
  DWORD style = layout.style & ~static_cast<DWORD>(WS_VISIBLE);
  DWORD ex_style = layout.ex_style | ((style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
  Pending() = std::move(state);
  HWND dialog = CreateWindowEx(ex_style, class_name.c_str(), layout.caption.c_str(), style,
                               static_cast<INT>(layout.x), static_cast<INT>(layout.y),
                               static_cast<INT>(layout.client_cx),
                               static_cast<INT>(layout.client_cy), owner, 0, instance, nullptr);
  if (Pending() != nullptr) {
    if (dialog != 0) {
      Dialogs()[dialog] = std::move(Pending());
    } else if (raw->own_font) {
      DeleteObject(raw->font);  // before the state that names it goes
    }
    Pending().reset();
    if (dialog == 0) return 0;
  }
  if (dialog == 0) return 0;
  if (class_name == kDialogClass && !layout.name.empty()) user::SetManagerClass(dialog, layout.name);

  // The window was made at the client size: grow it by its frame.
  RECT window_rect, client_rect;
  GetWindowRect(dialog, &window_rect);
  GetClientRect(dialog, &client_rect);
  INT frame_cx = static_cast<INT>((window_rect.right - window_rect.left) - client_rect.right);
  INT frame_cy = static_cast<INT>((window_rect.bottom - window_rect.top) - client_rect.bottom);
  SetWindowPos(dialog, 0, 0, 0, static_cast<INT>(layout.client_cx + frame_cx),
               static_cast<INT>(layout.client_cy + frame_cy),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);

  for (const PlannedControl& planned : controls) {
    const ControlLayout& item = planned.layout;
    HWND control =
        item.class_name.empty()
            ? 0
            : CreateWindowEx(0, item.class_name.c_str(), item.text.c_str(), item.style | WS_CHILD,
                             static_cast<INT>(item.x), static_cast<INT>(item.y),
                             static_cast<INT>(item.cx), static_cast<INT>(item.cy), dialog,
                             static_cast<HMENU>(item.id), instance,
                             const_cast<BYTE*>(planned.data));
    if (control == 0) {
      DestroyWindow(dialog);
      Forget(dialog);
      return 0;
    }
    SendMessage(control, WM_SETFONT, raw->font, FALSE);
    // The first default push button is the dialog's default until
    // DM_SETDEFID (the highlight moves with the focus; the default stays).
    if (raw->default_id == 0 && (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
      raw->default_id = item.id;
    }
  }

  if (show || (layout.style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOWNORMAL);
  HWND first = GetNextDlgTabItem(dialog, 0, FALSE);
  LRESULT focus_first = SendMessage(dialog, WM_INITDIALOG, first, param);
  if (!IsWindow(dialog)) return 0;  // the procedure destroyed it
  if (focus_first && first != 0) FocusControl(dialog, first);
  return dialog;
}

// Makes the dialog of `tmpl` for `instance`.  `modal` is the loop of
// DialogBox (null for a modeless dialog); `name` names the template to a
// window manager (empty for a template from memory).  Returns 0, with
// nothing left behind, when any part cannot be made.
HWND MakeDialogFrom(HINSTANCE instance, const resources::DialogTemplate& tmpl, HWND owner,
                    DLGPROC procedure, LPARAM param, ModalRun* modal, std::string name = "") {
  std::string class_name = tmpl.class_name;
  if (class_name.empty()) {
    if (!EnsureDialogClass()) return 0;
    class_name = kDialogClass;
  } else {
    WNDCLASS registered{};
    if (!GetClassInfo(instance, class_name.c_str(), &registered)) return 0;
  }

  auto state = std::make_unique<DialogState>();
  DialogState* raw = state.get();
  raw->procedure = procedure;
  raw->modal = modal;
  raw->auto_3d = ctl3d::IsAutoSubclassed();
  MakeDialogFont(tmpl, raw);

  DialogLayout layout;
  layout.name = std::move(name);
  layout.caption = tmpl.caption;
  layout.style = tmpl.style;
  layout.ex_style = 0;
  bool child = (tmpl.style & WS_CHILD) != 0;
  if (!child && owner != 0) owner = TopLevelOf(owner);
  POINT origin{ToPixelsX(*raw, tmpl.x), ToPixelsY(*raw, tmpl.y)};
  if (!child && owner != 0 && !(tmpl.style & DS_ABSALIGN)) ClientToScreen(owner, &origin);
  layout.x = origin.x;
  layout.y = origin.y;
  layout.client_cx = ToPixelsX(*raw, tmpl.cx);
  layout.client_cy = ToPixelsY(*raw, tmpl.cy);

  std::vector<PlannedControl> controls;
  controls.reserve(tmpl.items.size());
  for (const resources::DialogItemTemplate& item : tmpl.items) {
    PlannedControl planned;
    const char* control_class = ControlClassName(item);
    // An unknown class code leaves the name empty, which fails the dialog.
    if (control_class != nullptr) planned.layout.class_name = control_class;
    planned.layout.text = item.text.text;
    if (item.text.is_ordinal) {
      planned.layout.text.assign(1, '#').append(std::to_string(item.text.ordinal));
    }
    planned.layout.style = item.style;
    planned.layout.x = ToPixelsX(*raw, item.x);
    planned.layout.y = ToPixelsY(*raw, item.y);
    planned.layout.cx = ToPixelsX(*raw, item.cx);
    planned.layout.cy = ToPixelsY(*raw, item.cy);
    planned.layout.id = item.id;
    planned.data = item.data.empty() ? nullptr : item.data.data();
    controls.push_back(std::move(planned));
  }
  return BuildDialog(instance, class_name, std::move(state), layout, controls, owner, param,
                     modal != nullptr);
}

HWND MakeDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM param,
                ModalRun* modal) {
  resources::DialogTemplate tmpl;
  if (!LoadTemplate(instance, name, &tmpl)) return 0;
  return MakeDialogFrom(instance, tmpl, owner, procedure, param, modal,
                        IS_INTRESOURCE(name)
                            ? std::string(1, '#').append(
                                  std::to_string(reinterpret_cast<uintptr_t>(name)))
                            : std::string(name));
}

// The template whose 16-bit bytes `block` holds.
bool ReadTemplateBlock(HGLOBAL block, resources::DialogTemplate* out) {
  const void* bytes = block == 0 ? nullptr : GlobalLock(block);
  if (bytes == nullptr) return false;
  bool ok = resources::ParseDialogTemplate(bytes, GlobalSize(block), out);
  GlobalUnlock(block);
  return ok;
}

// Runs the modal loop of the dialog `make` makes with the loop it is
// given, the top-level of `owner` disabled meanwhile.  `*made` tells
// whether the dialog was made.
template <typename Make>
ModalResult RunModal(HWND owner, Make make, bool* made) {
  HWND top_owner = TopLevelOf(owner);
  // The owner takes no input from the moment the dialog exists.
  bool disabled_owner = top_owner != 0 && IsWindowEnabled(top_owner);
  HWND focus = GetFocus();
  // Disabling takes the focus before the owner is deactivated, so a
  // dialog owner keeps its control now, to have it back when it is
  // active again.
  if (DialogState* owner_state = Find(top_owner);
      owner_state != nullptr && focus != 0 && IsChild(top_owner, focus)) {
    owner_state->saved_focus = focus;
  }
  if (disabled_owner) EnableWindow(top_owner, FALSE);
  ModalRun run;
  HWND dialog = make(&run);
  DialogState* state = dialog != 0 ? Find(dialog) : nullptr;
  *made = state != nullptr;
  if (state == nullptr) {
    // A dialog that could not be made leaves things as they were,
    // keyboard focus included: disabling the owner took it away.
    if (disabled_owner && IsWindow(top_owner)) EnableWindow(top_owner, TRUE);
    if (focus != 0 && IsWindow(focus) && GetFocus() == 0) SetFocus(focus);
    return {run.result, run.end_called};
  }
  while (!run.ended && IsWindow(dialog)) {
    MSG message;
    if (!GetMessage(&message, 0, 0, 0)) {
      PostQuitMessage(static_cast<INT>(message.wParam));
      break;
    }
    if (!IsDialogMessage(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessage(&message);
    }
  }
  // Enabled again before the dialog goes, so that activation returns to it.
  if (disabled_owner && IsWindow(top_owner)) EnableWindow(top_owner, TRUE);
  if (IsWindow(dialog)) {
    state = Find(dialog);
    if (state != nullptr) state->modal = nullptr;
    DestroyWindow(dialog);
  }
  return {run.result, run.end_called};
}

// DialogBox's answer for the dialog `make` makes: -1 when it was not made.
template <typename Make>
INT RunDialogBox(HWND owner, Make make) {
  bool made = false;
  ModalResult ended = RunModal(owner, make, &made);
  if (!made && !ended.end_called) return -1;
  return ended.result;
}

}  // namespace

DialogState* Find(HWND dialog) {
  auto found = Dialogs().find(dialog);
  return found == Dialogs().end() ? nullptr : found->second.get();
}

ModalResult RunLayoutDialog(const DialogLayout& layout, HWND owner, DLGPROC procedure,
                            LPARAM param, bool* made) {
  *made = false;
  if (!EnsureDialogClass()) return {};
  if (owner != 0 && !IsWindow(owner)) owner = 0;
  if (owner != 0) owner = TopLevelOf(owner);
  std::vector<PlannedControl> controls;
  controls.reserve(layout.controls.size());
  for (const ControlLayout& control : layout.controls) controls.push_back({control, nullptr});
  return RunModal(
      owner,
      [&](ModalRun* run) {
        auto state = std::make_unique<DialogState>();
        state->procedure = procedure;
        state->modal = run;
        state->auto_3d = ctl3d::IsAutoSubclassed();
        MakeDialogFont(resources::DialogTemplate{}, state.get());
        return BuildDialog(0, kDialogClass, std::move(state), layout, controls, owner, param,
                           true);
      },
      made);
}

}  // namespace win16::dialog

using win16::dialog::DialogState;

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  using namespace win16::dialog;
  // The dialog being made takes its record on its first message; on
  // WM_NCCREATE even over a record left by a window that went without
  // messages and whose handle came round again.
  if (Pending() != nullptr && (message == WM_NCCREATE || Find(dialog) == nullptr)) {
    Forget(dialog);
    Dialogs()[dialog] = std::move(Pending());
  }
  DialogState* state = Find(dialog);
  if (state == nullptr) return DefWindowProc(dialog, message, wparam, lparam);

  if (state->procedure != nullptr) {
    BOOL handled = state->procedure(dialog, message, wparam, lparam);
    state = Find(dialog);  // the procedure may have destroyed the dialog
    if (state == nullptr) return message == WM_NCDESTROY ? 0 : handled;
    // A procedure's answer to WM_INITDIALOG is the focus rule, handled
    // or not; WM_NCDESTROY's cleanup runs whatever it answered.
    if (message == WM_INITDIALOG) return handled;
    if (handled && message != WM_NCDESTROY) return handled;
  }

  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (cancel == 0 || IsWindowEnabled(cancel)) {
        SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
      }
      return 0;
    }
    case DM_GETDEFID:
      return state->default_id == 0 ? 0 : MAKELRESULT(state->default_id, DC_HASDEFID);
    case DM_SETDEFID:
      state->default_id = wparam;
      ShowDefaultButton(dialog, GetFocus());
      return TRUE;
    case WM_GETFONT:
      return state->font;
    case WM_CTLCOLOR: {
      INT kind = static_cast<INT>(HIWORD(lparam));
      HDC dc = static_cast<HDC>(wparam);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      if (kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return BrushOf(&state->field, GetSysColor(COLOR_WINDOW));
      }
      COLORREF color = BackgroundColor(dialog, *state);
      SetBkColor(dc, color);
      return BrushOf(&state->face, color);
    }
    case WM_ERASEBKGND: {
      // The brush WM_CTLCOLOR gives for the dialog itself, so that the
      // procedure can colour it.
      HBRUSH brush = static_cast<HBRUSH>(
          SendMessage(dialog, WM_CTLCOLOR, wparam, MAKELPARAM(dialog, CTLCOLOR_DLG)));
      state = Find(dialog);
      if (state == nullptr) return TRUE;
      if (brush == 0) brush = BrushOf(&state->face, BackgroundColor(dialog, *state));
      RECT client;
      GetClientRect(dialog, &client);
      FillRect(static_cast<HDC>(wparam), &client, brush);
      return TRUE;
    }
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != 0 && IsChild(dialog, focus)) state->saved_focus = focus;
      } else {
        HWND target = state->saved_focus;
        if (target == 0 || !IsWindow(target) || !IsChild(dialog, target) ||
            !IsWindowEnabled(target) || !IsWindowVisible(target)) {
          target = GetNextDlgTabItem(dialog, 0, FALSE);
        }
        if (target != 0) {
          SetFocus(target);
        } else {
          SetFocus(dialog);
        }
        if (IsWindow(dialog)) ShowDefaultButton(dialog, GetFocus());
      }
      return 0;
    case WM_SETFOCUS: {
      HWND target = GetNextDlgTabItem(dialog, 0, FALSE);
      if (target != 0) SetFocus(target);
      return 0;
    }
    case WM_NEXTDLGCTL: {
      HWND target = lparam ? static_cast<HWND>(wparam)
                           : GetNextDlgTabItem(dialog, GetFocus(), wparam != 0);
      if (target != 0) FocusControl(dialog, target);
      return 0;
    }
    case WM_NCDESTROY: {
      LRESULT result = DefWindowProc(dialog, message, wparam, lparam);
      if (state->modal != nullptr) state->modal->ended = true;
      Forget(dialog);
      return result;
    }
    default:
      return DefWindowProc(dialog, message, wparam, lparam);
  }
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure,
                       LPARAM param) {
  return win16::dialog::MakeDialog(instance, name, owner, procedure, param, nullptr);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure) {
  return CreateDialogParam(instance, name, owner, procedure, 0);
}

INT DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure,
                   LPARAM param) {
  return win16::dialog::RunDialogBox(owner, [&](win16::dialog::ModalRun* run) {
    return win16::dialog::MakeDialog(instance, name, owner, procedure, param, run);
  });
}

INT DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure) {
  return DialogBoxParam(instance, name, owner, procedure, 0);
}

INT DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL dialog_template, HWND owner,
                           DLGPROC procedure, LPARAM param) {
  using namespace win16::dialog;
  win16::resources::DialogTemplate tmpl;
  if (!ReadTemplateBlock(dialog_template, &tmpl)) return -1;
  return RunDialogBox(owner, [&](ModalRun* run) {
    return MakeDialogFrom(instance, tmpl, owner, procedure, param, run);
  });
}

INT DialogBoxIndirect(HINSTANCE instance, HGLOBAL dialog_template, HWND owner,
                      DLGPROC procedure) {
  return DialogBoxIndirectParam(instance, dialog_template, owner, procedure, 0);
}

BOOL EndDialog(HWND dialog, INT result) {
  DialogState* state = win16::dialog::Find(dialog);
  if (state == nullptr) return FALSE;
  if (state->modal != nullptr) {
    state->modal->ended = true;
    state->modal->end_called = true;
    state->modal->result = result;
  } else {
    // Modeless: the window only hides; the program destroys it.
    state->end_requested = true;
    state->end_result = result;
    ShowWindow(dialog, SW_HIDE);
  }
  return TRUE;
}
