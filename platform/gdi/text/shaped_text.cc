#include "gdi/text/shaped_text.h"

#include <fribidi.h>
#include <hb.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <new>

#include "gdi/text/realized_font.h"

namespace win16::gdi::text {
namespace {

static_assert(sizeof(char32_t) == sizeof(FriBidiChar) && sizeof(char32_t) == sizeof(uint32_t));
static_assert(sizeof(thwchar_t) == sizeof(char32_t));

// Whether FriBidi need look at the text: nothing below the Hebrew block is
// right to left or an explicit embedding.
bool MayBeRightToLeft(const char32_t* codes, size_t count) {
  return std::any_of(codes, codes + count, [](char32_t c) { return c >= 0x590; });
}

// Fills `levels` with each character's embedding level, the paragraph's
// direction taken from its first strong character.
void BidiLevels(const char32_t* codes, size_t count, std::vector<uint8_t>& levels) {
  levels.assign(count, 0);
  if (count == 0 || !MayBeRightToLeft(codes, count)) return;
  const auto* chars = reinterpret_cast<const FriBidiChar*>(codes);
  const auto length = static_cast<FriBidiStrIndex>(count);
  std::vector<FriBidiCharType> types(count);
  std::vector<FriBidiBracketType> brackets(count);
  std::vector<FriBidiLevel> bidi(count);
  fribidi_get_bidi_types(chars, length, types.data());
  fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;  // from the first strong character
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                          bidi.data()) == 0) {
    return;
  }
  for (size_t i = 0; i < count; ++i) levels[i] = static_cast<uint8_t>(bidi[i]);
}

// Each character's script; common and inherited characters (spaces,
// digits, marks) take that of the text before them, or at the start after.
std::vector<hb_script_t> Scripts(const char32_t* codes, size_t count) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<hb_script_t> scripts(count, HB_SCRIPT_COMMON);
  hb_script_t last = HB_SCRIPT_INVALID;
  size_t first_real = count;
  for (size_t i = 0; i < count; ++i) {
    const hb_script_t script = hb_unicode_script(unicode, codes[i]);
    if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN) {
      last = script;
      first_real = std::min(first_real, i);
    }
    if (last != HB_SCRIPT_INVALID) scripts[i] = last;
  }
  if (first_real < count) std::fill_n(scripts.begin(), first_real, scripts[first_real]);
  return scripts;
}

// Whether `c` belongs to the character before it rather than standing
// alone: marks, joiners and other format characters, variation selectors,
// emoji skin tones and tags.
bool Follows(hb_unicode_funcs_t* unicode, char32_t c, bool* format) {
  const hb_unicode_general_category_t category = hb_unicode_general_category(unicode, c);
  *format = category == HB_UNICODE_GENERAL_CATEGORY_FORMAT ||
            (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
  return *format || category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK || (c >= 0x1F3FB && c <= 0x1F3FF);
}

// The face of each character: its own, or its base's when it follows one
// (and the base's face has it, or it is invisible anyway).
std::vector<int> Sources(RealizedFont& font, const char32_t* codes, size_t count) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<int> sources(count, 0);
  for (size_t i = 0; i < count; ++i) {
    bool format = false;
    if (i > 0 && Follows(unicode, codes[i], &format) &&
        (format || font.SourceHas(sources[i - 1], codes[i]))) {
      sources[i] = sources[i - 1];
    } else {
      const bool emoji = i + 1 < count && codes[i + 1] == 0xFE0F;
      sources[i] = font.SourceOf(codes[i], emoji ? RealizedFont::Presentation::kEmoji
                                                 : RealizedFont::Presentation::kDefault);
    }
  }
  return sources;
}

hb_buffer_t* SharedBuffer() {
  static hb_buffer_t* buffer = hb_buffer_create();
  return buffer;
}

// Scripts whose letters join one to the next (cursive, or hung from a
// headline), which are placed at the face's exact advances.
bool Joins(hb_script_t script) {
  switch (script) {
    case HB_SCRIPT_ARABIC:
    case HB_SCRIPT_SYRIAC:
    case HB_SCRIPT_NKO:
    case HB_SCRIPT_MONGOLIAN:
    case HB_SCRIPT_MANDAIC:
    case HB_SCRIPT_ADLAM:
    case HB_SCRIPT_HANIFI_ROHINGYA:
    case HB_SCRIPT_DEVANAGARI:
    case HB_SCRIPT_BENGALI:
    case HB_SCRIPT_GURMUKHI:
      return true;
    default:
      return false;
  }
}

