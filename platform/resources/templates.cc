// FindResource, LoadResource, LockResource, FreeResource, SizeofResource
// over the byte resources (dialog templates) of a module.
#include "resources/module_handles.h"

#include <windows.h>

#include <cstring>
#include <map>
#include <memory>

#include "host/handles.h"

namespace win16::resources {
namespace {

// Finds byte resources by name and type and hands them out as global memory blocks. FindResource
// gives a template entry one handle, kept in its module's map; LoadResource turns that handle into
// a block that later loads share, counted in `loads`. LockResource and FreeResource start from the
// block instead, so a second map leads from the block back to the handle. ForgetResources ends
// both the blocks and the handles of a module.
struct Found {
  HINSTANCE module = 0;
  const TemplateEntry* entry = nullptr;
  HGLOBAL loaded = 0;  // the shared copy, while loads > 0
  int loads = 0;
};

// Allocated once and never deleted, so it outlasts static destruction.
host::HandleTable<Found>& FoundTable() {
  static auto* table = new host::HandleTable<Found>(host::HandleKind::kResource);
  return *table;
}

// Which found resource each loaded copy belongs to.
std::map<HGLOBAL, HRSRC>& LoadedCopies() {
  static auto* copies = new std::map<HGLOBAL, HRSRC>;
  return *copies;
}

// The map entry goes before the block, so no freed handle is left that LockResource would accept.
void DropCopy(Found& found) {
  if (found.loaded == 0) return;
  LoadedCopies().erase(found.loaded);
  GlobalFree(found.loaded);
  found.loaded = 0;
  found.loads = 0;
}

}  // namespace

void ForgetResources(Module& module) {
  for (auto& [entry, handle] : module.found) {
    if (Found* found = FoundTable().Find(handle)) DropCopy(*found);
    FoundTable().Erase(handle);
  }
  module.found.clear();
}

}  // namespace win16::resources

using win16::resources::Found;

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  using namespace win16::resources;
  Module* module = FindModule(instance);
  WantedName wanted_name, wanted_type;
  if (module == nullptr || !ParseWantedName(name, &wanted_name) ||
      !ParseWantedName(type, &wanted_type) || !wanted_type.is_ordinal) {
    return 0;
  }
  for (const ModuleTable* table : module->tables) {
    for (uint32_t i = 0; i < table->template_count; ++i) {
      const TemplateEntry* entry = &table->templates[i];
      if (entry->type != wanted_type.ordinal || !NameMatches(entry->name, wanted_name)) continue;
      // The same entry yields the same handle on repeated calls, so its load count stays shared.
      auto it = module->found.find(entry);
      if (it != module->found.end()) return it->second;
      auto found = std::make_unique<Found>();
      found->module = instance;
      found->entry = entry;
      HRSRC handle = FoundTable().Insert(std::move(found));
      if (handle != 0) module->found.emplace(entry, handle);
      return handle;
    }
  }
  return 0;
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
  Found* found = win16::resources::FoundTable().Find(resource);
  if (found == nullptr || found->module != instance) return 0;
  if (found->loads > 0) {
    ++found->loads;
    return found->loaded;
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, found->entry->size);
  if (block == 0) return 0;
  std::memcpy(GlobalLock(block), found->entry->bytes, found->entry->size);
  GlobalUnlock(block);
  found->loaded = block;
  found->loads = 1;
  win16::resources::LoadedCopies()[block] = resource;
  return block;
}

void FAR* LockResource(HGLOBAL resource) {
  // Only blocks made by LoadResource pass; other global handles give null.
  if (win16::resources::LoadedCopies().count(resource) == 0) return nullptr;
  return GlobalLock(resource);
}

BOOL FreeResource(HGLOBAL resource) {
  auto& copies = win16::resources::LoadedCopies();
  auto it = copies.find(resource);
  if (it == copies.end()) return TRUE;
  Found* found = win16::resources::FoundTable().Find(it->second);
  if (found == nullptr) {
    copies.erase(it);
    return TRUE;
  }
  // After two loads the first call takes the count from 2 to 1 and keeps the block; the second
  // reaches 0 and frees it. Both return FALSE, while TRUE marks a handle with no loaded copy
  // behind it.
  if (--found->loads == 0) win16::resources::DropCopy(*found);
  return FALSE;
}

DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
  Found* found = win16::resources::FoundTable().Find(resource);
  if (found == nullptr || found->module != instance) return 0;
  return found->entry->size;
}
