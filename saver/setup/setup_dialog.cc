/*
 * Runs the setup dialog on the global Settings without touching it until the user applies. The
 * text and background dialogs change TextCopy and BackgroundCopy, while the speed and the message
 * directory wait in their controls. Apply checks the directory, then StoreSettings moves
 * everything into Settings and saves it, putting the former values back when the save fails. OK
 * does the same and closes the dialog only on success.
 */
#include "saver/setup/setup_dialog.h"

#include <ctl3d.h>
#include <owl/applicat.h>

#include <cstring>
#include <new>

#include "saver/app/globals.h"
#include "saver/app/window_helpers.h"
#include "saver/resources/ids.h"
#include "saver/setup/about_dialog.h"
#include "saver/setup/background_dialog.h"
#include "saver/setup/directory_edit.h"
#include "saver/setup/text_dialog.h"

namespace {


// The scroll bar runs from 0 to this delay: 100 line steps or 20 page steps from end to end.
constexpr INT kSlowest = 2000;
constexpr INT kLineStep = 20;
constexpr INT kPageStep = 100;

constexpr TDirectoryMessages kMessageMessages = {IDS_NO_MESSAGE_DIR, IDS_MESSAGE_DIR_INVALID,
                                                 IDS_MESSAGE_DIR_MISSING};

}  // namespace

TSetupDialog::TSetupDialog(PTWindowsObject parent)
    : TDialog(parent, "SetupDialog"),
      SpeedBar(new (std::nothrow) TScrollBar(this, IDC_SETUP_SPEED)),
      TextCopy(new (std::nothrow) TTextSettings(*Settings->TextSettings)),
      BackgroundCopy(new (std::nothrow) TBackgroundSettings(*Settings->BackgroundSettings)) {
  // Out of memory, the framework refuses the dialog and calls Error.
  if (SpeedBar == nullptr || TextCopy == nullptr || TextCopy->Font == nullptr ||
      BackgroundCopy == nullptr || BackgroundCopy->PictureDirectory == nullptr) {
    Status = EM_OUTOFMEMORY;
  }
}

// SpeedBar is not deleted here: it was created with this dialog as its parent, and the framework
// deletes child objects with their parent.
TSetupDialog::~TSetupDialog() {
  delete TextCopy;
  delete BackgroundCopy;
}

void TSetupDialog::GetWindowClass(WNDCLASS& windowClass) {
  TDialog::GetWindowClass(windowClass);
  windowClass.hIcon = LoadIcon(AppInstance, "Pelorin");
}

// A class name of its own goes with the class that GetWindowClass fills in, icon included.
LPCSTR TSetupDialog::GetClassName() { return "PelorinSetup"; }

void TSetupDialog::WMInitDialog(RTMessage message) {
  // Subclassing comes first, because the inherited handler goes on to call SetupWindow.
  Ctl3dSubclassDlgEx(HWindow, 0xFFFFL);
  TDialog::WMInitDialog(message);
}

// The library keeps colours and brushes of its own, which have to be renewed when the system
// colours change.
void TSetupDialog::WMSysColorChange(RTMessage) { Ctl3dColorChange(); }

void TSetupDialog::SetupWindow() {
  TDialog::SetupWindow();
  CentreWindow(HWindow);
  ShowDlgItem(HWindow, IDC_SETUP_SOUND, SW_HIDE);
  // Hiding alone would not keep the keyboard from reaching the control.
  EnableDlgItem(HWindow, IDC_SETUP_SOUND, FALSE);
  // The range has to be set after TDialog::SetupWindow, which attaches the bar to its control, and
  // before ShowSettings, which places the thumb. A Delay of 2500 then shows as 2000, and 2000 is
  // what the next successful Apply stores.
  SpeedBar->SetRange(0, kSlowest);
  SpeedBar->LineMagnitude = kLineStep;
  SpeedBar->PageMagnitude = kPageStep;
  ShowSettings();
}

void TSetupDialog::ShowSettings() {
  SpeedBar->SetPosition(Settings->Delay);  // the bar clamps it into its range
  SetDlgItemText(HWindow, IDC_SETUP_DIRECTORY, Settings->QuoteDirectory);
}

void TSetupDialog::GetDirectoryText(LPSTR buffer) {
  GetDirectoryEditText(HWindow, IDC_SETUP_DIRECTORY, buffer);
}

