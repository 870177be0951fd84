// EDIT, single line: typing, selection, the clipboard, horizontal
// scrolling, and the notifications to the parent.
//
// The clipboard is the controls' own process-wide text buffer (USER has
// no clipboard functions): cut and copy in one edit control paste in
// any other of the program.  The caret is a steady one-pixel line drawn
// with the text while the control has the focus.
//
// Positions are bytes, as in Windows, but the caret, the selection and
// every cut stay on character boundaries of the ANSI character set: in
// UTF-8 mode a character arrives as the WM_CHAR messages of its bytes and
// is inserted once it is whole.
#include <ctl3d.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/control_state.h"
#include "controls/controls.h"
#include "controls/look.h"
#include "host/ansi_code_page.h"
#include "user/text_entry.h"

namespace win16::controls {
namespace {

// EM_SETSEL and EM_GETSEL carry 16-bit positions, so no text grows past
// this (0xFFFF itself means "the end").
constexpr size_t kHardLimit = 0xFFFE;
constexpr size_t kDefaultLimit = 30000;

std::string& Clipboard() {
  static auto* clipboard = new std::string;
  return *clipboard;
}

struct EditState {
  HFONT font_ = 0;
  std::string text_;
  size_t anchor_ = 0;  // the fixed end of the selection
  size_t caret_ = 0;   // the moving end, where the caret is drawn
  size_t limit_ = kDefaultLimit;
  int scroll_ = 0;  // pixels of text scrolled off to the left
  bool border_ = false;
  bool focused_ = false;
  bool modified_ = false;
  bool tracking_ = false;
  bool hit_limit_ = false;  // the last insertion was cut short by the limit
  std::string pending_;  // the first bytes of a UTF-8 character being typed

