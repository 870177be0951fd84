// The text calls of the API: thin shells that find the DC's font and
// pixels and hand over to the layout and rendering code.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "gdi/dc.h"
#include "gdi/mirror_note.h"
#include "gdi/text/font_cache.h"
#include "gdi/text/text_caches.h"
#include "gdi/text/text_layout.h"
#include "gdi/text/text_render.h"

namespace {

using win16::gdi::DeviceContext;
using win16::pixels::IntRect;
using win16::pixels::Surface;
using win16::gdi::ResolvedDc;
using namespace win16::gdi::text;

// Pins a layout's long sizes to the 16-bit range the API reports: a height of 40000 comes back as
// 32767, where a plain 16-bit conversion would wrap it to -25536.
INT Saturate(long value) { return static_cast<INT>(std::clamp<long>(value, -32768, 32767)); }

// A negative count means the text ends at its NUL, looked for within kMaxTextBytes at most. Any
// other count is taken as given, so NULs inside the text count as characters.
size_t TextLength(LPCSTR text, INT count) {
  return count < 0 ? strnlen(text, kMaxTextBytes) : static_cast<size_t>(count);
}

// Colours are turned into pixels of this DC here, so the result can serve both the drawing and the
// key of kept text. Any background mode but OPAQUE is transparent.
TextPaint PaintOf(const DeviceContext& dc) {
  TextPaint paint;
  paint.text_pixel = win16::gdi::PixelForColor(dc, dc.text_color);
  paint.back_pixel = win16::gdi::PixelForColor(dc, dc.bk_color);
  paint.mode = dc.bk_mode == OPAQUE ? BackgroundMode::kOpaque : BackgroundMode::kTransparent;
  return paint;
}

std::shared_ptr<RealizedFont> FontOf(const DeviceContext& dc) { return RealizeFont(LogFontOf(dc.font)); }

// The lines of `layout` drawn in `clip` with the text's box at `box`, as
// DrawText places them; returns each line's changed box.
std::vector<IntRect> DrawLines(Surface& surface, const IntRect& box, const IntRect& clip,
                               RealizedFont& font, const TextLayout& layout, UINT format,
                               const TextPaint& paint) {
  const long height = layout.Height();
  long top = box.top;
  // Vertical placement is honoured for single-line text only. Text taller than its box hangs out
  // evenly when centred: height 16 in a box of 10 starts 3 rows above it.
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) {
    top = box.top + (box.Height() - height) / 2;
  } else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) {
    top = box.bottom - height;
  }
  const int ascent = font.metrics().ascent;
  std::vector<IntRect> boxes;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const long y = top + static_cast<long>(i) * layout.line_height;
    // A glyph reaches at most kMaxGlyphSide from its baseline.
    if (y + ascent - kMaxGlyphSide >= clip.bottom) break;
    // Lines above the clip are passed over one by one, since a later one may reach it; the first
    // line wholly below it ends the loop.
    if (y + ascent + kMaxGlyphSide <= clip.top) continue;
    const int width = layout.lines[i].width;
    long x = box.left;
    if (format & DT_CENTER) {
      x = box.left + (box.Width() - long{width}) / 2;
    } else if (format & DT_RIGHT) {
      x = box.right - long{width};
    }
    const IntRect line = DrawLayoutLine(surface, clip, font, layout, i, static_cast<int>(x),
                                        static_cast<int>(y), paint);
    // Lines that changed nothing are left out, so neither damage nor kept pixels are spent on
    // them.
    if (!line.IsEmpty()) boxes.push_back(line);
  }
  return boxes;
}

// Pixels where boxes overlap are counted once per box, as Capture stores them, which makes this
// the exact size of its pixel array.
size_t PixelCount(const std::vector<IntRect>& boxes) {
  size_t count = 0;
  for (const IntRect& box : boxes) count += static_cast<size_t>(box.Width()) * box.Height();
  return count;
}

// The pixels of `boxes` of `surface`, row after row, box after box.
DrawnText Capture(const Surface& surface, std::vector<IntRect> boxes, long height) {
  DrawnText drawn;
  drawn.pixels.reserve(PixelCount(boxes));
  for (const IntRect& box : boxes) {
    for (int y = box.top; y < box.bottom; ++y) {
      const uint32_t* row = surface.Row(y) + box.left;
      drawn.pixels.insert(drawn.pixels.end(), row, row + box.Width());
    }
  }
  // Moved only after the loop above has read the boxes.
  drawn.boxes = std::move(boxes);
  drawn.height = height;
  return drawn;
}

