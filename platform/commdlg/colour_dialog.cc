// ChooseColor: the Windows 3.1 "Color" dialog.
//
// The template's placeholders for the swatches, the spectrum, the
// luminosity bar and the sample are subclassed and drawn here; every
// change invalidates only what it alters (the cross's old and new place,
// the arrow's, the bar when hue or saturation moved, the sample), so a
// drag in the spectrum repaints little.
#include <colordlg.h>
#include <commdlg.h>
#include <ctl3d.h>
#include <dlgs.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "commdlg/colour_dialog.h"
#include "commdlg/common_dialog.h"
#include "controls/look.h"

namespace win16::commdlg {
namespace {

using controls::Look;

// Sizes custom_ and bounds the loops over the caller's lpCustColors, so the array the caller
// passes must hold at least this many colours.
constexpr int kCustomCount = kCustomColumns * kCustomRows;
constexpr int kCrossArm = 9;    // pixels from the centre to an arm's end
constexpr int kCrossGap = 3;    // the open middle of the cross
constexpr int kArrowWidth = 6;  // the luminosity arrow's column, right of the bar
// Rows on either side of the arrow's tip: the arrow is 2 * 5 + 1 = 11 rows tall.
constexpr int kArrowHalf = 5;

// The order matters: a Kind is the index into parts_, and it is cast to Part when a paint is
// recorded. A new kind also needs a larger parts_.
enum class Kind { kBasic, kCustom, kSpectrum, kLuminosity, kSample, kSolidLabel };

// What changed the colour, so that its own edit is not rewritten under
// the user's typing.
enum class Source { kOther, kHue, kSat, kLum, kRed, kGreen, kBlue };

// The placeholders' own procedures, kept until they are destroyed.
std::map<HWND, WNDPROC>& OriginalProcs() {
  // Allocated once and not freed, so a window procedure that runs late in the program's exit still
  // finds a live map.
  static auto* procs = new std::map<HWND, WNDPROC>;
  return *procs;
}

class ColourDialog;
// The dialogs that exist now. The constructor adds and the destructor removes, and OwnerOf
// searches the list to get from a bare window handle back to its object.
std::vector<ColourDialog*>& OpenDialogs() {
  static auto* open = new std::vector<ColourDialog*>;
  return *open;
}

LRESULT CALLBACK PartProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Works on a copy, so the caller's rectangle stays as it was. A negative `by` shrinks it, which is
// how the insides of the sunken fields are found.
RECT Inflated(RECT r, int by) {
  InflateRect(&r, static_cast<INT>(by), static_cast<INT>(by));
  return r;
}

// An empty or inverted rectangle draws nothing. As with FillRect, the right and bottom edges are
// excluded, and the arithmetic of the callers relies on that.
void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  HBRUSH brush = CreateSolidBrush(colour);
  if (brush == 0) return;
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// A 32-bit bitmap made from `pixels` (0x00RRGGBB, rows top first); 0
// when it cannot be made.
class OwnedBitmap {
 public:
  OwnedBitmap() = default;
  ~OwnedBitmap() { Reset(); }
  OwnedBitmap(const OwnedBitmap&) = delete;
  OwnedBitmap& operator=(const OwnedBitmap&) = delete;
  // `pixels` must hold width * height values; at 32 bits each the rows need no padding. If the
  // bitmap cannot be made the handle stays 0, so Fits answers false and Draw does nothing,
  // whatever size is noted here.
  void Make(int width, int height, const std::vector<uint32_t>& pixels) {
    Reset();
    if (width > 0 && height > 0) bitmap_ = CreateBitmap(width, height, 1, 32, pixels.data());
    width_ = width;
    height_ = height;
  }
  bool Fits(int width, int height) const {
    return bitmap_ != 0 && width == width_ && height == height_;
  }
  void Reset() {
    if (bitmap_ != 0) DeleteObject(bitmap_);
    bitmap_ = 0;
  }
  // Copies the bitmap to (x, y) of `dc`, stretched to `width` x `height`.
  void Draw(HDC dc, int x, int y, int width, int height) const {
    if (bitmap_ == 0) return;
    HDC memory = CreateCompatibleDC(dc);
    if (memory == 0) return;
    HGDIOBJ old = SelectObject(memory, bitmap_);
    // Stretching lets a bitmap one pixel wide fill the whole width of the luminosity bar.
    StretchBlt(dc, x, y, width, height, memory, 0, 0, width_, height_, SRCCOPY);
    // The old bitmap goes back first: GDI does not delete a bitmap that is still selected into a
    // device context, and Reset has to be able to delete this one.
    SelectObject(memory, old);
    DeleteDC(memory);
  }

 private:
  HBITMAP bitmap_ = 0;
  int width_ = 0, height_ = 0;
};

// A COLORREF keeps red in its low byte and the bitmap keeps blue there, so the two swap: RGB(255,
// 128, 0) is 0x000080FF and becomes 0x00FF8000.
uint32_t Pixel(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}

// Zeroed first, so a failed call yields an empty rectangle and not stray numbers.
RECT ClientOf(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r;
}

// Ties an edit's control id to the component it changes and to the largest value it takes; the
// smallest is 0.
struct EditField {
  int id;
  Source source;
  int max;
};
// WriteEdits pairs this table with its own list of values by position, so both must keep the same
// order. Hue stops one short of kHlsMax, since CrossAt would put a hue of kHlsMax just past the
// spectrum's right edge.
constexpr std::array<EditField, 6> kEdits = {{{COLOR_HUE, Source::kHue, kHlsMax - 1},
                                              {COLOR_SAT, Source::kSat, kHlsMax},
                                              {COLOR_LUM, Source::kLum, kHlsMax},
                                              {COLOR_RED, Source::kRed, kRgbMax},
                                              {COLOR_GREEN, Source::kGreen, kRgbMax},
                                              {COLOR_BLUE, Source::kBlue, kRgbMax}}};

// Holds one colour in two forms, current_ as RGB and hls_ as hue, luminosity and saturation. Input
// from the edits, the swatches, the mouse and the set-colour message reaches it through SetRgb or
// SetHls, which update both forms and then call Changed to invalidate the parts and rewrite the
// edits. Painting only reads the model. The caller's structure is written in Ok alone, so a
// cancelled dialog leaves the caller's colours alone.
class ColourDialog final : public CommonDialog {
 public:
  // `cc` and its lpCustColors must not be null; ChooseColor checks both first. The custom colours
  // are copied so that edits stay private until OK. The masks drop the top byte, which is not part
  // of the colour and would upset later comparisons.
  explicit ColourDialog(CHOOSECOLOR* cc) : cc_(cc) {
    current_ = (cc->Flags & CC_RGBINIT) ? (cc->rgbResult & 0x00FFFFFF) : RGB(0, 0, 0);
    for (int i = 0; i < kCustomCount; ++i) custom_[i] = cc->lpCustColors[i] & 0x00FFFFFF;
    OpenDialogs().push_back(this);
  }
  ~ColourDialog() override {
    auto& open = OpenDialogs();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
  }