  size_t SelStart() const { return std::min(anchor_, caret_); }
  size_t SelEnd() const { return std::max(anchor_, caret_); }
  void Created(HWND window, const CREATESTRUCT* create);
};

// A DC on the control with its font selected, for measuring.
class MeasureDc {
 public:
  MeasureDc(HWND window, HFONT font) : window_(window), dc_(GetDC(window)) {
    if (dc_ != 0) old_ = SelectObject(dc_, FontOrSystem(font));
  }
  ~MeasureDc() {
    if (dc_ == 0) return;
    SelectObject(dc_, old_);
    ReleaseDC(window_, dc_);
  }
  MeasureDc(const MeasureDc&) = delete;
  MeasureDc& operator=(const MeasureDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ old_ = 0;
};

int Extent(HDC dc, const std::string& text, size_t count) {
  if (count == 0 || dc == 0) return 0;
  return LOWORD(GetTextExtent(dc, text.data(), static_cast<INT>(count)));
}

// The byte after the character at `at`.
size_t NextCharacter(const std::string& text, size_t at) {
  if (at >= text.size()) return text.size();
  return at + host::AnsiCharacterLength(text.data() + at, text.size() - at);
}

// The start of the character before `at`.
size_t PreviousCharacter(const std::string& text, size_t at) {
  size_t start = 0;
  for (size_t next = 0; next < at && next < text.size(); next = NextCharacter(text, next)) {
    start = next;
  }
  return start;
}

// The last character boundary at or before `at`.
size_t BoundaryAtOrBefore(const std::string& text, size_t at) {
  if (at >= text.size()) return text.size();
  size_t boundary = 0;
  for (size_t next = 0; next <= at; next = NextCharacter(text, next)) boundary = next;
  return boundary;
}

// The rectangle the text is drawn in: inside the edge and a one-pixel
// margin.
RECT TextArea(HWND window, const EditState& state) {
  RECT area;
  GetClientRect(window, &area);
  const int inset = (state.border_ ? FieldEdgeWidth(LookOf(window, CTL3D_EDITS)) : 0) + 1;
  InflateRect(&area, static_cast<INT>(-inset), static_cast<INT>(-inset));
  if (area.right < area.left) area.right = area.left;
  if (area.bottom < area.top) area.bottom = area.top;
  return area;
}

// Scrolls so that the caret is inside the text area (ES_AUTOHSCROLL), by
// a third of the width at a time as Windows does.
void KeepCaretVisible(HWND window, EditState& state) {
  if ((StyleOf(window) & ES_AUTOHSCROLL) == 0) {
    state.scroll_ = 0;
    return;
  }
  const RECT area = TextArea(window, state);
  const int width = std::max(1, area.right - area.left);
  MeasureDc dc(window, state.font_);
  const int x = Extent(dc.get(), state.text_, state.caret_);
  const int total = Extent(dc.get(), state.text_, state.text_.size());
  if (x < state.scroll_) {
    state.scroll_ = std::max(0, x - width / 3);
  } else if (x >= state.scroll_ + width) {
    state.scroll_ = x - width + 1 + width / 3;
  }
  // Never scroll further than needed to show the end.
  state.scroll_ = std::max(0, std::min(state.scroll_, std::max(0, total - width + 1)));
  if (x < state.scroll_ || x >= state.scroll_ + width) state.scroll_ = std::max(0, x - width + 1);
}


// The text position nearest to client x coordinate `x`.
size_t PositionAt(HWND window, const EditState& state, int x) {
  const RECT area = TextArea(window, state);
  const int target = x - area.left + state.scroll_;
  if (target <= 0) return 0;
  MeasureDc dc(window, state.font_);
  std::vector<size_t> stops{0};
  for (size_t at = 0; at < state.text_.size();) stops.push_back(at = NextCharacter(state.text_, at));
  size_t low = 0, high = stops.size() - 1;
  // The first boundary whose left edge is at or right of `target`.
  while (low < high) {
    size_t middle = (low + high) / 2;
    if (Extent(dc.get(), state.text_, stops[middle]) < target) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == 0) return 0;
  const int right = Extent(dc.get(), state.text_, stops[low]);
  const int left = Extent(dc.get(), state.text_, stops[low - 1]);
  return (target - left < right - target) ? stops[low - 1] : stops[low];
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t WordLeft(const std::string& text, size_t from) {
  size_t at = from;
  while (at > 0 && IsBlank(text[at - 1])) --at;
  while (at > 0 && !IsBlank(text[at - 1])) --at;
  return at;
}

size_t WordRight(const std::string& text, size_t from) {
  size_t at = from;
  while (at < text.size() && !IsBlank(text[at])) ++at;
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// Sends `code` to the parent; false when the control did not survive it.
bool Notify(HWND window, WORD code) {
  NotifyParent(window, code);
  return IsWindow(window) && StateOf<EditState>(window) != nullptr;
}

// After the text changed: EN_UPDATE before the control shows the change,
// EN_CHANGE after.  False when the control was destroyed meanwhile.
bool Changed(HWND window) {
  EditState* state = StateOf<EditState>(window);
  if (state == nullptr) return false;
  state->modified_ = true;
  KeepCaretVisible(window, *state);
  if (!Notify(window, EN_UPDATE)) return false;
  Repaint(window);
  return Notify(window, EN_CHANGE);
}

enum class Source { kUser, kProgram };

// Replaces the selection with `insert` (case-converted per the style),
// cut short at the limit and, without ES_AUTOHSCROLL, at the right edge.
// Returns whether the text changed.  Beeps when something was cut off.
bool ReplaceSelection(HWND window, EditState& state, std::string insert, Source source) {
  const DWORD style = StyleOf(window);
  if (source == Source::kUser && (style & ES_READONLY)) {
    MessageBeep(0);
    return false;
  }
  // One line: a line break ends what is inserted.
  size_t line_end = insert.find_first_of("\r\n");
  if (line_end != std::string::npos) insert.resize(line_end);
  if (!insert.empty()) {
    if (style & ES_LOWERCASE) AnsiLower(insert.data());
    else if (style & ES_UPPERCASE) AnsiUpper(insert.data());
  }
  const size_t start = state.SelStart(), end = state.SelEnd();
  const size_t kept = state.text_.size() - (end - start);
  const size_t room = std::min(state.limit_, kHardLimit) > kept
                          ? std::min(state.limit_, kHardLimit) - kept
                          : 0;
  bool cut_short = false;
  if (insert.size() > room) {
    insert.resize(BoundaryAtOrBefore(insert, room));
    cut_short = true;
    state.hit_limit_ = true;
  }
  std::string next = state.text_.substr(0, start) + insert + state.text_.substr(end);
  if ((style & ES_AUTOHSCROLL) == 0 && !insert.empty()) {
    const RECT area = TextArea(window, state);
    const int width = area.right - area.left;
    MeasureDc dc(window, state.font_);
    auto fits = [&](size_t count) {
      const std::string trial = state.text_.substr(0, start) + insert.substr(0, count) +
                                state.text_.substr(end);
      return Extent(dc.get(), trial, trial.size()) <= width;
    };
    if (!fits(insert.size())) {
      // The longest part that fits, found by halving (a long paste must
      // not cost a measurement per character), whole characters only.
      size_t low = 0, high = insert.size();
      while (low < high) {
        size_t middle = BoundaryAtOrBefore(insert, (low + high + 1) / 2);
        if (middle <= low) middle = NextCharacter(insert, low);
        if (middle > high) break;
        if (fits(middle)) {
          low = middle;
        } else {
          high = middle - 1;
        }
      }
      insert.resize(low);
      next = state.text_.substr(0, start) + insert + state.text_.substr(end);
      cut_short = true;
    }
  }
  if (cut_short) MessageBeep(0);
  if (insert.empty() && start == end) return false;
  state.text_ = std::move(next);
  state.anchor_ = state.caret_ = start + insert.size();
  return true;
}

// EN_MAXTEXT when the last insertion met the limit.
void ReportLimit(HWND window) {
  EditState* state = StateOf<EditState>(window);
  if (state == nullptr || !state->hit_limit_) return;
  state->hit_limit_ = false;
  Notify(window, EN_MAXTEXT);
}

void Copy(const EditState& state) {
  if (state.SelStart() == state.SelEnd()) return;
  Clipboard() = state.text_.substr(state.SelStart(), state.SelEnd() - state.SelStart());
}

// Removes the selection; returns whether anything was removed.
bool Clear(HWND window, EditState& state, Source source) {
  if (state.SelStart() == state.SelEnd()) return false;
  return ReplaceSelection(window, state, std::string(), source);
}

// Moves the caret (with Shift: the selection's moving end) to `to`.
void MoveCaret(HWND window, EditState& state, size_t to, bool extend) {
  to = std::min(to, state.text_.size());
  state.caret_ = to;
  if (!extend) state.anchor_ = to;
  KeepCaretVisible(window, state);
  Repaint(window);
}

LRESULT KeyDown(HWND window, EditState& state, WPARAM key, LPARAM lparam) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_LEFT: {
      size_t to = state.caret_;
      if (!shift && state.SelStart() != state.SelEnd() && !control) {
        to = state.SelStart();
      } else if (control) {
        to = WordLeft(state.text_, state.caret_);
      } else if (to > 0) {
        to = PreviousCharacter(state.text_, to);
      }
      MoveCaret(window, state, to, shift);
      return 0;
    }
    case VK_RIGHT: {
      size_t to = state.caret_;
      if (!shift && state.SelStart() != state.SelEnd() && !control) {
        to = state.SelEnd();
      } else if (control) {
        to = WordRight(state.text_, state.caret_);
      } else if (to < state.text_.size()) {
        to = NextCharacter(state.text_, to);
      }
      MoveCaret(window, state, to, shift);
      return 0;
    }
    case VK_HOME:
      MoveCaret(window, state, 0, shift);
      return 0;
    case VK_END:
      MoveCaret(window, state, state.text_.size(), shift);
      return 0;
    case VK_DELETE:
      if (shift) return SendMessage(window, WM_CUT, 0, 0);
      if (state.SelStart() == state.SelEnd()) {
        if (state.caret_ >= state.text_.size()) return 0;
        const size_t at = state.caret_;
        state.caret_ = NextCharacter(state.text_, at);
        if (!Clear(window, state, Source::kUser)) {
          state.anchor_ = state.caret_ = at;  // read-only: nothing moves
          return 0;
        }
        Changed(window);
        return 0;
      }
      if (Clear(window, state, Source::kUser)) Changed(window);
      return 0;
    case VK_INSERT:
      if (control) return SendMessage(window, WM_COPY, 0, 0);
      if (shift) return SendMessage(window, WM_PASTE, 0, 0);
      return 0;
    default:
      return DefWindowProc(window, WM_KEYDOWN, key, lparam);
  }
}

// Bytes of an unfinished or broken UTF-8 character, as Windows-1252
// would show them, so that the text stays valid UTF-8.
std::string AsWindows1252(const std::string& bytes) {
  std::string out;
  for (char b : bytes) host::AppendUtf8(host::FromWindows1252(static_cast<uint8_t>(b)), out);
  return out;
}

// Inserts typed `text` (one character) as the user's.
void Type(HWND window, EditState& state, const std::string& text) {
  if (ReplaceSelection(window, state, text, Source::kUser)) Changed(window);
  ReportLimit(window);
}

// In UTF-8 mode: collects the bytes of a character typed as several
// WM_CHARs; true when `c` was taken (and typed once the character is
// whole).  Whatever cannot become a character is typed as Windows-1252.
bool CollectUtf8(HWND window, EditState& state, unsigned char c) {
  if (!host::AnsiIsUtf8()) return false;
  const bool continuation = (c & 0xC0) == 0x80;
  if (!state.pending_.empty() && !continuation) {
    const std::string broken = AsWindows1252(state.pending_);
    state.pending_.clear();
    Type(window, state, broken);
    if (StateOf<EditState>(window) != &state) return true;
  }
  if (c < 0x80) return false;
  if (continuation && state.pending_.empty()) {
    Type(window, state, AsWindows1252(std::string(1, static_cast<char>(c))));
    return true;
  }
  state.pending_ += static_cast<char>(c);
  const auto lead = static_cast<unsigned char>(state.pending_[0]);
  const size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4) {
    // Never the start of a character.
    const std::string broken = AsWindows1252(state.pending_);
    state.pending_.clear();
    Type(window, state, broken);
    return true;
  }
  if (state.pending_.size() < needed) return true;
  std::string whole;
  whole.swap(state.pending_);
  char32_t code;
  Type(window, state,
       host::DecodeUtf8(whole.data(), whole.size(), &code) == whole.size() ? whole
                                                                            : AsWindows1252(whole));
  return true;
}

LRESULT Char(HWND window, EditState& state, WPARAM code, LPARAM lparam) {
  const unsigned char c = static_cast<unsigned char>(code);
  if (CollectUtf8(window, state, c)) return 0;
  if (StateOf<EditState>(window) != &state) return 0;
  switch (c) {
    case 0x08:  // Backspace
      if (state.SelStart() == state.SelEnd()) {
        if (state.caret_ == 0) return 0;
        const size_t at = state.caret_;
        state.anchor_ = PreviousCharacter(state.text_, at);
        if (!Clear(window, state, Source::kUser)) {
          state.anchor_ = state.caret_ = at;
          return 0;
        }
        Changed(window);
        return 0;
      }
      if (Clear(window, state, Source::kUser)) Changed(window);
      return 0;
    case 0x18: return SendMessage(window, WM_CUT, 0, 0);    // Ctrl+X
    case 0x03: return SendMessage(window, WM_COPY, 0, 0);   // Ctrl+C
    case 0x16: return SendMessage(window, WM_PASTE, 0, 0);  // Ctrl+V
    default:
      break;
  }
  if (c < 0x20 || c == 0x7F) return DefWindowProc(window, WM_CHAR, code, lparam);
  Type(window, state, std::string(1, static_cast<char>(c)));
  return 0;
}

void DrawRun(HDC dc, const std::string& text, size_t from, size_t to, int x, int y) {
  if (to > from) TextOut(dc, x, y, text.data() + from, static_cast<INT>(to - from));
}

// Draws `text` (at x, y) again in the highlight colours, clipped to
// `highlight` within `clip`, so that glyphs keep their places and
// overhangs; leaves `clip` as the clip region.
void DrawSelected(HDC dc, const std::string& text, int x, int y, const RECT& highlight,
                  const RECT& clip) {
  RECT selected;
  if (!IntersectRect(&selected, &highlight, &clip)) return;
  HRGN only = CreateRectRgnIndirect(&selected);
  SelectClipRgn(dc, only);
  DeleteObject(only);
  FillSys(dc, selected, COLOR_HIGHLIGHT);
  SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  DrawRun(dc, text, 0, text.size(), x, y);
  HRGN back = CreateRectRgnIndirect(&clip);
  SelectClipRgn(dc, back);
  DeleteObject(back);
}

// Draws `text` with `composing` (an input method's text, not yet typed)
// between its bytes before and after `at`, underlined; returns where the
// composition ends, which is where the caret goes.
int DrawComposing(HDC dc, const std::string& text, size_t at, const std::string& composing, int x,
                  int y, int baseline) {
  DrawRun(dc, text, 0, at, x, y);
  const int from = x + Extent(dc, text, at);
  const int to = from + Extent(dc, composing, composing.size());
  DrawRun(dc, composing, 0, composing.size(), from, y);
  RECT underline{static_cast<INT>(from), static_cast<INT>(y + baseline + 1), static_cast<INT>(to),
                 static_cast<INT>(y + baseline + 2)};
  FillSys(dc, underline, COLOR_WINDOWTEXT);
  DrawRun(dc, text, at, text.size(), to, y);
  return to;
}

void Paint(HWND window, EditState& state) {
  ControlPaint paint(window);
  HDC dc = paint.dc();
  if (dc == 0) return;
  const Look look = LookOf(window, CTL3D_EDITS);
  RECT client = paint.client();
  HBRUSH background = SendCtlColor(window, dc, CTLCOLOR_EDIT, look);
  const COLORREF text_color =
      IsWindowEnabled(window) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  RECT inside = client;
  if (state.border_) inside = DrawSunkenField(dc, client, look);
  FillRect(dc, &inside, background);
  HGDIOBJ old_font = SelectObject(dc, FontOrSystem(state.font_));
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  const RECT area = TextArea(window, state);
  RECT clip;
  if (IntersectRect(&clip, &area, &paint.update())) {
    HRGN region = CreateRectRgnIndirect(&clip);
    SelectClipRgn(dc, region);
    DeleteObject(region);
    const int x0 = area.left - state.scroll_;
    const int y = area.top + std::max(0, (area.bottom - area.top - metrics.tmHeight) / 2);
    const std::string& text = state.text_;
    const size_t start = state.SelStart(), end = state.SelEnd();
    // What an input method composes shows at the caret, in place of the
    // selection.
    const std::string composing = state.focused_ ? user::Composition() : std::string();
    const bool show_selection = composing.empty() && start != end &&
                                (state.focused_ || (StyleOf(window) & ES_NOHIDESEL));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text_color);
    const int sel_left = x0 + Extent(dc, text, start);
    const int sel_right = x0 + Extent(dc, text, end);
    int caret_x = 0;
    if (composing.empty()) {
      DrawRun(dc, text, 0, text.size(), x0, y);
      caret_x = x0 + Extent(dc, text, state.caret_);
    } else {
      caret_x = DrawComposing(dc, text, state.caret_, composing, x0, y, metrics.tmAscent);
    }
    if (show_selection) {
      RECT highlight{static_cast<INT>(sel_left), static_cast<INT>(y), static_cast<INT>(sel_right),
                     static_cast<INT>(y + metrics.tmHeight)};
      DrawSelected(dc, text, x0, y, highlight, clip);
      SetTextColor(dc, text_color);
    }
    if (state.focused_) {
      // Inside the area even at its right edge, so it never disappears.
      const int shown_x = std::min<int>(caret_x, area.right - 1);
      RECT caret{static_cast<INT>(shown_x), static_cast<INT>(y), static_cast<INT>(shown_x + 1),
                 static_cast<INT>(y + metrics.tmHeight)};
      FillSys(dc, caret, COLOR_WINDOWTEXT);
      // The caret moves only with a repaint: an input method follows it.
      user::SetTextEntry(window, (StyleOf(window) & ES_READONLY) != 0 ? nullptr : &caret);
    }
    SelectClipRgn(dc, 0);
  }
  SelectObject(dc, old_font);
}

void EditState::Created(HWND window, const CREATESTRUCT* create) {
  // The control draws its own edge (sunken with CTL3D), so USER's frame
  // must not take room.
  const DWORD style = StyleOf(window);
  if (style & WS_BORDER) {
    border_ = true;
    SetWindowLong(window, GWL_STYLE, static_cast<LONG>(style & ~WS_BORDER));
  }
  if (create != nullptr && create->lpszName != nullptr) {
    text_ = create->lpszName;
    if (text_.size() > kHardLimit) text_.resize(kHardLimit);
  }
}

// WM_SETTEXT: the text is replaced whole and counts as not modified, even
// though the change is notified.
LRESULT SetText(HWND window, EditState* state, const char* text) {
  state->text_ = text != nullptr ? text : "";
  if (state->text_.size() > kHardLimit) state->text_.resize(kHardLimit);
  state->anchor_ = state->caret_ = 0;
  state->scroll_ = 0;
  Changed(window);
  if (Survived(window, state)) state->modified_ = false;
  return TRUE;
}

// WM_GETTEXT: at most `size` - 1 characters and the NUL.
LRESULT GetText(const EditState& state, char* buffer, WPARAM size) {
  if (buffer == nullptr || size == 0) return 0;
  const size_t count = std::min<size_t>(state.text_.size(), size - 1u);
  std::copy_n(state.text_.data(), count, buffer);
  buffer[count] = '\0';
  return static_cast<LRESULT>(count);
}

// WM_LBUTTONDOWN: focus, then the caret to the click (extending the
// selection with Shift) and the capture, to drag a selection.
void ButtonDown(HWND window, EditState* state, int x, bool extend) {
  if (GetFocus() != window) SetFocus(window);
  if (!Survived(window, state)) return;
  MoveCaret(window, *state, PositionAt(window, *state, x), extend);
  state->tracking_ = true;
  SetCapture(window);
}

// WM_LBUTTONDBLCLK: selects the run of word (or blank) characters around
// the click.
void SelectWordAt(HWND window, EditState* state, int x) {
  if (GetFocus() != window) SetFocus(window);
  if (!Survived(window, state)) return;
  const size_t at = PositionAt(window, *state, x);
  const std::string& text = state->text_;
  const bool blank = at < text.size() ? IsBlank(text[at]) : (at > 0 && IsBlank(text[at - 1]));
  size_t from = at, to = at;
  while (from > 0 && IsBlank(text[from - 1]) == blank) --from;
  while (to < text.size() && IsBlank(text[to]) == blank) ++to;
  state->anchor_ = from;
  MoveCaret(window, *state, to, true);
}

// EM_SETSEL: 0xFFFF as the start removes the selection, as the end means
// the end of the text; positions past the end are cut to it.
void SetSelection(HWND window, EditState& state, WORD start, WORD end) {
  const size_t length = state.text_.size();
  if (start == 0xFFFF) {
    state.anchor_ = state.caret_;
  } else {
    state.anchor_ = BoundaryAtOrBefore(state.text_, start);
    state.caret_ = end == 0xFFFF ? length : BoundaryAtOrBefore(state.text_, end);
  }
  KeepCaretVisible(window, state);
  Repaint(window);
}

}  // namespace