// Walks the boxes and rows in Capture's order, because the pixels are stored end to end with no
// offsets. The boxes are surface coordinates, so this is right only for text at the same place,
// which the key's box and clip ensure.
void PutBack(Surface& surface, const DrawnText& drawn) {
  const uint32_t* from = drawn.pixels.data();
  for (const IntRect& box : drawn.boxes) {
    const size_t bytes = static_cast<size_t>(box.Width()) * sizeof(uint32_t);
    for (int y = box.top; y < box.bottom; ++y) {
      std::memcpy(surface.Row(y) + box.left, from, bytes);
      from += box.Width();
    }
  }
}

}  // namespace

INT DrawText(HDC hdc, LPCSTR text, INT count, RECT FAR* rect, UINT format) {
  DeviceContext* dc = win16::gdi::FindDc(hdc);
  if (dc == nullptr || text == nullptr || rect == nullptr) return 0;
  // Kept for the cache key: the masking below drops the tab distance, and texts differing only in
  // that would otherwise share a key.
  const UINT given_format = format;
  LayoutOptions options;
  if (format & DT_TABSTOP) {
    // The high byte is the tab distance, so the flags that live there are off.
    options.tab_chars = HIBYTE(format) != 0 ? HIBYTE(format) : 8;
    // With format 0x0480 the tab distance is 4, and its bit must not be read as DT_CALCRECT. As
    // DT_NOPREFIX and DT_NOCLIP go too, prefixes are then handled and the text is clipped to its
    // box.
    format &= 0x00FF;
  }
  std::shared_ptr<RealizedFont> font =
      (format & DT_INTERNAL) ? RealizeFont(SystemLogFont()) : FontOf(*dc);
  if (!font) return 0;
  options.prefixes = (format & DT_NOPREFIX) == 0;
  options.single_line = (format & DT_SINGLELINE) != 0;
  options.word_break = (format & DT_WORDBREAK) != 0 && !options.single_line;
  options.expand_tabs = (format & DT_EXPANDTABS) != 0;
  options.external_leading = (format & DT_EXTERNALLEADING) != 0;
  options.max_width = rect->right - rect->left;
  const std::string_view bytes(text, TextLength(text, count));
  // Deferred, so that text found already drawn needs no layout at all.
  auto layout_of = [&] { return CachedLayout(font, bytes, options); };

  // Measuring changes only the rectangle and needs no surface. With word breaking the width was
  // the caller's input, so only the bottom moves.
  if (format & DT_CALCRECT) {
    const auto layout = layout_of();
    if (layout == nullptr) return 0;
    const long height = layout->Height();
    rect->bottom = Saturate(rect->top + height);
    if (!options.word_break) rect->right = Saturate(rect->left + long{layout->widest});
    return Saturate(height);
  }

  ResolvedDc resolved;
  const bool drawable = win16::gdi::ResolveDc(hdc, &resolved) && resolved.surface != nullptr;
  const IntRect box = IntRect{rect->left, rect->top, rect->right, rect->bottom}.Offset(
      resolved.origin_x, resolved.origin_y);
  IntRect clip = resolved.area;
  if ((format & DT_NOCLIP) == 0) clip = clip.Intersect(box);
  // With nothing to show, the caller still gets the text's height.
  if (!drawable || clip.IsEmpty()) {
    const auto layout = layout_of();
    return layout == nullptr ? 0 : Saturate(layout->Height());
  }

  // Drawn before over the same pixels: the result is copied.
  const TextPaint paint = PaintOf(*dc);
  DrawnTextKey key{bytes, given_format, font.get(), paint, win16::host::CurrentAnsiCodePage(),
                   box, clip, {}};
  // Must be asked before drawing, since it names what lies under the text. When it cannot, the
  // text is neither looked up nor kept.
  const bool nameable = win16::gdi::MirrorNote::ShownUnder(*resolved.surface, clip, &key.under);
  if (const DrawnText* drawn = nameable ? FindDrawnText(key) : nullptr) {
    PutBack(*resolved.surface, *drawn);
    // Copied pixels change the surface just as drawn ones do, so each box is reported here as
    // well.
    for (const IntRect& line : drawn->boxes) win16::gdi::NoteDamage(resolved, line);
    return Saturate(drawn->height);
  }

  const auto layout = layout_of();
  if (layout == nullptr) return 0;
  std::vector<IntRect> lines =
      DrawLines(*resolved.surface, box, clip, *font, *layout, format, paint);
  // Reported before the boxes are moved into Capture below.
  for (const IntRect& line : lines) win16::gdi::NoteDamage(resolved, line);
  // The size test comes first, so WorthKeeping is asked only about text that could be kept.
  if (nameable && PixelCount(lines) * sizeof(uint32_t) <= kLargestDrawnText &&
      WorthKeeping(key)) {
    KeepDrawnText(key, font, Capture(*resolved.surface, std::move(lines), layout->Height()));
  }
  return Saturate(layout->Height());
}