// Shapes characters [begin, end) of the paragraph into `shaped`.
void ShapeRun(RealizedFont& font, const char32_t* codes, size_t count, ShapedRun run,
              hb_script_t script, int source, ShapedParagraph& shaped) {
  run.first_glyph = static_cast<uint32_t>(shaped.glyphs.size());
  hb_font_t* hb_font = font.ShapingFont(source, Joins(script) ? RealizedFont::ShapingAdvances::kExact
                                                              : RealizedFont::ShapingAdvances::kWholePixels);
  hb_buffer_t* buffer = SharedBuffer();
  hb_buffer_clear_contents(buffer);
  hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(codes), static_cast<int>(count),
                      run.begin, static_cast<int>(run.end - run.begin));
  hb_buffer_set_direction(buffer, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, script);
  if (hb_font != nullptr && hb_buffer_allocation_successful(buffer)) {
    hb_shape(hb_font, buffer, nullptr, 0);
    unsigned int length = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &length);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    for (unsigned int i = 0; i < length; ++i) {
      shaped.glyphs.push_back({infos[i].codepoint, source, infos[i].cluster, positions[i].x_advance,
                               positions[i].x_offset, positions[i].y_offset});
    }
  } else {
    // HarfBuzz had no memory: the missing glyph for each character.
    const int32_t advance = font.GlyphAt(source, 0).advance * 64;
    for (uint32_t i = run.begin; i < run.end; ++i) shaped.glyphs.push_back({0, source, i, advance, 0, 0});
  }
  run.end_glyph = static_cast<uint32_t>(shaped.glyphs.size());
  shaped.runs.push_back(run);
}

ThBrk* ThaiBreaker() {
  static ThBrk* breaker = th_brk_new(nullptr);  // libthai's own dictionary
  return breaker;
}

bool IsThai(char32_t c) { return c >= 0x0E01 && c <= 0x0E7F; }
// Lao and Khmer, which libthai has no dictionary for: they break between
// clusters (syllables).
bool BreaksByCluster(char32_t c) {
  return (c >= 0x0E80 && c <= 0x0EFF) || (c >= 0x1780 && c <= 0x17FF) || (c >= 0x19E0 && c <= 0x19FF);
}

// Marks in `breaks` where a line may break inside a word of Thai (at
// libthai's word boundaries), Lao or Khmer (between clusters); only ever
// at the start of a cluster.
void FindBreaks(const char32_t* codes, size_t count, const std::vector<uint8_t>& cluster_start,
                std::vector<uint8_t>& breaks) {
  breaks.assign(count, 0);
  std::vector<int> positions;
  for (size_t i = 0; i < count;) {
    if (BreaksByCluster(codes[i])) {
      if (i > 0 && BreaksByCluster(codes[i - 1]) && cluster_start[i]) breaks[i] = 1;
      ++i;
      continue;
    }
    if (!IsThai(codes[i]) || ThaiBreaker() == nullptr) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < count && end - i < kMaxBreakPiece && IsThai(codes[end])) ++end;
    if (i > 0 && IsThai(codes[i - 1]) && cluster_start[i]) breaks[i] = 1;  // a piece's edge
    const std::wstring piece(codes + i, codes + end);
    positions.resize(end - i + 1);
    const int found = th_brk_wc_find_breaks(ThaiBreaker(), reinterpret_cast<const thwchar_t*>(piece.c_str()),
                                            positions.data(), positions.size());
    for (int k = 0; k < found; ++k) {
      const size_t at = i + static_cast<size_t>(positions[static_cast<size_t>(k)]);
      if (at > i && at < end && cluster_start[at]) breaks[at] = 1;
    }
    i = end;
  }
}

bool AnyBreaks(const std::vector<uint8_t>& breaks) {
  return std::find(breaks.begin(), breaks.end(), 1) != breaks.end();
}

long shapings = 0;

