// What a resource script and a module definition describe, as the
// compiler hands it to the code generator.
#ifndef WIN16_RC_RESOURCE_MODEL_H_
#define WIN16_RC_RESOURCE_MODEL_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/dialog_template.h"
#include "rc/diagnostics.h"
#include "rc/icon_file.h"

namespace win16::rc {

// A resource is named by a number (an ordinal) or by a string.
struct ResourceName {
  bool is_ordinal = false;
  uint16_t ordinal = 0;
  std::string text;

  static ResourceName Ordinal(uint16_t value) { return {true, value, {}}; }
  static ResourceName Text(std::string value) { return {false, 0, std::move(value)}; }
  // Names compare without regard to case, as Windows finds them.
  bool SameAs(const ResourceName& other) const;
  std::string Describe() const;  // "12" or "NAME"
};

struct StringResource {
  uint16_t id = 0;
  std::string text;  // bytes (Windows-1252), escapes resolved
  Location where;
};

struct IconResource {
  ResourceName name;
  IconImage image;
  std::string file;
  Location where;
};

// Predefined control classes, with the codes of the 16-bit template format.
enum class ControlClass : uint8_t {
  kNamed = 0,  // class_name holds the name
  kButton = formats::kButtonClass,
  kEdit = formats::kEditClass,
  kStatic = formats::kStaticClass,
  kListBox = formats::kListBoxClass,
  kScrollBar = formats::kScrollBarClass,
  kComboBox = formats::kComboBoxClass,
};

struct DialogControl {
  int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  uint16_t id = 0;
  uint32_t style = 0;
  ControlClass control_class = ControlClass::kStatic;
  std::string class_name;  // kNamed only
  ResourceName text;       // text, or the ordinal of an icon
  Location where;
};

struct DialogResource {
  ResourceName name;
  uint32_t style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::optional<ResourceName> menu;
  std::string class_name;
  std::string caption;
  bool has_font = false;  // then DS_SETFONT is in the style
  uint16_t point_size = 0;
  std::string face_name;
  std::vector<DialogControl> controls;
  Location where;
};

struct ScriptResult {
  std::vector<StringResource> strings;  // ascending ids
  std::vector<IconResource> icons;
  std::vector<DialogResource> dialogs;
  std::vector<std::string> files_read;  // the script, its includes and every file it names
};

// The statements of a module definition file the compiler records.
struct ModuleDefinition {
  std::string name;
  std::string description;
  std::string exe_type;       // "WINDOWS 3.1", say
  std::string stub;
  std::string code;           // segment attributes as written
  std::string data;
  uint32_t heap_size = 0;
  uint32_t stack_size = 0;
  std::vector<std::string> exports;
};

// The template of `dialog` in the 16-bit binary format of
// formats/dialog_template.h.
std::vector<uint8_t> EncodeDialogTemplate(const DialogResource& dialog);

}  // namespace win16::rc

#endif  // WIN16_RC_RESOURCE_MODEL_H_
