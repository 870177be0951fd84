// Test powers over fonts and text.
#ifndef WIN16_TESTING_TEXT_H_
#define WIN16_TESTING_TEXT_H_

#include <windows.h>

#include <cstddef>
#include <string>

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

// Fonts realised and kept now.
size_t RealizedFontCount();

}  // namespace win16::testing

#endif  // WIN16_TESTING_TEXT_H_
