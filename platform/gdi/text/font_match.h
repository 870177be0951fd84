// Choosing the host font file for a LOGFONT through fontconfig.
#ifndef WIN16_GDI_TEXT_FONT_MATCH_H_
#define WIN16_GDI_TEXT_FONT_MATCH_H_

#include <fontconfig/fontconfig.h>
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

namespace win16::gdi::text {

struct HostFontChoice {
  std::string file;          // empty when fontconfig knows no font at all
  int index = 0;             // the face within the file
  std::string family;        // the chosen font's (first) family name
  bool face_found = false;   // lfFaceName, its substitute or fontconfig's alias was found
  std::string generic;       // the generic family used when it was not
  bool embolden = false;     // fontconfig asks for synthetic bold
  bool slant = false;        // fontconfig asks for a synthetic slant (matrix below)
  double xx = 1, xy = 0, yx = 0, yy = 1;
};

// The process's fontconfig configuration, loaded on first use and kept;
// null when fontconfig cannot load any.  Everything that lists or matches
// host fonts uses this one, so that a listed face is also found.
FcConfig* HostFontConfig();

// The Windows 3.1 raster faces, which have no host font of their own: each
// is drawn with a generic fontconfig family.
struct RasterFace {
  const char* name;
  const char* generic;
};
extern const RasterFace kRasterFaces[];
extern const size_t kRasterFaceCount;

// The generic fontconfig family ("serif", "sans-serif", "monospace") that
// stands for `pitch_and_family`: a fixed pitch or FF_MODERN gives a
// monospace, FF_ROMAN a serif, everything else a sans-serif.
const char* GenericFamilyFor(BYTE pitch_and_family);

// Chooses the host font for `log_font` (face name, weight, italic, pitch
// and family).  The face name is in the ANSI character set.  The layer's own
// substitutes come first ("Arial" and "Helvetica" -> Liberation Sans,
// "Times New Roman" -> Liberation Serif, "Courier New" -> Liberation
// Mono; the generic families -> DejaVu), then fontconfig's matching.  A
// Windows 3.1 raster face or a name neither knows gives the generic
// family of lfPitchAndFamily.  A name counts as found when it has a
// substitute, the chosen font has that family name, or it differs from
// the font fontconfig falls back to for an unknown name (its aliases).
// A bold or italic the file lacks is synthesised.
HostFontChoice ChooseHostFont(const LOGFONT& log_font);

// The host font fontconfig picks to draw `code` in place of the font of
// `log_font` (whose chosen family is `family`), in its weight and slant,
// as Pango does; none when no font that fontconfig knows has `code`, or
// none of the kind `color` asks for: kMonochrome refuses a colour (emoji
// bitmap) font, kColor wants one, kAny takes either.
enum class FallbackColor { kMonochrome, kColor, kAny };
std::optional<HostFontChoice> ChooseFallbackFont(const LOGFONT& log_font,
                                                 const std::string& family, char32_t code,
                                                 FallbackColor color = FallbackColor::kMonochrome);

}  // namespace win16::gdi::text

#endif  // WIN16_GDI_TEXT_FONT_MATCH_H_
