/*
 * Serves handles for the six stock fonts, and describes or deletes the object behind a handle. A
 * font is built on the first request for its index and put into the shared table, and its handle
 * is remembered so that later requests return the same one. Describing goes from the handle
 * through the table to the object's own virtual Describe. Deletion leaves stock objects in place,
 * which keeps the remembered handles valid.
 */
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "gdi/objects.h"

namespace win16::gdi {
namespace {

// The fonts as a Windows 3.1 screen driver describes them; the face names
// are mapped to host fonts when text is drawn.
LOGFONT StockLogFont(INT index) {
  // Fields that no case sets stay 0, and only the OEM font replaces the ANSI character set.
  LOGFONT font{};
  font.lfCharSet = ANSI_CHARSET;
  switch (index) {
    case SYSTEM_FONT:
      font.lfHeight = 16;
      font.lfWidth = 7;
      font.lfWeight = FW_BOLD;
      font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      std::strcpy(font.lfFaceName, "System");
      break;
    case SYSTEM_FIXED_FONT:
      font.lfHeight = 16;
      font.lfWidth = 8;
      font.lfWeight = FW_BOLD;
      font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      std::strcpy(font.lfFaceName, "Fixedsys");
      break;
    case ANSI_VAR_FONT:
      font.lfHeight = 12;
      font.lfWidth = 5;
      font.lfWeight = FW_NORMAL;
      font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      std::strcpy(font.lfFaceName, "MS Sans Serif");
      break;
    // Both indexes share one description but still become two objects with different handles,
    // since GetStockObject keeps a slot per index.
    case ANSI_FIXED_FONT:
    case DEVICE_DEFAULT_FONT:
      font.lfHeight = 12;
      font.lfWidth = 9;
      font.lfWeight = FW_NORMAL;
      font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      std::strcpy(font.lfFaceName, "Courier");
      break;
    case OEM_FIXED_FONT:
      font.lfHeight = 12;
      font.lfWidth = 8;
      font.lfWeight = FW_NORMAL;
      font.lfCharSet = OEM_CHARSET;
      font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      std::strcpy(font.lfFaceName, "Terminal");
      break;
    default:
      break;
  }
  return font;
}

bool IsStockFont(INT index) {
  return index == SYSTEM_FONT || index == SYSTEM_FIXED_FONT || index == ANSI_VAR_FONT ||
         index == ANSI_FIXED_FONT || index == DEVICE_DEFAULT_FONT || index == OEM_FIXED_FONT;
}

}  // namespace

host::HandleTable<GdiObject>& Objects() {
  static auto* table = new host::HandleTable<GdiObject>(host::HandleKind::kGdiObject);
  return *table;
}

INT FontObject::Describe(INT size, void* buffer) const {
  // A null buffer asks for the size needed, whatever `size` says.
  if (buffer == nullptr) return sizeof(LOGFONT);
  INT count = std::clamp<INT>(size, 0, sizeof(LOGFONT));
  std::memcpy(buffer, &log_font_, static_cast<size_t>(count));
  return count;
}

}  // namespace win16::gdi

HGDIOBJ GetStockObject(INT index) {
  static std::array<HGDIOBJ, SYSTEM_FIXED_FONT + 1> handles{};
  if (index < 0 || index > SYSTEM_FIXED_FONT) return 0;
  HGDIOBJ& handle = handles[static_cast<size_t>(index)];
  // An index in range that is no font falls through with its slot still 0, so the caller gets 0.
  if (handle == 0 && win16::gdi::IsStockFont(index)) {
    handle = win16::gdi::Objects().Insert(std::make_unique<win16::gdi::FontObject>(
        win16::gdi::Ownership::kStock, win16::gdi::StockLogFont(index)));
  }
  return handle;
}

INT GetObject(HGDIOBJ handle, INT size, void FAR* buffer) {
  const win16::gdi::GdiObject* object = win16::gdi::Objects().Find(handle);
  if (object == nullptr) return 0;
  return object->Describe(size, buffer);
}

// An unknown handle gives FALSE, while a stock font gives TRUE and remains usable.
BOOL DeleteObject(HGDIOBJ handle) {
  const win16::gdi::GdiObject* object = win16::gdi::Objects().Find(handle);
  if (object == nullptr) return FALSE;
  // Deleting a stock object is allowed and does nothing.
  if (object->IsStock()) return TRUE;
  return win16::gdi::Objects().Erase(handle) ? TRUE : FALSE;
}
