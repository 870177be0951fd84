// Dialog templates in the 16-bit binary form that FindResource(...,
// RT_DIALOG) gives, read into a structure for the dialog code.
#ifndef WIN16_RESOURCES_DIALOG_TEMPLATE_H_
#define WIN16_RESOURCES_DIALOG_TEMPLATE_H_

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace win16::resources {

// A string or, when is_ordinal, a 16-bit number (0xFF then the number in
// the binary form).
struct TemplateName {
  bool is_ordinal = false;
  WORD ordinal = 0;
  std::string text;
};

struct DialogItemTemplate {
  INT x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  WORD id = 0;
  DWORD style = 0;
  BYTE class_code = 0;     // 0x80 button, 0x81 edit, 0x82 static, 0x83 list box,
                           // 0x84 scroll bar, 0x85 combo box; 0 for a named class
  std::string class_name;  // class_code 0 only
  TemplateName text;
  std::vector<BYTE> data;  // creation data
};

struct DialogTemplate {
  DWORD style = 0;
  INT x = 0, y = 0, cx = 0, cy = 0;
  TemplateName menu;       // empty text: no menu
  std::string class_name;  // empty: the dialog class
  std::string caption;
  bool has_font = false;   // DS_SETFONT
  WORD point_size = 0;
  std::string face_name;
  std::vector<DialogItemTemplate> items;
};

// Reads `size` bytes of a template; false (leaving `out` unspecified) when
// they are truncated or malformed.
bool ParseDialogTemplate(const void* bytes, size_t size, DialogTemplate* out);

}  // namespace win16::resources

#endif  // WIN16_RESOURCES_DIALOG_TEMPLATE_H_
