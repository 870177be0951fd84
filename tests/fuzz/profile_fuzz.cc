// Private profiles: every key type read through TProfile from any bytes,
// then one key written and read back, and every other key of the file
// still reading as it did.  The input is the file, a NUL, the section,
// a NUL, the key, a NUL and the value (missing parts are empty).
#include <windows.h>

#include <cstdint>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "saver/settings/profile.h"

namespace {

std::string ReadValue(const std::string& section, const std::string& key) {
  char buffer[512];
  GetPrivateProfileString(section.c_str(), key.c_str(), "\x01missing", buffer, sizeof buffer,
                          "fuzz.ini");
  return buffer;
}

// The sections named in the bytes, as far as a header line shows them.
std::vector<std::string> Sections(std::string_view bytes) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at < bytes.size() && names.size() < 16) {
    size_t end = bytes.find('\n', at);
    std::string_view line = bytes.substr(at, end == std::string_view::npos ? end : end - at);
    size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && line[first] == '[') {
      std::string_view rest = line.substr(first + 1);
      names.emplace_back(rest.substr(0, std::min(rest.find(']'), rest.find('\r'))));
    }
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return names;
}

// Every (section, key) → value that a program can read now.
std::map<std::pair<std::string, std::string>, std::string> Everything(
    const std::vector<std::string>& sections) {
  std::map<std::pair<std::string, std::string>, std::string> values;
  for (const std::string& section : sections) {
    char list[4096];
    INT length = GetPrivateProfileString(section.c_str(), nullptr, "", list, sizeof list,
                                         "fuzz.ini");
    for (INT at = 0; at < length;) {
      std::string key(list + at);
      at += static_cast<INT>(key.size()) + 1;
      if (key.empty()) break;
      values[{section, key}] = ReadValue(section, key);
    }
  }
  return values;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Names as the profile code compares them: trimmed, ASCII case ignored.
bool SameName(std::string_view a, std::string_view b) {
  a = Trimmed(a);
  b = Trimmed(b);
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool windir = [] {
    setenv("WIN16_WINDIR", fuzzsupport::Directory().c_str(), 1);
    return true;
  }();
  (void)windir;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view parts[4];
  for (std::string_view& part : parts) {
    size_t nul = input.find('\0');
    part = input.substr(0, nul);
    input = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  }
  std::string file(parts[0]);
  std::string section(parts[1]), key(parts[2]), value(parts[3]);
  fuzzsupport::WriteFile("fuzz.ini", reinterpret_cast<const uint8_t*>(file.data()), file.size());

  std::vector<std::string> sections = Sections(file);
  sections.push_back(section);
  for (const std::string& name : sections) {
    TProfile profile("fuzz.ini", name.c_str());
    char buffer[80];
    LOGFONT font;
    for (const char* k : {"Delay", "QuoteDirectory", "ClearScreen", "TextColor", "Font",
                          key.c_str()}) {
      profile.ReadInt(k, 7);
      profile.ReadString(k, "", buffer, sizeof buffer);
      profile.ReadYesNo(k, 2);
      profile.ReadColor(k, 0x123456);
      profile.ReadFont(k, &font, 0);
    }
  }

  auto before = Everything(sections);
  BOOL written = WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(),
                                           "fuzz.ini");
  auto after = Everything(sections);
  if (written) {
    // The value reads back as a program reads any value: up to a NUL
    // (none here), trimmed, one pair of quotes dropped.
    std::string_view shown = Trimmed(value);
    if (shown.size() >= 2 && (shown.front() == '"' || shown.front() == '\'') &&
        shown.back() == shown.front()) {
      shown = shown.substr(1, shown.size() - 2);
    }
    std::string back = ReadValue(section, key);
    FUZZ_CHECK(back == std::string(shown).substr(0, 511));
  }
  // Every other key reads as it did.
  for (const auto& [where, old_value] : before) {
    if (written && SameName(where.first, section) && SameName(where.second, key)) continue;
    auto found = after.find(where);
    FUZZ_CHECK(found != after.end() && found->second == old_value);
  }
  return 0;
}
