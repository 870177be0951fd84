/*
 * Registers one of six built-in control window classes on request, looking the name up without
 * regard to case in a constant table that supplies its window procedure, style and extra bytes. A
 * name outside the table gives false.
 */
#include <cstring>
#include <strings.h>

#include "controls/controls.h"

namespace win16::controls {
namespace {

struct SystemClass {
  const char* name;
  WNDPROC procedure;
  UINT style;
  INT extra_bytes;  // window bytes each control keeps for itself
};

// The extra bytes are room for a pointer to the control's own state.
constexpr INT kStateBytes = sizeof(void*);

const SystemClass kClasses[] = {
    {"BUTTON", ButtonWndProc, CS_DBLCLKS | CS_PARENTDC, kStateBytes},
    {"STATIC", StaticWndProc, CS_PARENTDC, kStateBytes},
    {"EDIT", EditWndProc, CS_DBLCLKS | CS_PARENTDC, kStateBytes},
    {"SCROLLBAR", ScrollBarWndProc, CS_DBLCLKS | CS_PARENTDC, kStateBytes},
    {"LISTBOX", ListBoxWndProc, CS_DBLCLKS | CS_PARENTDC, kStateBytes},
    {"COMBOBOX", ComboBoxWndProc, CS_DBLCLKS | CS_PARENTDC, kStateBytes},
};

}  // namespace

bool RegisterSystemClass(LPCSTR name) {
  // A value below 0x10000 is an integer atom in pointer form, which strcasecmp would wrongly read
  // as an address.
  if (name == nullptr || reinterpret_cast<uintptr_t>(name) < 0x10000) return false;
  for (const SystemClass& known : kClasses) {
    if (strcasecmp(known.name, name) != 0) continue;
    WNDCLASS window_class{};
    // CS_GLOBALCLASS lets other modules create windows of the class too.
    window_class.style = known.style | CS_GLOBALCLASS;
    window_class.lpfnWndProc = known.procedure;
    window_class.cbWndExtra = known.extra_bytes;
    window_class.hCursor = LoadCursor(0, IDC_ARROW);
    window_class.lpszClassName = known.name;
    return RegisterClass(&window_class) != 0;
  }
  return false;
}

}  // namespace win16::controls
