// A LOGFONT made real: a FreeType face at the requested size, its metrics
// in pixels and a cache of the glyphs of the characters drawn in it.
#ifndef WIN16_GDI_TEXT_REALIZED_FONT_H_
#define WIN16_GDI_TEXT_REALIZED_FONT_H_

#include <windows.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gdi/text/code_pages.h"
#include "gdi/text/font_match.h"
#include "host/ansi_code_page.h"

struct hb_font_t;

namespace win16::gdi::text {

class ShapeCache;

// The largest |lfHeight| and |lfWidth| honoured, in pixels; larger ones
// are taken as this, so no font allocates without bound.
inline constexpr int kMaxFontPixels = 512;
// No glyph bitmap is kept wider or taller than this (a broken font's
// glyph is cut to it).
inline constexpr int kMaxGlyphSide = 4 * kMaxFontPixels;

// One character's glyph: an 8-bit coverage bitmap placed relative to the pen
// (a point on the baseline) and the pen's advance.
struct Glyph {
  int left = 0;     // pen x to the bitmap's first column
  int top = 0;      // baseline up to the bitmap's first row
  int width = 0;
  int rows = 0;
  int advance = 0;  // >= 0
  int source = 0;   // the face: 0 the font's own, n the n-th fallback, -1 the missing glyph
  std::unique_ptr<uint8_t[]> coverage;  // rows * width bytes, 0 (none) to 255 (full)
  // A colour font's glyph instead: rows * width premultiplied 0xAARRGGBB.
  std::unique_ptr<uint32_t[]> color;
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
  // Realises a normalised LOGFONT; null only when memory runs out.  When
  // no host font can be loaded at all the font still has metrics of the
  // requested size (a fixed pitch of half the height) but its glyphs are
  // empty.
  static std::unique_ptr<RealizedFont> Create(const LOGFONT& normalized);
  RealizedFont(const RealizedFont&) = delete;
  RealizedFont& operator=(const RealizedFont&) = delete;
  ~RealizedFont();

  const LOGFONT& log_font() const { return log_font_; }
  const FontMetrics& metrics() const { return metrics_; }
  const HostFontChoice& choice() const { return choice_; }

  // Calls `each(code, offset, length)` for the characters of `text` in
  // the font's character set: the ANSI character set (host/ansi_code_page.h)
  // for ANSI_CHARSET and every other but OEM_CHARSET, whose bytes are code
  // page 437, and SYMBOL_CHARSET, whose bytes are their own codes.
  template <typename Each>
  void ForEachCharacter(std::string_view text, Each&& each) const;

  // The glyph of character `code` (as ForEachCharacter gives it),
  // rasterised on first use and kept; the reference stays valid for the
  // life of the font.  A character the face lacks comes from the face
  // fontconfig picks for it at the same size and weight (looked up once);
  // one no font has is the face's missing-character glyph.
  const Glyph& GlyphOf(char32_t code) {
    if (code < kDirectGlyphs) {
      if (!loaded_[code]) Load(code, glyphs_[code]);
      return glyphs_[code];
    }
    auto found = more_glyphs_.find(code);
    if (found != more_glyphs_.end()) return found->second;
    Glyph& glyph = more_glyphs_[code];
    Load(code, glyph);
    return glyph;
  }
  int Advance(char32_t code) { return GlyphOf(code).advance; }

  // Whether text in this font is shaped (text_shape.h): in the UTF-8
  // character set, for every character set but OEM and symbol.  Windows-1252
  // mode and those two draw glyph after glyph, as Windows 3.1 did.
  bool Shapes() const;

