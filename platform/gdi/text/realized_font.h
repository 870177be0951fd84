// A LOGFONT made real: a FreeType face at the requested size, its metrics
// in pixels and a cache of the glyphs of its 256 byte values.
#ifndef WIN16_GDI_TEXT_REALIZED_FONT_H_
#define WIN16_GDI_TEXT_REALIZED_FONT_H_

#include <windows.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>

#include "gdi/text/font_match.h"

namespace win16::gdi::text {

// The largest |lfHeight| and |lfWidth| honoured, in pixels; larger ones
// are taken as this, so no font allocates without bound.
inline constexpr int kMaxFontPixels = 512;
// No glyph bitmap is kept wider or taller than this (a broken font's
// glyph is cut to it).
inline constexpr int kMaxGlyphSide = 4 * kMaxFontPixels;

// One byte's glyph: an 8-bit coverage bitmap placed relative to the pen
// (a point on the baseline) and the pen's advance.
struct Glyph {
  int left = 0;     // pen x to the bitmap's first column
  int top = 0;      // baseline up to the bitmap's first row
  int width = 0;
  int rows = 0;
  int advance = 0;  // >= 0
  std::unique_ptr<uint8_t[]> coverage;  // rows * width bytes, 0 (none) to 255 (full)
};

struct FontMetrics {
  int height = 0;  // the cell: ascent + descent
  int ascent = 0;
  int descent = 0;
  int internal_leading = 0;
  int external_leading = 0;
  int ave_char_width = 0;
  int max_char_width = 0;
  double em_pixels = 0;  // the character height the face is set to
  int underline_top = 0;        // rows below the baseline
  int underline_thickness = 1;
  int strike_out_top = 0;       // rows above the baseline
  int strike_out_thickness = 1;
  bool fixed_pitch = false;
  bool outline = false;
};

// Makes `log_font` a cache key and a realisation request: the fields that
// do not change what is drawn are zeroed, the face name is cut at its NUL
// (and lowered), lfHeight 0 becomes the system font's height, heights,
// widths and weights are clamped.
LOGFONT NormalizeLogFont(const LOGFONT& log_font);

class RealizedFont {
 public:
  // Realises a normalised LOGFONT.  Never fails: when no host font can be
  // loaded at all the font still has metrics of the requested size (a
  // fixed pitch of half the height) but its glyphs are empty.
  static std::unique_ptr<RealizedFont> Create(const LOGFONT& normalized);
  RealizedFont(const RealizedFont&) = delete;
  RealizedFont& operator=(const RealizedFont&) = delete;
  ~RealizedFont();

  const LOGFONT& log_font() const { return log_font_; }
  const FontMetrics& metrics() const { return metrics_; }
  const HostFontChoice& choice() const { return choice_; }

  // The glyph of `byte`, rasterised on first use and kept; the reference
  // stays valid for the life of the font.
  const Glyph& GlyphOf(uint8_t byte) {
    if (!loaded_[byte]) Load(byte);
    return glyphs_[byte];
  }
  int Advance(uint8_t byte) { return GlyphOf(byte).advance; }

  // Bytes of coverage held by the glyph cache.
  size_t GlyphBytes() const { return glyph_bytes_; }

 private:
  struct Face;
  RealizedFont(const LOGFONT& normalized, HostFontChoice choice, std::unique_ptr<Face> face);
  // Opens the chosen file; null when it cannot be read as a font.
  static std::unique_ptr<Face> OpenFace(const HostFontChoice& choice);
  void ComputeMetrics();
  void Load(uint8_t byte);
  uint32_t GlyphIndex(uint8_t byte) const;

  LOGFONT log_font_;
  HostFontChoice choice_;
  std::unique_ptr<Face> face_;  // null without a host font
  bool symbol_map_ = false;
  FontMetrics metrics_;
  std::array<Glyph, 256> glyphs_;
  std::bitset<256> loaded_;
  size_t glyph_bytes_ = 0;
};

// Number of glyphs rasterised since the process started (for tests of the
// glyph cache).
long GlyphRasterizations();

}  // namespace win16::gdi::text

#endif  // WIN16_GDI_TEXT_REALIZED_FONT_H_
