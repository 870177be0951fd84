// Random colours for the background and the text.
#ifndef PELORIN_DISPLAY_RANDOM_COLOR_H_
#define PELORIN_DISPLAY_RANDOM_COLOR_H_

#include <windows.h>

// A colour from three draws of the shared random source.
COLORREF RandomColor();

#endif  // PELORIN_DISPLAY_RANDOM_COLOR_H_
