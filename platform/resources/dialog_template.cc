/*
 * Parses a packed byte stream into a DialogTemplate with a cursor that moves forward through
 * fields of varying length. Each field's position depends on those before it, so the reads must
 * keep the stream's order, and the first one that fails ends the parse. The output may then be
 * partly filled.
 */
#include "resources/dialog_template.h"

#include <cstring>

namespace win16::resources {
namespace {

constexpr DWORD kDsSetFont = 0x40;

// Invariant: pos_ never exceeds size_, so size_ - pos_ in the bounds checks cannot wrap.
class Reader {
 public:
  Reader(const BYTE* bytes, size_t size) : bytes_(bytes), size_(size) {}
  bool U8(BYTE* value) {
    if (size_ - pos_ < 1) return false;
    *value = bytes_[pos_++];
    return true;
  }
  // Low byte first: 34 12 reads as 0x1234. Assembling bytes also avoids an unaligned load.
  bool U16(WORD* value) {
    if (size_ - pos_ < 2) return false;
    *value = static_cast<WORD>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }
  bool I16(INT* value) {
    WORD word;
    if (!U16(&word)) return false;
    *value = static_cast<INT>(word);
    return true;
  }
  bool U32(DWORD* value) {
    WORD low, high;
    if (!U16(&low) || !U16(&high)) return false;
    *value = static_cast<DWORD>(low) | static_cast<DWORD>(high) << 16;
    return true;
  }
  bool String(std::string* text) {
    // The search stops at the end of the data, so an unterminated string fails instead of being
    // read past.
    const void* end = std::memchr(bytes_ + pos_, 0, size_ - pos_);
    if (end == nullptr) return false;
    size_t length = static_cast<size_t>(static_cast<const BYTE*>(end) - (bytes_ + pos_));
    text->assign(reinterpret_cast<const char*>(bytes_ + pos_), length);
    // Steps over the terminator too; an empty string takes one byte.
    pos_ += length + 1;
    return true;
  }
  // A leading 0xFF announces a two-byte ordinal; anything else starts a string, possibly empty.
  bool Name(TemplateName* name) {
    if (size_ - pos_ >= 1 && bytes_[pos_] == 0xFF) {
      ++pos_;
      name->is_ordinal = true;
      return U16(&name->ordinal);
    }
    name->is_ordinal = false;
    return String(&name->text);
  }
  bool Bytes(size_t count, std::vector<BYTE>* out) {
    if (size_ - pos_ < count) return false;
    out->assign(bytes_ + pos_, bytes_ + pos_ + count);
    pos_ += count;
    return true;
  }
  bool PeekU8(BYTE* value) const {
    if (size_ - pos_ < 1) return false;
    *value = bytes_[pos_];
    return true;
  }

 private:
  const BYTE* bytes_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

bool ParseDialogTemplate(const void* bytes, size_t size, DialogTemplate* out) {
  if (bytes == nullptr) return false;
  Reader in(static_cast<const BYTE*>(bytes), size);
  *out = DialogTemplate();
  BYTE count = 0;
  if (!in.U32(&out->style) || !in.U8(&count) || !in.I16(&out->x) || !in.I16(&out->y) ||
      !in.I16(&out->cx) || !in.I16(&out->cy) || !in.Name(&out->menu) ||
      !in.String(&out->class_name) || !in.String(&out->caption)) {
    return false;
  }
  if (out->style & kDsSetFont) {
    out->has_font = true;
    if (!in.U16(&out->point_size) || !in.String(&out->face_name)) return false;
  }
  // The count came from one byte, so this makes at most 255 items.
  out->items.resize(count);
  for (DialogItemTemplate& item : out->items) {
    BYTE first = 0, extra = 0;
    if (!in.I16(&item.x) || !in.I16(&item.y) || !in.I16(&item.cx) || !in.I16(&item.cy) ||
        !in.U16(&item.id) || !in.U32(&item.style) || !in.PeekU8(&first)) {
      return false;
    }
    // The high bit tells a one-byte class code from the first character of a class name. The byte
    // was only peeked at, so either branch still reads it whole.
    if (first & 0x80) {
      in.U8(&item.class_code);
    } else if (!in.String(&item.class_name) || item.class_name.empty()) {
      return false;
    }
    // One length byte precedes the item's extra data; zero leaves the data empty.
    if (!in.Name(&item.text) || !in.U8(&extra) || !in.Bytes(extra, &item.data)) return false;
  }
  return true;
}

}  // namespace win16::resources
