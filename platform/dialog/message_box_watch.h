// The seam through which tests see the message boxes shown: the product
// keeps no record of them, the test powers (platform/testing) do.
#ifndef WIN16_DIALOG_MESSAGE_BOX_WATCH_H_
#define WIN16_DIALOG_MESSAGE_BOX_WATCH_H_

#include <windows.h>

#include <string>

namespace win16::dialog {

// Called with every message box as MessageBox starts it.
using MessageBoxWatcher = void (*)(const std::string& caption, const std::string& text,
                                   UINT flags);
// Sets the one watcher (null: none).
void WatchMessageBoxes(MessageBoxWatcher watcher);

}  // namespace win16::dialog

#endif  // WIN16_DIALOG_MESSAGE_BOX_WATCH_H_
