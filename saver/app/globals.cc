// The process-wide values, set by the application object at start-up.
#include "saver/app/globals.h"

TSettings* Settings = nullptr;
HINSTANCE AppInstance = 0;
LPSTR WindowsDirectory = nullptr;
