/*
 * Turns text into glyphs placed at whole pixels, computed from finer pens. LayOutText decodes the
 * bytes into characters, cuts them into paragraphs at line feeds and hands each to
 * LineBuilder::Add, which shapes and wraps it as needed and appends its lines to the one
 * TextLayout. Lines refer to glyphs and underlines by index, so those vectors may grow meanwhile.
 * MeasureRun takes the same path for shaping fonts and otherwise sums advances.
 */
#include "gdi/text/text_layout.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "gdi/text/shaped_text.h"

namespace win16::gdi::text {
namespace {

// Pen positions stop growing here, far beyond any surface, so that sums
// with 16-bit origins can never overflow.  Pens are in 26.6 pixels.
constexpr int64_t kMaxPen = int64_t{1} << 34;

// Rounds to the nearest pixel, halves upwards: 95 gives 1, and 96, which is 1.5 pixels, gives 2.
int Pixels(int64_t pen) { return static_cast<int>((pen + 32) >> 6); }

// The characters of a text, after prefixes are taken out.
struct Characters {
  std::vector<char32_t> codes;
  std::vector<uint8_t> marked;    // empty without prefixes
};

class LineBuilder {
 public:
  LineBuilder(RealizedFont& font, const LayoutOptions& options, const Characters& characters,
              TextLayout& layout)
      : font_(font), options_(options), chars_(characters), layout_(layout) {
    // At least one pixel, so that Next never divides by zero. Eight characters of 7 pixels give
    // 3584.
    tab_ = std::max<int64_t>(64, int64_t{options.tab_chars} * font.metrics().ave_char_width * 64);
  }

  // Lays out characters [begin, end) as one paragraph.
  void Add(size_t begin, size_t end) {
    shaped_.reset();
    begin_ = begin;
    if (end > begin && font_.Shapes()) {
      // The whole paragraph is shaped once, before wrapping, so what shaped_ holds is indexed from
      // begin_ and not from a line's start.
      shaped_ = ShapeParagraph(font_, chars_.codes.data() + begin, end - begin);
    }
    if (options_.word_break && !options_.single_line) {
      EmitWrapped(begin, end);
    } else {
      Emit(begin, end);
    }
  }

 private:
  bool IsBlank(char32_t c) const { return c == ' ' || (c == '\t' && options_.expand_tabs); }
  bool IsTab(size_t i) const { return options_.expand_tabs && chars_.codes[i] == '\t'; }

  // The pen after character `i` drawn at `x`, in logical order.
  int64_t Next(size_t i, int64_t x) const {
    // Goes to the next stop strictly beyond x: with stops 3584 apart, 0 goes to 3584 and 3584 to
    // 7168.
    if (IsTab(i)) return std::min(kMaxPen, (x / tab_ + 1) * tab_);
    const int64_t width =
        shaped_ ? shaped_->widths[i - begin_] : int64_t{font_.Advance(chars_.codes[i])} * 64;
    return std::min(kMaxPen, x + width);
  }
  bool BreaksBefore(size_t i) const { return shaped_ && shaped_->any_breaks && shaped_->breaks[i - begin_]; }
  bool Marked(size_t i) const { return !chars_.marked.empty() && chars_.marked[i]; }

  TextLayout::Line Begin() const {
    return {layout_.glyphs.size(), 0, layout_.underlines.size(), 0, 0};
  }
  void End(TextLayout::Line line, int64_t pen) {
    line.end_glyph = layout_.glyphs.size();
    line.end_span = layout_.underlines.size();
    line.width = Pixels(pen);
    layout_.widest = std::max(layout_.widest, line.width);
    layout_.lines.push_back(line);
  }
  // A new glyph for character `i` from pen `pen` to `next`.
  TextLayout::Placed& Place(size_t i, int64_t pen, int64_t next) {
    TextLayout::Placed& placed = layout_.glyphs.emplace_back();
    placed.x = Pixels(pen);
    placed.code = chars_.codes[i];
    // Taken between rounded pens so that errors do not add up: pens at 0, 96 and 192 round to 0, 2
    // and 3, giving advances of 2 and 1.
    placed.advance = Pixels(next) - placed.x;
    if (Marked(i)) layout_.underlines.push_back({placed.x, Pixels(next)});
    return placed;
  }

  void Emit(size_t begin, size_t end) {
    if (shaped_) {
      EmitShaped(begin, end);
      return;
    }
    TextLayout::Line line = Begin();
    int64_t x = 0;
    for (size_t i = begin; i < end; ++i) {
      const int64_t next = Next(i, x);
      if (!IsTab(i)) Place(i, x, next);
      x = next;
    }
    End(line, x);
  }