  // The dialog whose part `window` is, or null.
  static ColourDialog* OwnerOf(HWND window) {
    HWND parent = GetParent(window);
    for (ColourDialog* dialog : OpenDialogs()) {
      // A dialog without a window has the handle 0, and so has the parent of a top-level window;
      // without the first test the two would match. Only direct children of the dialog are found.
      if (dialog->window() != 0 && dialog->window() == parent) return dialog;
    }
    return nullptr;
  }

  // True once OK wrote the results: a hook that ends the dialog with
  // IDOK itself confirms nothing.
  bool confirmed() const { return confirmed_; }

  // Handles a part's message; false to leave it to the part's own procedure.
  bool OnPartMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);

 protected:
  BOOL OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void Initialise();
  void TakeOver(int id, Kind kind);
  bool KindOf(HWND window, Kind* kind) const;
  HWND PartWindow(Kind kind) const {
    return parts_[static_cast<size_t>(kind)];
  }
  void SetFullOpen();
  void ShowRightHalf(bool show);

  // The colour model and what shows it.
  void SetRgb(COLORREF rgb, Source source);
  void SetHls(const Hls& hls, Source source);
  void Changed(COLORREF old_rgb, const Hls& old_hls, Source source);
  void WriteEdits(Source except);
  void OnEditChange(const EditField& field);

  // Swatch grids.
  void SelectSwatch(Kind grid, int index);
  void InvalidateSwatch(Kind grid, int index);
  void MoveSelection(Kind grid, int vk);
  void AddCustom();

  // Geometry of the drawn parts, in their client coordinates.
  RECT SpectrumInside() const;
  POINT CrossAt(const Hls& hls) const;
  RECT CrossRect(const Hls& hls) const;
  RECT LumBarInside() const;
  int LumY(int lum) const;
  RECT ArrowRect(int lum) const;
  void TrackSpectrum(POINT at);
  void TrackLuminosity(POINT at);
  void MakeSolid();

  void PaintGrid(HWND window, Kind grid, HDC dc, const RECT& update);
  void PaintSpectrum(HWND window, HDC dc);
  void PaintLuminosity(HWND window, HDC dc);
  void PaintSample(HWND window, HDC dc);
  void MakeSpectrum();
  void MakeLumBar();
  Look LookOfPart(HWND window) const { return controls::LookOf(window, CTL3D_STATICFRAMES); }

  void Ok();

