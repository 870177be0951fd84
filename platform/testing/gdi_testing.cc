// The GDI test powers of win16/testing/gdi.h.
#include <win16/testing/gdi.h>

#include "gdi/dc.h"
#include "gdi/objects.h"

namespace win16::testing {
namespace {

// Reads the pixels behind a bitmap or device context out as COLORREF values, and counts the GDI
// objects and DCs still alive. Both readers resolve their handle first and return false with the
// outputs untouched when that fails. Otherwise CopyArea replaces the vector's old content row by
// row from the area's top, so column x of row y is found at y * width + x.
void CopyArea(const pixels::Surface& surface, const pixels::IntRect& area,
              std::vector<uint32_t>* colors, int* width, int* height) {
  colors->clear();
  colors->reserve(static_cast<size_t>(area.Width()) * static_cast<size_t>(area.Height()));
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      colors->push_back(pixels::ColorRefFromPixel(surface.At(x, y)));
    }
  }
  *width = area.Width();
  *height = area.Height();
}

}  // namespace

bool ReadBitmapPixels(HBITMAP bitmap, std::vector<uint32_t>* colors, int* width, int* height) {
  auto* object = gdi::FindObject<gdi::BitmapObject>(bitmap);
  if (object == nullptr || object->Pixels() == nullptr) return false;
  CopyArea(*object->Pixels(), object->Pixels()->Bounds(), colors, width, height);
  return true;
}

bool BitmapIsSnapshot(HBITMAP bitmap) {
  const auto* object = gdi::FindObject<gdi::BitmapObject>(bitmap);
  return object != nullptr && object->Snapshot() != nullptr;
}

bool ReadDcPixels(HDC dc, std::vector<uint32_t>* colors, int* width, int* height) {
  gdi::ResolvedDc resolved;
  if (!gdi::ResolveDc(dc, &resolved)) return false;
  pixels::IntRect area = resolved.readable;
  // An empty area may still carry unequal or reversed edges; the zero rectangle makes the answer 0
  // x 0 with no colours.
  if (area.IsEmpty()) area = {};
  gdi::NoteRead(resolved, area);
  CopyArea(*resolved.surface, area, colors, width, height);
  return true;
}

int LiveGdiObjects() { return gdi::GdiObject::LiveProgramObjects(); }

int LiveDcs() { return static_cast<int>(gdi::LiveDcCount()); }

}  // namespace win16::testing
