// MessageBox: a modal box of its own, drawn by the layer: caption, icon,
// text broken into lines and push buttons.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "user/draw.h"
#include "user/user_state.h"

namespace win16::user {
namespace {

constexpr char kBoxClass[] = "Win16MessageBox";

struct Button {
  int id;
  const char* label;
  IntRect rect;  // client coordinates
};

// The state of one open box. It lives on the stack of its MessageBox call, which must take it off
// OpenBoxes before returning. Several can be open at once, as a box runs a message loop in which
// another may be opened.
struct Box {
  HWND window = 0;
  std::string text;
  BoxIcon icon = BoxIcon::kNone;
  std::vector<Button> buttons;
  size_t focus = 0;  // the focused button, which is also the default one
  int escape = 0;    // the answer of Escape and of closing; 0: neither works
  IntRect icon_rect;
  IntRect text_rect;
  bool centered_text = false;
  int pressed = -1;  // the button the mouse holds down
  bool pressed_inside = false;
  bool done = false;
  int answer = 0;
};

// The list is allocated once and never destroyed, so it stays usable while static objects are
// being torn down. It does not own the boxes it points to.
std::vector<Box*>& OpenBoxes() {
  static auto* boxes = new std::vector<Box*>;
  return *boxes;
}

// Gives null while CreateWindowEx is still running, since Box::window is set only after it
// returns; BoxProc passes those early messages to DefWindowProc.
Box* BoxOf(HWND window) {
  for (Box* box : OpenBoxes()) {
    if (box->window == window) return box;
  }
  return nullptr;
}

// The result is never empty: an unknown type gets the single OK button. MessageBox relies on this
// when it takes size() - 1 and when it indexes by the focus.
std::vector<Button> ButtonsFor(UINT type) {
  switch (type) {
    case MB_OKCANCEL: return {{IDOK, "OK", {}}, {IDCANCEL, "Cancel", {}}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort", {}}, {IDRETRY, "&Retry", {}}, {IDIGNORE, "&Ignore", {}}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes", {}}, {IDNO, "&No", {}}, {IDCANCEL, "Cancel", {}}};
    case MB_YESNO: return {{IDYES, "&Yes", {}}, {IDNO, "&No", {}}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry", {}}, {IDCANCEL, "Cancel", {}}};
    default: return {{IDOK, "OK", {}}};
  }
}

BoxIcon IconFor(UINT flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return BoxIcon::kStop;
    case MB_ICONQUESTION: return BoxIcon::kQuestion;
    case MB_ICONEXCLAMATION: return BoxIcon::kExclamation;
    case MB_ICONASTERISK: return BoxIcon::kInformation;
    default: return BoxIcon::kNone;
  }
}

// Only marks the box as answered. The loop in MessageBox notices once the message is dispatched,
// and destroys the window there, not inside the window procedure.
void Answer(Box* box, int id) {
  box->answer = id;
  box->done = true;
}

void InvalidateButton(Box* box, size_t index) {
  if (index >= box->buttons.size()) return;
  const IntRect& r = box->buttons[index].rect;
  RECT rect{static_cast<INT>(r.left), static_cast<INT>(r.top), static_cast<INT>(r.right),
            static_cast<INT>(r.bottom)};
  InvalidateRect(box->window, &rect, FALSE);
}

// Right and bottom edges are exclusive, as in the drawn rectangles. A point in a gap or outside
// the window gives -1, which BoxProc also uses for "no button held".
int ButtonAt(Box* box, int x, int y) {
  for (size_t i = 0; i < box->buttons.size(); ++i) {
    const IntRect& r = box->buttons[i].rect;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

void MoveFocus(Box* box, int step) {
  size_t count = box->buttons.size();
  size_t old = box->focus;
  // The count is added so that nothing goes below zero before the remainder is taken. With three
  // buttons, the focus on 0 and a step of -1, this is (0 + 3 + 2) % 3 = 2, the last button.
  box->focus = (box->focus + count + static_cast<size_t>(step + static_cast<int>(count))) % count;
  InvalidateButton(box, old);
  InvalidateButton(box, box->focus);
}

void Paint(Box* box, HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc == 0) return;
  Window* w = Raw(window);
  if (w != nullptr) {
    Canvas canvas(*w, Canvas::Part::kClient);
    canvas.Limit({paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right,
                  paint.rcPaint.bottom});
    DrawBoxIcon(canvas, box->icon_rect.left, box->icon_rect.top, box->icon);
    // The button faces are drawn in this pass and their labels in a later one through the DC, so
    // the text lands on top of the faces.
    for (size_t i = 0; i < box->buttons.size(); ++i) {
      bool pressed = box->pressed == static_cast<int>(i) && box->pressed_inside;
      DrawPushButton(canvas, box->buttons[i].rect, pressed, i == box->focus);
    }
  }
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  RECT text{static_cast<INT>(box->text_rect.left), static_cast<INT>(box->text_rect.top),
            static_cast<INT>(box->text_rect.right), static_cast<INT>(box->text_rect.bottom)};
  DrawText(dc, box->text.c_str(), static_cast<INT>(box->text.size()), &text,
           DT_WORDBREAK | DT_NOPREFIX | (box->centered_text ? DT_CENTER : DT_LEFT));
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (size_t i = 0; i < box->buttons.size(); ++i) {
    const Button& button = box->buttons[i];
    bool pressed = box->pressed == static_cast<int>(i) && box->pressed_inside;
    // The label of a held button moves one pixel right and down with its pressed face; the focus
    // frame follows, being computed from the shifted rectangle.
    int shift = pressed ? 1 : 0;
    RECT label{static_cast<INT>(button.rect.left + shift), static_cast<INT>(button.rect.top + shift),
               static_cast<INT>(button.rect.right + shift),
               static_cast<INT>(button.rect.bottom + shift)};
    DrawText(dc, button.label, -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (i == box->focus && w != nullptr) {
      RECT extent{0, 0, 0, 0};
      // DT_CALCRECT only measures. The frame is centred on the label and a little larger: text 20
      // wide gives half_w 13, so it runs from cx - 13 to cx + 14, the right edge being exclusive.
      DrawText(dc, button.label, -1, &extent, DT_CALCRECT | DT_SINGLELINE);
      int cx = (label.left + label.right) / 2, cy = (label.top + label.bottom) / 2;
      int half_w = extent.right / 2 + 3, half_h = extent.bottom / 2 + 1;
      Canvas canvas(*w, Canvas::Part::kClient);
      canvas.Limit({paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right,
                    paint.rcPaint.bottom});
      DrawFocusFrame(canvas, {cx - half_w, cy - half_h, cx + half_w + 1, cy + half_h + 1});
    }
  }
  // The old font goes back before EndPaint gives up the DC.
  SelectObject(dc, old_font);
  EndPaint(window, &paint);
}

LRESULT CALLBACK BoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Box* box = BoxOf(window);
  if (box == nullptr) return DefWindowProc(window, message, wparam, lparam);
  switch (message) {
    case WM_PAINT:
      Paint(box, window);
      return 0;
    case WM_KEYDOWN:
      switch (wparam) {
        case VK_RETURN:
        case VK_SPACE:
          Answer(box, box->buttons[box->focus].id);
          return 0;
        case VK_ESCAPE:
          // With no escape answer, as for Yes/No and Abort/Retry/Ignore, the key is swallowed and
          // the box stays open.
          if (box->escape != 0) Answer(box, box->escape);
          return 0;
        case VK_TAB:
          // A negative key state means Shift is down, so Shift+Tab goes backwards.
          MoveFocus(box, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
          return 0;
        case VK_LEFT:
        case VK_UP:
          MoveFocus(box, -1);
          return 0;
        case VK_RIGHT:
        case VK_DOWN:
          MoveFocus(box, 1);
          return 0;
        default:
          return 0;
      }
    case WM_CHAR:
    case WM_SYSCHAR: {
      // The underlined letter of a button presses it.
      int typed = std::tolower(static_cast<unsigned char>(wparam));
      // A label without an ampersand, such as OK or Cancel, cannot be chosen by letter. Both sides
      // are lowered, so "y" and "Y" both press "&Yes".
      for (const Button& button : box->buttons) {
        const char* amp = std::strchr(button.label, '&');
        if (amp != nullptr && std::tolower(static_cast<unsigned char>(amp[1])) == typed) {
          Answer(box, button.id);
        }
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The coordinates are read as signed words, since with the mouse captured they can be
      // negative, left of or above the client area.
      int hit = ButtonAt(box, static_cast<SHORT>(LOWORD(lparam)), static_cast<SHORT>(HIWORD(lparam)));
      if (hit < 0) return 0;
      box->pressed = hit;
      box->pressed_inside = true;
      size_t old = box->focus;
      box->focus = static_cast<size_t>(hit);
      // With the capture the box also gets the moves and the release that happen outside its
      // window; otherwise the button could stay held.
      SetCapture(window);
      InvalidateButton(box, old);
      InvalidateButton(box, box->focus);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (box->pressed >= 0) {
        bool inside = ButtonAt(box, static_cast<SHORT>(LOWORD(lparam)),
                               static_cast<SHORT>(HIWORD(lparam))) == box->pressed;
        // Repaints only when the pointer crosses the edge of the held button, not at every move.
        if (inside != box->pressed_inside) {
          box->pressed_inside = inside;
          InvalidateButton(box, static_cast<size_t>(box->pressed));
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (box->pressed >= 0) {
        int pressed = box->pressed;
        bool inside = ButtonAt(box, static_cast<SHORT>(LOWORD(lparam)),
                               static_cast<SHORT>(HIWORD(lparam))) == pressed;
        // Cleared before the repaint is asked for, so the button is next painted as released.
        box->pressed = -1;
        ReleaseCapture();
        InvalidateButton(box, static_cast<size_t>(pressed));
        // Letting go outside the button cancels the press, though the focus stays on the button
        // that was clicked.
        if (inside) Answer(box, box->buttons[static_cast<size_t>(pressed)].id);
      }
      return 0;
    case WM_CLOSE:
      // Does not go on to DefWindowProc, which would destroy the window. Closing only gives the
      // escape answer, and does nothing when there is none.
      if (box->escape != 0) Answer(box, box->escape);
      return 0;
    default:
      return DefWindowProc(window, message, wparam, lparam);
  }
}

bool RegisterBoxClass() {
  // The class is registered by the first box and found again by later ones, so registering twice
  // is avoided.
  if (FindClass(kBoxClass) != nullptr) return true;
  WNDCLASS window_class{};
  window_class.style = CS_SAVEBITS;
  window_class.lpfnWndProc = BoxProc;
  window_class.hCursor = LoadCursor(0, IDC_ARROW);
  // A system colour stands in for a brush as its index plus one, which keeps colour 0 apart from a
  // null brush.
  window_class.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kBoxClass;
  return RegisterClass(&window_class) != 0;
}

// The character defaults serve as the layout's units when no screen DC or no metrics can be had.
struct TextSize {
  int width = 0, height = 0, char_width = 8, line_height = 16;
};

// Measures the text as it will be drawn, broken at `max_width`.
TextSize Measure(const std::string& text, int max_width, const std::vector<Button>& buttons,
                 int* widest_label) {
  // Without a DC this goes back with width and height 0, the default character size and a widest
  // label of 0; the minimum sizes in MessageBox then give the buttons their extent.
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
  // Only the height of this rectangle is used: DT_CALCRECT extends its bottom to hold the text
  // wrapped at max_width.
  RECT r{0, 0, static_cast<INT>(max_width), 0};
  if (!text.empty()) {
    DrawText(dc, text.c_str(), static_cast<INT>(text.size()), &r,
             DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  }
  // The widest line: a paragraph that fits is as wide as it measures on
  // one line, one that is broken fills the width.
  int widest = 0;
  size_t start = 0;
  // The test is <= so that empty text and the empty line after a final newline get a pass too. The
  // last line sets start to size + 1, which ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // In text with CR LF line ends the carriage return would otherwise be measured as part of the
    // line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    RECT one{0, 0, 0, 0};
    if (!line.empty()) {
      DrawText(dc, line.c_str(), static_cast<INT>(line.size()), &one,
               DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    }
    widest = std::max<int>(widest, one.right - one.left);
    start = end + 1;
  }
  // With a max_width of 400, a longest line of 250 gives 250, and one of 900 gives 400 because it
  // will be wrapped.
  size.width = std::clamp<int>(widest, 0, max_width);
  size.height = std::max<int>(r.bottom - r.top, size.line_height);
  for (const Button& button : buttons) {
    RECT label{0, 0, 0, 0};
    // DT_NOPREFIX is left out here, unlike for the text, so the ampersand marks the underlined
    // letter and adds no width.
    DrawText(dc, button.label, -1, &label, DT_CALCRECT | DT_SINGLELINE);
    *widest_label = std::max<int>(*widest_label, label.right - label.left);
  }
  SelectObject(dc, old_font);
  ReleaseDC(0, dc);
  return size;
}

}  // namespace

void RecordBox(const std::string& caption, const std::string& text, UINT flags) {
  std::vector<ShownBox>& boxes = S().boxes;
  // At the limit the oldest entry is dropped to make room for the new one.
  if (boxes.size() >= 1000) boxes.erase(boxes.begin());  // a record for tests, kept bounded
  boxes.push_back({caption, text, flags});
}

}  // namespace win16::user

using namespace win16::user;
namespace gdi = win16::gdi;
namespace display = win16::display;

// Lays out the box from measured text, creates its window, disables the windows it blocks and runs
// a message loop until a button is chosen. Gives the id of the button, or 0 when the class or the
// window cannot be made.
INT MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
  Box box;
  box.text = text != nullptr ? text : "";
  std::string title = caption != nullptr ? caption : "Error";
  // Recorded ahead of everything that can return early, so a box that is never drawn is recorded
  // as well.
  RecordBox(title, box.text, flags);
  box.buttons = ButtonsFor(flags & MB_TYPEMASK);
  // The default button is held in the bits above the low byte: MB_DEFBUTTON2 is 0x0100, giving
  // index 1. An index beyond the last button is brought back to it, so MB_DEFBUTTON3 on a lone OK
  // gives 0.
  box.focus = std::min<size_t>((flags & MB_DEFMASK) >> 8, box.buttons.size() - 1);
  for (const Button& button : box.buttons) {
    if (button.id == IDCANCEL) box.escape = IDCANCEL;
  }
  // A box with a single button can be closed with that button's answer even though it is not
  // Cancel.
  if (box.escape == 0 && box.buttons.size() == 1) box.escape = box.buttons[0].id;
  box.icon = IconFor(flags);
  if (box.icon != BoxIcon::kNone) MessageBeep(flags & MB_ICONMASK);

  // When the display reports the box itself, the default button is the answer at once and no
  // window is made.
  if (Display().ReportMessageBox(title, box.text)) return box.buttons[box.focus].id;
  if (!RegisterBoxClass()) return 0;

  // Layout, in the manner of Windows 3.1: the icon at the left, the text
  // beside it, the buttons centred under both.
  IntRect screen = Display().ScreenRect();
  int widest_label = 0;
  // Text wraps at five eighths of the screen width, 400 on a screen 640 wide, but never at less
  // than 64.
  TextSize size = Measure(box.text, std::max(64, screen.Width() * 5 / 8), box.buttons,
                          &widest_label);
  int margin = size.char_width * 2;
  int icon_size = box.icon != BoxIcon::kNone ? GetSystemMetrics(SM_CXICON) : 0;
  int text_left = margin + (icon_size > 0 ? icon_size + margin : 0);
  int content_height = std::max(size.height, icon_size);
  // At least nine average characters wide. With characters 8 wide, a label of 40 gives 72, while
  // one of 60 gives 84.
  int button_width = std::max(size.char_width * 9, widest_label + size.char_width * 3);
  int button_height = size.line_height + size.line_height / 2 + 2;
  int gap = size.char_width * 2;
  // Each button counts with a gap after it, and the last gap is taken off: three buttons of 72
  // with gaps of 16 make 3 * 88 - 16 = 248.
  int buttons_width = static_cast<int>(box.buttons.size()) * (button_width + gap) - gap;
  // The widest of three needs wins: icon and text, the row of buttons, or the caption. The caption
  // is only estimated from the average character width.
  int client_width = std::max({text_left + size.width + margin, buttons_width + 2 * margin,
                               static_cast<int>(title.size()) * size.char_width + 4 * margin});
  client_width = std::min(client_width, std::max(screen.Width() - 16, 64));
  int top = margin;
  box.icon_rect = {margin, top, margin + icon_size, top + icon_size};
  // Text shorter than the icon is centred against it: height 16 beside an icon of 32 starts 8
  // lower. Taller text starts at the top margin.
  int text_top = top + (content_height - size.height) / 2;
  box.centered_text = icon_size == 0;
  if (box.centered_text) {
    box.text_rect = {margin, text_top, client_width - margin, text_top + size.height};
  } else {
    box.text_rect = {text_left, text_top, text_left + size.width, text_top + size.height};
  }
  int buttons_top = top + content_height + margin;
  int x = (client_width - buttons_width) / 2;
  for (Button& button : box.buttons) {
    button.rect = {x, buttons_top, x + button_width, buttons_top + button_height};
    x += button_width + gap;
  }
  int client_height = buttons_top + button_height + margin * 3 / 4;

  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  DWORD ex_style = WS_EX_DLGMODALFRAME | ((flags & MB_SYSTEMMODAL) ? WS_EX_TOPMOST : 0);
  // Finds the thickness of the frame by asking for the client area of a 1000 by 1000 window. If
  // that is 990 wide, 10 is added to the client width below.
  IntRect outer = DefaultClientRect(style, ex_style, {0, 0, 1000, 1000});
  int width = client_width + (1000 - outer.Width());
  int height = client_height + (1000 - outer.Height());
  int left = screen.left + (screen.Width() - width) / 2;
  // A third of the spare height is left above the box, so it sits somewhat higher than the middle.
  int top_y = screen.top + (screen.Height() - height) / 3;

  Window* owner_record = Raw(owner);
  // A child given as owner is replaced by its top-level window, which is the one to be disabled.
  Window* owner_top = owner_record != nullptr ? TopLevelOf(owner_record) : nullptr;
  HWND owner_handle = owner_top != nullptr ? owner_top->handle : 0;

  OpenBoxes().push_back(&box);
  HWND window = CreateWindowEx(ex_style, kBoxClass, title.c_str(), style, left, top_y, width,
                               height, owner_handle, 0, 0, nullptr);
  box.window = window;
  if (window == 0) {
    auto& open = OpenBoxes();
    // The box is a local of this call, so its pointer must not stay in the list after the return.
    open.erase(std::remove(open.begin(), open.end(), &box), open.end());
    return 0;
  }

  // Modal: the owner (with MB_TASKMODAL every other top-level) takes no
  // input while the box is open.
  std::vector<HWND> disabled;
  std::vector<HWND> candidates;
  if (flags & MB_TASKMODAL) {
    candidates = S().top_levels;
  } else if (owner_handle != 0) {
    candidates.push_back(owner_handle);
  }
  for (HWND h : candidates) {
    // EnableWindow answers whether the window was disabled before. Only windows this call really
    // disabled are noted, so one already disabled, say by an outer box, is not enabled at the end.
    if (h != window && IsWindowEnabled(h) && !EnableWindow(h, FALSE)) disabled.push_back(h);
  }

  ShowWindow(window, SW_SHOW);
  SetFocus(window);
  // The window can also go without an answer, for example when its owner is destroyed; the loop
  // must then end too.
  while (!box.done && IsWindow(window)) {
    MSG message;
    // There is no window filter, so the program's other windows go on getting their paint and
    // timer messages while the box is open.
    if (!GetMessage(&message, 0, 0, 0)) {
      // The program is quitting: the quit goes on to the outer loop.
      PostQuitMessage(static_cast<INT>(message.wParam));
      box.answer = box.escape != 0 ? box.escape : box.buttons[box.focus].id;
      break;
    }
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
  // Reached without an answer when the window was destroyed from elsewhere: the escape answer is
  // given, or the focused button's where there is none.
  if (!box.done && box.answer == 0) {
    box.answer = box.escape != 0 ? box.escape : box.buttons[box.focus].id;
  }
  // Enabled before the box is destroyed, so that the owner can take the activation back. A window
  // destroyed in the meantime is skipped.
  for (HWND h : disabled) {
    if (IsWindow(h)) EnableWindow(h, TRUE);
  }
  auto& open = OpenBoxes();
  // Taken off the list first, so messages sent during DestroyWindow no longer reach this box and
  // go to DefWindowProc.
  open.erase(std::remove(open.begin(), open.end(), &box), open.end());
  if (IsWindow(window)) DestroyWindow(window);
  return static_cast<INT>(box.answer);
}
