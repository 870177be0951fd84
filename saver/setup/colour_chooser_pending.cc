// TEMPORARY: stands in for the colour chooser until it is merged, and
// answers as a cancelled dialog.  Replace with colour_chooser.cc.
#include "saver/setup/colour_chooser.h"

BOOL PickColor(HINSTANCE, HWND, COLORREF*) { return 0; }
