// The colour chooser: one colour picked with the colour dialog.
#ifndef PELORIN_SETUP_COLOUR_CHOOSER_H_
#define PELORIN_SETUP_COLOUR_CHOOSER_H_

#include <windows.h>

// Lets the user pick a colour starting from `*colour`; on confirmation
// `*colour` holds the choice and the result is TRUE, otherwise it is
// unchanged and the result FALSE.
BOOL PickColor(HINSTANCE instance, HWND owner, COLORREF* colour);

#endif  // PELORIN_SETUP_COLOUR_CHOOSER_H_
