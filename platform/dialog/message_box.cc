// MessageBox: a modal dialog of the dialog class, made of an icon, the
// text broken into lines and push buttons, sized from the measured text.
#include <algorithm>
#include <string>
#include <vector>

#include "dialog/dialog_layout.h"
#include "dialog/message_box_watch.h"
#include "display/backend.h"
#include "user/frame.h"

namespace win16::dialog {
namespace {

MessageBoxWatcher box_watcher = nullptr;

constexpr WORD kIconId = 0xFFF0;  // the icon and text statics: ids no button has
constexpr WORD kTextId = 0xFFF1;

struct ButtonSpec {
  int id;
  const char* label;
};

std::vector<ButtonSpec> ButtonsFor(UINT type) {
  switch (type) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

// The system icon of the MB_ICON flags, or null.
LPCSTR IconFor(UINT flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

// What the dialog procedure needs of an open box.
struct Box {
  HWND dialog = 0;
  HICON icon = 0;
  int default_id = IDOK;
  int escape = 0;  // the answer of Escape and of closing; 0: neither works
};

std::vector<Box*>& OpenBoxes() {
  static auto* boxes = new std::vector<Box*>;
  return *boxes;
}

Box* BoxOf(HWND dialog) {
  for (Box* box : OpenBoxes()) {
    if (box->dialog == dialog) return box;
  }
  return nullptr;
}

BOOL CALLBACK BoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      Box* box = reinterpret_cast<Box*>(lparam);
      box->dialog = dialog;
      if (box->icon != 0) SendDlgItemMessage(dialog, kIconId, STM_SETICON, box->icon, 0);
      HWND button = GetDlgItem(dialog, box->default_id);
      if (button != 0) SendMessage(dialog, WM_NEXTDLGCTL, button, TRUE);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      Box* box = BoxOf(dialog);
      if (box == nullptr) return FALSE;
      // Escape and the close box send IDCANCEL, which a box without a
      // Cancel button maps to its escape answer or ignores.
      int id = static_cast<int>(wparam);
      if (id == IDCANCEL && GetDlgItem(dialog, IDCANCEL) == 0) {
        if (box->escape != 0) EndDialog(dialog, box->escape);
        return TRUE;
      }
      if (HIWORD(lparam) == BN_CLICKED && GetDlgItem(dialog, id) != 0) EndDialog(dialog, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

struct TextSize {
  int width = 0, height = 0, char_width = 8, line_height = 16;
};

// Measures the text as the STATIC will draw it in the system font,
// broken at `max_width`; `*widest_label` is the widest button label.
TextSize Measure(const std::string& text, int max_width, const std::vector<ButtonSpec>& buttons,
                 int* widest_label) {
  TextSize size;
  *widest_label = 0;
  HDC dc = GetDC(0);
  if (dc == 0) return size;
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRIC metrics{};
  if (GetTextMetrics(dc, &metrics)) {
    size.char_width = std::max<int>(metrics.tmAveCharWidth, 4);
    size.line_height = std::max<int>(metrics.tmHeight, 8);
  }
  RECT r{0, 0, static_cast<INT>(max_width), 0};
  if (!text.empty()) {
    DrawText(dc, text.c_str(), static_cast<INT>(text.size()), &r,
             DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  }
  // The widest line: a paragraph that fits is as wide as it measures on
  // one line, one that is broken fills the width.
  int widest = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    RECT one{0, 0, 0, 0};
    if (!line.empty()) {
      DrawText(dc, line.c_str(), static_cast<INT>(line.size()), &one,
               DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    }
    widest = std::max<int>(widest, one.right - one.left);
    start = end + 1;
  }
  size.width = std::clamp<int>(widest, 0, max_width);
  size.height = std::max<int>(r.bottom - r.top, size.line_height);
  for (const ButtonSpec& button : buttons) {
    RECT label{0, 0, 0, 0};
    DrawText(dc, button.label, -1, &label, DT_CALCRECT | DT_SINGLELINE);
    *widest_label = std::max<int>(*widest_label, label.right - label.left);
  }
  SelectObject(dc, old_font);
  ReleaseDC(0, dc);
  return size;
}

// Lays the box out in the manner of Windows 3.1: the icon at the left,
// the text beside it (centred when there is no icon), the buttons
// centred under both, the box centred across the screen and a third of
// the way down.
DialogLayout LayOut(const std::string& title, const std::string& text, bool has_icon,
                    const std::vector<ButtonSpec>& buttons, int default_index, UINT flags) {
  pixels::IntRect screen = display::TheBackend().ScreenRect();
  int widest_label = 0;
  TextSize size = Measure(text, std::max(64, screen.Width() * 5 / 8), buttons, &widest_label);
  int margin = size.char_width * 2;
  int icon_size = has_icon ? GetSystemMetrics(SM_CXICON) : 0;
  int text_left = margin + (icon_size > 0 ? icon_size + margin : 0);
  int content_height = std::max(size.height, icon_size);
  int button_width = std::max(size.char_width * 9, widest_label + size.char_width * 3);
  int button_height = size.line_height + size.line_height / 2 + 2;
  int gap = size.char_width * 2;
  int buttons_width = static_cast<int>(buttons.size()) * (button_width + gap) - gap;
  int client_width = std::max({text_left + size.width + margin, buttons_width + 2 * margin,
                               static_cast<int>(title.size()) * size.char_width + 4 * margin});
  client_width = std::min(client_width, std::max(screen.Width() - 16, 64));
  int top = margin;
  int text_top = top + (content_height - size.height) / 2;
  int buttons_top = top + content_height + margin;
  int client_height = buttons_top + button_height + margin * 3 / 4;

  DialogLayout layout;
  layout.name = "MessageBox";
  layout.caption = title;
  layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  layout.ex_style = (flags & MB_SYSTEMMODAL) ? WS_EX_TOPMOST : 0;
  layout.client_cx = client_width;
  layout.client_cy = client_height;
  pixels::IntRect outer = user::DefaultClientRect(
      layout.style, WS_EX_DLGMODALFRAME | layout.ex_style, {0, 0, 1000, 1000});
  int width = client_width + (1000 - outer.Width());
  int height = client_height + (1000 - outer.Height());
  layout.x = screen.left + (screen.Width() - width) / 2;
  layout.y = screen.top + (screen.Height() - height) / 3;

  if (has_icon) {
    layout.controls.push_back(
        {"STATIC", "", SS_ICON | WS_VISIBLE, margin, top, icon_size, icon_size, kIconId});
  }
  if (has_icon) {
    layout.controls.push_back({"STATIC", text, SS_LEFT | SS_NOPREFIX | WS_VISIBLE, text_left,
                               text_top, size.width, size.height, kTextId});
  } else {
    layout.controls.push_back({"STATIC", text, SS_CENTER | SS_NOPREFIX | WS_VISIBLE, margin,
                               text_top, client_width - 2 * margin, size.height, kTextId});
  }
  int x = (client_width - buttons_width) / 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    // One group, so that the arrows move among the buttons.
    DWORD style = WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                  (static_cast<int>(i) == default_index ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    layout.controls.push_back({"BUTTON", buttons[i].label, style, x, buttons_top, button_width,
                               button_height, static_cast<WORD>(buttons[i].id)});
    x += button_width + gap;
  }
  return layout;
}

// Disables every enabled top-level but `keep`; returns those it
// disabled, for the box to enable again when it goes.
std::vector<HWND> DisableTopLevelsBut(HWND keep) {
  struct Walk {
    HWND keep;
    std::vector<HWND> disabled;
  } walk{keep, {}};
  EnumWindows(
      [](HWND h, LPARAM param) -> BOOL {
        Walk* state = reinterpret_cast<Walk*>(param);
        if (h != state->keep && IsWindowEnabled(h) && !EnableWindow(h, FALSE)) {
          state->disabled.push_back(h);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  return walk.disabled;
}

}  // namespace

void WatchMessageBoxes(MessageBoxWatcher watcher) { box_watcher = watcher; }

}  // namespace win16::dialog

using namespace win16::dialog;

INT MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
  std::string body = text != nullptr ? text : "";
  std::string title = caption != nullptr ? caption : "Error";
  if (box_watcher != nullptr) box_watcher(title, body, flags);
  std::vector<ButtonSpec> buttons = ButtonsFor(flags & MB_TYPEMASK);
  size_t default_index = std::min<size_t>((flags & MB_DEFMASK) >> 8, buttons.size() - 1);
  Box box;
  box.default_id = buttons[default_index].id;
  for (const ButtonSpec& button : buttons) {
    if (button.id == IDCANCEL) box.escape = IDCANCEL;
  }
  if (box.escape == 0 && buttons.size() == 1) box.escape = buttons[0].id;
  LPCSTR icon = IconFor(flags);
  if (icon != nullptr) MessageBeep(flags & MB_ICONMASK);

  if (win16::display::TheBackend().ReportMessageBox(title, body)) return box.default_id;
  if (icon != nullptr) box.icon = LoadIcon(0, icon);

  if (owner != 0 && !IsWindow(owner)) owner = 0;
  DialogLayout layout =
      LayOut(title, body, box.icon != 0, buttons, static_cast<int>(default_index), flags);

  // With MB_TASKMODAL every other top-level takes no input either.  The
  // dialog manager disables the owner itself, and enables it again
  // before the box goes so that activation returns to it.
  HWND owner_top = owner;
  while (owner_top != 0 && (GetWindowLong(owner_top, GWL_STYLE) & WS_CHILD)) {
    owner_top = GetParent(owner_top);
  }
  std::vector<HWND> disabled;
  if (flags & MB_TASKMODAL) disabled = DisableTopLevelsBut(owner_top);
  OpenBoxes().push_back(&box);
  bool made = false;
  ModalResult ended =
      RunLayoutDialog(layout, owner, BoxProc, reinterpret_cast<LPARAM>(&box), &made);
  auto& open = OpenBoxes();
  open.erase(std::remove(open.begin(), open.end(), &box), open.end());
  for (HWND h : disabled) {
    if (IsWindow(h)) EnableWindow(h, TRUE);
  }
  if (!made) return 0;
  if (ended.end_called) return ended.result;
  // A quit or the window's destruction: the answer closing would give.
  return box.escape != 0 ? box.escape : box.default_id;
}
