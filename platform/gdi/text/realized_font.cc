/*
 * Turns a LOGFONT into a font that can be measured, drawn and shaped, with FreeType supplying the
 * glyphs and HarfBuzz the shaping. Create opens the chosen host file, then ComputeMetrics picks
 * the character map, sets the pixel size and fills the metrics that drawing and fallback read
 * later. A code becomes a glyph index, in a fallback font when the face has none, and Render fills
 * a Glyph with coverage or colour. Source 0 is the font itself, i + 1 is fallbacks_[i] and -1 a
 * missing character, so entries of fallbacks_ must keep their places.
 */
#include "gdi/text/realized_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <unordered_map>

#include "gdi/text/code_pages.h"
#include "gdi/text/font_cache.h"
#include "gdi/text/shaped_text.h"
#include "host/ascii_case.h"
#include "host/unique_fd.h"

namespace win16::gdi::text {
namespace {

// Made once and kept for the life of the process (faces of cached fonts
// need it until the very end).
FT_Library Library() {
  // The initialiser runs once, so a failed start is remembered as null too, and OpenFace then
  // opens no face at all.
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

// Counts the calls of Render, including those that end up drawing nothing.
long rasterizations = 0;

// A font file mapped read-only once for every face opened from it: each
// size of a font, and each font's fallbacks, has a FreeType face of its
// own, and a mapping of the file for each of them counted the file's
// pages (the colour emoji font's are megabytes) once per face.
class MappedFontFile {
 public:
  // The mapping of `path` while any face holds it; null when the file
  // cannot be read, with *out_of_memory set when memory ran out.
  static std::shared_ptr<const MappedFontFile> Open(const std::string& path, bool* out_of_memory) {
    // Weak pointers let a mapping go with its last face while the path stays in the table. The
    // table itself is never freed, so no destructor order at exit can pull it away.
    static auto* mapped = new std::unordered_map<std::string, std::weak_ptr<const MappedFontFile>>();
    if (auto found = mapped->find(path); found != mapped->end()) {
      if (std::shared_ptr<const MappedFontFile> file = found->second.lock()) return file;
    }
    // The descriptor is needed only until mmap returns; the mapping stays valid after it is
    // closed.
    host::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // An empty file is refused here because mmap cannot map a length of zero.
    if (!fd || fstat(fd.Get(), &info) != 0 || info.st_size <= 0) return nullptr;
    void* bytes = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd.Get(), 0);
    if (bytes == MAP_FAILED) return nullptr;
    auto* made = new (std::nothrow) MappedFontFile(bytes, static_cast<size_t>(info.st_size));
    if (made == nullptr) {
      // No object owns the mapping yet, so it has to be undone by hand.
      munmap(bytes, static_cast<size_t>(info.st_size));
      *out_of_memory = true;
      return nullptr;
    }
    // From here the destructor unmaps the bytes. Storing the result below also replaces an expired
    // entry left by an earlier mapping of the same path.
    std::shared_ptr<const MappedFontFile> file(made);
    (*mapped)[path] = file;
    return file;
  }
  MappedFontFile(const MappedFontFile&) = delete;
  MappedFontFile& operator=(const MappedFontFile&) = delete;
  ~MappedFontFile() { munmap(bytes_, size_); }

  const FT_Byte* bytes() const { return static_cast<const FT_Byte*>(bytes_); }
  FT_Long size() const { return static_cast<FT_Long>(size_); }

 private:
  // Takes over a mapping already made; `size` must be the mapped length, since the destructor
  // hands it to munmap.
  MappedFontFile(void* bytes, size_t size) : bytes_(bytes), size_(size) {}
  void* bytes_;
  size_t size_;
};

constexpr const char kAverageLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The terminating zero is not a letter, which leaves 52.
constexpr int kAverageLetterCount = sizeof kAverageLetters - 1;

// FreeType's sizes are in points; at 72 dots per inch a point is a pixel.
constexpr FT_UInt kPointsPerInch = 72;

// Rounds to the nearest integer with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int RoundToInt(double value) { return static_cast<int>(std::lround(value)); }

// The colour bitmap in `slot` (premultiplied BGRA) scaled by `scale` into
// `glyph`, each pixel the mean of those it covers; returns the bytes kept.
size_t ScaleColorBitmap(FT_GlyphSlot slot, double scale, Glyph& glyph) {
  const FT_Bitmap& bitmap = slot->bitmap;
  // The negated test also refuses a scale that is not a number.
  if (bitmap.buffer == nullptr || bitmap.width == 0 || bitmap.rows == 0 || !(scale > 0)) return 0;
  const int from_width = static_cast<int>(bitmap.width), from_rows = static_cast<int>(bitmap.rows);
  // A tiny scale still leaves one pixel, and a huge one stops at kMaxGlyphSide.
  const int width = std::clamp(RoundToInt(from_width * scale), 1, kMaxGlyphSide);
  const int rows = std::clamp(RoundToInt(from_rows * scale), 1, kMaxGlyphSide);
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(rows);
  std::unique_ptr<uint32_t[]> color(new (std::nothrow) uint32_t[size]);
  // Without memory the glyph keeps the advance Render has already set and simply has no picture.
  if (!color) return 0;
  // The pitch is the step from one row to the next one down. When it is negative the top row lies
  // last in the buffer, so the walk starts there.
  const ptrdiff_t pitch = bitmap.pitch;
  const uint8_t* top_row =
      pitch >= 0 ? bitmap.buffer : bitmap.buffer + (-pitch) * static_cast<ptrdiff_t>(from_rows - 1);
  // The source span of target column or row `i` of `count` over `from`.
  auto span = [](int i, int count, int from, int* begin, int* end) {
    *begin = std::min(from - 1, static_cast<int>(static_cast<int64_t>(i) * from / count));
    *end = std::max(*begin + 1, static_cast<int>(static_cast<int64_t>(i + 1) * from / count));
  };
  for (int y = 0; y < rows; ++y) {
    int y0, y1;
    span(y, rows, from_rows, &y0, &y1);
    for (int x = 0; x < width; ++x) {
      int x0, x1;
      span(x, width, from_width, &x0, &x1);
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        const uint8_t* row = top_row + pitch * sy;
        for (int sx = x0; sx < x1; ++sx) {
          for (int c = 0; c < 4; ++c) sum[c] += row[sx * 4 + c];
        }
      }
      const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      // Adding n / 2 rounds to nearest. Plain means are right here because the channels are
      // premultiplied: a transparent pixel adds no colour of its own.
      auto mean = [&](int c) { return (sum[c] + n / 2) / n; };
      // BGRA bytes to 0xAARRGGBB.
      color[static_cast<size_t>(y) * width + x] = mean(3) << 24 | mean(2) << 16 | mean(1) << 8 | mean(0);
    }
  }
  // The offsets from the pen shrink or grow with the picture, or it would sit off the baseline.
  glyph.left = std::clamp(RoundToInt(slot->bitmap_left * scale), -kMaxGlyphSide, kMaxGlyphSide);
  glyph.top = std::clamp(RoundToInt(slot->bitmap_top * scale), -kMaxGlyphSide, kMaxGlyphSide);
  glyph.width = width;
  glyph.rows = rows;
  glyph.color = std::move(color);
  return size * sizeof(uint32_t);
}

}  // namespace

