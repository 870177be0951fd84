// Putting text on a surface: blending glyph coverage, the opaque
// background and the lines of underlined and struck-out fonts.
#ifndef WIN16_GDI_TEXT_TEXT_RENDER_H_
#define WIN16_GDI_TEXT_TEXT_RENDER_H_

#include <cstddef>
#include <cstdint>

#include "gdi/text/realized_font.h"
#include "gdi/text/text_layout.h"
#include "pixels/surface.h"

namespace win16::gdi::text {

using pixels::IntRect;
using pixels::Surface;

enum class BackgroundMode { kTransparent, kOpaque };

struct TextPaint {
  uint32_t text_pixel = 0;  // 0x00RRGGBB
  uint32_t back_pixel = 0;
  BackgroundMode mode = BackgroundMode::kTransparent;
};

// Blends `pixel` over the surface through `width` x `rows` coverage values
// (row after row) whose top left lies at (x, y): per channel
// dst + (src - dst) * a / 255, rounded.  Only pixels inside `clip` (and
// the surface) change.  Returns the rectangle that may have changed.
IntRect BlendCoverage(Surface& surface, const IntRect& clip, int x, int y, const uint8_t* coverage,
                      int width, int rows, uint32_t pixel);

// Blends premultiplied 0xAARRGGBB pixels (a colour glyph, row after row)
// over the surface with their top left at (x, y): dst * (255 - a) / 255
// + src per channel, rounded.  Only pixels inside `clip` (and the surface)
// change.  Returns the rectangle that may have changed.
IntRect BlendColor(Surface& surface, const IntRect& clip, int x, int y, const uint32_t* color,
                   int width, int rows);

// Sets the pixels of `rect` inside `clip` (and the surface) to `pixel`;
// returns the rectangle set.
IntRect FillSolid(Surface& surface, const IntRect& clip, const IntRect& rect, uint32_t pixel);

// Draws line `index` of `layout` (laid out in `font`) with the top left of
// its first cell at (x, y) of `surface`: in opaque mode the cells are
// filled with the back pixel first, then the glyphs, the font's underline
// and strike-out and the prefix underlines.  Nothing outside `clip`
// changes.  Returns the rectangle that may have changed.
IntRect DrawLayoutLine(Surface& surface, const IntRect& clip, RealizedFont& font,
                       const TextLayout& layout, size_t index, int x, int y, const TextPaint& paint);

}  // namespace win16::gdi::text

#endif  // WIN16_GDI_TEXT_TEXT_RENDER_H_
