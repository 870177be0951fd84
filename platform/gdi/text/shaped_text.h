// A paragraph of text shaped: its runs of one script, direction and face,
// each run's glyphs as HarfBuzz placed them, and where its lines may break.
#ifndef WIN16_GDI_TEXT_SHAPED_TEXT_H_
#define WIN16_GDI_TEXT_SHAPED_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace win16::gdi::text {

class RealizedFont;

// Longer runs of one script, direction and face are shaped in pieces of
// at most this many characters (ending after a space where one is near),
// and Thai is broken into words in pieces of kMaxBreakPiece: the work on a
// line stays linear in its length, whatever it holds (HarfBuzz's is
// quadratic in a stack of marks; a megabyte without a space).
inline constexpr size_t kMaxShapedRun = 256;
inline constexpr size_t kMaxBreakPiece = 1000;

struct ShapedGlyph {
  uint32_t index = 0;    // the glyph in its face
  int source = 0;        // the face, as RealizedFont::GlyphAt takes it
  uint32_t cluster = 0;  // its cluster's first character, from the paragraph's start
  int32_t advance = 0;   // 26.6 pixels
  int32_t x_offset = 0, y_offset = 0;  // 26.6 pixels from the pen; y upwards
};

struct ShapedRun {
  uint32_t begin = 0, end = 0;              // its characters
  uint32_t first_glyph = 0, end_glyph = 0;  // its glyphs, left to right as shown
  uint8_t level = 0;                        // bidi embedding level: odd is right to left
};

struct ShapedParagraph {
  std::vector<ShapedGlyph> glyphs;
  std::vector<ShapedRun> runs;  // in logical order
  // Per character: its cluster's advance on the cluster's first character,
  // 0 on the others (26.6 pixels).
  std::vector<int32_t> widths;
  // Per character: 1 where a line may break before it without a blank
  // (between the words of Thai, the clusters of Lao and Khmer).
  std::vector<uint8_t> breaks;
  bool any_breaks = false;
};

// Shapes `count` characters in `font` (which Shapes()): bidi levels by
// FriBidi with the direction of the first strong character, runs of one
// level, script and face (a character the font lacks from its fallback
// face; marks, joiners and selectors stay in the face of their base),
// each run shaped by HarfBuzz with the whole paragraph as context.
// Paragraphs seen lately in this font come from its cache.
std::shared_ptr<const ShapedParagraph> ShapeParagraph(RealizedFont& font, const char32_t* codes,
                                                      size_t count);

// Number of paragraphs shaped since the process started, the cache's
// finds not counted (for tests of the cache).
long ParagraphShapings();

// The runs of `paragraph` that hold characters of [begin, end), cut to
// them, in the order they are shown from left to right (the bidi
// algorithm's rule L2 over the runs).
std::vector<ShapedRun> VisualRuns(const ShapedParagraph& paragraph, uint32_t begin, uint32_t end);

// The shaped paragraphs of one font lately laid out, so that a line
// measured and then drawn, or drawn on every tick, is shaped once.
class ShapeCache {
 public:
  // Longer paragraphs are not kept.
  static constexpr size_t kMaxCharacters = 1024;
  static constexpr size_t kMaxEntries = 64;

  std::shared_ptr<const ShapedParagraph> Find(std::u32string_view codes);
  void Add(std::u32string_view codes, std::shared_ptr<const ShapedParagraph> shaped);

 private:
  struct Entry {
    std::u32string codes;
    std::shared_ptr<const ShapedParagraph> shaped;
  };
  // The length and at most 16 characters spread over the text: cheaper
  // than all its bytes, and lines that share all 16 are rare.
  struct Hash {
    size_t operator()(std::u32string_view codes) const {
      uint64_t hash = 0xcbf29ce484222325u ^ codes.size();
      const size_t step = codes.size() / 16 + 1;
      for (size_t i = 0; i < codes.size(); i += step) hash = (hash ^ codes[i]) * 0x100000001b3u;
      return static_cast<size_t>(hash);
    }
  };
  // char_traits<char32_t> compares one character at a time.
  struct Equal {
    bool operator()(std::u32string_view a, std::u32string_view b) const {
      return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char32_t)) == 0;
    }
  };
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<std::u32string_view, std::list<Entry>::iterator, Hash, Equal> index_;
};

}  // namespace win16::gdi::text

#endif  // WIN16_GDI_TEXT_SHAPED_TEXT_H_
