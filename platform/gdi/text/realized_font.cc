#include "gdi/text/realized_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "gdi/text/code_pages.h"
#include "gdi/text/font_cache.h"
#include "host/ascii_case.h"

namespace win16::gdi::text {
namespace {

// Made once and kept for the life of the process (faces of cached fonts
// need it until the very end).
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

long rasterizations = 0;

constexpr const char kAverageLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kAverageLetterCount = sizeof kAverageLetters - 1;

// FreeType's sizes are in points; at 72 dots per inch a point is a pixel.
constexpr FT_UInt kPointsPerInch = 72;

int RoundToInt(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

struct RealizedFont::Face {
  explicit Face(FT_Face face) : face_(face) {}
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  ~Face() { FT_Done_Face(face_); }
  FT_Face face_;
};

struct RealizedFont::Fallback {
  HostFontChoice choice;
  std::unique_ptr<Face> face;
};

long GlyphRasterizations() { return rasterizations; }

LOGFONT NormalizeLogFont(const LOGFONT& log_font) {
  LOGFONT key{};
  int height = log_font.lfHeight;
  if (height == 0) height = SystemLogFont().lfHeight;
  if (height == 0) height = 16;
  key.lfHeight = static_cast<INT>(std::clamp(height, -kMaxFontPixels, kMaxFontPixels));
  key.lfWidth = static_cast<INT>(std::min(std::abs(static_cast<int>(log_font.lfWidth)), kMaxFontPixels));
  key.lfWeight = log_font.lfWeight <= 0 ? FW_NORMAL : std::min<INT>(log_font.lfWeight, 1000);
  key.lfItalic = log_font.lfItalic != 0;
  key.lfUnderline = log_font.lfUnderline != 0;
  key.lfStrikeOut = log_font.lfStrikeOut != 0;
  key.lfCharSet = log_font.lfCharSet;
  key.lfPitchAndFamily = log_font.lfPitchAndFamily;
  for (size_t i = 0; i + 1 < LF_FACESIZE && log_font.lfFaceName[i] != '\0'; ++i) {
    key.lfFaceName[i] = host::AsciiLower(log_font.lfFaceName[i]);
  }
  return key;
}

RealizedFont::RealizedFont(const LOGFONT& normalized, HostFontChoice choice,
                           std::unique_ptr<Face> face)
    : log_font_(normalized), choice_(std::move(choice)), face_(std::move(face)) {}

RealizedFont::~RealizedFont() = default;

std::unique_ptr<RealizedFont::Face> RealizedFont::OpenFace(const HostFontChoice& choice,
                                                           bool* out_of_memory) {
  FT_Library library = Library();
  if (library == nullptr || choice.file.empty()) return nullptr;
  FT_Face loaded = nullptr;
  if (FT_New_Face(library, choice.file.c_str(), choice.index, &loaded) != 0) return nullptr;
  std::unique_ptr<Face> face(new (std::nothrow) Face(loaded));
  if (!face) {
    FT_Done_Face(loaded);
    *out_of_memory = true;
  }
  return face;
}

std::unique_ptr<RealizedFont> RealizedFont::Create(const LOGFONT& normalized) {
  HostFontChoice choice = ChooseHostFont(normalized);
  bool out_of_memory = false;
  std::unique_ptr<Face> face = OpenFace(choice, &out_of_memory);
  if (!face && choice.face_found && !out_of_memory) {
    // The face's file is unreadable: the family hint still gives a font.
    LOGFONT generic = normalized;
    std::memset(generic.lfFaceName, 0, sizeof generic.lfFaceName);
    choice = ChooseHostFont(generic);
    face = OpenFace(choice, &out_of_memory);
  }
  // A font without its face would be kept and drawn blank for good; none
  // now lets the next use try again.
  if (out_of_memory) return nullptr;
  std::unique_ptr<RealizedFont> font(
      new (std::nothrow) RealizedFont(normalized, std::move(choice), std::move(face)));
  if (font) font->ComputeMetrics();
  return font;
}

void RealizedFont::ComputeMetrics() {
  FontMetrics& m = metrics_;
  const int requested = log_font_.lfHeight;
  if (!face_) {
    m.height = std::max(1, std::abs(requested));
    m.ascent = RoundToInt(m.height * 0.8);
    m.descent = m.height - m.ascent;
    m.em_pixels = m.height;
    m.ave_char_width = std::max(1, log_font_.lfWidth > 0 ? int{log_font_.lfWidth} : m.height / 2);
    m.max_char_width = m.ave_char_width;
    m.underline_top = std::min(1, m.descent);
    m.strike_out_top = m.ascent / 3;
    m.fixed_pitch = true;
    return;
  }

  FT_Face face = face_->face_;
  if (log_font_.lfCharSet == SYMBOL_CHARSET) {
    symbol_map_ = FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
  }
  if (!symbol_map_) FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  m.fixed_pitch = FT_IS_FIXED_WIDTH(face);
  m.outline = FT_IS_SCALABLE(face);

  if (!m.outline) {
    // A bitmap-only font: the strike nearest the request.
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
      if (std::abs(face->available_sizes[i].height - std::abs(requested)) <
          std::abs(face->available_sizes[best].height - std::abs(requested))) {
        best = i;
      }
    }
    if (face->num_fixed_sizes > 0) FT_Select_Size(face, best);
    const FT_Size_Metrics& size = face->size->metrics;
    m.ascent = static_cast<int>((size.ascender + 63) >> 6);
    m.descent = static_cast<int>((-size.descender + 63) >> 6);
    m.height = std::max(1, m.ascent + m.descent);
    m.em_pixels = size.y_ppem;
    m.internal_leading = std::max(0, m.height - static_cast<int>(size.y_ppem));
  } else {
    const double units = face->units_per_EM > 0 ? face->units_per_EM : 2048.0;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // Windows sizes a TrueType cell by the OS/2 table's usWin* values.
    double ascent_units = units * 0.8;
    double descent_units = units * 0.2;
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      ascent_units = os2->usWinAscent;
      descent_units = os2->usWinDescent;
    } else if (face->ascender - face->descender > 0) {
      ascent_units = face->ascender;
      descent_units = -face->descender;
    }
    const double cell_units = ascent_units + descent_units;
    double em;
    if (requested > 0) {
      em = requested * units / cell_units;
      m.ascent = RoundToInt(requested * ascent_units / cell_units);
      m.descent = requested - m.ascent;
    } else {
      em = -requested;
      m.ascent = RoundToInt(em * ascent_units / units);
      m.descent = RoundToInt(em * descent_units / units);
    }
    em = std::clamp(em, 1.0, 2.0 * kMaxFontPixels);
    m.height = std::max(1, m.ascent + m.descent);
    m.em_pixels = em;
    m.internal_leading = std::max(0, m.height - RoundToInt(em));
    if (hhea != nullptr) {
      double gap = hhea->Line_Gap - (cell_units - (hhea->Ascender - hhea->Descender));
      m.external_leading = std::max(0, RoundToInt(gap * em / units));
    }

    double em_x = em;
    if (log_font_.lfWidth > 0) {
      long total = 0;
      for (int i = 0; i < kAverageLetterCount; ++i) {
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face, GlyphIndex(static_cast<char32_t>(kAverageLetters[i])),
                           FT_LOAD_NO_SCALE, &advance) == 0) {
          total += advance;
        }
      }
      double natural = total * em / units / kAverageLetterCount;
      if (natural > 0) em_x = std::clamp(em * log_font_.lfWidth / natural, 1.0, 2.0 * kMaxFontPixels);
    }
    em_x_ = em_x;
    FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(em_x * 64), static_cast<FT_F26Dot6>(em * 64),
                     kPointsPerInch, kPointsPerInch);
    if (choice_.slant) {
      FT_Matrix matrix{static_cast<FT_Fixed>(choice_.xx * 65536),
                       static_cast<FT_Fixed>(choice_.xy * 65536),
                       static_cast<FT_Fixed>(choice_.yx * 65536),
                       static_cast<FT_Fixed>(choice_.yy * 65536)};
      FT_Set_Transform(face, &matrix, nullptr);
    }

    const double scale = em / units;
    m.underline_thickness = std::max(1, RoundToInt(face->underline_thickness * scale));
    m.underline_top =
        RoundToInt(-face->underline_position * scale - m.underline_thickness / 2.0);
    if (os2 != nullptr && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
      m.strike_out_thickness = std::max(1, RoundToInt(os2->yStrikeoutSize * scale));
      m.strike_out_top = RoundToInt(os2->yStrikeoutPosition * scale);
    } else {
      m.strike_out_thickness = m.underline_thickness;
      m.strike_out_top = RoundToInt(em * 0.3);
    }
  }
  // Keep the lines inside the cell.
  m.underline_thickness = std::min(m.underline_thickness, std::max(1, m.descent));
  m.underline_top = std::clamp(m.underline_top, 0, std::max(0, m.descent - m.underline_thickness));
  m.strike_out_thickness = std::min(m.strike_out_thickness, std::max(1, m.ascent));
  m.strike_out_top = std::clamp(m.strike_out_top, m.strike_out_thickness, std::max(1, m.ascent));

  int total = 0;
  for (int i = 0; i < kAverageLetterCount; ++i) {
    total += Advance(static_cast<char32_t>(kAverageLetters[i]));
  }
  m.ave_char_width = std::max(1, (total + kAverageLetterCount / 2) / kAverageLetterCount);
  m.max_char_width = std::max(m.ave_char_width,
                              static_cast<int>(std::min<FT_Pos>((face->size->metrics.max_advance + 63) >> 6,
                                                                kMaxGlyphSide)));
}

