// Modules and the resources registered for them.
#ifndef WIN16_RESOURCES_REGISTRY_H_
#define WIN16_RESOURCES_REGISTRY_H_

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "resources/resource_table.h"

namespace win16::resources {

struct Module {
  std::vector<const ModuleTable*> tables;
  std::map<const IconEntry*, HICON> loaded_icons;      // LoadIcon gives one handle per icon
  std::map<const TemplateEntry*, HRSRC> found;         // FindResource likewise
};

// The instance handle of the program itself (made on first use; never 0).
HINSTANCE ProgramInstance();

// The module of `instance`, or null.
Module* FindModule(HINSTANCE instance);

// A module of the layer itself (its standard dialog templates) with
// `table` as its resources; `table` must outlive the program.
HINSTANCE CreateLayerModule(const ModuleTable& table);

// A further module with `table` as its resources, for tests that need
// resources of their own; `table` must outlive the module.
HINSTANCE CreateModuleForTesting(const ModuleTable& table);
void DestroyModuleForTesting(HINSTANCE instance);

// A name as API functions take it: MAKEINTRESOURCE(n), "#n" (decimal)
// or a string compared without regard to case.  False for a null name or
// ordinal 0.
struct WantedName {
  bool is_ordinal = false;
  uint16_t ordinal = 0;
  const char* text = nullptr;
};
bool ParseWantedName(LPCSTR name, WantedName* wanted);
bool NameMatches(const ResourceNameRef& name, const WantedName& wanted);

}  // namespace win16::resources

#endif  // WIN16_RESOURCES_REGISTRY_H_
