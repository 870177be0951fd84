// What the dialog manager tells a window manager through USER.
#ifndef WIN16_USER_MANAGER_CLASS_H_
#define WIN16_USER_MANAGER_CLASS_H_

#include <windows.h>

#include <string>

namespace win16::user {

// Tells a window manager that the top-level `window` is of class `name`
// (for dialogs of the dialog class, whose own name says nothing); a
// display window made for it later is told the same.
void SetManagerClass(HWND window, const std::string& name);

}  // namespace win16::user

#endif  // WIN16_USER_MANAGER_CLASS_H_