uint32_t RealizedFont::GlyphIndex(char32_t code) const {
  FT_Face face = face_->face_;
  if (symbol_map_) {
    FT_UInt index = FT_Get_Char_Index(face, 0xF000u | code);
    return index != 0 ? index : FT_Get_Char_Index(face, code);
  }
  // A symbol request on a font without a symbol map reads Windows-1252.
  if (log_font_.lfCharSet == SYMBOL_CHARSET) code = host::FromWindows1252(static_cast<uint8_t>(code));
  return FT_Get_Char_Index(face, code);
}

RealizedFont::Fallback* RealizedFont::FallbackFor(char32_t code, uint32_t* index) {
  // Controls and the private use of symbol fonts have no fallback.
  if (symbol_map_ || log_font_.lfCharSet == SYMBOL_CHARSET || code < 0x20 ||
      (code >= 0x7F && code < 0xA0)) {
    return nullptr;
  }
  for (const std::unique_ptr<Fallback>& fallback : fallbacks_) {
    if (fallback->face == nullptr) continue;
    if (FT_UInt found = FT_Get_Char_Index(fallback->face->face_, code); found != 0) {
      *index = found;
      return fallback.get();
    }
  }
  std::optional<HostFontChoice> choice = ChooseFallbackFont(log_font_, choice_.family, code);
  if (!choice) return nullptr;
  for (const std::unique_ptr<Fallback>& fallback : fallbacks_) {
    // A face already open that fontconfig says has it, but does not.
    if (fallback->choice.file == choice->file && fallback->choice.index == choice->index) {
      return nullptr;
    }
  }
  auto fallback = std::make_unique<Fallback>();
  fallback->choice = std::move(*choice);
  bool out_of_memory = false;
  fallback->face = OpenFace(fallback->choice, &out_of_memory);
  if (out_of_memory) return nullptr;  // not remembered: the next glyph tries again
  Fallback* made = fallback.get();
  fallbacks_.push_back(std::move(fallback));
  if (made->face == nullptr) return nullptr;
  FT_Face face = made->face->face_;
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  if (FT_IS_SCALABLE(face)) {
    FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(em_x_ * 64),
                     static_cast<FT_F26Dot6>(metrics_.em_pixels * 64), kPointsPerInch,
                     kPointsPerInch);
    if (made->choice.slant || choice_.slant) {
      const HostFontChoice& slant = made->choice.slant ? made->choice : choice_;
      FT_Matrix matrix{static_cast<FT_Fixed>(slant.xx * 65536), static_cast<FT_Fixed>(slant.xy * 65536),
                       static_cast<FT_Fixed>(slant.yx * 65536), static_cast<FT_Fixed>(slant.yy * 65536)};
      FT_Set_Transform(face, &matrix, nullptr);
    }
  } else if (face->num_fixed_sizes > 0) {
    FT_Select_Size(face, 0);
  }
  *index = FT_Get_Char_Index(face, code);
  return *index != 0 ? made : nullptr;
}

