// The process-wide values of the saver, written once during start-up.
#ifndef PELORIN_APP_GLOBALS_H_
#define PELORIN_APP_GLOBALS_H_

#include <windows.h>

class TSettings;

extern TSettings* Settings;
extern HINSTANCE AppInstance;
extern LPSTR WindowsDirectory;

#endif  // PELORIN_APP_GLOBALS_H_
