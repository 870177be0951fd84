// What the dialog code asks CTL3D: whether dialogs get the 3D look.
#ifndef WIN16_CTL3D_CTL3D_STATE_H_
#define WIN16_CTL3D_CTL3D_STATE_H_

#include <windows.h>

#include <optional>

namespace win16::ctl3d {

// True while some registered instance asked for automatic subclassing:
// every new dialog then gets the 3D look with CTL3D_ALL.
bool IsAutoSubclassed();

// True while some instance is registered.
bool IsRegistered();

// The flags Ctl3dSubclassDlgEx gave `dialog`, if it was called for it.
std::optional<DWORD> SubclassFlags(HWND dialog);

// Forgets `dialog` (the dialog code calls it when the dialog is
// destroyed, so that a later window with the same handle starts plain).
void ForgetDialog(HWND dialog);

// The number of Ctl3dColorChange calls so far (so the dialog code knows
// to rebuild its brushes when it changed).
unsigned ColorGeneration();

}  // namespace win16::ctl3d

#endif  // WIN16_CTL3D_CTL3D_STATE_H_
