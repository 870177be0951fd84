/*
 * Compares and prints resource names, and converts a parsed dialog into the structure that the
 * formats library encodes as the binary template.
 */
#include "rc/resource_model.h"

#include <cctype>

#include "formats/dialog_template.h"

namespace win16::rc {
namespace {

// The braces fill the target by position, so their order must follow its fields.
formats::TemplateName TemplateNameOf(const ResourceName& name) {
  return {name.is_ordinal, name.ordinal, name.text};
}

}  // namespace

bool ResourceName::SameAs(const ResourceName& other) const {
  // The number 12 and the string "12" are different names.
  if (is_ordinal != other.is_ordinal) return false;
  if (is_ordinal) return ordinal == other.ordinal;
  if (text.size() != other.text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast matters: toupper is undefined for negative char values, which bytes above 127 can
    // be.
    if (std::toupper(static_cast<unsigned char>(text[i])) !=
        std::toupper(static_cast<unsigned char>(other.text[i]))) {
      return false;
    }
  }
  return true;
}

std::string ResourceName::Describe() const {
  return is_ordinal ? std::to_string(ordinal) : text;
}

std::vector<uint8_t> EncodeDialogTemplate(const DialogResource& dialog) {
  formats::DialogTemplate out;
  out.style = dialog.style;
  out.x = dialog.x;
  out.y = dialog.y;
  out.cx = dialog.cx;
  out.cy = dialog.cy;
  // Without a MENU statement the template's menu keeps its default.
  if (dialog.menu) out.menu = TemplateNameOf(*dialog.menu);
  out.class_name = dialog.class_name;
  out.caption = dialog.caption;
  out.has_font = dialog.has_font;
  out.point_size = dialog.point_size;
  out.face_name = dialog.face_name;
  for (const DialogControl& control : dialog.controls) {
    formats::DialogItemTemplate& item = out.items.emplace_back();
    item.x = control.x;
    item.y = control.y;
    item.cx = control.cx;
    item.cy = control.cy;
    item.id = control.id;
    item.style = control.style;
    // The enumerators take their values from the format's codes; kNamed gives 0, and class_name
    // then identifies the class.
    item.class_code = static_cast<uint8_t>(control.control_class);
    item.class_name = control.class_name;
    item.text = TemplateNameOf(control.text);
  }
  return formats::EncodeDialogTemplate(out);
}

}  // namespace win16::rc
