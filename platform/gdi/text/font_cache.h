// The realised fonts of the process, kept by LOGFONT so that making the
// same font again costs a lookup.
#ifndef WIN16_GDI_TEXT_FONT_CACHE_H_
#define WIN16_GDI_TEXT_FONT_CACHE_H_

#include <windows.h>

#include <cstddef>
#include <memory>

#include "gdi/text/realized_font.h"

namespace win16::gdi::text {

// At most this many fonts stay realised; the least recently used go
// first, and fonts other than the most recent one also go while their
// glyphs hold more than kCachedGlyphBudget bytes.
inline constexpr size_t kMaxCachedFonts = 32;
inline constexpr size_t kCachedGlyphBudget = size_t{32} << 20;

// The realised font for `log_font` (normalised first), realised on first
// use.  The caller may keep it beyond later calls (the cache shares it);
// null only when memory ran out.
std::shared_ptr<RealizedFont> RealizeFont(const LOGFONT& log_font);

// A copy of the stock system font's LOGFONT.
LOGFONT SystemLogFont();

// The LOGFONT of font object `font`; the system font's for 0 or for a
// handle that is not a live font.
LOGFONT LogFontOf(HFONT font);

size_t CachedFontCount();

}  // namespace win16::gdi::text

#endif  // WIN16_GDI_TEXT_FONT_CACHE_H_