// One open FreeType face with the HarfBuzz fonts made over it on demand. It cannot be copied, and
// it must not move once context_ is in use, because shaping_ keeps a pointer to that member.
struct RealizedFont::Face {
  Face(FT_Face face, std::shared_ptr<const MappedFontFile> file) : face_(face), file_(std::move(file)) {}
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  // The HarfBuzz fonts go before the face they read from. file_ is released only after this body,
  // as members are, so the bytes are still mapped while FreeType closes the face.
  ~Face() {
    if (shaping_ != nullptr) hb_font_destroy(shaping_);
    if (exact_ != nullptr) hb_font_destroy(exact_);
    FT_Done_Face(face_);
  }
  FT_Face face_;
  std::shared_ptr<const MappedFontFile> file_;  // the face's bytes, outliving it
  bool color_ = false;  // colour bitmaps (emoji), loaded with FT_LOAD_COLOR
  double scale_ = 1;    // a colour strike's pixels to the line's
  hb_font_t* exact_ = nullptr;    // HarfBuzz's FreeType font: its own advances
  hb_font_t* shaping_ = nullptr;  // over it, GlyphAt's whole-pixel advances
  ShapingContext context_{};
};

// A font opened for characters the main face lacks. `face` is null when the file could not be
// opened; the entry stays so that the same file is not tried again.
struct RealizedFont::Fallback {
  HostFontChoice choice;
  std::unique_ptr<Face> face;
};

