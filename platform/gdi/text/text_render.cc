#include "gdi/text/text_render.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pixels/vector_clones.h"

namespace win16::gdi::text {
namespace {

// round(v / 255) for v in [0, 255 * 255 + 128] already holding its +128,
// with a shift in place of the division.
inline uint32_t DivideBy255(uint32_t v) { return (v + (v >> 8)) >> 8; }

// Four pixels at a time in the compilers' generic vectors (SSE2 or NEON
// without asking for either), each channel in 16 bits: the same sums and
// rounding as the one-pixel path, so both give the same bytes.
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Words16 = uint16_t __attribute__((vector_size(32)));
using Pixels4 = uint32_t __attribute__((vector_size(16)));

// (Through a pointer: a 32-byte vector passed by value trips a warning
// about the calling convention without AVX, though nothing here is called
// across an interface.)
inline void Widen(Pixels4 pixels, Words16* words) {
  Bytes16 bytes;
  std::memcpy(&bytes, &pixels, sizeof bytes);
  *words = __builtin_convertvector(bytes, Words16);
}

// Blends four pixels at `target` toward `source` by the four coverage
// bytes of `coverage` (lowest byte first), none of them 0 or 255 needed.
inline void BlendFour(uint32_t* target, uint32_t coverage, const Words16& source) {
  // Each coverage byte spread over its pixel's four bytes, in one shuffle.
  Bytes16 bytes{};
  std::memcpy(&bytes, &coverage, sizeof coverage);
  const Bytes16 spread =
      __builtin_shufflevector(bytes, bytes, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
  Words16 a, d;
  a = __builtin_convertvector(spread, Words16);
  Pixels4 old;
  std::memcpy(&old, target, sizeof old);
  Widen(old, &d);
  Words16 v = d * (255 - a) + source * a + 128;
  v = (v + (v >> 8)) >> 8;
  const Bytes16 narrow = __builtin_convertvector(v, Bytes16);
  Pixels4 out;
  std::memcpy(&out, &narrow, sizeof out);
  out &= 0x00FFFFFFu;
  std::memcpy(target, &out, sizeof out);
}

}  // namespace

WIN16_VECTOR_CLONES IntRect BlendCoverage(Surface& surface, const IntRect& clip, int x, int y,
                                          const uint8_t* coverage, int width, int rows,
                                          uint32_t pixel) {
  const IntRect box = IntRect{x, y, x + width, y + rows}.Intersect(clip).Intersect(surface.Bounds());
  if (box.IsEmpty() || coverage == nullptr) return {};
  const uint32_t src_rb = pixel & 0xFF00FF;
  const uint32_t src_g = (pixel >> 8) & 0xFF;
  Words16 src4;
  Widen(Pixels4{pixel, pixel, pixel, pixel}, &src4);
  const int columns = box.Width();
  for (int row = box.top; row < box.bottom; ++row) {
    uint32_t* target = surface.Row(row) + box.left;
    const uint8_t* source = coverage + static_cast<ptrdiff_t>(row - y) * width + (box.left - x);
    int i = 0;
    // Most of a glyph's box is empty or solid, which costs one test.
    for (; i + 4 <= columns; i += 4) {
      uint32_t four;
      std::memcpy(&four, source + i, sizeof four);
      if (four == 0) continue;
      if (four == 0xFFFFFFFFu) {
        std::fill_n(target + i, 4, pixel);
        continue;
      }
      BlendFour(target + i, four, src4);
    }
    for (; i < columns; ++i) {
      const uint32_t a = source[i];
      if (a == 0) continue;
      if (a == 255) {
        target[i] = pixel;
        continue;
      }
      // Red and blue side by side in one word: each product stays below
      // 2^16, so the two never carry into each other.
      const uint32_t d = target[i];
      const uint32_t inverse = 255 - a;
      uint32_t rb = (d & 0xFF00FF) * inverse + src_rb * a + 0x800080;
      rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
      const uint32_t g = DivideBy255(((d >> 8) & 0xFF) * inverse + src_g * a + 0x80);
      target[i] = rb | (g << 8);
    }
  }
  return box;
}

IntRect BlendColor(Surface& surface, const IntRect& clip, int x, int y, const uint32_t* color,
                   int width, int rows) {
  const IntRect box = IntRect{x, y, x + width, y + rows}.Intersect(clip).Intersect(surface.Bounds());
  if (box.IsEmpty() || color == nullptr) return {};
  for (int row = box.top; row < box.bottom; ++row) {
    uint32_t* target = surface.Row(row) + box.left;
    const uint32_t* source = color + static_cast<ptrdiff_t>(row - y) * width + (box.left - x);
    for (int i = 0; i < box.Width(); ++i) {
      const uint32_t s = source[i];
      const uint32_t a = s >> 24;
      if (a == 0) continue;
      const uint32_t d = target[i];
      const uint32_t inverse = 255 - a;
      uint32_t out = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t channel = ((s >> shift) & 0xFF) + DivideBy255(((d >> shift) & 0xFF) * inverse + 128);
        out |= std::min<uint32_t>(channel, 255) << shift;
      }
      target[i] = out;
    }
  }
  return box;
}

IntRect FillSolid(Surface& surface, const IntRect& clip, const IntRect& rect, uint32_t pixel) {
  const IntRect box = rect.Intersect(clip).Intersect(surface.Bounds());
  if (box.IsEmpty()) return {};
  for (int row = box.top; row < box.bottom; ++row) {
    std::fill_n(surface.Row(row) + box.left, box.Width(), pixel);
  }
  return box;
}

IntRect DrawLayoutLine(Surface& surface, const IntRect& clip_in, RealizedFont& font,
                       const TextLayout& layout, size_t index, int x, int y, const TextPaint& paint) {
  const IntRect clip = clip_in.Intersect(surface.Bounds());
  if (clip.IsEmpty() || index >= layout.lines.size()) return {};
  const TextLayout::Line& line = layout.lines[index];
  const FontMetrics& metrics = font.metrics();
  const int baseline = y + metrics.ascent;
  IntRect damage;

  if (paint.mode == BackgroundMode::kOpaque) {
    damage = damage.Union(
        FillSolid(surface, clip, {x, y, x + line.width, y + metrics.height}, paint.back_pixel));
  }
  for (size_t i = line.first_glyph; i < line.end_glyph; ++i) {
    const TextLayout::Placed& placed = layout.glyphs[i];
    const Glyph& glyph = placed.glyph >= 0 ? font.GlyphAt(placed.source, static_cast<uint32_t>(placed.glyph))
                                           : font.GlyphOf(placed.code);
    if (glyph.width == 0) continue;
    const int left = x + placed.x + placed.dx + glyph.left;
    if (left >= clip.right) continue;
    const int top = baseline + placed.dy - glyph.top;
    if (glyph.color) {
      damage = damage.Union(
          BlendColor(surface, clip, left, top, glyph.color.get(), glyph.width, glyph.rows));
    } else {
      damage = damage.Union(BlendCoverage(surface, clip, left, top, glyph.coverage.get(),
                                          glyph.width, glyph.rows, paint.text_pixel));
    }
  }
  const LOGFONT& log_font = font.log_font();
  const int under = baseline + metrics.underline_top;
  if (log_font.lfUnderline) {
    damage = damage.Union(FillSolid(
        surface, clip, {x, under, x + line.width, under + metrics.underline_thickness},
        paint.text_pixel));
  }
  if (log_font.lfStrikeOut) {
    const int top = baseline - metrics.strike_out_top;
    damage = damage.Union(FillSolid(
        surface, clip, {x, top, x + line.width, top + metrics.strike_out_thickness},
        paint.text_pixel));
  }
  for (size_t i = line.first_span; i < line.end_span; ++i) {
    const TextLayout::Span& span = layout.underlines[i];
    damage = damage.Union(FillSolid(
        surface, clip, {x + span.left, under, x + span.right, under + metrics.underline_thickness},
        paint.text_pixel));
  }
  return damage;
}

}  // namespace win16::gdi::text
