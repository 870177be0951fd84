// Brushes, regions, palettes and plain bitmaps made by programs.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "gdi/dc.h"
#include "host/memory.h"
#include "gdi/objects.h"

using win16::pixels::IntRect;
using win16::gdi::Objects;
using win16::gdi::Ownership;

HBRUSH CreateSolidBrush(COLORREF color) {
  if (win16::host::AllocationRefused()) return 0;
  return Objects().Insert(
      std::make_unique<win16::gdi::BrushObject>(Ownership::kProgram, LOGBRUSH{BS_SOLID, color, 0}));
}

HRGN CreateRectRgn(INT left, INT top, INT right, INT bottom) {
  if (win16::host::AllocationRefused()) return 0;
  IntRect rect{left, top, right, bottom};
  // An empty rectangle is no error: the region still gets a handle, and all empty regions store
  // the same default rectangle whatever coordinates were passed.
  if (rect.IsEmpty()) rect = {};
  return Objects().Insert(std::make_unique<win16::gdi::RegionObject>(Ownership::kProgram, rect));
}

HRGN CreateRectRgnIndirect(const RECT FAR* rect) {
  if (rect == nullptr) return 0;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HPALETTE CreatePalette(const LOGPALETTE FAR* palette) {
  constexpr WORD kLargestPalette = 1024;
  // The count is checked before any entry is read, because it decides how many bytes are copied
  // from the caller's memory.
  if (palette == nullptr || palette->palVersion != 0x300 || palette->palNumEntries == 0 ||
      palette->palNumEntries > kLargestPalette) {
    return 0;
  }
  if (win16::host::AllocationRefused()) return 0;
  // The entries run past the declared one-element array, as in Windows.
  std::vector<PALETTEENTRY> entries(palette->palNumEntries);
  const BYTE* first = reinterpret_cast<const BYTE*>(palette) + offsetof(LOGPALETTE, palPalEntry);
  std::memcpy(entries.data(), first, entries.size() * sizeof(PALETTEENTRY));
  return Objects().Insert(
      std::make_unique<win16::gdi::PaletteObject>(Ownership::kProgram, std::move(entries)));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY FAR* entries) {
  const auto* object = win16::gdi::FindObject<win16::gdi::PaletteObject>(palette);
  if (object == nullptr) return 0;
  const auto& all = object->entries();
  // With a null buffer the call only reports the palette's size; `start` and `count` play no part.
  if (entries == nullptr) return static_cast<UINT>(all.size());
  // This must come before the subtraction below, which is unsigned and would wrap to a huge count.
  // With 20 entries, start 18 and count 5, two entries are copied.
  if (start >= all.size()) return 0;
  size_t copied = std::min<size_t>(count, all.size() - start);
  std::memcpy(entries, all.data() + start, copied * sizeof(PALETTEENTRY));
  return static_cast<UINT>(copied);
}

namespace {

bool SizeIsAllowed(int width, int height) {
  // The product is formed in 64 bits so that two large sides cannot overflow before the
  // comparison.
  return width > 0 && height > 0 &&
         int64_t{width} * height <= win16::pixels::kLargestBitmapPixels;
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC dc, INT width, INT height) {
  // The DC only has to be live; its kind and its selected bitmap do not matter, as every bitmap is
  // 32-bit.
  if (win16::gdi::FindDc(dc) == nullptr || !SizeIsAllowed(width, height)) return 0;
  return win16::gdi::CreateBitmapFromSurface(win16::pixels::Surface::Create(width, height));
}

HBITMAP CreateBitmap(INT width, INT height, UINT planes, UINT bits_per_pixel,
                     const void FAR* bits) {
  // Only one-plane bitmaps of 1 or 32 bits are made. The 1-bit form describes the input alone,
  // since its pixels are expanded to 32 bits below.
  if (!SizeIsAllowed(width, height) || planes != 1 ||
      (bits_per_pixel != 1 && bits_per_pixel != 32)) {
    return 0;
  }
  auto surface = win16::pixels::Surface::Create(width, height);
  if (surface == nullptr) return 0;
  // Without `bits` the pixels stay as Surface::Create left them.
  if (bits != nullptr) {
    const auto* bytes = static_cast<const BYTE*>(bits);
    if (bits_per_pixel == 32) {
      for (int y = 0; y < height; ++y) {
        uint32_t* row = surface->Row(y);
        size_t row_bytes = static_cast<size_t>(width) * 4;
        std::memcpy(row, bytes + static_cast<size_t>(y) * row_bytes, row_bytes);
        // The top byte of each pixel is cleared, so 0xFF123456 is stored as 0x00123456.
        for (int x = 0; x < width; ++x) row[x] &= 0x00FFFFFF;
      }
    } else {
      // Device bitmaps pad each row to a WORD.
      size_t row_bytes = (static_cast<size_t>(width) + 15) / 16 * 2;
      // A row of 17 pixels takes (17 + 15) / 16 * 2 = 4 bytes in the input, though 3 would hold
      // its bits.
      for (int y = 0; y < height; ++y) {
        const BYTE* source = bytes + static_cast<size_t>(y) * row_bytes;
        uint32_t* row = surface->Row(y);
        for (int x = 0; x < width; ++x) {
          // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 with mask 0x80
          // >> 2 = 0x20. A set bit becomes white and a clear one black.
          row[x] = (source[x >> 3] & (0x80 >> (x & 7))) != 0 ? 0x00FFFFFF : 0;
        }
      }
    }
  }
  return win16::gdi::CreateBitmapFromSurface(std::move(surface));
}
