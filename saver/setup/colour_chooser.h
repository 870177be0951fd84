// The colour chooser: the common colour dialog on one colour value.
#ifndef PELORIN_SETUP_COLOUR_CHOOSER_H_
#define PELORIN_SETUP_COLOUR_CHOOSER_H_

#include <windows.h>

// Runs the colour dialog fully open over `owner` with `*colour` selected
// and sixteen white custom colours; nonzero when the user confirmed, and
// `*colour` is then the chosen colour, otherwise it is untouched.
BOOL PickColor(HINSTANCE instance, HWND owner, COLORREF* colour);

// The colour dialog's hook: centres the dialog when it starts; always 0,
// so that the dialog's own handling follows.
UINT CALLBACK CHOOSECOLORHOOKPROC(HWND dialog, UINT message, WPARAM w, LPARAM l);

#endif  // PELORIN_SETUP_COLOUR_CHOOSER_H_
