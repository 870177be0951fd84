// Breaking a text into lines and placing its glyphs, as DrawText and
// TextOut do, without touching pixels.
#ifndef WIN16_GDI_TEXT_TEXT_LAYOUT_H_
#define WIN16_GDI_TEXT_TEXT_LAYOUT_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gdi/text/realized_font.h"

namespace win16::gdi::text {

// No text is longer than a 16-bit segment: longer ones are cut to this.
inline constexpr size_t kMaxTextBytes = 65535;

struct LayoutOptions {
  bool prefixes = false;      // "&x" underlines x, "&&" is "&"
  bool single_line = false;   // CR and LF are glyphs like any byte
  bool word_break = false;    // break at blanks to fit max_width
  bool expand_tabs = false;   // tabs move to the next stop; else glyph 9
  int tab_chars = 8;          // stop distance in average character widths
  bool external_leading = false;
  int max_width = 0;          // with word_break

  bool operator==(const LayoutOptions&) const = default;
};

struct TextLayout {
  struct Placed {
    int x = 0;          // pen position from the line's left
    char32_t code = 0;  // the character (a cluster's first), as ForEachCharacter gives it
    int32_t glyph = -1;  // shaped: the glyph's index in face `source`; -1: GlyphOf(code)
    int source = 0;
    int dx = 0, dy = 0;  // the glyph's offset from the pen (shaped marks); dy downwards
    int advance = 0;     // to the next glyph's pen
  };
  struct Span {
    int left, right;  // from the line's left
  };
  struct Line {
    size_t first_glyph, end_glyph;
    size_t first_span, end_span;  // prefix underlines
    int width;
  };
  std::vector<Placed> glyphs;
  std::vector<Span> underlines;
  std::vector<Line> lines;
  int line_height = 0;
  int widest = 0;

  long Height() const { return static_cast<long>(lines.size()) * line_height; }
};

// Lays out `count` bytes of `text` (cut to kMaxTextBytes) in `font`,
// character by character in the font's character set, so that no break
// or glyph falls inside a character.  In a font that Shapes(), each
// paragraph is shaped (shaped_text.h) and its lines shown in bidi order;
// lines may also break between Thai words and Lao and Khmer clusters.
// Blanks (spaces, and tabs when expanded) at a word-wrap break are left
// out of both lines; a word wider than max_width stays whole.  Line widths
// saturate rather than overflow.
TextLayout LayOutText(RealizedFont& font, const char* text, size_t count,
                      const LayoutOptions& options);

// The width of `count` bytes drawn on one line (shaped as LayOutText
// shapes), saturating.
int MeasureRun(RealizedFont& font, const char* text, size_t count);

}  // namespace win16::gdi::text

#endif  // WIN16_GDI_TEXT_TEXT_LAYOUT_H_
