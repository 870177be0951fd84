// The last component of a DOS directory search, matched as DOS matches
// it; shared by the directory search and the Open dialog, which filters
// one listing by several patterns.
#ifndef WIN16_DOS_PATTERN_H_
#define WIN16_DOS_PATTERN_H_

#include <string>
#include <string_view>

#include "host/ascii_case.h"

namespace win16::dos {

// `glob` is lower-case; "*" matches any run of bytes, "?" exactly one.
// Backtracks only to the last star, so the cost stays linear in practice.
inline bool GlobMatches(std::string_view glob, std::string_view name) {
  size_t g = 0;
  size_t n = 0;
  size_t star = std::string_view::npos;
  size_t resume = 0;
  while (n < name.size()) {
    if (g < glob.size() && glob[g] == '*') {
      star = g++;
      resume = n;
    } else if (g < glob.size() && (glob[g] == '?' || glob[g] == host::AsciiLower(name[n]))) {
      ++g;
      ++n;
    } else if (star != std::string_view::npos) {
      g = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (g < glob.size() && glob[g] == '*') ++g;
  return g == glob.size();
}

// The last component of a search, matched without regard to ASCII case.
// As on DOS, a pattern ending in ".*" also matches the names its stem
// matches ("README.*" finds README), so "*.*" matches every name.
class Pattern {
 public:
  explicit Pattern(std::string_view text) : glob_(text) {
    for (char& c : glob_) c = host::AsciiLower(c);
    if (glob_.size() >= 2 && glob_.compare(glob_.size() - 2, 2, ".*") == 0) {
      stem_length_ = glob_.size() - 2;
    }
    bool stem_is_stars = stem_length_ != std::string::npos && stem_length_ > 0 &&
                         glob_.find_first_not_of('*') >= stem_length_;
    everything_ = glob_ == "*" || stem_is_stars;
  }

  bool Matches(std::string_view name) const {
    if (everything_) return true;
    if (GlobMatches(glob_, name)) return true;
    return stem_length_ != std::string::npos &&
           GlobMatches(std::string_view(glob_.data(), stem_length_), name);
  }

 private:
  std::string glob_;
  size_t stem_length_ = std::string::npos;  // npos: no ".*" ending
  bool everything_ = false;
};

}  // namespace win16::dos

#endif  // WIN16_DOS_PATTERN_H_
