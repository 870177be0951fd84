// GDI objects as the layer keeps them: one table of polymorphic objects
// behind 16-bit handles, stock objects among them.
#ifndef WIN16_GDI_OBJECTS_H_
#define WIN16_GDI_OBJECTS_H_

#include <windows.h>

#include <memory>
#include <vector>

#include "gdi/dib_snapshot.h"
#include "host/handles.h"
#include "pixels/surface.h"

namespace win16::gdi {

using pixels::IntRect;
using pixels::Surface;

enum class Ownership { kProgram, kStock };

class GdiObject {
 public:
  explicit GdiObject(Ownership ownership) : ownership_(ownership) {
    if (!IsStock()) ++live_program_objects_;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  virtual ~GdiObject() {
    if (!IsStock()) --live_program_objects_;
  }

  bool IsStock() const { return ownership_ == Ownership::kStock; }

  // Copies the object's description (LOGFONT, LOGBRUSH, ...) into
  // `buffer`, at most `size` bytes; returns the bytes copied, or the full
  // size of the description when `buffer` is null.
  virtual INT Describe(INT size, void* buffer) const = 0;

  // Objects that are not stock ones, for the test power LiveGdiObjects.
  static int LiveProgramObjects() { return live_program_objects_; }

 private:
  Ownership ownership_;
  static inline int live_program_objects_ = 0;
};

class FontObject : public GdiObject {
 public:
  FontObject(Ownership ownership, const LOGFONT& log_font)
      : GdiObject(ownership), log_font_(log_font) {}
  const LOGFONT& log_font() const { return log_font_; }
  INT Describe(INT size, void* buffer) const override;

 private:
  LOGFONT log_font_;
};

// A bitmap owns its pixels; they are always 32-bit whatever it was made
// from.  One made from a DIB in a large global block may hold a snapshot
// of the DIB instead, until its pixels are first asked for.
class BitmapObject : public GdiObject {
 public:
  BitmapObject(Ownership ownership, std::unique_ptr<Surface> surface)
      : GdiObject(ownership), surface_(std::move(surface)) {}
  BitmapObject(Ownership ownership, std::unique_ptr<DibSnapshot> snapshot)
      : GdiObject(ownership), snapshot_(std::move(snapshot)) {}
  ~BitmapObject() override;

  int width() const;
  int height() const;
  // The pixels, to draw on or to read: the only way to them, so nothing
  // sees a bitmap still held as a snapshot.  A snapshot is converted
  // whole first (and let go); null when that cannot be done.
  Surface* Pixels();
  // The snapshot the pixels are still read from, or null: for copies
  // that read only what they need of it.
  const DibSnapshot* Snapshot() const { return snapshot_.get(); }
  // Describes itself as a BITMAP with 32 bits per pixel and bmBits null
  // (its pixels are reached through GDI only).  bmWidthBytes saturates at
  // 32767 for bitmaps wider than 8191 pixels.
  INT Describe(INT size, void* buffer) const override;

 private:
  std::unique_ptr<Surface> surface_;
  std::unique_ptr<DibSnapshot> snapshot_;
};

class BrushObject : public GdiObject {
 public:
  BrushObject(Ownership ownership, const LOGBRUSH& log_brush)
      : GdiObject(ownership), log_brush_(log_brush) {}
  const LOGBRUSH& log_brush() const { return log_brush_; }
  bool IsNull() const { return log_brush_.lbStyle == BS_NULL; }
  INT Describe(INT size, void* buffer) const override;

 private:
  LOGBRUSH log_brush_;
};

class PenObject : public GdiObject {
 public:
  PenObject(Ownership ownership, const LOGPEN& log_pen) : GdiObject(ownership), log_pen_(log_pen) {}
  const LOGPEN& log_pen() const { return log_pen_; }
  INT Describe(INT size, void* buffer) const override;

 private:
  LOGPEN log_pen_;
};

// A rectangular region in DC coordinates; empty when it holds no pixel.
class RegionObject : public GdiObject {
 public:
  RegionObject(Ownership ownership, const IntRect& rect) : GdiObject(ownership), rect_(rect) {}
  const IntRect& rect() const { return rect_; }
  INT Type() const { return rect_.IsEmpty() ? NULLREGION : SIMPLEREGION; }
  // Regions have no description to give.
  INT Describe(INT, void*) const override { return 0; }

 private:
  IntRect rect_;
};

class PaletteObject : public GdiObject {
 public:
  PaletteObject(Ownership ownership, std::vector<PALETTEENTRY> entries)
      : GdiObject(ownership), entries_(std::move(entries)) {}
  const std::vector<PALETTEENTRY>& entries() const { return entries_; }
  // The colour of entry `index` as a COLORREF; black beyond the end.
  COLORREF ColorOf(size_t index) const;
  // Describes itself, as Windows does, by its entry count (a WORD).
  INT Describe(INT size, void* buffer) const override;

 private:
  std::vector<PALETTEENTRY> entries_;
};

host::HandleTable<GdiObject>& Objects();

// Returns the object of `handle` when it is a live object of type T, else
// null.
template <class T>
T* FindObject(HGDIOBJ handle) {
  return dynamic_cast<T*>(Objects().Find(handle));
}

// Makes a program bitmap that owns `surface`; returns its handle, or 0
// when `surface` is null or no handle is left.
HBITMAP CreateBitmapFromSurface(std::unique_ptr<Surface> surface);
// The same for a bitmap that reads its pixels from `snapshot`.
HBITMAP CreateBitmapFromSnapshot(std::unique_ptr<DibSnapshot> snapshot);

// The 1x1 stock bitmap that every new memory DC holds; it may be
// selected into any number of DCs at once.
HBITMAP StockBitmap();

}  // namespace win16::gdi

#endif  // WIN16_GDI_OBJECTS_H_
