// The starter: loads the saver with its own command line, or explains
// itself, and ends at once.
#include <ctl3d.h>
#include <windows.h>

#include <string.h>

namespace {

char kSaverModule[] = "pelorin.scr";
char kCaption[] = "Pelorin Startup Utility";
char kLoadError[] =
    "Could not load the PELORIN.SCR file. This file should be located in your Windows directory.";
char kUsage[] =
    "Use this utility to start Pelorin from a program icon or shortcut.\n"
    "Windows 95 users can execute it directly from the command line.\n\n"
    "Syntax: PELORIN [/c]\n\n"
    "By default, the Pelorin screen saver will be started.\n"
    "Use the /c parameter to open the Pelorin Setup window.";

const BYTE kLongLineCount = 255;

char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void ShowUsage() { MessageBox(0, kUsage, kCaption, MB_ICONINFORMATION); }

// LoadModule takes the command line as a count byte and the text; a
// count of 255 says the text goes on to its NUL, so nothing of a longer
// line is lost.
void StartSaver(LPSTR cmdLine) {
  size_t length = strlen(cmdLine);
  LPSTR counted = new char[length + 2];
  counted[0] = static_cast<char>(length < kLongLineCount ? length : kLongLineCount);
  memcpy(counted + 1, cmdLine, length + 1);
  UINT show[2] = {2, SW_SHOWNORMAL};
  LOADPARMS parms;
  parms.segEnv = 0;
  parms.lpszCmdLine = counted;
  parms.lpShow = show;
  parms.lpReserved = 0;
  HINSTANCE saver = LoadModule(kSaverModule, &parms);
  delete[] counted;
  if (saver < 32) MessageBox(0, kLoadError, kCaption, MB_ICONSTOP);
}

}  // namespace

int PASCAL WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int) {
  static char empty[] = "";
  if (cmdLine == 0) cmdLine = empty;
  Ctl3dRegister(instance);
  Ctl3dAutoSubclass(instance);
  if (cmdLine[0] == '\0') {
    StartSaver(cmdLine);
  } else if ((cmdLine[0] == '-' || cmdLine[0] == '/') && ToUpper(cmdLine[1]) == 'C') {
    StartSaver(cmdLine);
  } else {
    ShowUsage();
  }
  Ctl3dUnregister(instance);
  return 0;
}
