// The font and text test powers of win16/testing/text.h.
#include <win16/testing/text.h>

#include <cstring>

#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/text/font_cache.h"
#include "gdi/text/shaped_text.h"
#include "gdi/text/text_layout.h"
#include "host/ansi_code_page.h"

namespace win16::testing {

// Tells which host font stands in for a logical font, how often glyphs and paragraphs were worked
// out, and where the glyphs of a string land. The font description and the glyph run both turn a
// LOGFONT into a font through RealizeFont, and answer false or an empty run when that yields
// nothing. ScopedCodePage changes the ANSI code page for its own lifetime, so nested scopes must
// end in reverse order.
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

long ParagraphShapingCount() { return gdi::text::ParagraphShapings(); }

size_t RealizedFontCount() { return gdi::text::CachedFontCount(); }

namespace {

CodePage Current() {
  return host::AnsiIsUtf8() ? CodePage::kUtf8 : CodePage::kWindows1252;
}

void Set(CodePage code_page) {
  host::SetAnsiCodePageForTesting(code_page == CodePage::kUtf8 ? host::AnsiCodePage::kUtf8
                                                               : host::AnsiCodePage::kWindows1252);
}

}  // namespace

// The initialiser list reads the current page before the body changes it; the other way round the
// destructor would restore the new page.
ScopedCodePage::ScopedCodePage(CodePage code_page) : previous_(Current()) { Set(code_page); }
ScopedCodePage::~ScopedCodePage() { Set(previous_); }

std::vector<PlacedGlyph> GlyphRun(HDC dc, const char* text, int count) {
  std::vector<PlacedGlyph> run;
  const gdi::DeviceContext* context = gdi::FindDc(dc);
  if (context == nullptr || text == nullptr) return run;
  std::shared_ptr<gdi::text::RealizedFont> font =
      gdi::text::RealizeFont(gdi::text::LogFontOf(context->font));
  if (!font) return run;
  gdi::text::LayoutOptions options;
  options.single_line = true;
  // A negative count means the text ends at its NUL; a count of 0 or more is taken as it is,
  // without looking for one.
  const size_t length = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
  const gdi::text::TextLayout layout = gdi::text::LayOutText(*font, text, length, options);
  for (const gdi::text::TextLayout::Placed& placed : layout.glyphs) {
    // A glyph number of 0 or more is an index into the font placed.source names; a negative one
    // means the glyph is looked up by character code instead.
    const bool shaped = placed.glyph >= 0;
    const gdi::text::Glyph& glyph = shaped ? font->GlyphAt(placed.source, static_cast<uint32_t>(placed.glyph))
                                           : font->GlyphOf(placed.code);
    PlacedGlyph out;
    out.code = placed.code;
    out.x = placed.x;
    out.advance = placed.advance;
    out.file = font->SourceFile(glyph.source);
    // Index 0 is the font's "no such character" glyph, so a shaped glyph is missing at 0, an
    // unshaped one when no source font has it.
    out.missing = shaped ? placed.glyph == 0 : glyph.source < 0;
    out.glyph = placed.glyph;
    out.dx = placed.dx;
    out.dy = placed.dy;
    out.em_pixels = font->SourceEm(glyph.source < 0 ? 0 : glyph.source);
    out.color = glyph.color != nullptr;
    run.push_back(out);
  }
  return run;
}

}  // namespace win16::testing
