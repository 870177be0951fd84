/*
 * Hands out shared realised fonts from a process-wide cache and finds the LOGFONT behind a font
 * handle. A request is normalised into a byte key, looked up in a hash index and moved to the
 * front of a list ordered by use. The list and the index must always hold the same entries.
 */
#include "gdi/text/font_cache.h"

#include <array>
#include <cstring>
#include <list>
#include <string_view>
#include <unordered_map>

#include "gdi/objects.h"

namespace win16::gdi::text {
namespace {

using Key = std::array<char, sizeof(LOGFONT)>;

struct KeyHash {
  size_t operator()(const Key& key) const {
    return std::hash<std::string_view>()(std::string_view(key.data(), key.size()));
  }
};

// Keys compare byte by byte, so requests share a font only if their normalised structures are
// identical throughout.
Key KeyOf(const LOGFONT& normalized) {
  Key key;
  std::memcpy(key.data(), &normalized, sizeof normalized);
  return key;
}

class FontCache {
 public:
  std::shared_ptr<RealizedFont> Get(const LOGFONT& log_font) {
    Key key = KeyOf(NormalizeLogFont(log_font));
    if (!order_.empty() && order_.front().key == key) return order_.front().font;
    auto found = index_.find(key);
    if (found != index_.end()) {
      // Splicing keeps list iterators valid, so the index needs no update.
      order_.splice(order_.begin(), order_, found->second);
    } else {
      LOGFONT normalized;
      std::memcpy(&normalized, key.data(), sizeof normalized);
      std::shared_ptr<RealizedFont> font = RealizedFont::Create(normalized);
      // A failure leaves the cache as it was.
      if (!font) return nullptr;
      order_.push_front(Entry{key, std::move(font)});
      index_.emplace(key, order_.begin());
    }
    Trim();
    return order_.front().font;
  }

  size_t Size() const { return order_.size(); }

 private:
  struct Entry {
    Key key;
    std::shared_ptr<RealizedFont> font;
  };

  // The front font is never dropped and its glyphs do not count. With 40 MiB in front and 10 and
  // 25 behind, 35 exceeds the budget of 32, so the last goes. Callers still holding an evicted
  // font keep it alive.
  void Trim() {
    size_t bytes = 0;
    for (const Entry& entry : order_) bytes += entry.font->GlyphBytes();
    while (order_.size() > 1 &&
           (order_.size() > kMaxCachedFonts ||
            bytes - order_.front().font->GlyphBytes() > kCachedGlyphBudget)) {
      bytes -= order_.back().font->GlyphBytes();
      // The index entry goes first, because its key is read from the list entry removed next.
      index_.erase(order_.back().key);
      order_.pop_back();
    }
  }

  std::list<Entry> order_;  // most recently used first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

FontCache& Cache() {
  static auto* cache = new FontCache();
  return *cache;
}

}  // namespace

std::shared_ptr<RealizedFont> RealizeFont(const LOGFONT& log_font) { return Cache().Get(log_font); }

size_t CachedFontCount() { return Cache().Size(); }

LOGFONT SystemLogFont() {
  if (const auto* font = dynamic_cast<const FontObject*>(Objects().Find(GetStockObject(SYSTEM_FONT)))) {
    return font->log_font();
  }
  // Used only when the stock font could not be made, so callers still get a usable description.
  LOGFONT fallback{};
  fallback.lfHeight = 16;
  fallback.lfWeight = FW_BOLD;
  fallback.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strcpy(fallback.lfFaceName, "System");
  return fallback;
}

LOGFONT LogFontOf(HFONT font) {
  if (font != 0) {
    if (const auto* object = dynamic_cast<const FontObject*>(Objects().Find(font))) {
      return object->log_font();
    }
  }
  return SystemLogFont();
}

}  // namespace win16::gdi::text
