// USER: windows, messages, input, timers, cursors, resources, strings.
// Included by <windows.h>; not meant to be included alone.
#ifndef WIN16_USER_H_
#define WIN16_USER_H_

// ---------------------------------------------------------------------------
// USER: strings

LPSTR AnsiLower(LPSTR text);
LPSTR AnsiUpper(LPSTR text);

#endif  // WIN16_USER_H_