long GlyphRasterizations() { return rasterizations; }

// Brings requests that mean the same font to the same bytes: flags become 0 or 1, the name is
// lower case with zeros after it, and fields not copied here stay zero.
LOGFONT NormalizeLogFont(const LOGFONT& log_font) {
  LOGFONT key{};
  int height = log_font.lfHeight;
  // Height 0 asks for the default size. The second test covers a system font that has height 0 as
  // well, so later code can rely on a height other than zero.
  if (height == 0) height = SystemLogFont().lfHeight;
  if (height == 0) height = 16;
  // The sign is kept, since it says whether the height is that of the cell (positive) or of the em
  // (negative).
  key.lfHeight = static_cast<INT>(std::clamp(height, -kMaxFontPixels, kMaxFontPixels));
  key.lfWidth = static_cast<INT>(std::min(std::abs(static_cast<int>(log_font.lfWidth)), kMaxFontPixels));
  key.lfWeight = log_font.lfWeight <= 0 ? FW_NORMAL : std::min<INT>(log_font.lfWeight, 1000);
  key.lfItalic = log_font.lfItalic != 0;
  key.lfUnderline = log_font.lfUnderline != 0;
  key.lfStrikeOut = log_font.lfStrikeOut != 0;
  key.lfCharSet = log_font.lfCharSet;
  key.lfPitchAndFamily = log_font.lfPitchAndFamily;
  // Stops one short of LF_FACESIZE, so the last byte stays zero and the name is terminated even
  // when the source fills its whole array.
  for (size_t i = 0; i + 1 < LF_FACESIZE && log_font.lfFaceName[i] != '\0'; ++i) {
    key.lfFaceName[i] = host::AsciiLower(log_font.lfFaceName[i]);
  }
  return key;
}

RealizedFont::RealizedFont(const LOGFONT& normalized, HostFontChoice choice,
                           std::unique_ptr<Face> face)
    : log_font_(normalized), choice_(std::move(choice)), face_(std::move(face)),
      shape_cache_(std::make_unique<ShapeCache>()) {}

// Defined here, where Face and Fallback are complete types, as the unique_ptr members need for
// deleting them.
RealizedFont::~RealizedFont() = default;

// Returns null both for a file that cannot be used and for lack of memory; only *out_of_memory
// tells the two apart, and callers remember the first but retry after the second.
std::unique_ptr<RealizedFont::Face> RealizedFont::OpenFace(const HostFontChoice& choice,
                                                           bool* out_of_memory) {
  FT_Library library = Library();
  if (library == nullptr || choice.file.empty()) return nullptr;
  std::shared_ptr<const MappedFontFile> file = MappedFontFile::Open(choice.file, out_of_memory);
  if (!file) return nullptr;
  FT_Face loaded = nullptr;
  // FreeType reads from the given bytes without copying them, which is why the Face takes the
  // mapping along with the handle.
  if (FT_New_Memory_Face(library, file->bytes(), file->size(), choice.index, &loaded) != 0) return nullptr;
  std::unique_ptr<Face> face(new (std::nothrow) Face(loaded, std::move(file)));
  if (!face) {
    // Nothing owns the handle yet, so it is closed by hand.
    FT_Done_Face(loaded);
    *out_of_memory = true;
  }
  return face;
}

