#include "saver/setup/colour_chooser.h"

#include <commdlg.h>

#include <cstring>
#include <new>

#include "saver/app/window_helpers.h"

namespace {

constexpr int kCustomColors = 16;
constexpr COLORREF kWhite = 0x00FFFFFF;

}  // namespace

BOOL PickColor(HINSTANCE instance, HWND owner, COLORREF* colour) {
  if (colour == nullptr) return 0;
  // Made anew for every call: custom colours are not kept between calls.
  COLORREF* customColors = new (std::nothrow) COLORREF[kCustomColors];
  CHOOSECOLOR* chooseColor = new (std::nothrow) CHOOSECOLOR;
  BOOL result = 0;
  if (customColors != nullptr && chooseColor != nullptr) {
    for (int i = 0; i < kCustomColors; ++i) customColors[i] = kWhite;
    std::memset(chooseColor, 0, sizeof(CHOOSECOLOR));
    // The layer's structure holds host pointers, so its size is its own.
    chooseColor->lStructSize = sizeof(CHOOSECOLOR);
    chooseColor->hwndOwner = owner;
    chooseColor->rgbResult = *colour;
    chooseColor->lpCustColors = customColors;
    chooseColor->Flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK;
    // A procedure instance is a FARPROC, cast through the generic
    // procedure type to the hook's.
    FARPROC hook = MakeProcInstance(
        reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(CHOOSECOLORHOOKPROC)), instance);
    chooseColor->lpfnHook =
        reinterpret_cast<LPCCHOOKPROC>(reinterpret_cast<void (*)()>(hook));
    result = ChooseColor(chooseColor);
    FreeProcInstance(hook);
    if (result) *colour = chooseColor->rgbResult;
  }
  delete chooseColor;
  delete[] customColors;
  return result;
}

UINT CALLBACK CHOOSECOLORHOOKPROC(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) CentreWindow(dialog);
  return 0;
}
