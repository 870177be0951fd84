// ChooseColor: the Windows 3.1 "Color" dialog.  The dialog keeps the
// colour and its edits and lays itself out; its drawn parts (the swatch
// grids, the spectrum, the luminosity bar, the sample) are objects of
// their own (colour_parts.h).
#include <colordlg.h>
#include <commdlg.h>
#include <dlgs.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "commdlg/colour_dialog.h"
#include "commdlg/colour_parts.h"
#include "commdlg/common_dialog.h"

namespace win16::commdlg {
namespace {

constexpr int kCustomCount = kCustomColumns * kCustomRows;

// What changed the colour, so that its own edit is not rewritten under
// the user's typing.
enum class Source { kOther, kHue, kSat, kLum, kRed, kGreen, kBlue };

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

class ColourDialog final : public CommonDialog, public ColourHost {
 public:
  explicit ColourDialog(CHOOSECOLOR* cc)
      : cc_(cc),
        basic_(*this, Part::kBasic, kBasicColours.data(), kBasicColumns, kBasicRows),
        custom_grid_(*this, Part::kCustom, custom_.data(), kCustomColumns, kCustomRows),
        spectrum_(*this),
        luminosity_(*this),
        sample_(*this),
        solid_(*this) {
    current_ = (cc->Flags & CC_RGBINIT) ? (cc->rgbResult & 0x00FFFFFF) : RGB(0, 0, 0);
    for (int i = 0; i < kCustomCount; ++i) custom_[i] = cc->lpCustColors[i] & 0x00FFFFFF;
  }

  // True once OK wrote the results: a hook that ends the dialog with
  // IDOK itself confirms nothing.
  bool confirmed() const { return confirmed_; }

  // ColourHost.
  HWND dialog() const override { return window(); }
  bool Gone() const override { return CommonDialog::Gone(); }
  COLORREF rgb() const override { return current_; }
  const Hls& hls() const override { return hls_; }
  void PickRgb(COLORREF rgb) override { SetRgb(rgb, Source::kOther); }
  void PickHls(const Hls& hls) override { SetHls(hls, Source::kOther); }
  void MakeSolid() override;

 protected:
  BOOL OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void Initialise();
  void TakeOverParts();
  bool OnCommand(int id, WORD code);
  void SetFullOpen();
  void ShowRightHalf(bool show);
  void CollapseOrOpen();

  // The colour model and what shows it.
  void SetRgb(COLORREF rgb, Source source);
  void SetHls(const Hls& hls, Source source);
  void Changed(COLORREF old_rgb, const Hls& old_hls, Source source);
  void WriteEdits(Source except);
  void OnEditChange(const EditField& field);
  void AddCustom();
  void Ok();