// Builds the font for a LOGFONT that has been through NormalizeLogFont. Null means memory ran out;
// a font whose file cannot be opened is still returned, without a face and with made-up metrics.
std::unique_ptr<RealizedFont> RealizedFont::Create(const LOGFONT& normalized) {
  HostFontChoice choice = ChooseHostFont(normalized);
  bool out_of_memory = false;
  std::unique_ptr<Face> face = OpenFace(choice, &out_of_memory);
  if (!face && choice.face_found && !out_of_memory) {
    // The face's file is unreadable: the family hint still gives a font.
    LOGFONT generic = normalized;
    // With an empty name the choice rests on the pitch and family instead.
    std::memset(generic.lfFaceName, 0, sizeof generic.lfFaceName);
    choice = ChooseHostFont(generic);
    face = OpenFace(choice, &out_of_memory);
  }
  // A font without its face would be kept and drawn blank for good; none
  // now lets the next use try again.
  if (out_of_memory) return nullptr;
  std::unique_ptr<RealizedFont> font(
      new (std::nothrow) RealizedFont(normalized, std::move(choice), std::move(face)));
  // Has to run before the first glyph is drawn, because it selects the character map and the size.
  if (font) font->ComputeMetrics();
  return font;
}

void RealizedFont::ComputeMetrics() {
  FontMetrics& m = metrics_;
  const int requested = log_font_.lfHeight;
  if (!face_) {
    // Without a face the cell is made up from the request alone: a height of 16 gives ascent 13,
    // descent 3, and an average width of 8 unless a width was asked for.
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
    // The character map has to be settled first: GlyphIndex depends on symbol_map_, and the width
    // measurement below already calls it.
    symbol_map_ = FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
  }
  if (!symbol_map_) FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  m.fixed_pitch = FT_IS_FIXED_WIDTH(face);
  m.outline = FT_IS_SCALABLE(face);

  if (!m.outline) {
    // A bitmap-only font: the strike nearest the request.
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
      // Compares whole strike heights with the size of the request, whatever its sign; on a tie
      // the earlier strike stays.
      if (std::abs(face->available_sizes[i].height - std::abs(requested)) <
          std::abs(face->available_sizes[best].height - std::abs(requested))) {
        best = i;
      }
    }
    if (face->num_fixed_sizes > 0) FT_Select_Size(face, best);
    const FT_Size_Metrics& size = face->size->metrics;
    // Sizes are in 64ths of a pixel; adding 63 before the shift rounds up, so no part of a row is
    // lost. The descender is negative below the baseline and is turned round.
    m.ascent = static_cast<int>((size.ascender + 63) >> 6);
    m.descent = static_cast<int>((-size.descender + 63) >> 6);
    m.height = std::max(1, m.ascent + m.descent);
    m.em_pixels = size.y_ppem;
    m.internal_leading = std::max(0, m.height - static_cast<int>(size.y_ppem));
  } else {
    // Guards the divisions below against a face that reports no units per em.
    const double units = face->units_per_EM > 0 ? face->units_per_EM : 2048.0;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // Windows sizes a TrueType cell by the OS/2 table's usWin* values.
    double ascent_units = units * 0.8;
    double descent_units = units * 0.2;
    // FreeType marks a missing OS/2 table with version 0xFFFF. A table whose two values add up to
    // zero is passed over as well, since the sum becomes a divisor.
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      ascent_units = os2->usWinAscent;
      descent_units = os2->usWinDescent;
    } else if (face->ascender - face->descender > 0) {
      ascent_units = face->ascender;
      descent_units = -face->descender;
    }
    const double cell_units = ascent_units + descent_units;
    double em;
    // A positive height is the whole cell: for 20 with 2048 units, ascent 1854 and descent 434,
    // the em is 20 * 2048 / 2288 = 17.9 and the ascent 16. The descent takes the rest, 4, so that
    // the two add up to exactly 20 whatever the rounding.
    if (requested > 0) {
      em = requested * units / cell_units;
      m.ascent = RoundToInt(requested * ascent_units / cell_units);
      m.descent = requested - m.ascent;
    } else {
      // A negative height is the em itself: -16 with the same font gives ascent 14 and descent 3,
      // so the cell is 17 pixels high and the internal leading 1.
      em = -requested;
      m.ascent = RoundToInt(em * ascent_units / units);
      m.descent = RoundToInt(em * descent_units / units);
    }
    em = std::clamp(em, 1.0, 2.0 * kMaxFontPixels);
    m.height = std::max(1, m.ascent + m.descent);
    m.em_pixels = em;
    m.internal_leading = std::max(0, m.height - RoundToInt(em));
    if (hhea != nullptr) {
      // The part of the font's line spacing that the cell does not already contain. With a line
      // gap of 67 and hhea values spanning the same 2288 units, 67 units remain, which at an em of
      // 16 is 0.52 and rounds to 1.
      double gap = hhea->Line_Gap - (cell_units - (hhea->Ascender - hhea->Descender));
      m.external_leading = std::max(0, RoundToInt(gap * em / units));
    }

    double em_x = em;
    // A requested width stretches the font sideways only. If the letters average 8 pixels at this
    // em and 12 are asked for, the horizontal em becomes one and a half times the vertical one.
    if (log_font_.lfWidth > 0) {
      long total = 0;
      for (int i = 0; i < kAverageLetterCount; ++i) {
        FT_Fixed advance = 0;
        // Unscaled advances are in font units and need no size to be set, which has not happened
        // yet at this point.
        if (FT_Get_Advance(face, GlyphIndex(static_cast<char32_t>(kAverageLetters[i])),
                           FT_LOAD_NO_SCALE, &advance) == 0) {
          total += advance;
        }
      }
      double natural = total * em / units / kAverageLetterCount;
      if (natural > 0) em_x = std::clamp(em * log_font_.lfWidth / natural, 1.0, 2.0 * kMaxFontPixels);
    }
    // Kept for FallbackFor, which gives scalable fallback fonts the same stretch.
    em_x_ = em_x;
    FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(em_x * 64), static_cast<FT_F26Dot6>(em * 64),
                     kPointsPerInch, kPointsPerInch);
    if (choice_.slant) {
      // FreeType takes the matrix in 16.16 fixed point, so 1.0 is 65536. It stays with the face
      // and is applied to glyphs loaded from now on.
      FT_Matrix matrix{static_cast<FT_Fixed>(choice_.xx * 65536),
                       static_cast<FT_Fixed>(choice_.xy * 65536),
                       static_cast<FT_Fixed>(choice_.yx * 65536),
                       static_cast<FT_Fixed>(choice_.yy * 65536)};
      FT_Set_Transform(face, &matrix, nullptr);
    }

    const double scale = em / units;
    m.underline_thickness = std::max(1, RoundToInt(face->underline_thickness * scale));
    // The font gives the centre of the line, negative below the baseline; the result is the
    // distance down from the baseline to its top edge. Position -217 at an em of 16 over 2048
    // units is 1.7 down, less half of a 1 pixel line, which rounds to 1.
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
    // Measured only now because the size and slant of the face must be in place. Adding half the
    // count rounds to nearest: a total of 390 over 52 letters is 7.5 and gives 8.
    total += Advance(static_cast<char32_t>(kAverageLetters[i]));
  }
  m.ave_char_width = std::max(1, (total + kAverageLetterCount / 2) / kAverageLetterCount);
  // Never below the average, even if the face reports a small maximum, and capped like the glyphs
  // themselves.
  m.max_char_width = std::max(m.ave_char_width,
                              static_cast<int>(std::min<FT_Pos>((face->size->metrics.max_advance + 63) >> 6,
                                                                kMaxGlyphSide)));
}

