// The 16-bit dialog template (RT_DIALOG), described once for the resource
// compiler that writes it and the dialog manager that reads it: DLGTEMPLATE,
// the font when DS_SETFONT is set, then one DLGITEMTEMPLATE per control.
// Numbers are little-endian; a name is a NUL-terminated string, or 0xFF
// and a 16-bit ordinal.  Header-only and free of the layer's headers, so
// that a host tool can use it.
#ifndef WIN16_FORMATS_DIALOG_TEMPLATE_H_
#define WIN16_FORMATS_DIALOG_TEMPLATE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace win16::formats {

inline constexpr uint32_t kDsSetFont = 0x40;
// The byte before a 16-bit ordinal where a name could stand.
inline constexpr uint8_t kOrdinalMark = 0xFF;
// An item's class as one byte instead of a name: the predefined classes.
inline constexpr uint8_t kButtonClass = 0x80;
inline constexpr uint8_t kEditClass = 0x81;
inline constexpr uint8_t kStaticClass = 0x82;
inline constexpr uint8_t kListBoxClass = 0x83;
inline constexpr uint8_t kScrollBarClass = 0x84;
inline constexpr uint8_t kComboBoxClass = 0x85;

// A string or, when is_ordinal, a 16-bit number.
struct TemplateName {
  bool is_ordinal = false;
  uint16_t ordinal = 0;
  std::string text;
};

struct DialogItemTemplate {
  int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  uint16_t id = 0;
  uint32_t style = 0;
  uint8_t class_code = 0;  // one of the k...Class bytes; 0 for a named class
  std::string class_name;  // class_code 0 only
  TemplateName text;
  std::vector<uint8_t> data;  // creation data, at most 255 bytes
};

struct DialogTemplate {
  uint32_t style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  TemplateName menu;       // empty text: no menu
  std::string class_name;  // empty: the dialog class
  std::string caption;
  bool has_font = false;   // DS_SETFONT
  uint16_t point_size = 0;
  std::string face_name;
  std::vector<DialogItemTemplate> items;  // at most 255
};

