// The resources of a program as win16rc writes them into the program:
// constant tables that register themselves while the program starts.
// Only the generated sources and platform/resources include this.
#ifndef WIN16_RESOURCES_RESOURCE_TABLE_H_
#define WIN16_RESOURCES_RESOURCE_TABLE_H_

#include <cstdint>

namespace win16::resources {

// Raised whenever the layout below changes, so a stale generated file is
// refused instead of misread.
inline constexpr uint32_t kModuleTableVersion = 1;

inline constexpr uint16_t kDialogType = 5;  // RT_DIALOG

// A resource's name: a string, or when `text` is null the ordinal.
struct ResourceNameRef {
  uint16_t ordinal;
  const char* text;
};

struct StringEntry {
  uint16_t id;
  uint16_t length;   // bytes, at most 255
  const char* text;  // `length` bytes (then a NUL)
};

// width x height pixels 0xAARRGGBB, rows top first: alpha 255 is an
// opaque colour, alpha 0 with colour c makes the screen under it screen
// XOR c (0: transparent), anything between blends.
struct IconEntry {
  ResourceNameRef name;
  uint16_t width;
  uint16_t height;
  const uint32_t* pixels;
};

// A resource kept as bytes in its 16-bit binary form (dialog templates).
struct TemplateEntry {
  uint16_t type;  // RT_ ordinal
  ResourceNameRef name;
  uint32_t size;
  const uint8_t* bytes;
};

struct ModuleTable {
  uint32_t version;  // kModuleTableVersion
  const char* name;  // module name from the module definition
  const char* description;
  const StringEntry* strings;  // ascending ids
  uint32_t string_count;
  const IconEntry* icons;
  uint32_t icon_count;
  const TemplateEntry* templates;
  uint32_t template_count;
};

// Adds `table` (which must outlive the program) to the resources of the
// program's own module.  Safe during static initialisation.  A table of
// another version is ignored.
void RegisterProgramResources(const ModuleTable& table);

}  // namespace win16::resources

#endif  // WIN16_RESOURCES_RESOURCE_TABLE_H_