  // The caller's structure, not owned; it must outlive the dialog.
  CHOOSECOLOR* cc_;
  COLORREF current_ = 0;
  // Not always what RgbToHls(current_) would give: a grey keeps its former hue, and numbers set
  // through SetHls are kept as they came.
  Hls hls_;
  std::array<COLORREF, kCustomCount> custom_{};
  // -1 while no basic swatch is selected. It marks the last swatch chosen and does not follow
  // later changes of the colour.
  int basic_index_ = -1;
  // Stays within 0 to kCustomCount - 1, so it can index custom_ without a check.
  int custom_index_ = 0;
  // Indexed by Kind; 0 where the template lacks the control, which is why users of PartWindow test
  // for 0.
  std::array<HWND, 6> parts_{};
  bool full_ = false;
  bool confirmed_ = false;
  // Set while the dialog itself writes an edit. The edit sends EN_CHANGE before SetWindowText
  // returns, and without this flag OnEditChange would take the dialog's own text for typing.
  bool writing_edits_ = false;
  // The part being dragged in, the spectrum or the luminosity bar; 0 between drags.
  HWND tracking_ = 0;
  // The window that lost the focus to the solid-colour label, so that it can be given back after
  // the click.
  HWND solid_return_focus_ = 0;
  int split_x_ = 0;  // the collapsed client width
  int full_width_ = 0;  // the window's full width
  OwnedBitmap spectrum_;
  OwnedBitmap lum_bar_;
  // The hue and saturation lum_bar_ was drawn with; lum plays no part. No real hue is -1, so the
  // first paint builds the bar.
  Hls lum_bar_made_for_{-1, -1, -1};
  UINT set_rgb_message_ = 0;
  UINT colour_ok_message_ = 0;
};

// --- the dialog ------------------------------------------------------------

BOOL ColourDialog::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // The number is registered at run time and so cannot be a case label. It is 0 until Initialise
  // runs, and the first test keeps a message numbered 0 from matching before then.
  if (set_rgb_message_ != 0 && message == set_rgb_message_) {
    SetRgb(static_cast<COLORREF>(lparam) & 0x00FFFFFF, Source::kOther);
    return TRUE;
  }
  switch (message) {
    case WM_INITDIALOG:
      Initialise();
      return TRUE;
    case WM_COMMAND: {
      // Messages here are packed the 16-bit way: the id fills wparam, and the notification code is
      // the high word of lparam.
      const int id = static_cast<int>(wparam);
      const WORD code = HIWORD(lparam);
      for (const EditField& field : kEdits) {
        if (id != field.id) continue;
        if (code == EN_CHANGE) OnEditChange(field);
        if (code == EN_KILLFOCUS) WriteEdits(Source::kOther);  // a half-typed value shows as taken
        return TRUE;
      }
      switch (id) {
        case IDOK: Ok(); return TRUE;
        case IDCANCEL: End(IDCANCEL); return TRUE;
        case COLOR_MIX: SetFullOpen(); return TRUE;
        case COLOR_ADD: AddCustom(); return TRUE;
        case COLOR_SOLID: {
          MakeSolid();
          // The handle is taken and cleared before any message goes out, so a nested focus change
          // cannot be overwritten. The focus moves only if the label still has it. WM_NEXTDLGCTL
          // is used because, unlike a plain SetFocus, it also keeps the default button's border
          // right.
          HWND back = solid_return_focus_;
          solid_return_focus_ = 0;
          if (!Gone() && back != 0 && IsWindow(back) && GetFocus() == PartWindow(Kind::kSolidLabel)) {
            SendMessage(window(), WM_NEXTDLGCTL, back, TRUE);
          }
          return TRUE;
        }
        case pshHelp:
          if (cc_->hwndOwner != 0) {
            // Registering the same string again returns the same number, so the number need not be
            // kept.
            SendMessage(cc_->hwndOwner, RegisterWindowMessage(HELPMSGSTRING), window(),
                        reinterpret_cast<LPARAM>(cc_));
          }
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

// The parts are taken over first because the split position is measured from the spectrum, and
// hls_ is set before WriteEdits, which shows it.
void ColourDialog::Initialise() {
  HWND dialog = window();
  set_rgb_message_ = RegisterWindowMessage(SETRGBSTRING);
  colour_ok_message_ = RegisterWindowMessage(COLOROKSTRING);
  TakeOver(COLOR_BOX1, Kind::kBasic);
  TakeOver(COLOR_CUSTOM1, Kind::kCustom);
  TakeOver(COLOR_RAINBOW, Kind::kSpectrum);
  TakeOver(COLOR_LUMSCROLL, Kind::kLuminosity);
  TakeOver(COLOR_CURRENT, Kind::kSample);
  TakeOver(COLOR_SOLID, Kind::kSolidLabel);
  // Three digits cap typing at 999; OnEditChange then brings the number down to the field's own
  // largest value.
  for (const EditField& field : kEdits) SendDlgItemMessage(dialog, field.id, EM_LIMITTEXT, 3, 0);
  if (!(cc_->Flags & CC_SHOWHELP)) {
    if (HWND help = GetDlgItem(dialog, pshHelp)) ShowWindow(help, SW_HIDE);
  }
  if (cc_->Flags & CC_PREVENTFULLOPEN) {
    if (HWND mix = GetDlgItem(dialog, COLOR_MIX)) EnableWindow(mix, FALSE);
  }
  // Set directly and not through SetRgb: there is no earlier hue to keep, and nothing has been
  // drawn that would need invalidating.
  hls_ = RgbToHls(current_);
  // Where the table holds a colour twice the first one is selected; a colour not in it leaves
  // basic_index_ at -1.
  for (size_t i = 0; i < kBasicColours.size(); ++i) {
    if (kBasicColours[i] == current_) {
      basic_index_ = static_cast<int>(i);
      break;
    }
  }
  writing_edits_ = true;
  WriteEdits(Source::kOther);
  writing_edits_ = false;

  // The collapsed dialog ends just left of the spectrum.
  RECT outer;
  GetWindowRect(dialog, &outer);
  full_width_ = outer.right - outer.left;
  RECT client = ClientOf(dialog);
  split_x_ = client.right;
  // Four horizontal dialog units are one average character width. With the spectrum at client x
  // 300 and characters 8 pixels wide, the split falls at 300 - 8 = 292. Without a spectrum it
  // stays at the client's right edge and the dialog does not narrow.
  if (HWND spectrum = PartWindow(Kind::kSpectrum)) {
    RECT r;
    GetWindowRect(spectrum, &r);
    POINT left_top{r.left, r.top};
    ScreenToClient(dialog, &left_top);
    RECT margin{0, 0, 4, 0};
    MapDialogRect(dialog, &margin);
    split_x_ = std::clamp<int>(left_top.x - margin.right, 0, client.right);
  }
  if (cc_->Flags & CC_FULLOPEN) {
    full_ = true;
    if (HWND mix = GetDlgItem(dialog, COLOR_MIX)) EnableWindow(mix, FALSE);
  } else {
    // The controls are hidden as well as cut off, since a visible control outside the window could
    // still be reached with Tab.
    ShowRightHalf(false);
    // Only the client area shrinks and the borders keep their width: a window 606 wide with a
    // client of 600 and the split at 292 becomes 606 - (600 - 292) = 298.
    SetWindowPos(dialog, 0, 0, 0, full_width_ - (client.right - split_x_), outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Subclasses the placeholder `id`, if the template has it.
void ColourDialog::TakeOver(int id, Kind kind) {
  HWND part = GetDlgItem(window(), id);
  parts_[static_cast<size_t>(kind)] = part;
  // Taking over a window twice would store PartProc as its own original, and the fallback call
  // would then recurse without end.
  if (part == 0 || OriginalProcs().count(part) != 0) return;
  WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(part, GWL_WNDPROC));
  // The entry goes in before the procedure is swapped, so PartProc knows the original from its
  // first message on.
  OriginalProcs()[part] = original;
  SetWindowLongPtr(part, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&PartProc));
}

bool ColourDialog::KindOf(HWND window, Kind* kind) const {
  for (size_t i = 0; i < parts_.size(); ++i) {
    // A missing part is stored as 0, so a null `window` must not be allowed to match it.
    if (parts_[i] == window && window != 0) {
      *kind = static_cast<Kind>(i);
      return true;
    }
  }
  return false;
}

// Controls right of the split show only while the dialog is fully open.
void ColourDialog::ShowRightHalf(bool show) {
  HWND dialog = window();
  for (HWND child = GetWindow(dialog, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(child, &r);
    POINT left_top{r.left, r.top};
    ScreenToClient(dialog, &left_top);
    // Judged by the left edge alone: a control that begins left of the split and reaches across it
    // is left as it is. SW_SHOWNA shows a control without activating it.
    if (left_top.x >= split_x_) ShowWindow(child, show ? SW_SHOWNA : SW_HIDE);
  }
}

// Opening is one-way; nothing sets full_ back to false. The window grows before the controls are
// shown, so they appear in space that already exists.
void ColourDialog::SetFullOpen() {
  if (full_ || (cc_->Flags & CC_PREVENTFULLOPEN)) return;
  HWND dialog = window();
  full_ = true;
  RECT outer;
  GetWindowRect(dialog, &outer);
  // Kept on the screen when it grows past the right edge.
  int x = outer.left;
  const int screen = GetSystemMetrics(SM_CXSCREEN);
  // With the left edge at 500, a full width of 606 and a screen of 1024, 1106 is too far and x
  // becomes 418. A dialog wider than the screen starts at 0, so its left side stays in view.
  if (x + full_width_ > screen) x = std::max(0, screen - full_width_);
  HWND parent = GetParent(dialog);
  POINT at{static_cast<INT>(x), outer.top};
  // SetWindowPos wants parent coordinates for a child and screen coordinates for a popup.
  // GetParent also returns the owner of a popup, so a parent alone does not settle it and the
  // style is tested.
  if (parent != 0 && (GetWindowLong(dialog, GWL_STYLE) & WS_CHILD)) ScreenToClient(parent, &at);
  SetWindowPos(dialog, 0, at.x, at.y, full_width_, outer.bottom - outer.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowRightHalf(true);
  // The focus leaves for the hue edit before the button is disabled; a disabled button that kept
  // the focus would leave the keyboard without a target.
  HWND hue = GetDlgItem(dialog, COLOR_HUE);
  if (hue != 0 && IsWindowVisible(hue)) SendMessage(dialog, WM_NEXTDLGCTL, hue, TRUE);
  if (Gone()) return;
  if (HWND mix = GetDlgItem(dialog, COLOR_MIX)) EnableWindow(mix, FALSE);
}

void ColourDialog::Ok() {
  const COLORREF old_result = cc_->rgbResult;
  // The hook is handed the caller's structure, so the new colour must be in it before the call.
  // Each path that does not confirm puts the old one back.
  cc_->rgbResult = current_;
  // The hook may refuse the colour; the caller's structure is then as it was.
  if (CallHook(colour_ok_message_, 0, reinterpret_cast<LPARAM>(cc_)) != 0) {
    cc_->rgbResult = old_result;
    return;
  }
  // If the dialog ended during the hook's call, nothing counts as confirmed and ChooseColor
  // returns FALSE.
  if (Gone()) {
    cc_->rgbResult = old_result;
    return;
  }
  // Copied only after the hook has agreed, so a refusal leaves the caller's custom colours
  // untouched too.
  for (int i = 0; i < kCustomCount; ++i) cc_->lpCustColors[i] = custom_[i];
  confirmed_ = true;
  End(IDOK);
}

// --- the colour ------------------------------------------------------------

void ColourDialog::SetRgb(COLORREF rgb, Source source) {
  // The old values are saved before the model changes, because Changed needs both to tell which
  // parts differ and where the cross and the arrow were.
  const COLORREF old_rgb = current_;
  const Hls old_hls = hls_;
  current_ = rgb & 0x00FFFFFF;
  Hls hls = RgbToHls(current_);
  // A grey has no hue of its own: the spectrum keeps the one it had.
  if (hls.sat == 0) hls.hue = hls_.hue;
  hls_ = hls;
  Changed(old_rgb, old_hls, source);
}

// The HLS numbers are kept as given and not recomputed from the RGB. That conversion rounds, and
// at luminosity 0 each hue and saturation gives the same black, so going back would make the cross
// jump during a drag.
void ColourDialog::SetHls(const Hls& hls, Source source) {
  const COLORREF old_rgb = current_;
  const Hls old_hls = hls_;
  hls_ = hls;
  current_ = HlsToRgb(hls_);
  Changed(old_rgb, old_hls, source);
}

// Runs after the model holds the new colour. The rectangles are only invalidated here and drawn at
// the next WM_PAINT, so several quick changes can share one repaint.
void ColourDialog::Changed(COLORREF old_rgb, const Hls& old_hls, Source source) {
  if (HWND spectrum = PartWindow(Kind::kSpectrum); spectrum != 0 &&
                                             (old_hls.hue != hls_.hue || old_hls.sat != hls_.sat)) {
    RECT before = CrossRect(old_hls), after = CrossRect(hls_);
    InvalidateRect(spectrum, &before, FALSE);
    InvalidateRect(spectrum, &after, FALSE);
    // The bar's shades are made from hue and saturation, so it goes stale whenever the cross
    // moves.
    if (HWND lum = PartWindow(Kind::kLuminosity)) {
      RECT bar = LumBarInside();
      InvalidateRect(lum, &bar, FALSE);
    }
  }
  if (HWND lum = PartWindow(Kind::kLuminosity); lum != 0 && old_hls.lum != hls_.lum) {
    RECT before = ArrowRect(old_hls.lum), after = ArrowRect(hls_.lum);
    InvalidateRect(lum, &before, FALSE);
    InvalidateRect(lum, &after, FALSE);
  }
  if (HWND sample = PartWindow(Kind::kSample); sample != 0 && old_rgb != current_) {
    InvalidateRect(sample, nullptr, FALSE);
  }
  // Comes last, when both forms of the colour agree. `source` names the edit to leave alone;
  // kOther matches no edit, so all six are brought up to date.
  WriteEdits(source);
}

// Puts the model's numbers into the edits that show something else,
// all but `except`, whose text the user is typing.
void ColourDialog::WriteEdits(Source except) {
  // In the order of kEdits.
  const int values[] = {hls_.hue, hls_.sat, hls_.lum, GetRValue(current_), GetGValue(current_),
                        GetBValue(current_)};
  // Restored rather than cleared, so a call made while the flag was already set does not switch it
  // off for the outer code.
  const bool was_writing = writing_edits_;
  writing_edits_ = true;
  // Setting a text sends a notification that can end the dialog, so Gone() is asked again before
  // each edit.
  for (size_t i = 0; i < kEdits.size() && !Gone(); ++i) {
    if (kEdits[i].source == except) continue;
    HWND edit = GetDlgItem(window(), kEdits[i].id);
    if (edit == 0) continue;
    char shown[8] = {};
    GetWindowText(edit, shown, sizeof shown);
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, "%d", values[i]);
    // Rewriting an equal text would move the caret and send a needless EN_CHANGE.
    if (std::strcmp(shown, wanted) != 0) SetWindowText(edit, wanted);
  }
  writing_edits_ = was_writing;
}

void ColourDialog::OnEditChange(const EditField& field) {
  if (writing_edits_) return;
  HWND edit = GetDlgItem(window(), field.id);
  char text[8] = {};
  GetWindowText(edit, text, sizeof text);
  BOOL translated = FALSE;
  int value = static_cast<int>(GetDlgItemInt(window(), field.id, &translated, FALSE));
  // Tested before `translated`, because an empty text also fails to translate and would otherwise
  // be ignored as not a number.
  if (text[0] == '\0') {
    value = 0;  // an edit emptied to type anew counts as 0 and stays empty
  } else if (!translated) {
    return;  // not a number: the colour stays, the edit is corrected on leaving it
  }
  if (value > field.max) {
    // Too large: the edit shows the largest value, selected, as typed over.
    value = field.max;
    writing_edits_ = true;
    SetDlgItemInt(window(), field.id, static_cast<UINT>(value), FALSE);
    writing_edits_ = false;
    if (Gone()) return;
    // The 16-bit form of the message: start 0 and end 0xFFFF packed into lparam select the whole
    // text, so the next digit replaces it. Typing 999 where the largest value is 255 leaves 255
    // selected.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  }
  // Work starts from copies of both forms, so the components the user did not touch keep their
  // values.
  Hls hls = hls_;
  COLORREF rgb = current_;
  switch (field.source) {
    case Source::kHue: hls.hue = value; break;
    case Source::kSat: hls.sat = value; break;
    case Source::kLum: hls.lum = value; break;
    case Source::kRed: rgb = RGB(value, GetGValue(rgb), GetBValue(rgb)); break;
    case Source::kGreen: rgb = RGB(GetRValue(rgb), value, GetBValue(rgb)); break;
    case Source::kBlue: rgb = RGB(GetRValue(rgb), GetGValue(rgb), value); break;
    case Source::kOther: break;
  }
  // Passing the field's source keeps the typed text: 007 sets the value 7 but stays 007 until the
  // focus leaves the edit. An unchanged value stops here and repaints nothing.
  if (field.source == Source::kHue || field.source == Source::kSat || field.source == Source::kLum) {
    if (!(hls == hls_)) SetHls(hls, field.source);
  } else if (rgb != current_) {
    SetRgb(rgb, field.source);
  }
}

// --- swatches --------------------------------------------------------------

void ColourDialog::InvalidateSwatch(Kind grid, int index) {
  HWND part = PartWindow(grid);
  if (part == 0 || index < 0) return;
  const int columns = grid == Kind::kBasic ? kBasicColumns : kCustomColumns;
  const int rows = grid == Kind::kBasic ? kBasicRows : kCustomRows;
  // Four pixels take in all that is drawn round a swatch: the edge at 1, the selection frame at 2
  // and 3 and the focus rectangle at 4. PaintGrid uses the same margin, and a smaller one here
  // would leave traces behind.
  RECT cell = Inflated(SwatchRect(ClientOf(part), columns, rows, index), 4);
  InvalidateRect(part, &cell, FALSE);
}

void ColourDialog::SelectSwatch(Kind grid, int index) {
  int& selected = grid == Kind::kBasic ? basic_index_ : custom_index_;
  if (selected != index) {
    InvalidateSwatch(grid, selected);
    selected = index;
    InvalidateSwatch(grid, selected);
  }
  // Applied even when the selection did not move: the colour may have been changed elsewhere
  // since, and a second click brings the swatch's colour back.
  SetRgb(grid == Kind::kBasic ? kBasicColours[static_cast<size_t>(index)]
                              : custom_[static_cast<size_t>(index)],
         Source::kOther);
}

// The arrows move through the grid row by row, wrapping round at its ends.
void ColourDialog::MoveSelection(Kind grid, int vk) {
  const int columns = grid == Kind::kBasic ? kBasicColumns : kCustomColumns;
  const int count = grid == Kind::kBasic ? kBasicColumns * kBasicRows : kCustomCount;
  int index = grid == Kind::kBasic ? basic_index_ : custom_index_;
  // With nothing selected, whichever arrow is pressed selects the first swatch.
  if (index < 0) {
    index = 0;
  } else {
    int step = vk == VK_LEFT ? -1 : vk == VK_RIGHT ? 1 : vk == VK_UP ? -columns : columns;
    // The remainder of a negative number is negative in C++, hence the added count. In a grid of
    // 16 with 8 columns, up from 3 gives -5 and then 11, the same column in the last row; right
    // from 15 gives 0.
    index = ((index + step) % count + count) % count;
  }
  SelectSwatch(grid, index);
}

// The colour goes into the selected custom swatch and the selection
// moves on to the next, so that colours can be added one after another.
void ColourDialog::AddCustom() {
  // Changes only the dialog's copy; Ok hands it to the caller.
  custom_[static_cast<size_t>(custom_index_)] = current_;
  InvalidateSwatch(Kind::kCustom, custom_index_);
  custom_index_ = (custom_index_ + 1) % kCustomCount;
  InvalidateSwatch(Kind::kCustom, custom_index_);
}

void ColourDialog::PaintGrid(HWND window, Kind grid, HDC dc, const RECT& update) {
  const Look look = LookOfPart(window);
  HBRUSH background = controls::SendCtlColor(window, dc, CTLCOLOR_STATIC, look);
  // Asking for the background colour sends a message to code outside this class, which may end the
  // dialog, so nothing more is drawn then.
  if (Gone()) return;
  // The background is painted here because WM_ERASEBKGND is answered without erasing.
  FillRect(dc, &update, background);
  const bool basic = grid == Kind::kBasic;
  const int columns = basic ? kBasicColumns : kCustomColumns;
  const int rows = basic ? kBasicRows : kCustomRows;
  const int selected = basic ? basic_index_ : custom_index_;
  const RECT area = ClientOf(window);
  const bool focused = GetFocus() == window;
  for (int i = 0; i < columns * rows; ++i) {
    const RECT swatch = SwatchRect(area, columns, rows, i);
    RECT cell = Inflated(swatch, 4), overlap;
    // Swatches whose cell lies outside the update rectangle are skipped, so moving the selection
    // redraws few of them.
    if (!IntersectRect(&overlap, &cell, &update)) continue;
    if (look == Look::kThreeD) {
      controls::Bevel(dc, Inflated(swatch, 1), GetSysColor(COLOR_BTNSHADOW),
                      GetSysColor(COLOR_BTNHIGHLIGHT));
    } else {
      controls::FrameColor(dc, Inflated(swatch, 1), GetSysColor(COLOR_WINDOWFRAME));
    }
    Fill(dc, swatch, basic ? kBasicColours[static_cast<size_t>(i)] : custom_[static_cast<size_t>(i)]);
    if (i == selected) {
      controls::FrameColor(dc, Inflated(swatch, 3), GetSysColor(COLOR_WINDOWFRAME));
      controls::FrameColor(dc, Inflated(swatch, 2), GetSysColor(COLOR_WINDOWFRAME));
    }
    // With no selection the first swatch carries the focus rectangle, the same one the focus
    // messages invalidate.
    if (focused && i == std::max(selected, 0)) controls::DrawFocusRect(dc, cell);
  }
}

// --- the spectrum and the luminosity bar -----------------------------------

RECT ColourDialog::SpectrumInside() const {
  HWND part = PartWindow(Kind::kSpectrum);
  RECT r = part != 0 ? ClientOf(part) : RECT{};
  // Must give the rectangle that DrawSunkenField returns in PaintSpectrum. If the sizes differed,
  // the bitmap would not fit and would be built again at each paint.
  return Inflated(r, -controls::FieldEdgeWidth(part != 0 ? LookOfPart(part) : Look::kFlat));
}

// Hue runs from left to right and saturation from the bottom up. Taking kHlsMax as 240 and an
// inside of 120 x 121, hue 60 gives (7200 + 120) / 240 = 30 from the left, and saturation 180
// gives 60 * 120 / 240 = 30 from the top. The factor height - 1 keeps saturation 0 on the last
// row.
POINT ColourDialog::CrossAt(const Hls& hls) const {
  const RECT in = SpectrumInside();
  const int width = std::max<int>(in.right - in.left, 1), height = std::max<int>(in.bottom - in.top, 1);
  return {static_cast<INT>(in.left + (hls.hue * width + kHlsMax / 2) / kHlsMax),
          static_cast<INT>(in.top + (kHlsMax - std::clamp(hls.sat, 0, kHlsMax)) * (height - 1) / kHlsMax)};
}

// The added 1 counts the centre pixel, as right and bottom are excluded: the rectangle is 9 + 1 +
// 9 = 19 pixels each way.
RECT ColourDialog::CrossRect(const Hls& hls) const {
  const POINT at = CrossAt(hls);
  return {static_cast<INT>(at.x - kCrossArm), static_cast<INT>(at.y - kCrossArm),
          static_cast<INT>(at.x + kCrossArm + 1), static_cast<INT>(at.y + kCrossArm + 1)};
}

// The reverse of CrossAt: in the same 120 x 121 field, the point (30, 30) gives hue 30 * 240 / 120
// = 60 and saturation 240 - 60 = 180. The mouse is captured during a drag and may be outside, so
// both results are clamped. The inner max avoids a division by zero in a field one row high.
void ColourDialog::TrackSpectrum(POINT at) {
  const RECT in = SpectrumInside();
  const int width = std::max<int>(in.right - in.left, 1), height = std::max<int>(in.bottom - in.top, 1);
  Hls hls = hls_;
  hls.hue = std::clamp<int>((at.x - in.left) * kHlsMax / width, 0, kHlsMax - 1);
  hls.sat = std::clamp<int>(kHlsMax - (at.y - in.top) * kHlsMax / std::max(height - 1, 1), 0, kHlsMax);
  if (!(hls == hls_)) SetHls(hls, Source::kOther);
}

// The bar fills the part but for the arrow's column at the right, and
// lines up with the spectrum's inside when the template aligns the two.
RECT ColourDialog::LumBarInside() const {
  HWND part = PartWindow(Kind::kLuminosity);
  if (part == 0) return {};
  RECT r = ClientOf(part);
  // One further pixel separates the bar from the arrow. PaintLuminosity splits the part at the
  // same place, and the two must stay in step.
  r.right = static_cast<INT>(std::max<int>(r.left, r.right - kArrowWidth - 1));
  return Inflated(r, -controls::FieldEdgeWidth(LookOfPart(part)));
}

// Luminosity kHlsMax is the top row and 0 the last. Invalidating and drawing the arrow both use
// this, so they agree on its place.
int ColourDialog::LumY(int lum) const {
  const RECT in = LumBarInside();
  const int height = std::max<int>(in.bottom - in.top, 1);
  return in.top + (kHlsMax - std::clamp(lum, 0, kHlsMax)) * (height - 1) / kHlsMax;
}

RECT ColourDialog::ArrowRect(int lum) const {
  HWND part = PartWindow(Kind::kLuminosity);
  if (part == 0) return {};
  const RECT client = ClientOf(part);
  const int y = LumY(lum);
  return {static_cast<INT>(client.right - kArrowWidth), static_cast<INT>(y - kArrowHalf),
          client.right, static_cast<INT>(y + kArrowHalf + 1)};
}

// The reverse of LumY. Only the height of the point counts, so a press in the arrow's column works
// as well as one on the bar.
void ColourDialog::TrackLuminosity(POINT at) {
  const RECT in = LumBarInside();
  const int height = std::max<int>(in.bottom - in.top, 1);
  Hls hls = hls_;
  hls.lum = std::clamp<int>(kHlsMax - (at.y - in.top) * kHlsMax / std::max(height - 1, 1), 0, kHlsMax);
  if (!(hls == hls_)) SetHls(hls, Source::kOther);
}

// Where the display can show the colour exactly, the nearest colour is the colour itself and
// nothing changes.
void ColourDialog::MakeSolid() {
  HDC dc = GetDC(window());
  if (dc == 0) return;
  const COLORREF solid = GetNearestColor(dc, current_);
  ReleaseDC(window(), dc);
  if (solid != current_) SetRgb(solid, Source::kOther);
}

// The spectrum at half luminosity: hue across, saturation up.
void ColourDialog::MakeSpectrum() {
  // Does not depend on the current colour, so one bitmap serves until the field's size changes.
  const RECT in = SpectrumInside();
  const int width = in.right - in.left, height = in.bottom - in.top;
  if (width <= 0 || height <= 0) return;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const int sat = kHlsMax - y * kHlsMax / std::max(height - 1, 1);
    for (int x = 0; x < width; ++x) {
      pixels[static_cast<size_t>(y) * width + x] =
          Pixel(HlsToRgb({x * kHlsMax / width, kHlsMax / 2, sat}));
    }
  }
  spectrum_.Make(width, height, pixels);
}

void ColourDialog::MakeLumBar() {
  const RECT in = LumBarInside();
  const int height = in.bottom - in.top;
  if (height <= 0) return;
  std::vector<uint32_t> pixels(static_cast<size_t>(height));
  // From kHlsMax in the first row down to 0 in the last, at the current hue and saturation. One
  // column is enough, since Draw stretches it across the bar.
  for (int y = 0; y < height; ++y) {
    const int lum = kHlsMax - y * kHlsMax / std::max(height - 1, 1);
    pixels[static_cast<size_t>(y)] = Pixel(HlsToRgb({hls_.hue, lum, hls_.sat}));
  }
  lum_bar_.Make(1, height, pixels);
  lum_bar_made_for_ = {hls_.hue, 0, hls_.sat};
}

void ColourDialog::PaintSpectrum(HWND window, HDC dc) {
  const RECT client = ClientOf(window);
  const RECT in = controls::DrawSunkenField(dc, client, LookOfPart(window));
  // Drawing the finished bitmap also wipes out the old cross, so a drag needs no new colour
  // conversions. BeginPaint limits the output to the invalidated rectangles.
  if (!spectrum_.Fits(in.right - in.left, in.bottom - in.top)) MakeSpectrum();
  spectrum_.Draw(dc, in.left, in.top, in.right - in.left, in.bottom - in.top);
  // The cross: four black arms round an open centre, kept inside the field.
  HRGN clip = CreateRectRgnIndirect(&in);
  // Near an edge the arms reach up to 9 pixels beyond the field and would draw over its frame. The
  // device context keeps its own copy of the region, so the handle can be deleted at once.
  SelectClipRgn(dc, clip);
  if (clip != 0) DeleteObject(clip);
  const POINT at = CrossAt(hls_);
  const COLORREF ink = RGB(0, 0, 0);
  const int x = at.x, y = at.y;
  // Each arm is two pixels thick. With x at 50 the left arm covers 41 to 46 and the right one 54
  // to 59, which leaves 47 to 53 open so the chosen colour shows.
  Fill(dc, {static_cast<INT>(x - kCrossArm), static_cast<INT>(y - 1), static_cast<INT>(x - kCrossGap), static_cast<INT>(y + 1)}, ink);
  Fill(dc, {static_cast<INT>(x + kCrossGap + 1), static_cast<INT>(y - 1), static_cast<INT>(x + kCrossArm + 1), static_cast<INT>(y + 1)}, ink);
  Fill(dc, {static_cast<INT>(x - 1), static_cast<INT>(y - kCrossArm), static_cast<INT>(x + 1), static_cast<INT>(y - kCrossGap)}, ink);
  Fill(dc, {static_cast<INT>(x - 1), static_cast<INT>(y + kCrossGap + 1), static_cast<INT>(x + 1), static_cast<INT>(y + kCrossArm + 1)}, ink);
  SelectClipRgn(dc, 0);
}

void ColourDialog::PaintLuminosity(HWND window, HDC dc) {
  const Look look = LookOfPart(window);
  HBRUSH background = controls::SendCtlColor(window, dc, CTLCOLOR_STATIC, look);
  if (Gone()) return;
  const RECT client = ClientOf(window);
  RECT arrows{static_cast<INT>(client.right - kArrowWidth - 1), client.top, client.right, client.bottom};
  // Clears the whole column, the old arrow included, before the new one is drawn.
  FillRect(dc, &arrows, background);
  RECT bar = client;
  bar.right = arrows.left;
  const RECT in = controls::DrawSunkenField(dc, bar, look);
  // The bar is rebuilt only for a new hue or saturation. Moving the arrow alone reuses it, and a
  // changed height is met by stretching.
  if (lum_bar_made_for_.hue != hls_.hue || lum_bar_made_for_.sat != hls_.sat) MakeLumBar();
  lum_bar_.Draw(dc, in.left, in.top, in.right - in.left, in.bottom - in.top);
  // The arrow: a black triangle pointing at the bar.
  const int y = LumY(hls_.lum);
  for (int row = -kArrowHalf; row <= kArrowHalf; ++row) {
    // The rows are longest in the middle: row 0 reaches 6 * 6 / 6 = 6 pixels from the right edge,
    // row 3 reaches 3 and row 5 reaches 1, so the tip points left.
    const int reach = kArrowWidth * (kArrowHalf + 1 - std::abs(row)) / (kArrowHalf + 1);
    Fill(dc, {static_cast<INT>(client.right - reach), static_cast<INT>(y + row), client.right,
              static_cast<INT>(y + row + 1)}, GetSysColor(COLOR_WINDOWTEXT));
  }
}

// "Color" at the left, the nearest solid colour at the right.
void ColourDialog::PaintSample(HWND window, HDC dc) {
  const RECT in = controls::DrawSunkenField(dc, ClientOf(window), LookOfPart(window));
  const int middle = (in.left + in.right) / 2;
  Fill(dc, {in.left, in.top, static_cast<INT>(middle), in.bottom}, current_);
  // On a display that can show the colour exactly, both halves look the same.
  Fill(dc, {static_cast<INT>(middle), in.top, in.right, in.bottom}, GetNearestColor(dc, current_));
}

// --- the parts' messages ---------------------------------------------------

bool ColourDialog::OnPartMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                 LRESULT* result) {
  Kind kind;
  if (!KindOf(window, &kind)) return false;
  // Signed, because a captured mouse can be left of the part or above it: a low word of 0xFFFB is
  // -5, not 65531. The point has meaning only for the mouse messages.
  const POINT at{static_cast<INT>(static_cast<SHORT>(LOWORD(lparam))),
                 static_cast<INT>(static_cast<SHORT>(HIWORD(lparam)))};
  const bool grid = kind == Kind::kBasic || kind == Kind::kCustom;
  *result = 0;
  switch (message) {
    // A static control normally reports itself as transparent to the mouse, and the clicks would
    // then go to the dialog instead.
    case WM_NCHITTEST:
      *result = HTCLIENT;
      return true;
    case WM_GETDLGCODE:
      // Without this the dialog manager would use the arrow keys to move between controls, and
      // MoveSelection would not see them.
      if (grid) *result = DLGC_WANTARROWS;
      else if (kind == Kind::kSolidLabel) *result = DLGC_BUTTON;
      else *result = DLGC_STATIC;
      return true;
    case WM_ERASEBKGND:
      *result = 1;
      return kind != Kind::kSolidLabel;
    case WM_PAINT: {
      if (kind == Kind::kSolidLabel) return false;
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (dc == 0) return true;
      RecordPaint(static_cast<Part>(kind), paint.rcPaint);
      switch (kind) {
        case Kind::kBasic:
        case Kind::kCustom: PaintGrid(window, kind, dc, paint.rcPaint); break;
        case Kind::kSpectrum: PaintSpectrum(window, dc); break;
        case Kind::kLuminosity: PaintLuminosity(window, dc); break;
        case Kind::kSample: PaintSample(window, dc); break;
        case Kind::kSolidLabel: break;
      }
      // Reached even when a paint method returned early because the dialog had gone; each
      // BeginPaint needs its EndPaint.
      EndPaint(window, &paint);
      return true;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (grid) {
        InvalidateSwatch(kind, std::max(kind == Kind::kBasic ? basic_index_ : custom_index_, 0));
        return true;
      }
      if (kind == Kind::kSolidLabel && message == WM_SETFOCUS) {
        // wparam of WM_SETFOCUS is the window that is losing the focus.
        solid_return_focus_ = static_cast<HWND>(wparam);
        return true;
      }
      return false;
    case WM_KEYDOWN:
      if (grid && (wparam == VK_LEFT || wparam == VK_RIGHT || wparam == VK_UP || wparam == VK_DOWN)) {
        MoveSelection(kind, static_cast<int>(wparam));
        return true;
      }
      return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      switch (kind) {
        case Kind::kBasic:
        case Kind::kCustom: {
          const bool basic = kind == Kind::kBasic;
          const int columns = basic ? kBasicColumns : kCustomColumns;
          const int rows = basic ? kBasicRows : kCustomRows;
          const RECT area = ClientOf(window);
          for (int i = 0; i < columns * rows; ++i) {
            RECT cell = Inflated(SwatchRect(area, columns, rows, i), 4);
            if (!PtInRect(&cell, at)) continue;
            // The focus moves first, and an edit that loses it may be rewritten on the way. That
            // passes through other code, so Gone() is asked before the swatch is selected.
            if (GetFocus() != window) SendMessage(this->window(), WM_NEXTDLGCTL, window, TRUE);
            if (!Gone()) SelectSwatch(kind, i);
            break;
          }
          return true;
        }
        case Kind::kSpectrum:
        case Kind::kLuminosity:
          // The press itself already moves the colour. The capture keeps the moves coming while
          // the button is held outside the part.
          tracking_ = window;
          SetCapture(window);
          if (kind == Kind::kSpectrum) TrackSpectrum(at);
          else TrackLuminosity(at);
          return true;
        case Kind::kSample:
          if (message == WM_LBUTTONDBLCLK && at.x >= ClientOf(window).right / 2) MakeSolid();
          return true;
        case Kind::kSolidLabel:
          return true;
      }
      return true;
    case WM_MOUSEMOVE:
      // Moves count only between a press and its release. tracking_ is set for just two kinds, so
      // what is not the spectrum is the luminosity bar.
      if (tracking_ == window) {
        if (kind == Kind::kSpectrum) TrackSpectrum(at);
        else TrackLuminosity(at);
      }
      return true;
    case WM_LBUTTONUP:
      if (tracking_ == window) {
        tracking_ = 0;
        if (GetCapture() == window) ReleaseCapture();
      }
      if (kind == Kind::kSolidLabel) {
        // Sent as a button's click and not handled here, so it takes the dialog's ordinary command
        // path to the COLOR_SOLID case.
        SendMessage(this->window(), WM_COMMAND, COLOR_SOLID, MAKELPARAM(window, BN_CLICKED));
      }
      return true;
    case WM_CANCELMODE:
      // Something else has ended the drag: the colour stays where the last move left it, and the
      // message still goes on to the part's own procedure.
      if (tracking_ == window) {
        tracking_ = 0;
        if (GetCapture() == window) ReleaseCapture();
      }
      return false;
    default:
      return false;
  }
}

LRESULT CALLBACK PartProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto& procs = OriginalProcs();
  auto found = procs.find(window);
  // Copied out of the map before anything is dispatched, because a handler may destroy the window,
  // and its WM_NCDESTROY then erases the entry.
  WNDPROC original = found != procs.end() ? found->second : nullptr;
  if (message == WM_NCDESTROY) {
    // This is the last message a window gets. Handles are reused, and a stale entry would make
    // TakeOver skip a new control with the same handle.
    procs.erase(window);
    if (original != nullptr) {
      SetWindowLongPtr(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      return CallWindowProc(original, window, message, wparam, lparam);
    }
    return DefWindowProc(window, message, wparam, lparam);
  }
  // Once the dialog object is gone no owner is found, and the part falls back to its original
  // procedure.
  if (ColourDialog* dialog = ColourDialog::OwnerOf(window)) {
    LRESULT result = 0;
    if (dialog->OnPartMessage(window, message, wparam, lparam, &result)) return result;
  }
  return original != nullptr ? CallWindowProc(original, window, message, wparam, lparam)
                             : DefWindowProc(window, message, wparam, lparam);
}

}  // namespace
}  // namespace win16::commdlg

using namespace win16::commdlg;

BOOL ChooseColor(CHOOSECOLOR FAR* cc) {
  // A null pointer is passed on with size 0 rather than being read for its size.
  if (!BeginCall(cc, cc != nullptr ? cc->lStructSize : 0, sizeof(CHOOSECOLOR))) return FALSE;
  if (cc->lpCustColors == nullptr) {
    SetExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  // Built only after both checks, since the constructor reads the custom colours straight away.
  ColourDialog dialog(cc);
  DialogSource source{cc->Flags,
                      CC_ENABLEHOOK,
                      CC_ENABLETEMPLATE,
                      CC_ENABLETEMPLATEHANDLE,
                      static_cast<HINSTANCE>(cc->hInstance),
                      cc->lpTemplateName,
                      cc->lpfnHook,
                      "CHOOSECOLOR"};
  // IDOK alone is not enough, as a hook can end the dialog with it; the results are in the
  // structure only when Ok has confirmed them.
  return dialog.Run(source, cc->hwndOwner, cc) == IDOK && dialog.confirmed() ? TRUE : FALSE;
}
