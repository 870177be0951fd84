// Test powers over GDI: reading pixels, counting what is alive.
#ifndef WIN16_TESTING_GDI_H_
#define WIN16_TESTING_GDI_H_

#include <windows.h>

#include <cstdint>
#include <vector>

namespace win16::testing {

// Copies the pixels of `bitmap` as COLORREF values (as GetPixel gives
// them), rows top first, and its size; false when `bitmap` is not one.
bool ReadBitmapPixels(HBITMAP bitmap, std::vector<uint32_t>* colors, int* width, int* height);

// Whether `bitmap` still reads its pixels from a snapshot of the DIB it
// was made from (nothing has had them converted whole yet).
bool BitmapIsSnapshot(HBITMAP bitmap);

// Copies what a DC can show: for a memory DC its bitmap, for a window or
// screen DC its whole area (the clip is ignored).  False when `dc` is not
// a DC or has no pixels now.
bool ReadDcPixels(HDC dc, std::vector<uint32_t>* colors, int* width, int* height);

// GDI objects made by programs and not yet deleted (stock objects do not
// count), and live DCs of every kind, to check that code frees what it
// makes.
int LiveGdiObjects();
int LiveDcs();

}  // namespace win16::testing

#endif  // WIN16_TESTING_GDI_H_
