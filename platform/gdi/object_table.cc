// The table of GDI objects behind their handles: the stock objects made
// into it on first use, what each kind describes of itself (GetObject),
// and DeleteObject.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "gdi/dc.h"
#include "gdi/objects.h"

namespace win16::gdi {
namespace {

// The fonts as a Windows 3.1 screen driver describes them; the face names
// are mapped to host fonts when text is drawn.  The width is left 0 (the
// face's own proportions): a fixed width would squeeze the host faces.
LOGFONT StockLogFont(INT index) {
  struct StockFont {
    INT index;
    INT height;
    INT weight;
    BYTE char_set;
    BYTE pitch_and_family;
    const char* face;
  };
  static constexpr StockFont kFonts[] = {
      {SYSTEM_FONT, 16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System"},
      {SYSTEM_FIXED_FONT, 16, FW_BOLD, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Fixedsys"},
      {ANSI_VAR_FONT, 12, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"},
      {ANSI_FIXED_FONT, 12, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Courier"},
      {DEVICE_DEFAULT_FONT, 12, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Courier"},
      {OEM_FIXED_FONT, 12, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN, "Terminal"},
  };
  // Starting from zeroes leaves the width, the italic flag and the other unset fields at 0. An
  // index missing from the table comes back as a nameless ANSI font of height 0, so callers test
  // IsStockFont first.
  LOGFONT font{};
  font.lfCharSet = ANSI_CHARSET;
  for (const StockFont& stock : kFonts) {
    if (stock.index != index) continue;
    font.lfHeight = stock.height;
    font.lfWeight = stock.weight;
    font.lfCharSet = stock.char_set;
    font.lfPitchAndFamily = stock.pitch_and_family;
    std::strcpy(font.lfFaceName, stock.face);
  }
  return font;
}

// Must name the same indexes as kFonts in StockLogFont: one accepted here but absent there would
// become a stock font with no face and no height.
bool IsStockFont(INT index) {
  return index == SYSTEM_FONT || index == SYSTEM_FIXED_FONT || index == ANSI_VAR_FONT ||
         index == ANSI_FIXED_FONT || index == DEVICE_DEFAULT_FONT || index == OEM_FIXED_FONT;
}

// The default stands for BLACK_BRUSH. MakeStockObject calls this only for the five solid brushes,
// so NULL_BRUSH never gets a colour from here.
COLORREF StockBrushColor(INT index) {
  switch (index) {
    case WHITE_BRUSH: return RGB(255, 255, 255);
    case LTGRAY_BRUSH: return RGB(192, 192, 192);
    case GRAY_BRUSH: return RGB(128, 128, 128);
    case DKGRAY_BRUSH: return RGB(64, 64, 64);
    default: return RGB(0, 0, 0);
  }
}

// The twenty static colours of the Windows default palette.
std::vector<PALETTEENTRY> DefaultPaletteEntries() {
  static constexpr BYTE kColors[20][3] = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
      {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
      {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
      {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
  };
  std::vector<PALETTEENTRY> entries;
  for (const auto& c : kColors) entries.push_back({c[0], c[1], c[2], 0});
  return entries;
}

// Builds a fresh object on each call; GetStockObject is what makes it one per index. Null means
// that the index names no stock object. Everything made here carries Ownership::kStock, which
// DeleteObject relies on and which keeps it out of the live program object count.
std::unique_ptr<GdiObject> MakeStockObject(INT index) {
  if (IsStockFont(index)) {
    return std::make_unique<FontObject>(Ownership::kStock, StockLogFont(index));
  }
  switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
      return std::make_unique<BrushObject>(Ownership::kStock,
                                           LOGBRUSH{BS_SOLID, StockBrushColor(index), 0});
    case NULL_BRUSH:
      return std::make_unique<BrushObject>(Ownership::kStock, LOGBRUSH{BS_NULL, 0, 0});
    case WHITE_PEN:
      // A width of 0 is GDI's way to ask for a line one pixel wide at any scale.
      return std::make_unique<PenObject>(Ownership::kStock,
                                         LOGPEN{PS_SOLID, {0, 0}, RGB(255, 255, 255)});
    case BLACK_PEN:
      return std::make_unique<PenObject>(Ownership::kStock, LOGPEN{PS_SOLID, {0, 0}, RGB(0, 0, 0)});
    case NULL_PEN:
      return std::make_unique<PenObject>(Ownership::kStock, LOGPEN{PS_NULL, {0, 0}, 0});
    case DEFAULT_PALETTE:
      return std::make_unique<PaletteObject>(Ownership::kStock, DefaultPaletteEntries());
    default:
      return nullptr;
  }
}

// Copies `value` as GetObject does: at most `size` bytes, or reports its
// size when `buffer` is null.
template <class T>
INT DescribeAs(const T& value, INT size, void* buffer) {
  if (buffer == nullptr) return sizeof(T);
  // A negative size counts as 0 and a large one stops at the value's end. For a two-byte WORD,
  // sizes -5, 1 and 10 copy 0, 1 and 2 bytes. A short buffer thus gets the leading bytes, and the
  // return value tells how many.
  INT count = std::clamp<INT>(size, 0, sizeof(T));
  std::memcpy(buffer, &value, static_cast<size_t>(count));
  return count;
}

}  // namespace

// Made on the first call and never deleted, so the table outlives all static destructors and a
// handle can still be looked up while the process exits.
host::HandleTable<GdiObject>& Objects() {
  static auto* table = new host::HandleTable<GdiObject>(host::HandleKind::kGdiObject);
  return *table;
}

INT FontObject::Describe(INT size, void* buffer) const {
  return DescribeAs(log_font_, size, buffer);
}

BitmapObject::~BitmapObject() = default;

// A bitmap holds either a surface or a snapshot, and the size comes from whichever is there. This
// never decodes, so asking for the size leaves a snapshot as it is. With neither one there would
// be a null dereference, which is why the CreateBitmapFrom functions turn null away.
int BitmapObject::width() const {
  return surface_ != nullptr ? surface_->width() : snapshot_->width();
}

int BitmapObject::height() const {
  return surface_ != nullptr ? surface_->height() : snapshot_->height();
}

// The first call on a snapshot decodes it, and later calls return the same surface. The bitmap
// keeps ownership, so the pointer is good only as long as the object lives.
Surface* BitmapObject::Pixels() {
  if (surface_ == nullptr) {
    surface_ = snapshot_->Decode();
    if (surface_ == nullptr) return nullptr;
    // Let go only after decoding has succeeded. After a failure the snapshot is still there, so
    // width() and height() keep working and a later call tries again.
    snapshot_.reset();
  }
  return surface_.get();
}

INT BitmapObject::Describe(INT size, void* buffer) const {
  BITMAP bitmap{};
  bitmap.bmType = 0;
  bitmap.bmWidth = static_cast<INT>(width());
  bitmap.bmHeight = static_cast<INT>(height());
  // Four bytes a pixel: 640 wide gives 2560, 8191 gives 32764, and 8192 would give 32768, one more
  // than a signed 16-bit field holds.
  bitmap.bmWidthBytes = static_cast<INT>(std::min(width() * 4, 32767));
  bitmap.bmPlanes = 1;
  bitmap.bmBitsPixel = 32;
  bitmap.bmBits = nullptr;
  return DescribeAs(bitmap, size, buffer);
}

INT BrushObject::Describe(INT size, void* buffer) const {
  return DescribeAs(log_brush_, size, buffer);
}

INT PenObject::Describe(INT size, void* buffer) const { return DescribeAs(log_pen_, size, buffer); }

INT PaletteObject::Describe(INT size, void* buffer) const {
  // The colours themselves are not copied; the default palette yields just the WORD 20.
  return DescribeAs(static_cast<WORD>(entries_.size()), size, buffer);
}

COLORREF PaletteObject::ColorOf(size_t index) const {
  if (index >= entries_.size()) return RGB(0, 0, 0);
  const PALETTEENTRY& e = entries_[index];
  return RGB(e.peRed, e.peGreen, e.peBlue);
}

// Takes ownership of the surface. kProgram lets DeleteObject remove the bitmap later, unlike the
// one from StockBitmap.
HBITMAP CreateBitmapFromSurface(std::unique_ptr<Surface> surface) {
  if (surface == nullptr) return 0;
  return Objects().Insert(std::make_unique<BitmapObject>(Ownership::kProgram, std::move(surface)));
}

HBITMAP CreateBitmapFromSnapshot(std::unique_ptr<DibSnapshot> snapshot) {
  if (snapshot == nullptr) return 0;
  return Objects().Insert(std::make_unique<BitmapObject>(Ownership::kProgram, std::move(snapshot)));
}

// The handle is kept after the first success, while a failed try leaves it 0 and the next call
// starts over. kStock makes DeleteObject leave the bitmap alone, so the kept handle stays valid.
HBITMAP StockBitmap() {
  static HBITMAP handle = 0;
  if (handle == 0) {
    auto surface = Surface::Create(1, 1);
    if (surface == nullptr) return 0;
    handle =
        Objects().Insert(std::make_unique<BitmapObject>(Ownership::kStock, std::move(surface)));
  }
  return handle;
}

}  // namespace win16::gdi

// Each index has its own slot, filled on first request, so repeated calls return the same handle.
// The range test must come before the array is indexed. An index within range that MakeStockObject
// does not know leaves its slot at 0 and returns 0.
HGDIOBJ GetStockObject(INT index) {
  static std::array<HGDIOBJ, SYSTEM_FIXED_FONT + 1> handles{};
  if (index < 0 || index > SYSTEM_FIXED_FONT) return 0;
  HGDIOBJ& handle = handles[static_cast<size_t>(index)];
  if (handle == 0) {
    std::unique_ptr<win16::gdi::GdiObject> object = win16::gdi::MakeStockObject(index);
    if (object != nullptr) handle = win16::gdi::Objects().Insert(std::move(object));
  }
  return handle;
}

// The kind of object decides what is copied, through its virtual Describe. A result of 0 can mean
// an unknown handle, a region, or a size of 0 or less.
INT GetObject(HGDIOBJ handle, INT size, void FAR* buffer) {
  const win16::gdi::GdiObject* object = win16::gdi::Objects().Find(handle);
  if (object == nullptr) return 0;
  return object->Describe(size, buffer);
}

// The order of the tests matters: a stock object reports success even while selected into a DC,
// whereas a program object in that state is refused and stays in the table.
BOOL DeleteObject(HGDIOBJ handle) {
  const win16::gdi::GdiObject* object = win16::gdi::Objects().Find(handle);
  if (object == nullptr) return FALSE;
  // Deleting a stock object is allowed and does nothing.
  if (object->IsStock()) return TRUE;
  // Windows leaves a DC pointing at freed memory here; refusing keeps
  // every DC valid.
  if (win16::gdi::IsSelectedInAnyDc(handle)) return FALSE;
  return win16::gdi::Objects().Erase(handle) ? TRUE : FALSE;
}