std::shared_ptr<ShapedParagraph> Shape(RealizedFont& font, const char32_t* codes, size_t count) {
  ++shapings;
  auto shaped = std::make_shared<ShapedParagraph>();
  std::vector<uint8_t> levels;
  BidiLevels(codes, count, levels);
  const std::vector<hb_script_t> scripts = Scripts(codes, count);
  const std::vector<int> sources = Sources(font, codes, count);
  shaped->glyphs.reserve(count);
  for (size_t begin = 0; begin < count;) {
    size_t end = begin + 1;
    while (end < count && end - begin < kMaxShapedRun && levels[end] == levels[begin] &&
           scripts[end] == scripts[begin] && sources[end] == sources[begin]) {
      ++end;
    }
    if (end - begin == kMaxShapedRun && end < count) {
      // A piece of a longer run ends after a space where it can.
      for (size_t k = end; k > begin + kMaxShapedRun / 2; --k) {
        if (codes[k - 1] == ' ') {
          end = k;
          break;
        }
      }
    }
    ShapedRun run;
    run.begin = static_cast<uint32_t>(begin);
    run.end = static_cast<uint32_t>(end);
    run.level = levels[begin];
    ShapeRun(font, codes, count, run, scripts[begin], sources[begin], *shaped);
    begin = end;
  }
  shaped->widths.assign(count, 0);
  std::vector<uint8_t> cluster_start(count, 0);
  for (const ShapedGlyph& glyph : shaped->glyphs) {
    if (glyph.cluster >= count) continue;
    shaped->widths[glyph.cluster] += glyph.advance;
    cluster_start[glyph.cluster] = 1;
  }
  FindBreaks(codes, count, cluster_start, shaped->breaks);
  shaped->any_breaks = AnyBreaks(shaped->breaks);
  return shaped;
}

}  // namespace

long ParagraphShapings() { return shapings; }

std::shared_ptr<const ShapedParagraph> ShapeParagraph(RealizedFont& font, const char32_t* codes,
                                                      size_t count) {
  const std::u32string_view key(codes, count);
  ShapeCache& cache = font.shape_cache();
  if (std::shared_ptr<const ShapedParagraph> found = cache.Find(key)) return found;
  std::shared_ptr<const ShapedParagraph> shaped = Shape(font, codes, count);
  cache.Add(key, shaped);
  return shaped;
}

std::vector<ShapedRun> VisualRuns(const ShapedParagraph& paragraph, uint32_t begin, uint32_t end) {
  std::vector<ShapedRun> runs;
  uint8_t highest = 0, lowest_odd = UINT8_MAX;
  for (const ShapedRun& run : paragraph.runs) {
    if (run.end <= begin || run.begin >= end) continue;
    ShapedRun cut = run;
    cut.begin = std::max(run.begin, begin);
    cut.end = std::min(run.end, end);
    runs.push_back(cut);
    highest = std::max(highest, run.level);
    if (run.level & 1) lowest_odd = std::min(lowest_odd, run.level);
  }
  // From the highest level down to the lowest odd one, every stretch of
  // runs at that level or higher turns round.
  for (int level = highest; level >= lowest_odd && level > 0; --level) {
    for (size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs.size() && runs[j].level >= level) ++j;
      std::reverse(runs.begin() + static_cast<ptrdiff_t>(i), runs.begin() + static_cast<ptrdiff_t>(j));
      i = j;
    }
  }
  return runs;
}

std::shared_ptr<const ShapedParagraph> ShapeCache::Find(std::u32string_view codes) {
  auto found = index_.find(codes);
  if (found == index_.end()) return nullptr;
  order_.splice(order_.begin(), order_, found->second);
  return found->second->shaped;
}

void ShapeCache::Add(std::u32string_view codes, std::shared_ptr<const ShapedParagraph> shaped) {
  if (codes.size() > kMaxCharacters || index_.count(codes) != 0) return;
  order_.push_front(Entry{std::u32string(codes), std::move(shaped)});
  index_.emplace(order_.front().codes, order_.begin());
  if (order_.size() > kMaxEntries) {
    index_.erase(order_.back().codes);
    order_.pop_back();
  }
}

}  // namespace win16::gdi::text
