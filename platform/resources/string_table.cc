// LoadString over the string tables of a module.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "resources/registry.h"

namespace win16::resources {
namespace {

// Looks up a string by id in a module and copies it into the caller's buffer. The module's tables
// are tried in order and searched by halving, which needs ids in ascending order; the first table
// that has the id wins.
const StringEntry* FindString(const Module& module, UINT id) {
  for (const ModuleTable* table : module.tables) {
    if (table->strings == nullptr) continue;
    const StringEntry* end = table->strings + table->string_count;
    const StringEntry* it = std::lower_bound(
        table->strings, end, id, [](const StringEntry& entry, UINT key) { return entry.id < key; });
    if (it != end && it->id == id) return it;
  }
  return nullptr;
}

}  // namespace
}  // namespace win16::resources

INT LoadString(HINSTANCE instance, UINT id, LPSTR buffer, INT size) {
  if (buffer == nullptr || size < 1) return 0;
  buffer[0] = '\0';
  const win16::resources::Module* module = win16::resources::FindModule(instance);
  if (module == nullptr) return 0;
  const win16::resources::StringEntry* entry = win16::resources::FindString(*module, id);
  if (entry == nullptr) return 0;
  // Leaves room for the NUL: with size 5 a 10-byte string is cut to 4 bytes, and 4 is returned.
  size_t length = std::min<size_t>(entry->length, static_cast<size_t>(size) - 1);
  std::memcpy(buffer, entry->text, length);
  buffer[length] = '\0';
  return static_cast<INT>(length);
}