// Maps a code to a glyph of the main face; 0 means it has none. Callers must have checked that
// there is a face.
uint32_t RealizedFont::GlyphIndex(char32_t code) const {
  FT_Face face = face_->face_;
  if (symbol_map_) {
    // Symbol fonts usually keep their characters at 0xF000 and up, so 0x41 is looked up as 0xF041
    // first and as 0x41 only when that is absent.
    FT_UInt index = FT_Get_Char_Index(face, 0xF000u | code);
    return index != 0 ? index : FT_Get_Char_Index(face, code);
  }
  // A symbol request on a font without a symbol map reads Windows-1252.
  if (log_font_.lfCharSet == SYMBOL_CHARSET) code = host::FromWindows1252(static_cast<uint8_t>(code));
  return FT_Get_Char_Index(face, code);
}

// Finds a font other than the main one that has `code`, and its glyph there in *index. Fonts
// already open are asked before fontconfig, so a text in one foreign script opens few files. The
// pointer stays good as the list grows, because the list holds pointers to the entries.
RealizedFont::Fallback* RealizedFont::FallbackFor(char32_t code, uint32_t* index,
                                                  Presentation presentation) {
  // Controls and the private use of symbol fonts have no fallback.
  if (symbol_map_ || log_font_.lfCharSet == SYMBOL_CHARSET || code < 0x20 ||
      (code >= 0x7F && code < 0xA0)) {
    return nullptr;
  }
  const bool emoji = presentation == Presentation::kEmoji || IsEmojiCode(code);
  for (const std::unique_ptr<Fallback>& fallback : fallbacks_) {
    // An emoji passes over open monochrome fonts at first, so that a colour font gets its chance;
    // the later loop comes back to them.
    if (fallback->face == nullptr || (emoji && !fallback->face->color_)) continue;
    if (FT_UInt found = FT_Get_Char_Index(fallback->face->face_, code); found != 0) {
      *index = found;
      return fallback.get();
    }
  }
  std::optional<HostFontChoice> choice = ChooseFallbackFont(
      log_font_, choice_.family, code, emoji ? FallbackColor::kColor : FallbackColor::kMonochrome);
  if (!choice) {
    if (!emoji) return nullptr;
    // No colour font has it: any face that has it draws it.
    for (const std::unique_ptr<Fallback>& fallback : fallbacks_) {
      if (fallback->face == nullptr) continue;
      if (FT_UInt found = FT_Get_Char_Index(fallback->face->face_, code); found != 0) {
        *index = found;
        return fallback.get();
      }
    }
    choice = ChooseFallbackFont(log_font_, choice_.family, code, FallbackColor::kAny);
    if (!choice) return nullptr;
  }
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
  // Added even when the face is null, so the duplicate check above stops a second attempt at an
  // unreadable file.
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
    const FT_Size_Metrics& size = face->size->metrics;
    // A colour strike comes in a fixed size, so it is scaled to the line: a strike 128 pixels high
    // in a cell of 16 gets the scale 0.125, which Render applies to the picture and the advance.
    const double strike = static_cast<double>(size.ascender - size.descender) / 64;
    if (FT_HAS_COLOR(face) && strike > 0) {
      made->face->color_ = true;
      made->face->scale_ = metrics_.height / strike;
    }
  }
  *index = FT_Get_Char_Index(face, code);
  return *index != 0 ? made : nullptr;
}

