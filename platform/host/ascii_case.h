// The case of ASCII letters: how the layer compares the names Windows
// compares without regard to case (resources, classes, profile sections
// and keys, search patterns, drive letters, font faces).  Every other
// byte, a UTF-8 one included, stays as it is.
#ifndef WIN16_HOST_ASCII_CASE_H_
#define WIN16_HOST_ASCII_CASE_H_

#include <string>
#include <string_view>

namespace win16::host {

constexpr char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string AsciiLowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace win16::host

#endif  // WIN16_HOST_ASCII_CASE_H_
