/*
 * Hands back the procedure itself as its instance, so freeing releases nothing.
 */
#include <windows.h>

FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE) { return procedure; }

void FreeProcInstance(FARPROC) {}