BOOL TextOut(HDC hdc, INT x, INT y, LPCSTR text, INT count) {
  DeviceContext* dc = win16::gdi::FindDc(hdc);
  if (dc == nullptr || text == nullptr || count < 0) return FALSE;
  std::shared_ptr<RealizedFont> font = FontOf(*dc);
  if (!font) return FALSE;
  ResolvedDc resolved;
  // Empty text and a DC without a surface count as success with nothing drawn.
  if (count == 0 || !win16::gdi::ResolveDc(hdc, &resolved) || resolved.surface == nullptr) {
    return TRUE;
  }
  LayoutOptions options;
  options.single_line = true;
  // Laid out afresh, without CachedLayout or the drawn-text cache that DrawText uses. It is one
  // line, clipped to the DC's area alone.
  const TextLayout layout = LayOutText(*font, text, static_cast<size_t>(count), options);
  const IntRect damage =
      DrawLayoutLine(*resolved.surface, resolved.area, *font, layout, 0, x + resolved.origin_x,
                     y + resolved.origin_y, PaintOf(*dc));
  if (!damage.IsEmpty()) win16::gdi::NoteDamage(resolved, damage);
  return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, INT count, SIZE FAR* size) {
  DeviceContext* dc = win16::gdi::FindDc(hdc);
  if (dc == nullptr || text == nullptr || count < 0 || size == nullptr) return FALSE;
  std::shared_ptr<RealizedFont> font = FontOf(*dc);
  if (!font) return FALSE;
  size->cx = Saturate(MeasureRun(*font, text, static_cast<size_t>(count)));
  // The height is the font's cell whatever the text, so an empty string still measures one line
  // high.
  size->cy = Saturate(font->metrics().height);
  return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, INT count) {
  SIZE size{};
  if (!GetTextExtentPoint(hdc, text, count, &size)) return 0;
  // Width in the low word, height in the high one: 100 by 16 gives 0x00100064. Failure gives 0.
  return static_cast<DWORD>(MAKELONG(size.cx, size.cy));
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC FAR* metrics) {
  DeviceContext* dc = win16::gdi::FindDc(hdc);
  if (dc == nullptr || metrics == nullptr) return FALSE;
  std::shared_ptr<RealizedFont> font = FontOf(*dc);
  if (!font) return FALSE;
  const FontMetrics& m = font->metrics();
  const LOGFONT& log_font = font->log_font();
  TEXTMETRIC tm{};
  tm.tmHeight = Saturate(m.height);
  tm.tmAscent = Saturate(m.ascent);
  tm.tmDescent = Saturate(m.descent);
  tm.tmInternalLeading = Saturate(m.internal_leading);
  tm.tmExternalLeading = Saturate(m.external_leading);
  tm.tmAveCharWidth = Saturate(m.ave_char_width);
  tm.tmMaxCharWidth = Saturate(m.max_char_width);
  // Weight, style and character set are those of the normalised request, not read back from the
  // face that was found.
  tm.tmWeight = log_font.lfWeight;
  tm.tmItalic = log_font.lfItalic;
  tm.tmUnderlined = log_font.lfUnderline;
  tm.tmStruckOut = log_font.lfStrikeOut;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  // TMPF_FIXED_PITCH is set for a variable pitch, despite its name. The family comes from the
  // request's high four bits: family 0x20 with a variable-pitch outline face gives 0x27.
  tm.tmPitchAndFamily = static_cast<BYTE>((log_font.lfPitchAndFamily & 0xF0) |
                                          (m.fixed_pitch ? 0 : TMPF_FIXED_PITCH) |
                                          (m.outline ? TMPF_VECTOR | TMPF_TRUETYPE : 0));
  tm.tmCharSet = log_font.lfCharSet;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = win16::gdi::kPixelsPerInch;
  tm.tmDigitizedAspectY = win16::gdi::kPixelsPerInch;
  *metrics = tm;
  return TRUE;
}
