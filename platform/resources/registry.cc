/*
 * Keeps modules, each with a list of resource tables, under instance handles, and matches wanted
 * resource names against table entries. The program's module is made by the first ProgramInstance
 * call; tables registered earlier are queued and handed to it then, later ones are added directly.
 * A wanted name is first parsed into an ordinal or a text, and the comparison works on that form.
 */
#include "resources/registry.h"

#include <cstdint>
#include <memory>

#include "host/ascii_case.h"
#include "host/handles.h"
#include "resources/module_handles.h"

namespace win16::resources {
namespace {

host::HandleTable<Module>& Modules() {
  // Never deleted, so it stays usable while other static objects are being destroyed.
  static auto* table = new host::HandleTable<Module>(host::HandleKind::kModule);
  return *table;
}

// Tables registered before anything asked for the program's instance
// (during static initialisation) wait here.
std::vector<const ModuleTable*>& EarlyTables() {
  static auto* tables = new std::vector<const ModuleTable*>;
  return *tables;
}

HINSTANCE& ProgramHandle() {
  static HINSTANCE handle = 0;
  return handle;
}

}  // namespace

HINSTANCE ProgramInstance() {
  HINSTANCE& handle = ProgramHandle();
  if (handle == 0) {
    auto module = std::make_unique<Module>();
    module->tables = std::move(EarlyTables());
    EarlyTables().clear();
    handle = Modules().Insert(std::move(module));
  }
  return handle;
}

void RegisterProgramResources(const ModuleTable& table) {
  if (table.version != kModuleTableVersion) return;
  if (ProgramHandle() == 0) {
    // Only the address is kept, so the table must outlive its use here.
    EarlyTables().push_back(&table);
    return;
  }
  if (Module* module = FindModule(ProgramHandle())) module->tables.push_back(&table);
}

Module* FindModule(HINSTANCE instance) {
  return instance == 0 ? nullptr : Modules().Find(instance);
}

HINSTANCE CreateLayerModule(const ModuleTable& table) {
  auto module = std::make_unique<Module>();
  if (table.version == kModuleTableVersion) module->tables.push_back(&table);
  return Modules().Insert(std::move(module));
}

HINSTANCE CreateModuleForTesting(const ModuleTable& table) { return CreateLayerModule(table); }

void DestroyModuleForTesting(HINSTANCE instance) {
  Module* module = FindModule(instance);
  if (module == nullptr || instance == ProgramHandle()) return;
  // Both calls need the module, so they run before its entry is erased.
  ForgetIcons(*module);
  ForgetResources(*module);
  Modules().Erase(instance);
}

bool ParseWantedName(LPCSTR name, WantedName* wanted) {
  *wanted = WantedName();
  // A null name lands here too, as ordinal 0, and is refused.
  if (IS_INTRESOURCE(name)) {
    wanted->is_ordinal = true;
    wanted->ordinal = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
    return wanted->ordinal != 0;
  }
  if (name[0] == '#' && name[1] != '\0') {
    uint32_t value = 0;
    const char* p = name + 1;
    // Stops once past 65535, so the value cannot overflow. "#123" gives ordinal 123, while "#0",
    // "#70000" and "#12a" fall through and stay text names.
    for (; *p >= '0' && *p <= '9' && value <= 0xFFFF; ++p) value = value * 10 + static_cast<uint32_t>(*p - '0');
    if (*p == '\0' && value >= 1 && value <= 0xFFFF) {
      wanted->is_ordinal = true;
      wanted->ordinal = static_cast<uint16_t>(value);
      return true;
    }
  }
  wanted->text = name;
  return true;
}

bool NameMatches(const ResourceNameRef& name, const WantedName& wanted) {
  if (wanted.is_ordinal) return name.text == nullptr && name.ordinal == wanted.ordinal;
  if (name.text == nullptr) return false;
  const char* a = name.text;
  const char* b = wanted.text;
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (host::AsciiUpper(*a) != host::AsciiUpper(*b)) return false;
  }
  // At least one string has ended here; they match only if both have, so "ICON" does not match
  // "ICONS".
  return *a == *b;
}

}  // namespace win16::resources
