// The standard control classes of USER: their window procedures and their
// registration, which happens the first time a program names one.
#ifndef WIN16_CONTROLS_CONTROLS_H_
#define WIN16_CONTROLS_CONTROLS_H_

#include <windows.h>

namespace win16::controls {

LRESULT CALLBACK ButtonWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK StaticWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK EditWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK ScrollBarWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK ListBoxWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK ComboBoxWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Registers the standard class `name` ("BUTTON", "STATIC", "EDIT",
// "SCROLLBAR", "LISTBOX", "COMBOBOX", any case) if it is one and is not
// registered yet; returns true when it registered one.  USER calls it
// when a class is not found.
bool RegisterSystemClass(LPCSTR name);

}  // namespace win16::controls

#endif  // WIN16_CONTROLS_CONTROLS_H_