void RealizedFont::Load(char32_t code, Glyph& glyph) {
  if (code < kDirectGlyphs) loaded_.set(code);
  if (!face_) {
    glyph.advance = metrics_.ave_char_width;
    return;
  }
  uint32_t index = GlyphIndex(code);
  if (index != 0) {
    Render(*face_, index, choice_.embolden, glyph);
    return;
  }
  uint32_t fallback_index = 0;
  if (Fallback* fallback = FallbackFor(code, &fallback_index)) {
    Render(*fallback->face, fallback_index, fallback->choice.embolden || choice_.embolden, glyph);
    for (size_t i = 0; i < fallbacks_.size(); ++i) {
      if (fallbacks_[i].get() == fallback) glyph.source = static_cast<int>(i + 1);
    }
    if (glyph.advance > 0 || glyph.width > 0) return;
  }
  // The font's missing-character glyph (0).
  Render(*face_, 0, choice_.embolden, glyph);
  glyph.source = -1;
}

std::string RealizedFont::SourceFile(int source) const {
  if (source == 0) return choice_.file;
  if (source < 0 || static_cast<size_t>(source) > fallbacks_.size()) return {};
  return fallbacks_[static_cast<size_t>(source) - 1]->choice.file;
}

void RealizedFont::Render(Face& from, uint32_t index, bool embolden, Glyph& glyph) {
  ++rasterizations;
  FT_Face face = from.face_;
  FT_Int32 flags = FT_LOAD_TARGET_LIGHT | (FT_IS_SCALABLE(face) ? FT_LOAD_NO_BITMAP : 0);
  if (FT_Load_Glyph(face, index, flags) != 0 && FT_Load_Glyph(face, 0, flags) != 0) return;
  FT_GlyphSlot slot = face->glyph;
  if (embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Embolden(slot);
  glyph.advance = static_cast<int>(std::clamp<FT_Pos>((slot->advance.x + 32) >> 6, 0, kMaxGlyphSide));
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    return;
  }
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return;
  const int width = static_cast<int>(std::min<unsigned>(bitmap.width, kMaxGlyphSide));
  const int rows = static_cast<int>(std::min<unsigned>(bitmap.rows, kMaxGlyphSide));
  if (width == 0 || rows == 0 || bitmap.buffer == nullptr) return;
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(rows);
  std::unique_ptr<uint8_t[]> coverage(new (std::nothrow) uint8_t[size]);
  if (!coverage) return;

  // A negative pitch means the rows run bottom up from the buffer.
  const ptrdiff_t pitch = bitmap.pitch;
  const uint8_t* top_row =
      pitch >= 0 ? bitmap.buffer : bitmap.buffer + (-pitch) * static_cast<ptrdiff_t>(bitmap.rows - 1);
  const int grays = bitmap.num_grays > 1 ? bitmap.num_grays : 256;
  for (int y = 0; y < rows; ++y) {
    const uint8_t* source = top_row + pitch * y;
    uint8_t* target = coverage.get() + static_cast<size_t>(y) * static_cast<size_t>(width);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
      for (int x = 0; x < width; ++x) target[x] = (source[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    } else if (grays == 256) {
      std::memcpy(target, source, static_cast<size_t>(width));
    } else {
      for (int x = 0; x < width; ++x) target[x] = static_cast<uint8_t>(std::min(255, source[x] * 255 / (grays - 1)));
    }
  }
  glyph.left = std::clamp(slot->bitmap_left, -kMaxGlyphSide, kMaxGlyphSide);
  glyph.top = std::clamp(slot->bitmap_top, -kMaxGlyphSide, kMaxGlyphSide);
  glyph.width = width;
  glyph.rows = rows;
  glyph.coverage = std::move(coverage);
  glyph_bytes_ += size;
}

}  // namespace win16::gdi::text
