#include "saver/app/globals.h"

TSettings* Settings = nullptr;
HINSTANCE AppInstance = 0;
LPSTR WindowsDirectory = nullptr;
