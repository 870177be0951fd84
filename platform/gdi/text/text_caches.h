// What text drawing remembers between calls: the layout of a string laid
// out before, and the pixels DrawText drew before over pixels it can name
// (MirroredBitmap), so that drawing the same text again over the same
// pixels copies its result instead of blending the glyphs anew.  Both are
// keyed by everything their result depends on, so neither is ever stale;
// both are bounded.
#ifndef WIN16_GDI_TEXT_TEXT_CACHES_H_
#define WIN16_GDI_TEXT_TEXT_CACHES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "gdi/mirror_note.h"
#include "gdi/text/realized_font.h"
#include "gdi/text/text_layout.h"
#include "gdi/text/text_render.h"

namespace win16::gdi::text {

// The layout of `count` bytes of `text` in `font` with `options`, as
// LayOutText makes it, remembered for the last kCachedLayouts requests.
// Null only when memory ran out.
inline constexpr size_t kCachedLayouts = 64;
std::shared_ptr<const TextLayout> CachedLayout(const std::shared_ptr<RealizedFont>& font,
                                               std::string_view text,
                                               const LayoutOptions& options);

// Everything the pixels of a DrawText depend on, all in surface
// coordinates: what lies under `clip` is `under`'s pixels.
struct DrawnTextKey {
  std::string_view text;
  unsigned format = 0;
  const RealizedFont* font = nullptr;
  TextPaint paint;
  host::AnsiCodePage code_page{};
  IntRect box, clip;
  MirroredBitmap under;

  bool operator==(const DrawnTextKey& o) const;
};

// A DrawText's result: the boxes it changed (each line's) and their
// pixels, row after row, box after box.
struct DrawnText {
  std::vector<IntRect> boxes;
  std::vector<uint32_t> pixels;
  long height = 0;
};

// The pixels the cache may hold, and the most one result may take.
inline constexpr size_t kDrawnTextBudget = size_t{16} << 20;
inline constexpr size_t kLargestDrawnText = kDrawnTextBudget / 4;

// The result kept for `key`, or null.
const DrawnText* FindDrawnText(const DrawnTextKey& key);
// Whether a result for `key` is worth keeping: a key is kept on its
// second sighting, so text whose colour changes every time costs no copy.
bool WorthKeeping(const DrawnTextKey& key);
// Keeps `drawn` for `key` (whose font it holds on to), the least recently
// used results going first beyond the budget; a result above
// kLargestDrawnText is not kept.
void KeepDrawnText(const DrawnTextKey& key, std::shared_ptr<RealizedFont> font, DrawnText drawn);

// How many DrawTexts were copied from the cache since the program
// started (for tests and measurements), and the bytes held now.
uint64_t DrawnTextHits();
size_t DrawnTextBytes();

}  // namespace win16::gdi::text

#endif  // WIN16_GDI_TEXT_TEXT_CACHES_H_