// Fills `glyph` for a character code: from the main face, else from a fallback, else with the
// missing-character glyph. The code is marked as loaded first, so it stays marked on every way
// out.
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
  if (Fallback* fallback = FallbackFor(code, &fallback_index, Presentation::kDefault)) {
    Render(*fallback->face, fallback_index, fallback->choice.embolden || choice_.embolden, glyph);
    for (size_t i = 0; i < fallbacks_.size(); ++i) {
      if (fallbacks_[i].get() == fallback) glyph.source = static_cast<int>(i + 1);
    }
    // A fallback that yields neither an advance nor a picture counts as a failure and goes on to
    // the missing-character glyph.
    if (glyph.advance > 0 || glyph.width > 0) return;
  }
  // The font's missing-character glyph (0).
  Render(*face_, 0, choice_.embolden, glyph);
  glyph.source = -1;
}

// Shaping works on Unicode text, so it is left to fonts whose strings are UTF-8; the OEM and
// symbol character sets go by single codes instead.
bool RealizedFont::Shapes() const {
  return face_ != nullptr && host::AnsiIsUtf8() && log_font_.lfCharSet != OEM_CHARSET &&
         log_font_.lfCharSet != SYMBOL_CHARSET;
}

// Null for -1, for a number past the list and for a fallback whose file did not open, so callers
// must test the result.
RealizedFont::Face* RealizedFont::FaceOf(int source) const {
  if (source == 0) return face_.get();
  if (source < 0 || static_cast<size_t>(source) > fallbacks_.size()) return nullptr;
  return fallbacks_[static_cast<size_t>(source) - 1]->face.get();
}