LRESULT CALLBACK EditWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  EditState* state = nullptr;
  if (auto answer = CommonControlMessage(window, message, wparam, lparam, &state)) return *answer;
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(window, *state);
      return 0;
    case WM_SETFONT:
      state->font_ = static_cast<HFONT>(wparam);
      KeepCaretVisible(window, *state);
      if (LOWORD(lparam)) Repaint(window);
      return 0;
    case WM_GETFONT:
      return state->font_;
    case WM_SIZE:
      KeepCaretVisible(window, *state);
      Repaint(window);
      return 0;
    case WM_ENABLE:
      Repaint(window);
      return 0;
    case WM_SETTEXT:
      return SetText(window, state, reinterpret_cast<const char*>(lparam));
    case WM_GETTEXT:
      return GetText(*state, reinterpret_cast<char*>(lparam), wparam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(state->text_.size());
    case WM_SETFOCUS:
      state->focused_ = true;
      Repaint(window);
      Notify(window, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state->focused_ = false;
      user::SetTextEntry(window, nullptr);
      Repaint(window);
      Notify(window, EN_KILLFOCUS);
      return 0;
    case WM_CANCELMODE:
      state->tracking_ = false;
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_LBUTTONDOWN:
      ButtonDown(window, state, static_cast<SHORT>(LOWORD(lparam)), (wparam & MK_SHIFT) != 0);
      return 0;
    case WM_LBUTTONDBLCLK:
      SelectWordAt(window, state, static_cast<SHORT>(LOWORD(lparam)));
      return 0;
    case WM_MOUSEMOVE:
      if (state->tracking_) {
        MoveCaret(window, *state, PositionAt(window, *state, static_cast<SHORT>(LOWORD(lparam))),
                  true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (state->tracking_) {
        state->tracking_ = false;
        if (GetCapture() == window) ReleaseCapture();
      }
      return 0;
    case WM_KEYDOWN:
      return KeyDown(window, *state, wparam, lparam);
    case WM_CHAR:
      return Char(window, *state, wparam, lparam);
    case WM_COPY:
      Copy(*state);
      return 0;
    case WM_CUT:
      Copy(*state);
      if (Clear(window, *state, Source::kUser)) Changed(window);
      return 0;
    case WM_CLEAR:
      if (Clear(window, *state, Source::kUser)) Changed(window);
      return 0;
    case WM_PASTE:
      if (!Clipboard().empty() &&
          ReplaceSelection(window, *state, Clipboard(), Source::kUser)) {
        Changed(window);
      }
      ReportLimit(window);
      return 0;
    case EM_GETSEL:
      return MAKELRESULT(state->SelStart(), state->SelEnd());
    case EM_SETSEL:
      SetSelection(window, *state, LOWORD(lparam), HIWORD(lparam));
      return TRUE;
    case EM_REPLACESEL: {
      const char* text = reinterpret_cast<const char*>(lparam);
      if (ReplaceSelection(window, *state, text != nullptr ? text : "", Source::kProgram)) {
        Changed(window);
      }
      ReportLimit(window);
      return 0;
    }
    case EM_LIMITTEXT:
      state->limit_ = wparam == 0 ? kHardLimit : static_cast<size_t>(wparam);
      return 0;
    case EM_GETMODIFY:
      return state->modified_ ? TRUE : FALSE;
    case EM_SETMODIFY:
      state->modified_ = wparam != 0;
      return 0;
    case EM_GETLINECOUNT:
      return 1;
    case EM_LINELENGTH:
      return static_cast<LRESULT>(state->text_.size());
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR:
    case EM_GETFIRSTVISIBLELINE:
      return 0;
    case EM_CANUNDO:
    case WM_UNDO:
    case EM_UNDO:
      return FALSE;
    case EM_SETREADONLY: {
      const DWORD style = StyleOf(window);
      SetWindowLong(window, GWL_STYLE,
                    static_cast<LONG>(wparam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      return TRUE;
    }
    default:
      return DefWindowProc(window, message, wparam, lparam);
  }
}

}  // namespace win16::controls
