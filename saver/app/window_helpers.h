// Small shared helpers of the saver's windows and dialogs.
#ifndef PELORIN_APP_WINDOW_HELPERS_H_
#define PELORIN_APP_WINDOW_HELPERS_H_

#include <windows.h>

// Fills `font` with the description of the system font; returns 1, or 0
// (leaving `font` untouched) when the system font is not available.
INT GetSystemLogFont(LOGFONT* font);

#endif  // PELORIN_APP_WINDOW_HELPERS_H_