  // The glyphs of characters [begin, end) from left to right as shown.
  void EmitShaped(size_t begin, size_t end) {
    TextLayout::Line line = Begin();
    int64_t pen = 0;
    const auto from = static_cast<uint32_t>(begin - begin_), to = static_cast<uint32_t>(end - begin_);
    // Most lines are one run left to right, which needs no reordering.
    const bool one = shaped_->runs.size() == 1 && shaped_->runs[0].level == 0;
    const std::vector<ShapedRun> runs = one ? std::vector<ShapedRun>{} : VisualRuns(*shaped_, from, to);
    for (const ShapedRun& run : one ? shaped_->runs : runs) {
      // A run can reach past a wrapped line; these bounds and the cluster test below keep just the
      // line's part, whichever way the clusters run.
      const uint32_t low = std::max(run.begin, from), high = std::min(run.end, to);
      for (uint32_t g = run.first_glyph; g < run.end_glyph; ++g) {
        const ShapedGlyph& glyph = shaped_->glyphs[g];
        if (glyph.cluster < low || glyph.cluster >= high) continue;
        const size_t i = begin_ + glyph.cluster;
        if (IsTab(i)) {
          pen = Next(i, pen);
          continue;
        }
        const int64_t next = std::min(kMaxPen, pen + glyph.advance);
        TextLayout::Placed& placed = Place(i, pen, next);
        placed.glyph = static_cast<int32_t>(glyph.index);
        placed.source = glyph.source;
        // Rounds pen and offset together: 20 and 20 would each round to 0, but their sum, 40,
        // rounds to 1, so dx is 1.
        if (glyph.x_offset != 0) placed.dx = Pixels(pen + glyph.x_offset) - placed.x;
        if (glyph.y_offset != 0) placed.dy = -Pixels(glyph.y_offset);
        pen = next;
      }
    }
    End(line, pen);
  }

  // Fills each line greedily and cuts at the last break seen when a character overflows. With
  // 10-pixel characters and max_width 50, the w of "one two" reaches 60, so "one" is emitted and
  // the next line starts at "two". A cut lies beyond start, so each round makes progress.
  void EmitWrapped(size_t begin, size_t end) {
    const int64_t max_width = int64_t{options_.max_width} * 64;
    const std::vector<char32_t>& codes = chars_.codes;
    size_t start = begin;
    bool continuation = false;
    while (true) {
      if (continuation) {
        while (start < end && IsBlank(codes[start])) ++start;
        if (start == end) return;
      }
      int64_t x = 0;
      size_t cut = SIZE_MAX;
      size_t j = start;
      for (; j < end; ++j) {
        const int64_t next = Next(j, x);
        if (IsBlank(codes[j])) {
          // Only the first blank after a word is a cut, which leaves the whole gap off the line
          // before.
          if (j > start && !IsBlank(codes[j - 1])) cut = j;
        } else {
          if (j > start && BreaksBefore(j)) cut = j;
          if (next > max_width && cut != SIZE_MAX) break;
        }
        x = next;
      }
      if (j == end) {
        Emit(start, end);
        return;
      }
      Emit(start, cut);
      start = cut;
      continuation = true;
    }
  }

  RealizedFont& font_;
  const LayoutOptions& options_;
  const Characters& chars_;
  TextLayout& layout_;
  int64_t tab_;
  size_t begin_ = 0;  // the paragraph's first character
  std::shared_ptr<const ShapedParagraph> shaped_;
};

// An ampersand is held back until the next character: "a&bc" yields abc with b marked, "&&" yields
// one unmarked ampersand, and a single one at the end disappears.
Characters ReadCharacters(const RealizedFont& font, const char* text, size_t count, bool prefixes) {
  Characters chars;
  chars.codes.reserve(count);
  bool escape = false;
  font.ForEachCharacter(std::string_view(text, count), [&](char32_t c, size_t, size_t) {
    if (prefixes && c == '&' && !escape) {
      escape = true;
      return;
    }
    chars.codes.push_back(c);
    if (prefixes) chars.marked.push_back(escape && c != '&');
    escape = false;
  });
  return chars;
}

}  // namespace

TextLayout LayOutText(RealizedFont& font, const char* text, size_t count,
                      const LayoutOptions& options) {
  TextLayout layout;
  const FontMetrics& metrics = font.metrics();
  layout.line_height = metrics.height + (options.external_leading ? metrics.external_leading : 0);
  if (text == nullptr) return layout;
  count = std::min(count, kMaxTextBytes);
  const Characters chars = ReadCharacters(font, text, count, options.prefixes);
  LineBuilder builder(font, options, chars, layout);
  const std::vector<char32_t>& codes = chars.codes;
  layout.glyphs.reserve(codes.size());
  const size_t n = codes.size();
  if (options.single_line) {
    if (n > 0) builder.Add(0, n);
    return layout;
  }
  size_t start = 0;
  for (size_t i = 0; i < n; ++i) {
    if (codes[i] != '\n') continue;
    size_t end = i;
    // Drops one CR, and only directly before the LF; the test against start keeps it from looking
    // into the line before.
    if (end > start && codes[end - 1] == '\r') --end;
    builder.Add(start, end);
    start = i + 1;
  }
  // Text after the last line feed; when there is none, no empty line is added, so an empty text
  // has no lines.
  if (start < n) builder.Add(start, n);
  return layout;
}

int MeasureRun(RealizedFont& font, const char* text, size_t count) {
  if (text == nullptr) return 0;
  count = std::min(count, kMaxTextBytes);
  if (font.Shapes()) {
    // The defaults leave tabs unexpanded, so a tab is measured like any other character, as in the
    // sum below.
    LayoutOptions options;
    options.single_line = true;
    return LayOutText(font, text, count, options).widest;
  }
  int64_t width = 0;
  font.ForEachCharacter(std::string_view(text, count), [&](char32_t c, size_t, size_t) {
    width = std::min(kMaxPen, width + int64_t{font.Advance(c)} * 64);
  });
  return Pixels(width);
}

}  // namespace win16::gdi::text
