// The colour chooser: the common colour dialog over a dialog of the saver.
#ifndef PELORIN_SETUP_COLOUR_CHOOSER_H_
#define PELORIN_SETUP_COLOUR_CHOOSER_H_

#include <windows.h>

// Lets the user pick a colour, starting from *colour; replaces *colour
// and returns nonzero only when the user confirms.
BOOL PickColor(HINSTANCE instance, HWND owner, COLORREF* colour);

#endif  // PELORIN_SETUP_COLOUR_CHOOSER_H_
