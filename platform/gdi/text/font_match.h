// Choosing the host font file for a LOGFONT through fontconfig.
#ifndef WIN16_GDI_TEXT_FONT_MATCH_H_
#define WIN16_GDI_TEXT_FONT_MATCH_H_

#include <windows.h>

#include <optional>
#include <string>

namespace win16::gdi::text {

struct HostFontChoice {
  std::string file;          // empty when fontconfig knows no font at all
  int index = 0;             // the face within the file
  std::string family;        // the chosen font's (first) family name
  bool face_found = false;   // lfFaceName, or fontconfig's alias of it, was found
  std::string generic;       // the generic family used when it was not
  bool embolden = false;     // fontconfig asks for synthetic bold
  bool slant = false;        // fontconfig asks for a synthetic slant (matrix below)
  double xx = 1, xy = 0, yx = 0, yy = 1;
};

// The generic fontconfig family ("serif", "sans-serif", "monospace") that
// stands for `pitch_and_family`: a fixed pitch or FF_MODERN gives a
// monospace, FF_ROMAN a serif, everything else a sans-serif.
const char* GenericFamilyFor(BYTE pitch_and_family);

// Chooses the host font for `log_font` (face name, weight, italic, pitch
// and family).  The face name is in the ANSI character set.  A Windows 3.1
// raster face or a name fontconfig does not have gives the generic family
// of lfPitchAndFamily.  A name counts as found when the chosen font has
// that family name or differs from the font fontconfig falls back to for
// an unknown name (so its own aliases, "Arial" -> Liberation Sans, count).
HostFontChoice ChooseHostFont(const LOGFONT& log_font);

// The host font fontconfig picks to draw `code` in place of the font of
// `log_font` (whose chosen family is `family`), in its weight and slant,
// as Pango does; none when no font that fontconfig knows has `code`, or
// only a colour (emoji bitmap) font has it.
std::optional<HostFontChoice> ChooseFallbackFont(const LOGFONT& log_font,
                                                 const std::string& family, char32_t code);

}  // namespace win16::gdi::text

#endif  // WIN16_GDI_TEXT_FONT_MATCH_H_
