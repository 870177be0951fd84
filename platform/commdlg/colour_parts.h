// The drawn parts of the colour dialog: the two swatch grids, the
// spectrum, the luminosity bar, the sample and the "Solid" label.  Each
// is a placeholder control of the template, subclassed; each paints and
// tracks itself and tells the dialog (its ColourHost) what the user
// picked there.  When the colour changes, each invalidates only what of
// it shows the change, so a drag in the spectrum repaints little.
#ifndef WIN16_COMMDLG_COLOUR_PARTS_H_
#define WIN16_COMMDLG_COLOUR_PARTS_H_

#include <windows.h>

#include <cstdint>
#include <vector>

#include "commdlg/colour_dialog.h"
#include "controls/look.h"

namespace win16::commdlg {

// What the parts ask of the dialog.
class ColourHost {
 public:
  virtual ~ColourHost() = default;
  virtual HWND dialog() const = 0;
  // The dialog ended inside a call out (a hook, a message): stop.
  virtual bool Gone() const = 0;
  virtual COLORREF rgb() const = 0;
  virtual const Hls& hls() const = 0;
  virtual void PickRgb(COLORREF rgb) = 0;
  virtual void PickHls(const Hls& hls) = 0;
  // The colour becomes the nearest the screen shows solid.
  virtual void MakeSolid() = 0;
};

// A press of the left button: a first one or the second of a double click.
enum class Click { kSingle, kDouble };
// The focus coming to a part or leaving it.
enum class Focus { kCame, kWent };

class ColourPart {
 public:
  ColourPart(ColourHost& host, Part kind) : host_(host), kind_(kind) {}
  virtual ~ColourPart();
  ColourPart(const ColourPart&) = delete;
  ColourPart& operator=(const ColourPart&) = delete;

  // Subclasses the dialog's control `id`; false when the template has none.
  bool TakeOver(int id);
  HWND window() const { return window_; }
  // The part's share of a message to its window; false leaves it to the
  // placeholder's own procedure.
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  // The colour changed from `old_rgb` and `old_hls` to the host's:
  // invalidates what of the part shows the change.
  virtual void ColourChanged(COLORREF /*old_rgb*/, const Hls& /*old_hls*/) {}

 protected:
  virtual bool Paints() const { return true; }
  virtual LRESULT DialogCode() const { return DLGC_STATIC; }
  virtual void Paint(HDC dc, const RECT& update) = 0;
  // The left button went down at `at` (client coordinates).
  virtual void Press(POINT /*at*/, Click /*click*/) {}
  // The pointer moved to `at` while the part tracks it (see StartTracking).
  virtual void Drag(POINT /*at*/) {}
  virtual void Release() {}
  // Handles an arrow key; false when the part takes none.
  virtual bool Arrow(int /*vk*/) { return false; }
  // The focus came or went; `other` is the window it left or goes to.
  // False when the part does nothing of it.
  virtual bool FocusChanged(Focus /*focus*/, HWND /*other*/) { return false; }

  // Drags go to the part until the button comes up.
  void StartTracking();
  RECT Client() const;
  controls::Look look() const;

  ColourHost& host_;

 private:
  void StopTracking();

  Part kind_;
  HWND window_ = 0;
  bool tracking_ = false;
};

// A grid of swatches: the basic colours or the custom ones.
class SwatchGrid final : public ColourPart {
 public:
  SwatchGrid(ColourHost& host, Part kind, const COLORREF* colours, int columns, int rows)
      : ColourPart(host, kind), colours_(colours), columns_(columns), rows_(rows) {}
  int selected() const { return selected_; }
  // The selection before the grid is first painted.
  void Preselect(int index) { selected_ = index; }
  // Moves the selection's frame to `index` (-1: none) without picking it.
  void SetSelected(int index);
  // Repaints the swatch `index`, its frames included.
  void InvalidateSwatch(int index);

 protected:
  LRESULT DialogCode() const override { return DLGC_WANTARROWS; }
  void Paint(HDC dc, const RECT& update) override;
  void Press(POINT at, Click click) override;
  bool Arrow(int vk) override;
  bool FocusChanged(Focus focus, HWND other) override;

