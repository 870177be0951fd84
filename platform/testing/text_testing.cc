// The font and text test powers of win16/testing/text.h.
#include <win16/testing/text.h>

#include "gdi/objects.h"
#include "gdi/text/font_cache.h"

namespace win16::testing {

bool DescribeFontRealization(HFONT font, FontRealization* realization) {
  if (realization == nullptr) return false;
  if (font != 0 && dynamic_cast<const gdi::FontObject*>(gdi::Objects().Find(font)) == nullptr) {
    return false;
  }
  std::shared_ptr<gdi::text::RealizedFont> realized = gdi::text::RealizeFont(gdi::text::LogFontOf(font));
  if (!realized) return false;
  const gdi::text::HostFontChoice& choice = realized->choice();
  realization->file = choice.file;
  realization->family = choice.family;
  realization->face_found = choice.face_found;
  realization->generic = choice.generic;
  realization->em_pixels = realized->metrics().em_pixels;
  realization->cell_height = realized->metrics().height;
  return true;
}

long GlyphRasterizationCount() { return gdi::text::GlyphRasterizations(); }

size_t RealizedFontCount() { return gdi::text::CachedFontCount(); }

}  // namespace win16::testing
