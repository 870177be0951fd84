/*
 * Hands out message numbers from 0xC000 up by name, ignoring case, and gives a known name its
 * earlier number again.
 */
#include <windows.h>

#include <map>
#include <string>
#include <strings.h>

namespace {

struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }
};

constexpr UINT kFirstRegistered = 0xC000;

}  // namespace

UINT RegisterWindowMessage(LPCSTR name) {
  static auto* names = new std::map<std::string, UINT, NoCase>;
  if (name == nullptr || name[0] == '\0') return 0;
  auto found = names->find(name);
  if (found != names->end()) return found->second;
  // The 0x4000th name gets 0xFFFF, the last number that fits in 16 bits; after that new names get
  // 0.
  if (names->size() > 0xFFFF - kFirstRegistered) return 0;
  UINT message = static_cast<UINT>(kFirstRegistered + names->size());
  names->emplace(name, message);
  return message;
}