// Answers which font draws `code` and remembers it. The emoji form has a key of its own because
// the same character may come from another font in that form. 0 is also the answer when no font
// has the character.
int RealizedFont::SourceOf(char32_t code, Presentation presentation) {
  if (!face_) return 0;
  const bool emoji = presentation == Presentation::kEmoji;
  const char32_t key = emoji ? code | kEmojiKey : code;
  if (auto found = sources_.find(key); found != sources_.end()) return found->second;
  int source = 0;
  uint32_t index = 0;
  // Asked for as an emoji, a colour face comes before the font's own glyph.
  const bool colored = emoji && !IsEmojiCode(code);
  if (GlyphIndex(code) == 0 || colored) {
    Fallback* fallback = FallbackFor(code, &index, presentation);
    if (fallback != nullptr && colored && !fallback->face->color_ && GlyphIndex(code) != 0) {
      fallback = nullptr;  // no colour face has it: the font's own glyph
    }
    for (size_t i = 0; fallback != nullptr && i < fallbacks_.size(); ++i) {
      if (fallbacks_[i].get() == fallback) source = static_cast<int>(i + 1);
    }
  }
  sources_.emplace(key, source);
  return source;
}

// Asks the font directly and opens nothing new, unlike SourceOf.
bool RealizedFont::SourceHas(int source, char32_t code) const {
  if (source == 0) return face_ != nullptr && GlyphIndex(code) != 0;
  const Face* face = FaceOf(source);
  return face != nullptr && FT_Get_Char_Index(face->face_, code) != 0;
}

// Draws by glyph index within one source, as shaped text needs, where Load goes by character code.
const Glyph& RealizedFont::LoadGlyphAt(int source, uint32_t index) {
  Glyph* slot = nullptr;
  if (source == 0 && index < kDirectGlyphs) {
    indexed_loaded_.set(index);
    slot = &indexed_direct_[index];
  } else {
    // The source fills the upper 32 bits, so equal indices of different fonts stay apart: glyph 5
    // of source 1 has the key 0x100000005.
    const uint64_t key = uint64_t{static_cast<uint32_t>(source)} << 32 | index;
    if (auto found = indexed_glyphs_.find(key); found != indexed_glyphs_.end()) return found->second;
    slot = &indexed_glyphs_[key];
  }
  Glyph& glyph = *slot;
  glyph.source = source;
  Face* face = FaceOf(source);
  if (face == nullptr) {
    glyph.advance = metrics_.ave_char_width;
    return glyph;
  }
  // FaceOf gave a face, so a positive source is known to be within the list.
  const bool embolden = choice_.embolden || (source > 0 && fallbacks_[source - 1]->choice.embolden);
  Render(*face, index, embolden, glyph);
  return glyph;
}

namespace {

hb_position_t ShapingAdvance(hb_font_t*, void* font_data, hb_codepoint_t glyph, void*);

// HarfBuzz's functions with the advances replaced; the rest come from the
// FreeType font beneath.
hb_font_funcs_t* AdvanceFuncs() {
  static hb_font_funcs_t* funcs = [] {
    hb_font_funcs_t* made = hb_font_funcs_create();
    hb_font_funcs_set_glyph_h_advance_func(made, ShapingAdvance, nullptr, nullptr);
    // One table serves every font; what differs between them arrives as font_data.
    hb_font_funcs_make_immutable(made);
    return made;
  }();
  return funcs;
}

}  // namespace

// Makes the HarfBuzz fonts of a source when first asked for. Those returned belong to the Face and
// must not be destroyed by the caller. A failed creation is not stored, so the next call tries
// again.
hb_font_t* RealizedFont::ShapingFont(int source, ShapingAdvances advances) {
  Face* face = FaceOf(source);
  if (face == nullptr) return nullptr;
  if (face->exact_ == nullptr) {
    hb_font_t* exact = hb_ft_font_create_referenced(face->face_);
    if (exact == hb_font_get_empty()) return nullptr;
    // Light hinting changes no advance: FreeType gives the unrounded ones.
    hb_ft_font_set_load_flags(exact, face->color_ ? FT_LOAD_COLOR : FT_LOAD_TARGET_LIGHT);
    face->exact_ = exact;
  }
  // A colour strike's own advances are not the line's.
  if (advances == ShapingAdvances::kExact && !face->color_) return face->exact_;
  if (face->shaping_ == nullptr) {
    hb_font_t* font = hb_font_create_sub_font(face->exact_);
    if (font == hb_font_get_empty()) return nullptr;
    // The context must be filled in before the callbacks can use it. It lives in the Face, which
    // this font owns, so both pointers hold as long as the HarfBuzz font does.
    face->context_ = {this, source};
    hb_font_set_funcs(font, AdvanceFuncs(), &face->context_, nullptr);
    face->shaping_ = font;
  }
  return face->shaping_;
}