  CHOOSECOLOR* cc_;
  COLORREF current_ = 0;
  Hls hls_;
  std::array<COLORREF, kCustomCount> custom_{};
  SwatchGrid basic_;
  SwatchGrid custom_grid_;
  Spectrum spectrum_;
  LuminosityBar luminosity_;
  Sample sample_;
  SolidLabel solid_;
  std::vector<ColourPart*> shown_parts_;  // those the template has
  bool full_ = false;
  bool confirmed_ = false;
  bool writing_edits_ = false;
  int split_x_ = 0;     // the collapsed client width
  int full_width_ = 0;  // the window's full width
  UINT set_rgb_message_ = 0;
  UINT colour_ok_message_ = 0;
};

// --- the dialog ------------------------------------------------------------

BOOL ColourDialog::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (set_rgb_message_ != 0 && message == set_rgb_message_) {
    SetRgb(static_cast<COLORREF>(lparam) & 0x00FFFFFF, Source::kOther);
    return TRUE;
  }
  switch (message) {
    case WM_INITDIALOG:
      Initialise();
      return TRUE;
    case WM_COMMAND:
      return OnCommand(static_cast<int>(wparam), HIWORD(lparam)) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

bool ColourDialog::OnCommand(int id, WORD code) {
  for (const EditField& field : kEdits) {
    if (id != field.id) continue;
    if (code == EN_CHANGE) OnEditChange(field);
    if (code == EN_KILLFOCUS) WriteEdits(Source::kOther);  // a half-typed value shows as taken
    return true;
  }
  switch (id) {
    case IDOK: Ok(); return true;
    case IDCANCEL: End(IDCANCEL); return true;
    case COLOR_MIX: SetFullOpen(); return true;
    case COLOR_ADD: AddCustom(); return true;
    case COLOR_SOLID: {
      MakeSolid();
      HWND back = solid_.TakeReturnFocus();
      if (!Gone() && back != 0 && IsWindow(back) && GetFocus() == solid_.window()) {
        SendMessage(window(), WM_NEXTDLGCTL, back, TRUE);
      }
      return true;
    }
    case pshHelp:
      if (cc_->hwndOwner != 0) {
        SendMessage(cc_->hwndOwner, RegisterWindowMessage(HELPMSGSTRING), window(),
                    reinterpret_cast<LPARAM>(cc_));
      }
      return true;
    default:
      return false;
  }
}

void ColourDialog::TakeOverParts() {
  const std::pair<ColourPart*, int> parts[] = {
      {&basic_, COLOR_BOX1},       {&custom_grid_, COLOR_CUSTOM1}, {&spectrum_, COLOR_RAINBOW},
      {&luminosity_, COLOR_LUMSCROLL}, {&sample_, COLOR_CURRENT},  {&solid_, COLOR_SOLID}};
  for (const auto& [part, id] : parts) {
    if (part->TakeOver(id)) shown_parts_.push_back(part);
  }
}

void ColourDialog::Initialise() {
  HWND dialog = window();
  set_rgb_message_ = RegisterWindowMessage(SETRGBSTRING);
  colour_ok_message_ = RegisterWindowMessage(COLOROKSTRING);
  TakeOverParts();
  for (const EditField& field : kEdits) SendDlgItemMessage(dialog, field.id, EM_LIMITTEXT, 3, 0);
  if (!(cc_->Flags & CC_SHOWHELP)) {
    if (HWND help = GetDlgItem(dialog, pshHelp)) ShowWindow(help, SW_HIDE);
  }
  if (cc_->Flags & CC_PREVENTFULLOPEN) {
    if (HWND mix = GetDlgItem(dialog, COLOR_MIX)) EnableWindow(mix, FALSE);
  }
  hls_ = RgbToHls(current_);
  auto basic = std::find(kBasicColours.begin(), kBasicColours.end(), current_);
  if (basic != kBasicColours.end()) basic_.Preselect(static_cast<int>(basic - kBasicColours.begin()));
  custom_grid_.Preselect(0);
  writing_edits_ = true;
  WriteEdits(Source::kOther);
  writing_edits_ = false;
  CollapseOrOpen();
}

// The collapsed dialog ends just left of the spectrum.
void ColourDialog::CollapseOrOpen() {
  HWND dialog = window();
  RECT outer;
  GetWindowRect(dialog, &outer);
  full_width_ = outer.right - outer.left;
  RECT client = ClientOf(dialog);
  split_x_ = client.right;
  if (HWND spectrum = spectrum_.window()) {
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
    ShowRightHalf(false);
    SetWindowPos(dialog, 0, 0, 0, full_width_ - (client.right - split_x_), outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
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

void ColourDialog::Changed(COLORREF old_rgb, const Hls& old_hls, Source source) {
  for (ColourPart* part : shown_parts_) part->ColourChanged(old_rgb, old_hls);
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

// The colour goes into the selected custom swatch and the selection
// moves on to the next, so that colours can be added one after another.
void ColourDialog::AddCustom() {
  const int index = custom_grid_.selected();
  custom_[static_cast<size_t>(index)] = current_;
  custom_grid_.InvalidateSwatch(index);
  custom_grid_.SetSelected((index + 1) % kCustomCount);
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
