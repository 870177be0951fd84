// ChooseFont: the Windows 3.1 "Font" dialog.  The combo boxes' texts are
// the selection: what the user typed counts as much as what was picked,
// and OK reads them back.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commdlg/common_dialog.h"
#include "commdlg/font_list.h"
#include "controls/look.h"
#include "host/ascii_case.h"

namespace win16::commdlg {
namespace {

// These are offered for scalable faces, as far as SizeAllowed lets them through; other faces list
// their own sizes.
constexpr int kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The sizes a user may type when the program sets no limit: what the
// size field's three digits hold.
constexpr int kSmallestSize = 1;
constexpr int kLargestSize = 999;
// A simple combo box's list is its child with this id, as on Windows.
constexpr int kComboListId = 1000;
constexpr char kSampleText[] = "AaBbYyZz";
constexpr char kCaption[] = "Font";

struct NamedColour {
  const char* name;
  COLORREF colour;
};
constexpr NamedColour kColours[] = {
    {"Black", RGB(0, 0, 0)},         {"Maroon", RGB(128, 0, 0)},    {"Green", RGB(0, 128, 0)},
    {"Olive", RGB(128, 128, 0)},     {"Navy", RGB(0, 0, 128)},      {"Purple", RGB(128, 0, 128)},
    {"Teal", RGB(0, 128, 128)},      {"Gray", RGB(128, 128, 128)},  {"Silver", RGB(192, 192, 192)},
    {"Red", RGB(255, 0, 0)},         {"Lime", RGB(0, 255, 0)},      {"Yellow", RGB(255, 255, 0)},
    {"Blue", RGB(0, 0, 255)},        {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
    {"White", RGB(255, 255, 255)},
};
constexpr char kCustomColour[] = "Custom";

// The fallback of 96 also keeps the result above zero, which ScaleRounded needs when it divides by
// it.
int PixelsPerInch() {
  HDC screen = GetDC(0);
  const int ppi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(0, screen);
  return ppi > 0 ? ppi : 96;
}

// a * b / c rounded to the nearest, as MulDiv.
int ScaleRounded(int a, int b, int c) {
  // The product is taken in 64 bits so that it can't overflow. Half the divisor is added away from
  // zero, so negative values round like positive ones; `c` must be positive. For 13 pixels at 96
  // per inch: (936 + 48) / 96 = 10 points.
  const long long product = static_cast<long long>(a) * b;
  const long long half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// Only spaces are cut, and a text of nothing but spaces becomes empty.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A whole number of points; false for anything else.
bool ParseSize(const std::string& text, int* points) {
  const std::string size = Trimmed(text);
  // Six digits at most keep the value within an int. Signs and fractions fail at the digit test,
  // so " 12 " gives 12 but "10.5" is refused. Zero passes here; the callers check the range.
  if (size.empty() || size.size() > 6) return false;
  int value = 0;
  for (char c : size) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *points = value;
  return true;
}

// A style the user typed that is not in the list: its words say it.
int StyleFromWords(const std::string& text) {
  // "Bold Oblique" gives bold and italic together, and a text with none of these words counts as
  // regular.
  const std::string lower = host::AsciiLowered(text);
  const bool bold = lower.find("bold") != std::string::npos;
  const bool italic = lower.find("italic") != std::string::npos ||
                      lower.find("oblique") != std::string::npos;
  return (bold ? kBold : kRegular) | (italic ? kItalic : 0);
}

// The "TT" mark of a TrueType face: a grey T behind a black one.
void DrawTrueTypeMark(HDC dc, int x, int y) {
  // A letter is 7 pixels wide and 8 high: a bar of 2 rows and a stem 3 pixels wide below its
  // middle.
  auto letter = [dc](int left, int top, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT bar{static_cast<INT>(left), static_cast<INT>(top), static_cast<INT>(left + 7),
             static_cast<INT>(top + 2)};
    FillRect(dc, &bar, brush);
    RECT stem{static_cast<INT>(left + 2), static_cast<INT>(top), static_cast<INT>(left + 5),
              static_cast<INT>(top + 8)};
    FillRect(dc, &stem, brush);
    DeleteObject(brush);
  };
  // The grey letter comes first so that the black one covers it where they overlap. Together they
  // take 11 by 11 pixels, the height DrawItem centres.
  letter(x, y, RGB(128, 128, 128));
  letter(x + 4, y + 3, RGB(0, 0, 0));
}

class FontDialog : public CommonDialog {
 public:
  // The caller's structure is kept by pointer, read throughout and written by Confirm, so it must
  // outlive the dialog.
  explicit FontDialog(CHOOSEFONT* cf) : cf_(cf), ppi_(PixelsPerInch()) {}

  // False with the extended error set when the flags leave no face.
  bool ChooseFaces() {
    // This comes first because with a maximum below the minimum SizeAllowed would refuse every
    // size.
    if ((cf_->Flags & CF_LIMITSIZE) && cf_->nSizeMax < cf_->nSizeMin) {
      SetExtendedError(CFERR_MAXLESSTHANMIN);
      return false;
    }
    // This host has no printers: printer fonts alone are none.
    if ((cf_->Flags & CF_SCREENFONTS) == 0) {
      SetExtendedError(CFERR_NOFONTS);
      return false;
    }
    for (const FontFace& face : AllFontFaces()) {
      if ((cf_->Flags & CF_TTONLY) && !face.truetype) continue;
      if ((cf_->Flags & CF_SCALABLEONLY) && !face.scalable) continue;
      // The low two bits hold the pitch; the family bits above them must not take part in the
      // comparison.
      if ((cf_->Flags & CF_FIXEDPITCHONLY) && (face.pitch_and_family & 0x03) != FIXED_PITCH) {
        continue;
      }
      if ((cf_->Flags & CF_ANSIONLY) && face.char_set != ANSI_CHARSET) continue;
      // Only the address is kept, so the list AllFontFaces returns must stay in place while the
      // dialog lives. The order here becomes the item data of cmb1.
      faces_.push_back(&face);
    }
    if (faces_.empty()) {
      SetExtendedError(CFERR_NOFONTS);
      return false;
    }
    return true;
  }

 protected:
  BOOL OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_INITDIALOG:
        Initialise();
        return TRUE;
      // Windows can ask for the height of owner-drawn combo boxes while it creates them, before
      // WM_INITDIALOG, so Measure uses nothing that Initialise sets up.
      case WM_MEASUREITEM:
        Measure(reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
        return TRUE;
      case WM_DRAWITEM:
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        return TRUE;
      case WM_PAINT:
        PaintSample();
        return TRUE;
      // A program or its hook can ask for the current choice while the dialog is open; it gets the
      // same LOGFONT that OK would store.
      case WM_CHOOSEFONT_GETLOGFONT:
        if (lparam != 0) Selection(reinterpret_cast<LOGFONT*>(lparam));
        return TRUE;
      case WM_COMMAND:
        return Command(wparam, HIWORD(lparam));
      default:
        return FALSE;
    }
  }

 private:
  HWND Item(int id) const { return GetDlgItem(window(), static_cast<INT>(id)); }

  LRESULT Send(int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const {
    return SendDlgItemMessage(window(), static_cast<INT>(id), message, wparam, lparam);
  }

  std::string Text(int id) const {
    // A text longer than 255 characters is cut to fit.
    char text[256] = "";
    GetDlgItemText(window(), static_cast<INT>(id), text, sizeof text);
    return text;
  }

  // Sets a combo box's text without the dialog taking it for typing.
  void SetText(int id, const std::string& text) {
    updating_ = true;
    SetDlgItemText(window(), static_cast<INT>(id), text.c_str());
    updating_ = false;
  }

  // Inserting at -1 appends without sorting, so items keep the order they are added in. `data` is
  // a face's index, a style, a point size or a colour, depending on the box. When the insertion
  // fails, the negative result is returned and no data is set.
  int AddItem(int id, const char* text, LPARAM data) {
    const auto index = static_cast<int>(
        Send(id, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
    if (index >= 0) Send(id, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
    return index;
  }

  // The item whose text is `text` without regard to case, or -1.
  int FindExact(int id, const std::string& text) const {
    if (text.empty()) return -1;
    // The answer is read as a signed 16-bit word, so that CB_ERR comes out as -1 even when it
    // arrives as 0xFFFF.
    return static_cast<int>(static_cast<int16_t>(
        Send(id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()))));
  }

  // Selects `text`'s item when there is one, else shows the text alone.
  void Show(int id, const std::string& text) {
    const int index = FindExact(id, text);
    updating_ = true;
    if (index >= 0) {
      Send(id, CB_SETCURSEL, static_cast<WPARAM>(index));
    } else {
      // Clearing the selection also empties the edit field, so the text has to be set after it.
      Send(id, CB_SETCURSEL, static_cast<WPARAM>(-1));
      SetDlgItemText(window(), static_cast<INT>(id), text.c_str());
    }
    updating_ = false;
  }

  // Only the faces that passed ChooseFaces are searched. A name the flags excluded gives null,
  // just like an unknown one.
  const FontFace* FaceNamed(const std::string& name) const {
    for (const FontFace* face : faces_) {
      if (CompareFaceNames(face->name, Trimmed(name)) == 0) return face;
    }
    return nullptr;
  }

  // The style's value is its bit number in `styles`. A face with no bits set offers every style,
  // and so does any face unless CF_NOSIMULATIONS is given.
  bool Offers(const FontFace& face, int style) const {
    return (cf_->Flags & CF_NOSIMULATIONS) == 0 || face.styles == 0 ||
           (face.styles & (1u << style)) != 0;
  }

  bool SizeAllowed(int points) const {
    // Both limits are themselves allowed.
    if (cf_->Flags & CF_LIMITSIZE) return points >= cf_->nSizeMin && points <= cf_->nSizeMax;
    return points >= kSmallestSize && points <= kLargestSize;
  }

  std::vector<int> SizesOf(const FontFace& face) const {
    std::vector<int> sizes;
    if (face.scalable) {
      sizes.assign(std::begin(kStandardSizes), std::end(kStandardSizes));
    } else {
      for (int pixels : face.pixel_sizes) {
        const int points = ScaleRounded(pixels, 72, ppi_);
        // Neighbouring pixel sizes can round to one point size: at 120 pixels per inch, 16 and 17
        // pixels are both 10 points. Only the entry before is compared, so equal sizes have to be
        // next to each other.
        if (sizes.empty() || sizes.back() != points) sizes.push_back(points);
      }
    }
    sizes.erase(std::remove_if(sizes.begin(), sizes.end(),
                               [this](int points) { return !SizeAllowed(points); }),
                sizes.end());
    return sizes;
  }

  // The style and size lists for the face now named, keeping what the
  // user has in their fields.
  void FillStylesAndSizes() {
    // The texts are read first because CB_RESETCONTENT empties the edit fields along with the
    // lists.
    const std::string style = Text(cmb2), size = Text(cmb3);
    updating_ = true;
    Send(cmb2, CB_RESETCONTENT);
    Send(cmb3, CB_RESETCONTENT);
    // With no known face both lists stay empty, and the fields keep what was typed.
    if (face_ != nullptr) {
      for (int s = 0; s < kStyleCount; ++s) {
        if (Offers(*face_, s)) AddItem(cmb2, StyleName(s), s);
      }
      char text[16];
      for (int points : SizesOf(*face_)) {
        std::snprintf(text, sizeof text, "%d", points);
        AddItem(cmb3, text, points);
      }
    }
    // Show sets and clears the flag itself, and it is no counter: calling Show earlier would end
    // the guard too soon.
    updating_ = false;
    Show(cmb2, style);
    Show(cmb3, size);
    SetText(stc6, face_ == nullptr ? ""
                  : face_->truetype
                      ? "This is a TrueType font. The same font will be used on both your printer "
                        "and your screen."
                      : "This is a screen font. The closest matching printer font will be used "
                        "for printing.");
  }

  void Initialise() {
    const LOGFONT& initial = *cf_->lpLogFont;
    updating_ = true;
    for (size_t i = 0; i < faces_.size(); ++i) {
      // The item data is the index in faces_, which FaceChanged and DrawItem use to get back to
      // the face.
      AddItem(cmb1, faces_[i]->name.c_str(), static_cast<LPARAM>(i));
    }
    for (size_t i = 0; i < std::size(kColours); ++i) {
      AddItem(cmb4, kColours[i].name, static_cast<LPARAM>(kColours[i].colour));
    }
    updating_ = false;
    // One character less than the array leaves room for the terminating zero in lfFaceName.
    Send(cmb1, CB_LIMITTEXT, LF_FACESIZE - 1);
    Send(cmb2, CB_LIMITTEXT, LF_FACESIZE - 1);
    Send(cmb3, CB_LIMITTEXT, 5);

    if (cf_->Flags & CF_EFFECTS) {
      int colour = -1;
      for (size_t i = 0; i < std::size(kColours); ++i) {
        // The top byte of a COLORREF is no part of the colour, so it is masked off before
        // comparing.
        if (kColours[i].colour == (cf_->rgbColors & 0x00FFFFFF)) colour = static_cast<int>(i);
      }
      // A colour of the program's own stays choosable, so OK keeps it.
      if (colour < 0) colour = AddItem(cmb4, kCustomColour, static_cast<LPARAM>(cf_->rgbColors & 0x00FFFFFF));
      Send(cmb4, CB_SETCURSEL, static_cast<WPARAM>(colour));
    } else {
      // Without CF_EFFECTS the colour and the two check boxes can't be changed, and Confirm leaves
      // rgbColors alone.
      for (int id : {grp1, chx1, chx2, stc4, cmb4}) ShowWindow(Item(id), SW_HIDE);
    }
    // stc5 only marks the sample's place; shown, it would paint over it.
    ShowWindow(Item(stc5), SW_HIDE);
    if ((cf_->Flags & CF_APPLY) == 0) ShowWindow(Item(psh3), SW_HIDE);
    if ((cf_->Flags & CF_SHOWHELP) == 0) ShowWindow(Item(pshHelp), SW_HIDE);

    std::string face_name, style_name;
    if (cf_->Flags & CF_INITTOLOGFONTSTRUCT) {
      // A name may fill the whole array without a terminator, so the length is bounded.
      face_name.assign(initial.lfFaceName, strnlen(initial.lfFaceName, LF_FACESIZE));
      // Weights from FW_SEMIBOLD (600) up count as bold, so 500 still shows as regular.
      int style = (initial.lfWeight >= FW_SEMIBOLD ? kBold : kRegular) | (initial.lfItalic ? kItalic : 0);
      style_name = StyleName(style);
      last_points_ = PointsOf(initial);
      CheckDlgButton(window(), chx1, initial.lfStrikeOut ? 1 : 0);
      CheckDlgButton(window(), chx2, initial.lfUnderline ? 1 : 0);
    }
    // The program's own style name replaces the one worked out from the LOGFONT.
    if ((cf_->Flags & CF_USESTYLE) && cf_->lpszStyle != nullptr) {
      style_name.assign(cf_->lpszStyle, strnlen(cf_->lpszStyle, LF_FACESIZE));
    }
    // These flags come last so that they win over both sources of a name.
    if (cf_->Flags & CF_NOFACESEL) face_name.clear();
    if (cf_->Flags & CF_NOSTYLESEL) style_name.clear();
    face_ = FaceNamed(face_name);
    Show(cmb1, face_ != nullptr ? face_->name : face_name);
    // The style list is still empty here. The text is parked in the field, where
    // FillStylesAndSizes reads it back and selects the matching item.
    SetText(cmb2, style_name);
    char size[16] = "";
    // A size that is missing, outside the limits or unwanted leaves the field blank, though
    // last_points_ keeps its value.
    if (last_points_ > 0 && SizeAllowed(last_points_) && (cf_->Flags & CF_NOSIZESEL) == 0) {
      std::snprintf(size, sizeof size, "%d", last_points_);
    }
    SetText(cmb3, size);
    FillStylesAndSizes();
  }

  // The point size of a LOGFONT: a negative height is the characters',
  // a positive (or zero, the default) one the cell's, which the font's
  // internal leading turns into the characters'.  0 when it has none.
  int PointsOf(const LOGFONT& font) const {
    int pixels = 0;
    if (font.lfHeight < 0) {
      // A height of -13 is 13 pixels of character height, which at 96 pixels per inch makes 10
      // points.
      pixels = -static_cast<int>(font.lfHeight);
    } else {
      // The cell height includes leading that depends on the font, so the font is created and
      // measured on the screen.
      HFONT handle = CreateFontIndirect(&font);
      HDC screen = GetDC(0);
      HGDIOBJ old = SelectObject(screen, handle);
      TEXTMETRIC metrics{};
      GetTextMetrics(screen, &metrics);
      // A font still selected into a DC can't be deleted, so the old one goes back first.
      SelectObject(screen, old);
      ReleaseDC(0, screen);
      DeleteObject(handle);
      pixels = metrics.tmHeight - metrics.tmInternalLeading;
    }
    return pixels > 0 ? ScaleRounded(pixels, 72, ppi_) : 0;
  }

  int StyleSelected() const {
    const int index = static_cast<int>(static_cast<int16_t>(Send(cmb2, CB_GETCURSEL)));
    const std::string text = Text(cmb2);
    // The list's selection counts only while the text still names that item, since typing can
    // change the text and leave the selection behind. After that an exact match of the text is
    // tried, and last the words in it.
    if (index >= 0 && FindExact(cmb2, text) == index) {
      return static_cast<int>(Send(cmb2, CB_GETITEMDATA, static_cast<WPARAM>(index)));
    }
    const int exact = FindExact(cmb2, text);
    if (exact >= 0) return static_cast<int>(Send(cmb2, CB_GETITEMDATA, static_cast<WPARAM>(exact)));
    return StyleFromWords(text);
  }

  COLORREF ColourSelected() const {
    const int index = static_cast<int>(static_cast<int16_t>(Send(cmb4, CB_GETCURSEL)));
    // With nothing selected the program's colour stands, so OK hands back the one it came with.
    if (index < 0) return cf_->rgbColors & 0x00FFFFFF;
    return static_cast<COLORREF>(Send(cmb4, CB_GETITEMDATA, static_cast<WPARAM>(index)));
  }

  // The LOGFONT of what the dialog shows now.  A size field that holds
  // no number keeps the last size that was one.
  void Selection(LOGFONT* out) {
    int points = 0;
    // A paint can come while the size field is half typed or empty. The last usable number then
    // carries on, and this call updates it for Confirm and later paints.
    if (ParseSize(Text(cmb3), &points) && points > 0) last_points_ = points;
    LOGFONT font{};
    // The minus sign asks for a character height rather than a cell height. 10 points at 96 pixels
    // per inch give (960 + 36) / 72 = 13, so lfHeight is -13. The cap matches the largest size
    // that may be typed without limits.
    font.lfHeight = static_cast<INT>(-ScaleRounded(std::min(last_points_, kLargestSize), ppi_, 72));
    const int style = StyleSelected();
    font.lfWeight = (style & kBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (style & kItalic) ? 1 : 0;
    font.lfUnderline = IsDlgButtonChecked(window(), chx2) ? 1 : 0;
    font.lfStrikeOut = IsDlgButtonChecked(window(), chx1) ? 1 : 0;
    const FontFace* face = FaceNamed(Text(cmb1));
    const std::string name = face != nullptr ? face->name : Trimmed(Text(cmb1));
    // The structure starts out zeroed and at most LF_FACESIZE - 1 characters are copied, so the
    // name always ends in a zero.
    std::strncpy(font.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    if (face != nullptr) {
      font.lfCharSet = face->char_set;
      font.lfPitchAndFamily = face->pitch_and_family;
      font.lfOutPrecision = face->truetype ? OUT_STROKE_PRECIS : OUT_STRING_PRECIS;
    } else {
      // For a name not among the offered faces nothing is known, so neutral values leave the
      // choice to the font mapper.
      font.lfCharSet = ANSI_CHARSET;
      font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
      font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    }
    font.lfClipPrecision = CLIP_STROKE_PRECIS;
    font.lfQuality = DRAFT_QUALITY;
    *out = font;
  }

  void Refuse(int id, const char* text) {
    MessageBox(window(), text, kCaption, MB_OK | MB_ICONEXCLAMATION);
    // The message box runs its own message loop, in which the dialog may have ended; its controls
    // must not be touched then.
    if (Gone()) return;
    SetFocus(Item(id));
    // From 0 to 0xFFFF (-1) selects the whole text, so that typing replaces it.
    Send(id, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
  }

  // OK's checks; false (after telling the user) keeps the dialog open.
  bool Acceptable() {
    // The checks run from face to style to size and stop at the first failure, so the user sees
    // one message at a time.
    const bool force = (cf_->Flags & CF_FORCEFONTEXIST) != 0;
    const FontFace* face = FaceNamed(Text(cmb1));
    if (force && face == nullptr) {
      Refuse(cmb1, "There is no font with that name.\nChoose a font from the list of fonts.");
      return false;
    }
    // Without CF_FORCEFONTEXIST any style text passes, and StyleFromWords makes something of it.
    if (force && FindExact(cmb2, Trimmed(Text(cmb2))) < 0) {
      Refuse(cmb2,
             "There is no style of this font by that name.\nChoose a style from the list of styles.");
      return false;
    }
    int points = 0;
    // An empty field is refused here, although Selection would fall back on the last size.
    if (!ParseSize(Text(cmb3), &points)) {
      Refuse(cmb3, "Size must be a number.");
      return false;
    }
    if (!SizeAllowed(points)) {
      char text[80];
      const bool limited = (cf_->Flags & CF_LIMITSIZE) != 0;
      std::snprintf(text, sizeof text, "Size must be between %d and %d points.",
                    limited ? static_cast<int>(cf_->nSizeMin) : kSmallestSize,
                    limited ? static_cast<int>(cf_->nSizeMax) : kLargestSize);
      Refuse(cmb3, text);
      return false;
    }
    // Scalable faces take any size within the limits; only the others are bound to their list.
    if (force && face != nullptr && !face->scalable) {
      const std::vector<int> sizes = SizesOf(*face);
      if (std::find(sizes.begin(), sizes.end(), points) == sizes.end()) {
        Refuse(cmb3, "This font is not available in that size.\nChoose a size from the list of sizes.");
        return false;
      }
    }
    return true;
  }

  void Confirm() {
    // Reading the controls sends messages, so the dialog may be gone even when the checks passed.
    if (!Acceptable() || Gone()) return;
    // This must come before iPointSize is set, because it brings last_points_ up to date with the
    // size field.
    Selection(cf_->lpLogFont);
    const int style = StyleSelected();
    const FontFace* face = FaceNamed(Text(cmb1));
    // iPointSize is in tenths of a point: 12 points are stored as 120.
    cf_->iPointSize = static_cast<INT>(std::min(last_points_, kLargestSize) * 10);
    if (cf_->Flags & CF_EFFECTS) cf_->rgbColors = ColourSelected();
    UINT type = SCREEN_FONTTYPE;
    if (style & kBold) type |= BOLD_FONTTYPE;
    if (style & kItalic) type |= ITALIC_FONTTYPE;
    if (style == kRegular) type |= REGULAR_FONTTYPE;
    // A face that lists its styles but lacks the chosen one gets it synthesised. Where `styles` is
    // 0 nothing is known, and the bit stays off.
    if (face != nullptr && face->styles != 0 && (face->styles & (1u << style)) == 0) {
      type |= SIMULATED_FONTTYPE;
    }
    cf_->nFontType = type;
    // The program's buffer must hold LF_FACESIZE characters.
    if ((cf_->Flags & CF_USESTYLE) && cf_->lpszStyle != nullptr) {
      const std::string name = Trimmed(Text(cmb2));
      std::strncpy(cf_->lpszStyle, name.c_str(), LF_FACESIZE - 1);
      // strncpy adds no zero when the name fills the space, so one is always written: after "Bold"
      // at index 4, for a longer name at the last place at the latest.
      cf_->lpszStyle[std::min<size_t>(name.size(), LF_FACESIZE - 1)] = '\0';
    }
    End(IDOK);
  }

  // A hidden window still has its rectangle, which comes in screen coordinates and is turned into
  // the dialog's corner by corner. Without stc5 the result is empty and PaintSample draws no text.
  RECT SampleRect() const {
    RECT rect{};
    HWND sample = Item(stc5);
    if (sample == 0) return rect;
    GetWindowRect(sample, &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(window(), &corners[0]);
    ScreenToClient(window(), &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }

  void SampleChanged() {
    RECT rect = SampleRect();
    // The background has to be erased, because the sample is drawn transparently and the old text
    // would show through.
    InvalidateRect(window(), &rect, TRUE);
  }

  // The sample in the selection, in the rectangle of stc5 (a placeholder
  // the templates keep hidden).
  void PaintSample() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window(), &paint);
    if (dc == 0) return;
    RECT rect = SampleRect();
    if (rect.right > rect.left && rect.bottom > rect.top) {
      LOGFONT selection;
      // The sample uses the same LOGFONT that OK would return, so the two agree.
      Selection(&selection);
      HFONT font = CreateFontIndirect(&selection);
      HGDIOBJ old = SelectObject(dc, font);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, (cf_->Flags & CF_EFFECTS) ? ColourSelected() : GetSysColor(COLOR_WINDOWTEXT));
      DrawText(dc, kSampleText, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      // The font must be out of the DC before it is deleted.
      SelectObject(dc, old);
      DeleteObject(font);
    }
    EndPaint(window(), &paint);
  }

  // Selects the list item that what the user typed names (the first that
  // starts with it, for a size the one it is), keeping the typed text.
  void TypeAhead(int id) {
    const std::string text = Text(id);
    int index = -1;
    if (id == cmb3) {
      // A size has to match whole: by prefix, typing "1" would already select 10.
      index = FindExact(id, Trimmed(text));
    } else if (!text.empty()) {
      index = static_cast<int>(static_cast<int16_t>(
          Send(id, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()))));
    }
    HWND list = GetDlgItem(Item(id), kComboListId);
    if (list == 0) return;  // not a simple combo box
    // The message goes to the list itself, since CB_SETCURSEL on the combo box would replace the
    // typed text. An index of -1 clears the selection.
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (index >= 0) SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
  }

  void FaceChanged() {
    const FontFace* face = FaceNamed(Text(cmb1));
    // The text decides first. Only when it names no offered face does the list's selection count,
    // through the index in its item data.
    if (face == nullptr) {
      const int index = static_cast<int>(static_cast<int16_t>(Send(cmb1, CB_GETCURSEL)));
      if (index >= 0) face = faces_[static_cast<size_t>(Send(cmb1, CB_GETITEMDATA, static_cast<WPARAM>(index)))];
    }
    // The same face under another spelling or case needs no new lists, which spares refilling them
    // at each keystroke.
    if (face != face_) {
      face_ = face;
      FillStylesAndSizes();
    }
  }

  BOOL Command(WPARAM id, WORD code) {
    switch (id) {
      case IDOK:
        Confirm();
        return TRUE;
      case IDCANCEL:
        End(IDCANCEL);
        return TRUE;
      case pshHelp:
        if (cf_->hwndOwner != 0) {
          // The owner learns of the Help button through the registered message, with the dialog's
          // window and the CHOOSEFONT; without an owner the button does nothing.
          SendMessage(cf_->hwndOwner, RegisterWindowMessage(HELPMSGSTRING),
                      static_cast<WPARAM>(window()), reinterpret_cast<LPARAM>(cf_));
        }
        return TRUE;
      case chx1:
      case chx2:
        SampleChanged();
        return FALSE;
      case cmb1:
      case cmb2:
      case cmb3:
      case cmb4:
        // Changes the dialog makes itself also send notifications. Acting on them would have
        // FillStylesAndSizes start again from within.
        if (updating_) return FALSE;
        if (code == CBN_EDITCHANGE) TypeAhead(id);
        if (code != CBN_EDITCHANGE && code != CBN_SELCHANGE) return FALSE;
        // TypeAhead sends messages, during which the dialog may have ended.
        if (Gone()) return TRUE;
        // Only a new face changes the style and size lists; the other boxes just need the sample
        // redrawn.
        if (id == cmb1) FaceChanged();
        SampleChanged();
        return FALSE;
      default:
        return FALSE;
    }
  }

  void Measure(MEASUREITEMSTRUCT* measure) const {
    HWND dialog = window();
    HDC dc = GetDC(dialog);
    // The text height depends on the font, so the dialog's own is measured rather than the DC's
    // default.
    HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(dialog, WM_GETFONT, 0, 0)));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    // At least 12 pixels leave room for the 11 of the TrueType mark.
    measure->itemHeight = static_cast<UINT>(std::max<int>(metrics.tmHeight, 12));
  }

  void DrawItem(const DRAWITEMSTRUCT& draw) const {
    if (draw.CtlType != ODT_COMBOBOX) return;
    HDC dc = draw.hDC;
    RECT rect = draw.rcItem;
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    // When only the focus changed, the item's content is not drawn again.
    if (draw.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
      controls::FillSys(dc, rect, selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
      // An item number of 0xFFFF reads as -1: the box is empty, and only the background is drawn.
      if (static_cast<int16_t>(draw.itemID) >= 0) {
        // hwndItem is the combo box or its list: ask the combo box.
        char text[256] = "";
        Send(static_cast<int>(draw.CtlID), CB_GETLBTEXT, draw.itemID, reinterpret_cast<LPARAM>(text));
        RECT place = rect;
        place.left = static_cast<INT>(place.left + 2);
        if (draw.CtlID == cmb1) {
          const size_t face = draw.itemData;
          if (face < faces_.size() && faces_[face]->truetype) {
            // This centres the mark: in a row 16 pixels high it starts (16 - 11) / 2 = 2 pixels
            // down.
            DrawTrueTypeMark(dc, place.left, place.top + (place.bottom - place.top - 11) / 2);
          }
          // Every face name is indented, with or without the mark, so the names line up.
          place.left = static_cast<INT>(place.left + 14);
        } else if (draw.CtlID == cmb4) {
          RECT swatch{static_cast<INT>(place.left), static_cast<INT>(place.top + 2),
                      static_cast<INT>(place.left + 20), static_cast<INT>(place.bottom - 2)};
          HBRUSH fill = CreateSolidBrush(static_cast<COLORREF>(draw.itemData));
          FillRect(dc, &swatch, fill);
          DeleteObject(fill);
          controls::FrameColor(dc, swatch, GetSysColor(COLOR_WINDOWTEXT));
          place.left = static_cast<INT>(place.left + 24);
        }
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(window(), WM_GETFONT, 0, 0)));
        DrawText(dc, text, -1, &place, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
      }
    }
    if (draw.itemState & ODS_FOCUS) controls::DrawFocusRect(dc, rect);
  }

  CHOOSEFONT* cf_;
  int ppi_;
  // It is filled before the dialog opens and not changed after, as the items of cmb1 hold indices
  // into it.
  std::vector<const FontFace*> faces_;
  const FontFace* face_ = nullptr;  // the face the style and size lists are for
  // This is the last size known to be a number, in points; while it is 0, Selection asks for a
  // font of default height.
  int last_points_ = 0;
  bool updating_ = false;  // the dialog itself is changing a control's text
};

}  // namespace
}  // namespace win16::commdlg

BOOL ChooseFont(CHOOSEFONT FAR* cf) {
  using win16::commdlg::CommonDialog;
  // For a null pointer the size is passed as 0, so `cf` is not read before BeginCall has had its
  // say.
  if (!win16::commdlg::BeginCall(cf, cf != nullptr ? cf->lStructSize : 0, sizeof *cf)) return FALSE;
  // Initialise reads this structure and Confirm writes it without checking, so there must be one.
  if (cf->lpLogFont == nullptr) {
    win16::commdlg::SetExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  win16::commdlg::FontDialog dialog(cf);
  // This has to come before Run, because Initialise fills the face list from what it collected.
  if (!dialog.ChooseFaces()) return FALSE;
  const win16::commdlg::DialogSource source{cf->Flags,        CF_ENABLEHOOK,    CF_ENABLETEMPLATE,
                                            CF_ENABLETEMPLATEHANDLE, cf->hInstance, cf->lpTemplateName,
                                            cf->lpfnHook,     "CHOOSEFONT"};
  const int result = dialog.Run(source, cf->hwndOwner, cf);
  // Any result but IDOK, a failure to open the dialog included, is reported as FALSE.
  return result == IDOK ? TRUE : FALSE;
}