namespace {

hb_position_t ShapingAdvance(hb_font_t*, void* font_data, hb_codepoint_t glyph, void*) {
  const auto* context = static_cast<const RealizedFont::ShapingContext*>(font_data);
  // HarfBuzz works here in FreeType's 64ths of a pixel, so an advance of 7 pixels becomes 448.
  // Using the drawn glyph's advance keeps shaped text in step with what is drawn.
  return context->font->GlyphAt(context->source, glyph).advance * 64;
}

}  // namespace

// For a colour font the em follows the scaled strike: 100 pixels per em at the scale 0.125 make
// 12.5.
double RealizedFont::SourceEm(int source) const {
  const Face* face = FaceOf(source);
  if (face == nullptr || !face->color_) return metrics_.em_pixels;
  return face->face_->size->metrics.y_ppem * face->scale_;
}

std::string RealizedFont::SourceFile(int source) const {
  if (source == 0) return choice_.file;
  if (source < 0 || static_cast<size_t>(source) > fallbacks_.size()) return {};
  return fallbacks_[static_cast<size_t>(source) - 1]->choice.file;
}

// Loads one glyph, falling back to glyph 0, and copies its picture out of FreeType's slot, which
// the next load overwrites. Where it stops early, `glyph` keeps what was set so far and has no new
// picture.
void RealizedFont::Render(Face& from, uint32_t index, bool embolden, Glyph& glyph) {
  ++rasterizations;
  FT_Face face = from.face_;
  // Scalable fonts are drawn from their outlines even when they carry small bitmaps; a bitmap-only
  // font must not get that flag, having nothing else to load.
  FT_Int32 flags = from.color_ ? FT_LOAD_COLOR
                               : FT_LOAD_TARGET_LIGHT | (FT_IS_SCALABLE(face) ? FT_LOAD_NO_BITMAP : 0);
  if (FT_Load_Glyph(face, index, flags) != 0 && FT_Load_Glyph(face, 0, flags) != 0) return;
  FT_GlyphSlot slot = face->glyph;
  // Comes before the advance is read, because emboldening widens that too.
  if (embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Embolden(slot);
  // Set before any drawing, so a space, which has no picture, still moves the pen. A colour
  // advance of 8192 (128 pixels) at the scale 0.125 gives 16.
  glyph.advance = static_cast<int>(
      std::clamp<double>(std::round(slot->advance.x * from.scale_ / 64), 0, kMaxGlyphSide));
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    return;
  }
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
    glyph_bytes_ += ScaleColorBitmap(slot, from.scale_, glyph);
    return;
  }
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return;
  // An oversized glyph is cropped at the right and the bottom, not scaled down.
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
      // Eight pixels share a byte, the leftmost in the highest bit: pixel 10 is in byte 1 under
      // the mask 0x20.
      for (int x = 0; x < width; ++x) target[x] = (source[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    } else if (grays == 256) {
      std::memcpy(target, source, static_cast<size_t>(width));
    } else {
      // Stretches fewer gray levels to the full range: with 16 levels, 5 becomes 85 and 15 becomes
      // 255.
      for (int x = 0; x < width; ++x) target[x] = static_cast<uint8_t>(std::min(255, source[x] * 255 / (grays - 1)));
    }
  }
  glyph.left = std::clamp(slot->bitmap_left, -kMaxGlyphSide, kMaxGlyphSide);
  glyph.top = std::clamp(slot->bitmap_top, -kMaxGlyphSide, kMaxGlyphSide);
  glyph.width = width;
  glyph.rows = rows;
  glyph.coverage = std::move(coverage);
  // Adds to the running total of picture bytes, counted only once the glyph really holds them.
  glyph_bytes_ += size;
}

}  // namespace win16::gdi::text
