// DrawIcon: icon pixels onto whatever a DC draws on.  Kept apart from
// LoadIcon so that programs that never draw icons need no GDI.
#include <windows.h>

#include "gdi/dc.h"
#include "resources/icons.h"

BOOL DrawIcon(HDC dc, INT x, INT y, HICON handle) {
  const win16::resources::Icon* icon = win16::resources::FindIcon(handle);
  if (icon == nullptr || win16::gdi::FindDc(dc) == nullptr) return FALSE;
  win16::gdi::ResolvedDc resolved;
  if (!win16::gdi::ResolveDc(dc, &resolved)) return TRUE;  // nothing to draw on now
  win16::pixels::IntRect place{x + resolved.origin_x, y + resolved.origin_y,
                            x + resolved.origin_x + icon->width,
                            y + resolved.origin_y + icon->height};
  win16::pixels::IntRect touched = place.Intersect(resolved.area);
  if (touched.IsEmpty()) return TRUE;
  for (int row = touched.top; row < touched.bottom; ++row) {
    uint32_t* dst = resolved.surface->Row(row);
    const uint32_t* src = icon->pixels + static_cast<ptrdiff_t>(row - place.top) * icon->width;
    for (int col = touched.left; col < touched.right; ++col) {
      uint32_t pixel = src[col - place.left];
      uint32_t alpha = pixel >> 24;
      uint32_t rgb = pixel & 0xFFFFFF;
      if (alpha == 0xFF) {
        dst[col] = rgb;
      } else if (alpha == 0) {
        dst[col] ^= rgb;  // the AND mask's transparent and inverting pixels
      } else {
        uint32_t under = dst[col], blended = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
          uint32_t s = rgb >> shift & 0xFF, d = under >> shift & 0xFF;
          blended |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
        }
        dst[col] = blended;
      }
    }
  }
  win16::gdi::NoteDamage(resolved, touched);
  return TRUE;
}
