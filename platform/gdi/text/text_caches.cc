/*
 * Keeps two process-wide caches, each searched in turn by hash first and full key after.
 * CachedLayout lays the text out itself on a miss. The pixel cache leaves drawing to its caller:
 * FindDrawnText looks a key up, WorthKeeping notes a key it has not seen and tells whether to
 * store it, and KeepDrawnText stores the result and evicts by age. No lock guards either cache, so
 * calls must not overlap.
 */
#include "gdi/text/text_caches.h"

#include <algorithm>
#include <array>
#include <functional>
#include <new>
#include <string>
#include <utility>

namespace win16::gdi::text {
namespace {

size_t Mix(size_t seed, size_t value) {
  return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

// ---- Layouts

struct LayoutEntry {
  size_t hash;
  // Holding the font keeps its address from being reused by another font while the entry lives, so
  // comparing pointers is enough.
  std::shared_ptr<RealizedFont> font;
  std::string text;
  LayoutOptions options;
  host::AnsiCodePage code_page;
  std::shared_ptr<const TextLayout> layout;
};

size_t LayoutHash(const RealizedFont* font, std::string_view text, const LayoutOptions& o,
                  host::AnsiCodePage code_page) {
  size_t hash = std::hash<std::string_view>()(text);
  hash = Mix(hash, std::hash<const void*>()(font));
  hash = Mix(hash, static_cast<size_t>(o.max_width) * 64 + static_cast<size_t>(o.tab_chars));
  hash = Mix(hash, (o.prefixes ? 1u : 0u) | (o.single_line ? 2u : 0u) | (o.word_break ? 4u : 0u) |
                       (o.expand_tabs ? 8u : 0u) | (o.external_leading ? 16u : 0u));
  return Mix(hash, static_cast<size_t>(code_page));
}

// Most recently used first.
std::vector<LayoutEntry>& Layouts() {
  // Allocated once and never freed, so no destructor runs at program exit while something may
  // still use the list.
  static auto* layouts = new std::vector<LayoutEntry>();
  return *layouts;
}

// ---- DrawText results

size_t KeyHash(const DrawnTextKey& key) {
  size_t hash = std::hash<std::string_view>()(key.text);
  for (size_t value : {size_t{key.format}, std::hash<const void*>()(key.font),
                       size_t{key.paint.text_pixel}, size_t{key.paint.back_pixel},
                       static_cast<size_t>(key.paint.mode), static_cast<size_t>(key.code_page),
                       static_cast<size_t>(key.box.left), static_cast<size_t>(key.box.top),
                       static_cast<size_t>(key.box.right), static_cast<size_t>(key.box.bottom),
                       static_cast<size_t>(key.clip.left), static_cast<size_t>(key.clip.top),
                       static_cast<size_t>(key.clip.right), static_cast<size_t>(key.clip.bottom),
                       std::hash<const void*>()(key.under.bitmap), size_t{key.under.generation},
                       static_cast<size_t>(key.under.dx), static_cast<size_t>(key.under.dy)}) {
    hash = Mix(hash, value);
  }
  return hash;
}

// Lives on the heap and stays put there, because key.text points into text and moving a short
// string would leave that view behind.
struct DrawnEntry {
  size_t hash;
  std::string text;  // what key.text views
  DrawnTextKey key;
  std::shared_ptr<RealizedFont> font;
  DrawnText drawn;
  uint64_t used;
  size_t Bytes() const { return drawn.pixels.size() * sizeof(uint32_t); }
};

struct DrawnCache {
  std::vector<std::unique_ptr<DrawnEntry>> entries;
  size_t bytes = 0;
  uint64_t clock = 0;
  uint64_t hits = 0;
  // The hashes of the last keys drawn without a kept result: enough for
  // every line of a long message to be seen again a round later.
  std::array<size_t, 1024> seen{};
  // The slot to overwrite next; it wraps after 1024, so the oldest hash is the one forgotten.
  size_t next_seen = 0;
};

DrawnCache& Drawn() {
  static auto* cache = new DrawnCache();
  return *cache;
}

}  // namespace

std::shared_ptr<const TextLayout> CachedLayout(const std::shared_ptr<RealizedFont>& font,
                                               std::string_view text,
                                               const LayoutOptions& options) {
  const host::AnsiCodePage code_page = host::CurrentAnsiCodePage();
  const size_t hash = LayoutHash(font.get(), text, options, code_page);
  auto& layouts = Layouts();
  for (size_t i = 0; i < layouts.size(); ++i) {
    LayoutEntry& entry = layouts[i];
    if (entry.hash != hash || entry.font != font || entry.options != options ||
        entry.code_page != code_page || entry.text != text) {
      continue;
    }
    // Moves the hit to the front and shifts those before it back by one: a hit on C in A B C D
    // gives C A B D.
    std::rotate(layouts.begin(), layouts.begin() + static_cast<ptrdiff_t>(i),
                layouts.begin() + static_cast<ptrdiff_t>(i) + 1);
    return layouts.front().layout;
  }
  auto layout = std::shared_ptr<const TextLayout>(
      new (std::nothrow) TextLayout(LayOutText(*font, text.data(), text.size(), options)));
  if (layout == nullptr) return nullptr;
  if (layouts.size() >= kCachedLayouts) layouts.pop_back();
  layouts.insert(layouts.begin(),
                 LayoutEntry{hash, font, std::string(text), options, code_page, layout});
  return layout;
}

// A field added to the key belongs here, or a result could be returned for the wrong key, and in
// KeyHash too, since WorthKeeping goes by the hash alone.
bool DrawnTextKey::operator==(const DrawnTextKey& o) const {
  return text == o.text && format == o.format && font == o.font &&
         paint.text_pixel == o.paint.text_pixel && paint.back_pixel == o.paint.back_pixel &&
         paint.mode == o.paint.mode && code_page == o.code_page && box == o.box &&
         clip == o.clip && under == o.under;
}

const DrawnText* FindDrawnText(const DrawnTextKey& key) {
  DrawnCache& cache = Drawn();
  const size_t hash = KeyHash(key);
  for (auto& entry : cache.entries) {
    if (entry->hash != hash || !(entry->key == key)) continue;
    entry->used = ++cache.clock;
    ++cache.hits;
    // The pointer stays good while the entry is in the cache; a later KeepDrawnText may evict it.
    return &entry->drawn;
  }
  return nullptr;
}

// The first call for a key records its hash and the next returns true, so ask once per drawing.
// Two keys sharing a hash can only make a result be kept too early, never mix results up.
bool WorthKeeping(const DrawnTextKey& key) {
  DrawnCache& cache = Drawn();
  const size_t hash = KeyHash(key);
  if (std::find(cache.seen.begin(), cache.seen.end(), hash) != cache.seen.end()) return true;
  cache.seen[cache.next_seen] = hash;
  cache.next_seen = (cache.next_seen + 1) % cache.seen.size();
  return false;
}

void KeepDrawnText(const DrawnTextKey& key, std::shared_ptr<RealizedFont> font, DrawnText drawn) {
  DrawnCache& cache = Drawn();
  const size_t bytes = drawn.pixels.size() * sizeof(uint32_t);
  // Leaving before the loop means an oversized result evicts nothing. The limit is 4 MiB, or
  // 1,048,576 pixels of four bytes.
  if (bytes > kLargestDrawnText) return;
  // With 15 MiB held and 3 MiB coming, entries go until at most 13 MiB remain.
  while (!cache.entries.empty() && cache.bytes + bytes > kDrawnTextBudget) {
    auto oldest = std::min_element(cache.entries.begin(), cache.entries.end(),
                                   [](const auto& a, const auto& b) { return a->used < b->used; });
    cache.bytes -= (*oldest)->Bytes();
    cache.entries.erase(oldest);
  }
  auto entry = std::unique_ptr<DrawnEntry>(new (std::nothrow) DrawnEntry);
  if (entry == nullptr) return;
  entry->hash = KeyHash(key);
  entry->text.assign(key.text);
  entry->key = key;
  // The copied key still views the caller's text, which may not outlive the call, so it is pointed
  // at the entry's own copy.
  entry->key.text = entry->text;
  entry->font = std::move(font);
  entry->drawn = std::move(drawn);
  entry->used = ++cache.clock;
  cache.bytes += bytes;
  cache.entries.push_back(std::move(entry));
}

uint64_t DrawnTextHits() { return Drawn().hits; }

size_t DrawnTextBytes() { return Drawn().bytes; }

}  // namespace win16::gdi::text
