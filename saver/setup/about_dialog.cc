// The about box fills its texts from the string table when it opens.
#include "saver/setup/about_dialog.h"

#include <cstring>
#include <new>

#include "saver/app/globals.h"
#include "saver/app/window_helpers.h"
#include "saver/resources/ids.h"

namespace {

constexpr int kShortSize = 50;
constexpr int kLongSize = 200;

}  // namespace

TAboutDialog::TAboutDialog(PTWindowsObject parent) : TDialog(parent, "AboutDialog") {}

TAboutDialog::~TAboutDialog() = default;

// Both scratch buffers live only for this call. When either allocation fails, the return leaves
// the texts as the dialog template set them.
void TAboutDialog::SetupWindow() {
  TDialog::SetupWindow();
  CentreWindow(HWindow);
  char* shortText = new (std::nothrow) char[kShortSize];
  char* longText = new (std::nothrow) char[kLongSize];
  if (shortText == nullptr || longText == nullptr) {
    delete[] shortText;
    delete[] longText;
    NoResourcesBox(HWindow);
    return;
  }

  LoadString(AppInstance, IDS_PROGRAM_NAME, longText, kLongSize);
  LoadString(AppInstance, IDS_VERSION, shortText, kShortSize);
  // Name, one blank, version, cut to the buffer.
  size_t used = std::strlen(longText);
  // The limit of strncat counts the characters to add, without the terminator it writes itself.
  // After a name of 10 characters there is room for 189, and for 188 once the blank is in; after
  // one of 199 nothing more is added.
  std::strncat(longText, " ", kLongSize - 1 - used);
  std::strncat(longText, shortText, kLongSize - 1 - std::strlen(longText));
  SetDlgItemText(HWindow, IDC_ABOUT_NAME, longText);

  // The control keeps its own copy of the text, so longText can be refilled for each of the
  // remaining lines.
  LoadString(AppInstance, IDS_YEARS, longText, kLongSize);
  SetDlgItemText(HWindow, IDC_ABOUT_YEARS, longText);
  LoadString(AppInstance, IDS_AUTHOR, longText, kLongSize);
  SetDlgItemText(HWindow, IDC_ABOUT_AUTHOR, longText);
  LoadString(AppInstance, IDS_DISTRIBUTION, longText, kLongSize);
  SetDlgItemText(HWindow, IDC_ABOUT_DISTRIBUTION, longText);

  delete[] shortText;
  delete[] longText;
}
