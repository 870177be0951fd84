// GDI objects as the layer keeps them: one table of polymorphic objects
// behind 16-bit handles, stock objects among them.
#ifndef WIN16_GDI_OBJECTS_H_
#define WIN16_GDI_OBJECTS_H_

#include <windows.h>

#include "host/handles.h"

namespace win16::gdi {

enum class Ownership { kProgram, kStock };

class GdiObject {
 public:
  explicit GdiObject(Ownership ownership) : ownership_(ownership) {}
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  virtual ~GdiObject() = default;

  bool IsStock() const { return ownership_ == Ownership::kStock; }

  // Copies the object's description (LOGFONT, LOGBRUSH, ...) into
  // `buffer`, at most `size` bytes; returns the bytes copied, or the full
  // size of the description when `buffer` is null.
  virtual INT Describe(INT size, void* buffer) const = 0;

 private:
  Ownership ownership_;
};

class FontObject : public GdiObject {
 public:
  FontObject(Ownership ownership, const LOGFONT& log_font)
      : GdiObject(ownership), log_font_(log_font) {}
  const LOGFONT& log_font() const { return log_font_; }
  INT Describe(INT size, void* buffer) const override;

 private:
  LOGFONT log_font_;
};

host::HandleTable<GdiObject>& Objects();

}  // namespace win16::gdi

#endif  // WIN16_GDI_OBJECTS_H_
