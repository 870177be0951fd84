// Test powers over fonts and text.
#ifndef WIN16_TESTING_TEXT_H_
#define WIN16_TESTING_TEXT_H_

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace win16::testing {

struct FontRealization {
  std::string file;         // the host font file drawn with
  std::string family;       // its family name
  bool face_found = false;  // lfFaceName (its substitute or fontconfig's alias) was found
  std::string generic;      // else the generic family used ("serif", ...)
  double em_pixels = 0;     // the character height the face is set to
  int cell_height = 0;      // ascent + descent in pixels
};

// How `font` (0: the system font) is realised, realising it now; false
// when `font` is neither 0 nor a font object.
bool DescribeFontRealization(HFONT font, FontRealization* realization);

// Glyphs rasterised since the process started, to check the glyph cache.
long GlyphRasterizationCount();

// Paragraphs shaped since the process started, to check that a line
// laid out once is not shaped again when drawn.
long ParagraphShapingCount();

// Fonts realised and kept now.
size_t RealizedFontCount();

// The layer's ANSI character set (WIN16_CODEPAGE), switched for a test and
// put back at the end of the scope.
enum class CodePage { kUtf8, kWindows1252 };
class ScopedCodePage {
 public:
  explicit ScopedCodePage(CodePage code_page);
  ~ScopedCodePage();
  ScopedCodePage(const ScopedCodePage&) = delete;
  ScopedCodePage& operator=(const ScopedCodePage&) = delete;

 private:
  CodePage previous_;
};

// One glyph as TextOut places it in the DC's font.
struct PlacedGlyph {
  char32_t code = 0;   // the character drawn (the first of its cluster when shaped)
  int x = 0;           // pen position from the start of the text
  int advance = 0;     // to the next glyph's pen
  std::string file;    // the host font file it comes from (a fallback's, perhaps)
  bool missing = false;  // no font has it: the missing-character glyph
  int glyph = -1;      // shaped: the glyph's index in `file`; -1: drawn by character
  int dx = 0, dy = 0;  // the glyph's offset from the pen; dy downwards
  double em_pixels = 0;  // the pixels per em of the face as drawn
  bool color = false;  // a colour glyph, drawn in its own colours
};

// The glyphs of `count` bytes of `text` (-1: up to the NUL) drawn in the
// font selected into `dc`, from left to right as shown; empty for a bad DC.
std::vector<PlacedGlyph> GlyphRun(HDC dc, const char* text, int count);

}  // namespace win16::testing

#endif  // WIN16_TESTING_TEXT_H_
