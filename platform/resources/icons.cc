// LoadIcon and DestroyIcon: icons of modules and the system icons.
#include "resources/icons.h"

#include <map>
#include <memory>

#include "host/handles.h"
#include "resources/registry.h"
#include "resources/module_handles.h"

namespace win16::resources {
namespace {

constexpr int kSystemIconSide = 32;

// Allocated once and never deleted, so the table outlives static destructors that might still use
// a handle.
host::HandleTable<Icon>& Icons() {
  static auto* table = new host::HandleTable<Icon>(host::HandleKind::kResource);
  return *table;
}

// Draws each system icon on first request and hands out the same handle afterwards. Failures are
// not remembered, so a later call tries again.
HICON SystemIcon(uint16_t ordinal) {
  static auto* loaded = new std::map<uint16_t, HICON>;
  auto it = loaded->find(ordinal);
  if (it != loaded->end()) return it->second;
  auto icon = std::make_unique<Icon>();
  icon->own = DrawSystemIcon(ordinal, kSystemIconSide);
  if (icon->own.empty()) return 0;
  icon->width = icon->height = kSystemIconSide;
  // Points into the icon's own vector; it stays valid below because moving the unique_ptr does not
  // move the Icon.
  icon->pixels = icon->own.data();
  HICON handle = Icons().Insert(std::move(icon));
  if (handle != 0) loaded->emplace(ordinal, handle);
  return handle;
}

}  // namespace

const Icon* FindIcon(HICON handle) { return Icons().Find(handle); }

void ForgetIcons(Module& module) {
  // Handles go first, while the map still lists them.
  for (auto& [entry, handle] : module.loaded_icons) Icons().Erase(handle);
  module.loaded_icons.clear();
}

}  // namespace win16::resources

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  using namespace win16::resources;
  WantedName wanted;
  if (!ParseWantedName(name, &wanted)) return 0;
  // Without an instance, only system icons can be meant, and those have ordinals but no names.
  if (instance == 0) return wanted.is_ordinal ? SystemIcon(wanted.ordinal) : 0;
  Module* module = FindModule(instance);
  if (module == nullptr) return 0;
  // Tables are searched in registration order and the first match wins.
  for (const ModuleTable* table : module->tables) {
    for (uint32_t i = 0; i < table->icon_count; ++i) {
      const IconEntry* entry = &table->icons[i];
      if (!NameMatches(entry->name, wanted)) continue;
      // Keyed by the entry's address, so "#5" and ordinal 5 lead to one handle.
      auto it = module->loaded_icons.find(entry);
      if (it != module->loaded_icons.end()) return it->second;
      auto icon = std::make_unique<Icon>();
      icon->width = entry->width;
      icon->height = entry->height;
      icon->pixels = entry->pixels;
      HICON handle = Icons().Insert(std::move(icon));
      if (handle != 0) module->loaded_icons.emplace(entry, handle);
      return handle;
    }
  }
  return 0;
}

// Reports whether the handle is live but frees nothing, since repeated loads share it.
BOOL DestroyIcon(HICON icon) {
  return win16::resources::FindIcon(icon) != nullptr ? TRUE : FALSE;
}