namespace template_bytes {

class Reader {
 public:
  Reader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  bool U8(uint8_t* value) {
    if (size_ - pos_ < 1) return false;
    *value = bytes_[pos_++];
    return true;
  }
  bool U16(uint16_t* value) {
    if (size_ - pos_ < 2) return false;
    *value = static_cast<uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }
  bool I16(int16_t* value) {
    uint16_t word;
    if (!U16(&word)) return false;
    *value = static_cast<int16_t>(word);
    return true;
  }
  // A rectangle in dialog units: x, y, cx, cy.
  bool Box(int16_t* x, int16_t* y, int16_t* cx, int16_t* cy) {
    return I16(x) && I16(y) && I16(cx) && I16(cy);
  }
  bool U32(uint32_t* value) {
    uint16_t low, high;
    if (!U16(&low) || !U16(&high)) return false;
    *value = static_cast<uint32_t>(low) | static_cast<uint32_t>(high) << 16;
    return true;
  }
  bool String(std::string* text) {
    const void* end = std::memchr(bytes_ + pos_, 0, size_ - pos_);
    if (end == nullptr) return false;
    size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - (bytes_ + pos_));
    text->assign(reinterpret_cast<const char*>(bytes_ + pos_), length);
    pos_ += length + 1;
    return true;
  }
  bool Name(TemplateName* name) {
    if (size_ - pos_ >= 1 && bytes_[pos_] == kOrdinalMark) {
      ++pos_;
      name->is_ordinal = true;
      return U16(&name->ordinal);
    }
    name->is_ordinal = false;
    return String(&name->text);
  }
  bool Bytes(size_t count, std::vector<uint8_t>* out) {
    if (size_ - pos_ < count) return false;
    out->assign(bytes_ + pos_, bytes_ + pos_ + count);
    pos_ += count;
    return true;
  }
  bool PeekU8(uint8_t* value) const {
    if (size_ - pos_ < 1) return false;
    *value = bytes_[pos_];
    return true;
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t pos_ = 0;
};

class Writer {
 public:
  void U8(uint8_t value) { out_.push_back(value); }
  void U16(uint16_t value) {
    out_.push_back(static_cast<uint8_t>(value));
    out_.push_back(static_cast<uint8_t>(value >> 8));
  }
  void I16(int16_t value) { U16(static_cast<uint16_t>(value)); }
  void Box(int16_t x, int16_t y, int16_t cx, int16_t cy) {
    I16(x);
    I16(y);
    I16(cx);
    I16(cy);
  }
  void U32(uint32_t value) {
    U16(static_cast<uint16_t>(value));
    U16(static_cast<uint16_t>(value >> 16));
  }
  void String(const std::string& text) {
    out_.insert(out_.end(), text.begin(), text.end());
    out_.push_back(0);
  }
  void Name(const TemplateName& name) {
    if (name.is_ordinal) {
      U8(kOrdinalMark);
      U16(name.ordinal);
    } else {
      String(name.text);
    }
  }
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

}  // namespace template_bytes

// The template's bytes.  Items beyond 255 and creation data beyond 255
// bytes do not fit the format and are left out.
inline std::vector<uint8_t> EncodeDialogTemplate(const DialogTemplate& dialog) {
  template_bytes::Writer out;
  const size_t count = dialog.items.size() < 255 ? dialog.items.size() : 255;
  out.U32(dialog.style);
  out.U8(static_cast<uint8_t>(count));
  out.Box(dialog.x, dialog.y, dialog.cx, dialog.cy);
  out.Name(dialog.menu);
  out.String(dialog.class_name);
  out.String(dialog.caption);
  if (dialog.has_font) {
    out.U16(dialog.point_size);
    out.String(dialog.face_name);
  }
  for (size_t i = 0; i < count; ++i) {
    const DialogItemTemplate& item = dialog.items[i];
    out.Box(item.x, item.y, item.cx, item.cy);
    out.U16(item.id);
    out.U32(item.style);
    if (item.class_code == 0) {
      out.String(item.class_name);
    } else {
      out.U8(item.class_code);
    }
    out.Name(item.text);
    const size_t extra = item.data.size() < 255 ? item.data.size() : 255;
    out.U8(static_cast<uint8_t>(extra));
    for (size_t b = 0; b < extra; ++b) out.U8(item.data[b]);
  }
  return out.Take();
}

// Reads `size` bytes of a template; false (leaving `out` unspecified) when
// they are truncated or malformed.
inline bool ParseDialogTemplate(const void* bytes, size_t size, DialogTemplate* out) {
  if (bytes == nullptr) return false;
  template_bytes::Reader in(static_cast<const uint8_t*>(bytes), size);
  *out = DialogTemplate();
  uint8_t count = 0;
  if (!in.U32(&out->style) || !in.U8(&count) ||
      !in.Box(&out->x, &out->y, &out->cx, &out->cy) || !in.Name(&out->menu) ||
      !in.String(&out->class_name) || !in.String(&out->caption)) {
    return false;
  }
  if (out->style & kDsSetFont) {
    out->has_font = true;
    if (!in.U16(&out->point_size) || !in.String(&out->face_name)) return false;
  }
  out->items.resize(count);
  for (DialogItemTemplate& item : out->items) {
    uint8_t first = 0, extra = 0;
    if (!in.Box(&item.x, &item.y, &item.cx, &item.cy) || !in.U16(&item.id) || !in.U32(&item.style) || !in.PeekU8(&first)) {
      return false;
    }
    if (first & 0x80) {
      in.U8(&item.class_code);
    } else if (!in.String(&item.class_name) || item.class_name.empty()) {
      return false;
    }
    if (!in.Name(&item.text) || !in.U8(&extra) || !in.Bytes(extra, &item.data)) return false;
  }
  return true;
}

}  // namespace win16::formats

#endif  // WIN16_FORMATS_DIALOG_TEMPLATE_H_