 private:
  int count() const { return columns_ * rows_; }
  // Selects swatch `index` and picks its colour.
  void Select(int index);
  RECT Cell(int index) const;

  const COLORREF* colours_;
  int columns_, rows_;
  int selected_ = -1;
};

// A 32-bit bitmap made from pixels (0x00RRGGBB, rows top first), drawn
// stretched.
class OwnedBitmap {
 public:
  OwnedBitmap() = default;
  ~OwnedBitmap() { Reset(); }
  OwnedBitmap(const OwnedBitmap&) = delete;
  OwnedBitmap& operator=(const OwnedBitmap&) = delete;
  void Make(int width, int height, const std::vector<uint32_t>& pixels);
  bool Fits(int width, int height) const {
    return bitmap_ != 0 && width == width_ && height == height_;
  }
  void Reset();
  // Copies the bitmap to (x, y) of `dc`, stretched to `width` x `height`.
  void Draw(HDC dc, int x, int y, int width, int height) const;

 private:
  HBITMAP bitmap_ = 0;
  int width_ = 0, height_ = 0;
};

// A part the pointer drags over: a press starts tracking, and the press
// and every move after it are drags.
class DraggedPart : public ColourPart {
 public:
  using ColourPart::ColourPart;

 protected:
  void Press(POINT at, Click /*click*/) final {
    StartTracking();
    Drag(at);
  }
};

// The spectrum at half luminosity, hue across and saturation up, with a
// cross where the colour lies.
class Spectrum final : public DraggedPart {
 public:
  explicit Spectrum(ColourHost& host) : DraggedPart(host, Part::kSpectrum) {}
  void ColourChanged(COLORREF old_rgb, const Hls& old_hls) override;

 protected:
  void Paint(HDC dc, const RECT& update) override;
  void Drag(POINT at) override;

 private:
  RECT Inside() const;
  POINT CrossAt(const Hls& hls) const;
  RECT CrossRect(const Hls& hls) const;
  void MakeBitmap();

  OwnedBitmap bitmap_;
};

// The luminosity of the colour's hue and saturation, top to bottom, with
// an arrow at the colour's.
class LuminosityBar final : public DraggedPart {
 public:
  explicit LuminosityBar(ColourHost& host) : DraggedPart(host, Part::kLuminosity) {}
  void ColourChanged(COLORREF old_rgb, const Hls& old_hls) override;

 protected:
  void Paint(HDC dc, const RECT& update) override;
  void Drag(POINT at) override;

 private:
  RECT BarInside() const;
  int LumY(int lum) const;
  RECT ArrowRect(int lum) const;
  void MakeBitmap();

  OwnedBitmap bitmap_;
  Hls made_for_{-1, -1, -1};
};

// The colour at the left, the nearest solid colour at the right; a
// double click on the right makes the colour that.
class Sample final : public ColourPart {
 public:
  explicit Sample(ColourHost& host) : ColourPart(host, Part::kSample) {}
  void ColourChanged(COLORREF old_rgb, const Hls& old_hls) override;

 protected:
  void Paint(HDC dc, const RECT& update) override;
  void Press(POINT at, Click click) override;
};

// The "Solid" label, which acts as the button COLOR_SOLID: it draws as
// the template's static does, and the focus goes back where it came from.
class SolidLabel final : public ColourPart {
 public:
  // It never paints, so its paints are never recorded under a part.
  explicit SolidLabel(ColourHost& host) : ColourPart(host, Part::kSample) {}
  // The window the focus came from, forgotten once asked.
  HWND TakeReturnFocus();

 protected:
  bool Paints() const override { return false; }
  LRESULT DialogCode() const override { return DLGC_BUTTON; }
  void Paint(HDC /*dc*/, const RECT& /*update*/) override {}
  void Release() override;
  bool FocusChanged(Focus focus, HWND other) override;

 private:
  HWND return_focus_ = 0;
};

// Helpers the parts share.
RECT Inflated(RECT r, int by);
void Fill(HDC dc, const RECT& rect, COLORREF colour);
uint32_t Pixel(COLORREF colour);
RECT ClientOf(HWND window);

}  // namespace win16::commdlg

#endif  // WIN16_COMMDLG_COLOUR_PARTS_H_