BOOL TSetupDialog::CheckDirectory(LPCSTR text) {
  return CheckDirectoryText(HWindow, text, kMessageMessages);
}

BOOL TSetupDialog::StoreSettings(LPCSTR directory) {
  // What Settings held, so that a failed save takes nothing from it.
  INT delay = Settings->Delay;
  char quoteDirectory[kPathBufferSize];
  std::strcpy(quoteDirectory, Settings->QuoteDirectory);
  TTextSettings text(*Settings->TextSettings);
  TBackgroundSettings background(*Settings->BackgroundSettings);

  // Save writes what Settings holds, so the new values must go in before the call and be taken out
  // again if it fails.
  std::strcpy(Settings->QuoteDirectory, directory);
  Settings->Delay = static_cast<INT>(SpeedBar->GetPosition());
  *Settings->TextSettings = *TextCopy;
  *Settings->BackgroundSettings = *BackgroundCopy;
  if (Settings->Save()) return TRUE;

  Settings->Delay = delay;
  std::strcpy(Settings->QuoteDirectory, quoteDirectory);
  *Settings->TextSettings = text;
  *Settings->BackgroundSettings = background;
  ResourceMessageBox(HWindow, kBoxCaption, MB_OK | MB_ICONSTOP, IDS_SETTINGS_NOT_SAVED);
  return FALSE;
}

// TRUE only when the directory passed its check and the save succeeded. The user has been told of
// either failure by then, so HandleApply can ignore the result.
BOOL TSetupDialog::Apply() {
  char* directory = new (std::nothrow) char[kPathBufferSize];
  if (directory == nullptr) {
    NoResourcesBox(HWindow);
    return FALSE;
  }
  GetDirectoryText(directory);
  BOOL stored = FALSE;
  if (CheckDirectory(directory)) {
    stored = StoreSettings(directory);
  } else {
    SelectDirectoryEdit(HWindow, IDC_SETUP_DIRECTORY);
  }
  delete[] directory;
  return stored;
}

void TSetupDialog::HandleApply(RTMessage) { Apply(); }

void TSetupDialog::Ok(RTMessage message) {
  if (Apply()) TDialog::Ok(message);
}

void TSetupDialog::HandleBrowse(RTMessage) { BrowseIntoDirectoryEdit(HWindow, IDC_SETUP_DIRECTORY); }

void TSetupDialog::HandleText(RTMessage) {
  TTextDialog* dialog = new (std::nothrow) TTextDialog(HWindow, TextCopy);
  if (dialog == nullptr) {
    NoResourcesBox(HWindow);
    return;
  }
  // Run returns once the dialog is closed, and the object is still owned here. Its changes land in
  // TextCopy and reach Settings on the next Apply or OK.
  dialog->Run();
  delete dialog;
}

void TSetupDialog::HandleBackground(RTMessage) {
  auto* dialog = new (std::nothrow) TBackgroundDialog(this, BackgroundCopy);
  if (dialog == nullptr) {
    NoResourcesBox(HWindow);
    return;
  }
  // ExecDialog deletes the dialog object when it ends, so no delete follows, unlike in HandleText.
  GetApplication()->ExecDialog(dialog);
}

void TSetupDialog::HandleAbout(RTMessage) {
  auto* dialog = new (std::nothrow) TAboutDialog(this);
  if (dialog == nullptr) {
    NoResourcesBox(HWindow);
    return;
  }
  GetApplication()->ExecDialog(dialog);
}

DEFINE_RESPONSE_TABLE(TSetupDialog, TDialog)
  EV_MESSAGE(WM_INITDIALOG, WMInitDialog)
  EV_MESSAGE(WM_SYSCOLORCHANGE, WMSysColorChange)
  EV_COMMAND(IDOK, Ok)
  EV_COMMAND(IDC_SETUP_APPLY, HandleApply)
  EV_COMMAND(IDC_SETUP_BROWSE, HandleBrowse)
  EV_COMMAND(IDC_SETUP_TEXT, HandleText)
  EV_COMMAND(IDC_SETUP_BACKGROUND, HandleBackground)
  EV_COMMAND(IDC_SETUP_ABOUT, HandleAbout)
END_RESPONSE_TABLE
