#include "controls/controls.h"

namespace win16::controls {

// Placeholder until the control is written: a plain child window.
LRESULT CALLBACK ButtonWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProc(window, message, wparam, lparam);
}

}  // namespace win16::controls
