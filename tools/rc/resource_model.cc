#include "rc/resource_model.h"

#include <cctype>

namespace win16::rc {
namespace {

void PutU8(std::vector<uint8_t>& out, uint8_t value) { out.push_back(value); }
void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  PutU16(out, static_cast<uint16_t>(value));
  PutU16(out, static_cast<uint16_t>(value >> 16));
}
void PutString(std::vector<uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}
void PutName(std::vector<uint8_t>& out, const ResourceName& name) {
  if (name.is_ordinal) {
    PutU8(out, 0xFF);
    PutU16(out, name.ordinal);
  } else {
    PutString(out, name.text);
  }
}

}  // namespace

bool ResourceName::SameAs(const ResourceName& other) const {
  if (is_ordinal != other.is_ordinal) return false;
  if (is_ordinal) return ordinal == other.ordinal;
  if (text.size() != other.text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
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
  std::vector<uint8_t> out;
  PutU32(out, dialog.style);
  PutU8(out, static_cast<uint8_t>(dialog.controls.size()));
  PutU16(out, static_cast<uint16_t>(dialog.x));
  PutU16(out, static_cast<uint16_t>(dialog.y));
  PutU16(out, static_cast<uint16_t>(dialog.cx));
  PutU16(out, static_cast<uint16_t>(dialog.cy));
  if (dialog.menu) {
    PutName(out, *dialog.menu);
  } else {
    PutU8(out, 0);
  }
  PutString(out, dialog.class_name);
  PutString(out, dialog.caption);
  if (dialog.has_font) {
    PutU16(out, dialog.point_size);
    PutString(out, dialog.face_name);
  }
  for (const DialogControl& control : dialog.controls) {
    PutU16(out, static_cast<uint16_t>(control.x));
    PutU16(out, static_cast<uint16_t>(control.y));
    PutU16(out, static_cast<uint16_t>(control.cx));
    PutU16(out, static_cast<uint16_t>(control.cy));
    PutU16(out, control.id);
    PutU32(out, control.style);
    if (control.control_class == ControlClass::kNamed) {
      PutString(out, control.class_name);
    } else {
      PutU8(out, static_cast<uint8_t>(control.control_class));
    }
    PutName(out, control.text);
    PutU8(out, 0);  // no creation data
  }
  return out;
}

}  // namespace win16::rc