  // The face that draws `code`: 0 the font's own, n the n-th fallback;
  // 0 too when no face has it (its missing glyph).  Looked up once.  With
  // kEmoji (the character is followed by the emoji presentation selector
  // U+FE0F) a colour face that has it comes first.
  enum class Presentation { kDefault, kEmoji };
  int SourceOf(char32_t code, Presentation presentation = Presentation::kDefault);
  // Whether face `source` has a glyph for `code`.
  bool SourceHas(int source, char32_t code) const;
  // Glyph `index` of face `source`, rasterised on first use and kept; the
  // reference stays valid for the life of the font.
  const Glyph& GlyphAt(int source, uint32_t index) {
    if (source == 0 && index < kDirectGlyphs && indexed_loaded_[index]) return indexed_direct_[index];
    return LoadGlyphAt(source, index);
  }
  // HarfBuzz's view of face `source`: its tables at the font's size, with
  // the advances of GlyphAt (whole pixels, as Windows places glyphs) or
  // the face's own, unrounded (for scripts whose letters join: whole
  // pixels would open or close every join and add up along the line).
  // Null without a face or when memory ran out.
  enum class ShapingAdvances { kWholePixels, kExact };
  hb_font_t* ShapingFont(int source, ShapingAdvances advances);
  // The pixels per em face `source` is drawn at (a colour bitmap font's
  // strike scaled to the line).
  double SourceEm(int source) const;

  // What HarfBuzz's advance callback finds a face's glyphs by.
  struct ShapingContext {
    RealizedFont* font;
    int source;
  };

  // The layout's cache of shaped paragraphs, which lives as long as the font.
  ShapeCache& shape_cache() { return *shape_cache_; }

  // The file of the face a glyph's `source` names; empty for -1.
  std::string SourceFile(int source) const;

  // Bytes of coverage held by the glyph cache.
  size_t GlyphBytes() const { return glyph_bytes_; }

 private:
  struct Face;
  RealizedFont(const LOGFONT& normalized, HostFontChoice choice, std::unique_ptr<Face> face);
  // The host face of `choice`, or null when it has none or it cannot be
  // read; null with *out_of_memory set when memory ran out.
  static std::unique_ptr<Face> OpenFace(const HostFontChoice& choice, bool* out_of_memory);
  struct Fallback;
  static constexpr char32_t kDirectGlyphs = 256;
  void ComputeMetrics();
  void Load(char32_t code, Glyph& glyph);
  uint32_t GlyphIndex(char32_t code) const;
  Face* FaceOf(int source) const;
  const Glyph& LoadGlyphAt(int source, uint32_t index);
  // The fallback face that has `code` and its glyph index there, or null.
  Fallback* FallbackFor(char32_t code, uint32_t* index, Presentation presentation);
  // Marks a key of sources_ as asked for with emoji presentation (above
  // every code point).
  static constexpr char32_t kEmojiKey = char32_t{1} << 31;
  void Render(Face& from, uint32_t index, bool embolden, Glyph& glyph);

  LOGFONT log_font_;
  HostFontChoice choice_;
  std::unique_ptr<Face> face_;  // null without a host font
  bool symbol_map_ = false;
  FontMetrics metrics_;
  double em_x_ = 0;  // the character width the face is set to
  std::array<Glyph, kDirectGlyphs> glyphs_;
  std::bitset<kDirectGlyphs> loaded_;
  std::unordered_map<char32_t, Glyph> more_glyphs_;
  std::vector<std::unique_ptr<Fallback>> fallbacks_;
  std::unordered_map<char32_t, int> sources_;
  // The own face's first glyphs by index, then every face's by source << 32 | index.
  std::array<Glyph, kDirectGlyphs> indexed_direct_;
  std::bitset<kDirectGlyphs> indexed_loaded_;
  std::unordered_map<uint64_t, Glyph> indexed_glyphs_;
  std::unique_ptr<ShapeCache> shape_cache_;
  size_t glyph_bytes_ = 0;
};

template <typename Each>
void RealizedFont::ForEachCharacter(std::string_view text, Each&& each) const {
  if (log_font_.lfCharSet == OEM_CHARSET || log_font_.lfCharSet == SYMBOL_CHARSET) {
    const bool oem = log_font_.lfCharSet == OEM_CHARSET;
    for (size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<uint8_t>(text[i]);
      each(oem ? FromCodePage437(byte) : char32_t{byte}, i, size_t{1});
    }
    return;
  }
  host::ForEachAnsiCharacter(text, each);
}

// Whether `code` is drawn from a colour font before any other (the
// emoji blocks of plane 1).
inline bool IsEmojiCode(char32_t code) { return code >= 0x1F000 && code <= 0x1FAFF; }

// Number of glyphs rasterised since the process started (for tests of the
// glyph cache).
long GlyphRasterizations();

}  // namespace win16::gdi::text

#endif  // WIN16_GDI_TEXT_REALIZED_FONT_H_
