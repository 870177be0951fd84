// The standard controls as USER's system classes.
#include "controls/controls.h"
#include "user/system_classes.h"

namespace win16::user {
namespace {

// The extra bytes are room for a pointer to the control's own state.
constexpr INT kStateBytes = sizeof(void*);

}  // namespace

const SystemClass kSystemClasses[] = {
    {"BUTTON", controls::ButtonWndProc, CS_DBLCLKS | CS_PARENTDC, kStateBytes},
    {"STATIC", controls::StaticWndProc, CS_PARENTDC, kStateBytes},
    {"EDIT", controls::EditWndProc, CS_DBLCLKS | CS_PARENTDC, kStateBytes},
    {"SCROLLBAR", controls::ScrollBarWndProc, CS_DBLCLKS | CS_PARENTDC, kStateBytes},
    {"LISTBOX", controls::ListBoxWndProc, CS_DBLCLKS | CS_PARENTDC, kStateBytes},
    {"COMBOBOX", controls::ComboBoxWndProc, CS_DBLCLKS | CS_PARENTDC, kStateBytes},
};
const size_t kSystemClassCount = sizeof(kSystemClasses) / sizeof(kSystemClasses[0]);

}  // namespace win16::user
