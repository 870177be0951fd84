// TEMPORARY: stands in for the common dialogs until they are merged; each
// behaves as a dialog the user cancelled.  Remove this file (and its line
// in saver/CMakeLists.txt) when directory_browser.cc, colour_chooser.cc
// and text_dialog.cc arrive.
#include "saver/setup/colour_chooser.h"
#include "saver/setup/directory_browser.h"
#include "saver/setup/text_dialog.h"

BOOL BrowseForDirectory(HINSTANCE, HWND, LPSTR) { return FALSE; }

BOOL PickColor(HINSTANCE, HWND, COLORREF*) { return FALSE; }

TTextDialog::TTextDialog(HWND owner, TTextSettings* settings)
    : Owner(owner), EditedSettings(settings) {}

int TTextDialog::Run() { return 0; }
