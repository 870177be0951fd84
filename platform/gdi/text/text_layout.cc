/*
 * Turns bytes into positioned glyphs in three steps: decode characters and strip prefixes, split
 * at newlines, then place each line with or without wrapping. LineBuilder appends every line to
 * the shared arrays of one TextLayout, and a line is just a pair of index ranges into them.
 * Positions are computed in 64 bits and capped at kMaxPen before they are narrowed to int.
 * MeasureRun uses the same advances but skips prefixes, tabs and line breaks.
 */
#include "gdi/text/text_layout.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace win16::gdi::text {
namespace {

// Pen positions stop growing here, far beyond any surface, so that sums
// with 16-bit origins can never overflow.
constexpr int64_t kMaxPen = int64_t{1} << 28;

// Holds references only, so the characters, marks, options and layout must outlive it and the
// character vectors must be complete before it is used.
class LineBuilder {
 public:
  LineBuilder(RealizedFont& font, const LayoutOptions& options, const std::vector<char32_t>& codes,
              const std::vector<uint8_t>& marked, TextLayout& layout)
      : font_(font), options_(options), bytes_(codes), marked_(marked), layout_(layout) {
    // At least 1, because Next divides by it.
    tab_ = std::max<int64_t>(1, int64_t{options.tab_chars} * font.metrics().ave_char_width);
  }

  bool IsBlank(char32_t c) const { return c == ' ' || (c == '\t' && options_.expand_tabs); }

  // The pen after character `c` drawn at `x`.
  int64_t Next(char32_t c, int64_t x) const {
    // Moves to the next stop strictly beyond x: with stops every 56, both 56 and 60 go to 112.
    if (c == '\t' && options_.expand_tabs) return std::min(kMaxPen, (x / tab_ + 1) * tab_);
    return std::min(kMaxPen, x + font_.Advance(c));
  }

  // Places the characters [begin, end) as one line. An empty range still adds a line of width 0,
  // which is how blank lines count toward the height.
  void Emit(size_t begin, size_t end) {
    TextLayout::Line line{layout_.glyphs.size(), 0, layout_.underlines.size(), 0, 0};
    int64_t x = 0;
    for (size_t i = begin; i < end; ++i) {
      char32_t c = bytes_[i];
      int64_t next = Next(c, x);
      // An expanded tab only moves the pen; it leaves neither a glyph nor an underline.
      if (!(c == '\t' && options_.expand_tabs)) {
        layout_.glyphs.push_back({static_cast<int>(x), c});
        if (!marked_.empty() && marked_[i]) {
          layout_.underlines.push_back({static_cast<int>(x), static_cast<int>(next)});
        }
      }
      x = next;
    }
    line.end_glyph = layout_.glyphs.size();
    line.end_span = layout_.underlines.size();
    line.width = static_cast<int>(x);
    layout_.widest = std::max(layout_.widest, line.width);
    layout_.lines.push_back(line);
  }

  // Greedy wrapping: `cut` is the start of the latest run of blanks after a word. With 10-wide
  // characters and a maximum of 50, "ab cd ef" overflows at 'e' (70), is cut at index 5, and gives
  // "ab cd" and "ef".
  void EmitWrapped(size_t begin, size_t end) {
    size_t start = begin;
    bool continuation = false;
    while (true) {
      if (continuation) {
        while (start < end && IsBlank(bytes_[start])) ++start;
        // Only blanks were left after the break, so they make no line of their own.
        if (start == end) return;
      }
      int64_t x = 0;
      size_t cut = SIZE_MAX;
      size_t j = start;
      for (; j < end; ++j) {
        char32_t c = bytes_[j];
        int64_t next = Next(c, x);
        if (IsBlank(c)) {
          // Requiring a word before the blank keeps `cut` beyond `start`, so each round makes
          // progress. Blanks themselves never force a break, however far they run.
          if (j > start && !IsBlank(bytes_[j - 1])) cut = j;
        } else if (next > options_.max_width && cut != SIZE_MAX) {
          break;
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

 private:
  RealizedFont& font_;
  const LayoutOptions& options_;
  const std::vector<char32_t>& bytes_;  // the characters
  const std::vector<uint8_t>& marked_;
  TextLayout& layout_;
  int64_t tab_;
};

}  // namespace

TextLayout LayOutText(RealizedFont& font, const char* text, size_t count,
                      const LayoutOptions& options) {
  TextLayout layout;
  const FontMetrics& metrics = font.metrics();
  layout.line_height = metrics.height + (options.external_leading ? metrics.external_leading : 0);
  if (text == nullptr) return layout;
  count = std::min(count, kMaxTextBytes);

  std::vector<char32_t> bytes;  // the characters
  std::vector<uint8_t> marked;  // empty without prefixes
  bytes.reserve(count);
  bool escape = false;
  font.ForEachCharacter(std::string_view(text, count), [&](char32_t c, size_t, size_t) {
    if (!options.prefixes) {
      bytes.push_back(c);
      return;
    }
    // "A&&B &C" becomes "A&B C" with only the C marked. A lone '&' at the end is dropped.
    if (c == '&' && !escape) {
      escape = true;
      return;
    }
    bytes.push_back(c);
    marked.push_back(escape && c != '&');
    escape = false;
  });
  LineBuilder builder(font, options, bytes, marked, layout);
  auto add = [&](size_t begin, size_t end) {
    if (options.word_break && !options.single_line) {
      builder.EmitWrapped(begin, end);
    } else {
      builder.Emit(begin, end);
    }
  };
  const size_t n = bytes.size();
  if (options.single_line) {
    if (n > 0) add(0, n);
    return layout;
  }
  size_t start = 0;
  for (size_t i = 0; i < n; ++i) {
    if (bytes[i] != '\n') continue;
    size_t end = i;
    // CR LF counts as one break; a CR anywhere else stays in the line.
    if (end > start && bytes[end - 1] == '\r') --end;
    add(start, end);
    start = i + 1;
  }
  // A final newline opens no further line: "a\n" is one line, while "a\n\nb" is three.
  if (start < n) add(start, n);
  return layout;
}

int MeasureRun(RealizedFont& font, const char* text, size_t count) {
  if (text == nullptr) return 0;
  count = std::min(count, kMaxTextBytes);
  int64_t width = 0;
  font.ForEachCharacter(std::string_view(text, count), [&](char32_t c, size_t, size_t) {
    width = std::min(kMaxPen, width + font.Advance(c));
  });
  return static_cast<int>(width);
}

}  // namespace win16::gdi::text
