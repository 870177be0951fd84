// Device contexts as the layer keeps them, and how drawing code finds the
// pixels a DC stands for.
//
// A DC draws either on a target that USER supplies (a window, or the whole
// screen for GetDC(NULL)) or, for a memory DC, on the bitmap selected into
// it.  Coordinates given to drawing calls are the DC's own (client)
// coordinates; Resolve turns them into surface coordinates and the area
// that may be touched, with the clip region already applied, so that
// every drawing routine clips before it touches a pixel.
#ifndef WIN16_GDI_DC_H_
#define WIN16_GDI_DC_H_

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "pixels/surface.h"

namespace win16::gdi {

using pixels::IntRect;
using pixels::Surface;

class DibSnapshot;

// What a window or screen DC draws on.  Implemented by USER; the target
// is asked anew on every drawing call, because windows move and resize.
class DrawTarget {
 public:
  virtual ~DrawTarget() = default;
  // The pixels to draw on, or null when there are none now (a hidden or
  // destroyed window): drawing then does nothing.
  virtual Surface* Pixels() = 0;
  // Where the DC's (0, 0) lies on Pixels() and the part of Pixels() the DC
  // may touch (its window's client area), in surface coordinates.
  virtual IntRect Area() = 0;
  // Before pixels are read (the screen DC reads what the screen shows).
  virtual void BeforeRead(const IntRect& /*surface_area*/) {}
  // Reads what `surface_area` shows straight into `into` at (x, y),
  // leaving Pixels() untouched, where the target can (the screen DC reads
  // the screen without a copy of its own); false when it cannot.
  virtual bool ReadInto(const IntRect& /*surface_area*/, Surface& /*into*/, int /*x*/,
                        int /*y*/) {
    return false;
  }
  // After pixels in `surface_area` changed, so they can be shown.
  virtual void Damaged(const IntRect& surface_area) = 0;
  // After pixels in `surface_area` were drawn with what they already held:
  // nothing to show, but the area was drawn on.
  virtual void Redrawn(const IntRect& /*surface_area*/) {}
  // The window the DC belongs to (0 for the screen).
  virtual HWND Window() const = 0;
};

enum class DcKind { kTarget, kMemory };

struct DeviceContext {
  DcKind kind = DcKind::kMemory;
  std::unique_ptr<DrawTarget> target;  // kTarget only

  // Selected objects; a memory DC starts with the 1x1 stock bitmap
  // (32-bit like every bitmap of the layer), every DC with the system
  // font, white brush, black pen and the default palette.  Change them
  // through SelectObject, which keeps the bookkeeping of selections.
  HBITMAP bitmap = 0;
  HFONT font = 0;
  HBRUSH brush = 0;
  HPEN pen = 0;
  HPALETTE palette = 0;

  COLORREF text_color = RGB(0, 0, 0);
  COLORREF bk_color = RGB(255, 255, 255);
  INT bk_mode = 2;        // OPAQUE
  INT stretch_mode = 1;   // BLACKONWHITE
  // The clip rectangle in DC coordinates; none means the whole area.
  std::optional<IntRect> clip;
};

// The pixels of a DC ready for drawing: (x, y) of the DC is
// (x + origin_x, y + origin_y) of `surface`; only `area` may be touched
// (already cut to the surface, the window and the clip region; may be
// empty).
//
// A target DC's drawing must report all it writes (NoteDamage,
// NoteRedrawn) before its ResolvedDc goes: a write left unreported by
// then is counted (UnreportedTargetWrites), and the window's
// MirrorNote forgets itself when the DC is next resolved.
struct ResolvedDc {
  ResolvedDc() = default;
  ResolvedDc(const ResolvedDc&) = default;
  ResolvedDc& operator=(const ResolvedDc&) = default;
  ~ResolvedDc();

  DeviceContext* dc = nullptr;
  // The pixels; null only for a source resolved with Use::kReadSource
  // whose bitmap is still a snapshot, which `snapshot` then is.
  Surface* surface = nullptr;
  const DibSnapshot* snapshot = nullptr;
  int origin_x = 0;
  int origin_y = 0;
  IntRect area;
  // What may be read: `area` without the clip (a source is not clipped).
  IntRect readable;
  // The surface's generation when resolved.
  uint64_t resolved_generation = 0;
};

// How many drawings on target DCs have written pixels they did not
// report, since the program started: a fault of the layer, which tests
// expect to stay 0.
uint64_t UnreportedTargetWrites();

// Makes a DC that draws on `target`; returns its handle or 0.  The DC owns
// the target.  Used by USER for GetDC, BeginPaint and GetDC(NULL).
HDC CreateTargetDc(std::unique_ptr<DrawTarget> target);

// Returns the DC of `handle`, or null when it is not a live DC.
DeviceContext* FindDc(HDC handle);

// What a resolved DC is for: drawing on it (or any reading), or being
// the source of a copy that can read a bitmap's snapshot itself.
enum class Use { kDraw, kReadSource };

// Resolves `handle` for `use`; false when it is not a DC or has no
// pixels (then nothing may be drawn and nothing is an error).
bool ResolveDc(HDC handle, ResolvedDc* resolved, Use use = Use::kDraw);

// Reports that `surface_area` of the resolved DC's pixels changed; does
// nothing for memory DCs and empty areas.  Every drawing on a target DC
// reports all it wrote, with this or NoteRedrawn: what a window mirrors
// (MirrorNote) and what the screen is sent are kept from these reports.
void NoteDamage(const ResolvedDc& resolved, const IntRect& surface_area);
// Tells a target DC that `surface_area` was drawn without a change (it
// holds the same pixels as before).
void NoteRedrawn(const ResolvedDc& resolved, const IntRect& surface_area);

// Tells the DC's target that `surface_area` is about to be read (the
// screen DC fetches what the screen shows, which is a write of its
// pixels that needs no report); nothing for memory DCs.
void NoteRead(const ResolvedDc& resolved, const IntRect& surface_area);

// Destroys a DC of any kind (USER calls it from ReleaseDC and EndPaint);
// the objects selected into it become free to delete.  Returns false when
// `handle` is not a live DC.
bool DestroyDc(HDC handle);

// The pixel value that `color` gives on `dc`: a PALETTEINDEX is looked up
// in the DC's palette (black beyond its end), any other high byte is
// ignored.
uint32_t PixelForColor(const DeviceContext& dc, COLORREF color);

// Whether `object` is selected into any live DC (so it must not be
// deleted), and which DC holds a bitmap (0 for none; the stock bitmap,
// which many may hold, gives the first).
bool IsSelectedInAnyDc(HGDIOBJ object);
HDC DcHoldingBitmap(HBITMAP bitmap);

// The number of live DCs of every kind.
size_t LiveDcCount();

// Where GetDeviceCaps learns the screen's size: GDI does not know the
// display, so the window system installs a source when the program
// starts.  Without one the screen counts as empty.
using ScreenRectSource = IntRect (*)();
// The screen's resolution as GetDeviceCaps and TEXTMETRIC report it.
inline constexpr int kPixelsPerInch = 96;
void SetScreenRectSource(ScreenRectSource source);
IntRect ScreenRect();

}  // namespace win16::gdi

#endif  // WIN16_GDI_DC_H_
