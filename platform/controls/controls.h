// The standard control classes: their window procedures, which
// system_classes.cc lists for USER to register when a program first names
// one.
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

}  // namespace win16::controls

#endif  // WIN16_CONTROLS_CONTROLS_H_
