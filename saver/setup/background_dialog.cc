/*
 * Runs the dialog in which the user chooses the picture, its source and placement, and how the
 * screen is cleared. SetupWindow shows the settings in the controls; after that each click handler
 * writes its choice straight into the settings object and most then call UpdateControls, which
 * enables or greys the controls from that object, not from the controls. The directory is the
 * exception: its text stays in the edit field until Ok has checked it. Choices already clicked are
 * not undone here when the dialog is cancelled, so the caller must pass an object it can discard.
 */
#include "saver/setup/background_dialog.h"

#include <cstring>
#include <new>

#include "saver/app/globals.h"
#include "saver/app/window_helpers.h"
#include "saver/resources/ids.h"
#include "saver/setup/colour_chooser.h"
#include "saver/setup/directory_edit.h"

namespace {

// The numbers must match the dialog resource and keep their order: UpdateControls walks ranges of
// ids, and the three placement buttons are addressed as kCentre plus an offset.
enum : INT {
  kDisplayPicture = 101,
  kSourceGroup = 102,
  kUseWallpaper = 103,
  kDirectoryLabel = 104,
  kDirectoryEdit = 105,
  kBrowse = 106,
  kCentre = 108,
  kStretch = 109,
  kTile = 110,
  kClearGroup = 111,
  kClearScreen = 112,
  kColor = 113,
  kRandom = 114,
};

// The texts for an empty, an invalid and a missing picture directory, handed to the shared
// directory checks.
constexpr TDirectoryMessages kPictureMessages = {IDS_NO_PICTURE_DIR, IDS_PICTURE_DIR_INVALID,
                                                 IDS_PICTURE_DIR_MISSING};

}  // namespace

TBackgroundDialog::TBackgroundDialog(PTWindowsObject parent, TBackgroundSettings* settings)
    : TDialog(parent, "BackgroundDialog"), EditedSettings(settings) {}

TBackgroundDialog::~TBackgroundDialog() = default;

void TBackgroundDialog::SetupWindow() {
  TDialog::SetupWindow();
  CentreWindow(HWindow);
  // The controls are filled before UpdateControls sets which of them can be used.
  ShowSettings();
  UpdateControls();
}

void TBackgroundDialog::ShowSettings() {
  CheckDlgButton(HWindow, kDisplayPicture, EditedSettings->DisplayPicture ? 1 : 0);
  CheckDlgButton(HWindow, kUseWallpaper, EditedSettings->UseDesktopWallpaper ? 1 : 0);
  SetDlgItemText(HWindow, kDirectoryEdit, EditedSettings->PictureDirectory);
  INT option = EditedSettings->PictureDisplayOptions;
  // Options 1 to 3 map to neighbouring buttons: option 3 gives 108 + 3 - 1 = 110, which is kTile.
  // A value outside the range, possible from a hand-edited profile, selects no button here.
  if (option >= 1 && option <= 3) {
    CheckRadioButton(HWindow, kCentre, kTile, static_cast<INT>(kCentre + option - 1));
  }
  CheckDlgButton(HWindow, kClearScreen, EditedSettings->ClearScreen ? 1 : 0);
  CheckDlgButton(HWindow, kRandom, EditedSettings->RandomBackgroundColor ? 1 : 0);
}

// Goes from coarse to fine: whole groups are switched first and single controls corrected
// afterwards, so the later calls must stay later.
void TBackgroundDialog::UpdateControls() {
  BOOL picture = EditedSettings->DisplayPicture ? TRUE : FALSE;
  // Covers ids 102 to 110, the source group and the placement buttons alike.
  for (INT id = kSourceGroup; id <= kTile; ++id) EnableDlgItem(HWindow, id, picture);
  if (picture) {
    // With the wallpaper as source, only label, edit field and browse button (104 to 106) are
    // greyed; the wallpaper box stays usable so that the choice can be taken back.
    BOOL fromDirectory = EditedSettings->UseDesktopWallpaper ? FALSE : TRUE;
    for (INT id = kDirectoryLabel; id <= kBrowse; ++id) EnableDlgItem(HWindow, id, fromDirectory);
  }
  // The clear options apply without a picture or with a centred one (option 1); for stretched and
  // tiled pictures the whole group is greyed.
  BOOL clearable = !picture || EditedSettings->PictureDisplayOptions == 1;
  for (INT id = kClearGroup; id <= kRandom; ++id) EnableDlgItem(HWindow, id, clearable);
  if (clearable) {
    BOOL clear = EditedSettings->ClearScreen ? TRUE : FALSE;
    EnableDlgItem(HWindow, kColor, clear);
    EnableDlgItem(HWindow, kRandom, clear);
    // A fixed colour can be picked only when the screen is cleared and the colour is not random.
    if (clear) EnableDlgItem(HWindow, kColor, EditedSettings->RandomBackgroundColor ? FALSE : TRUE);
  }
}

void TBackgroundDialog::GetDirectoryText(LPSTR buffer) {
  GetDirectoryEditText(HWindow, kDirectoryEdit, buffer);
}

BOOL TBackgroundDialog::CheckDirectory(LPCSTR text) {
  // A directory that is not examined is stored as typed, but what a
  // profile cannot keep is refused all the same.
  if (!EditedSettings->DisplayPicture || EditedSettings->UseDesktopWallpaper) {
    return CheckDirectoryStorable(HWindow, text, kPictureMessages);
  }
  return CheckDirectoryText(HWindow, text, kPictureMessages);
}

void TBackgroundDialog::Ok(RTMessage message) {
  char* directory = new (std::nothrow) char[kPathBufferSize];
  if (directory == nullptr) {
    NoResourcesBox(HWindow);
    return;
  }
  GetDirectoryText(directory);
  // The settings receive the directory only once it has passed the check; both buffers hold
  // kPathBufferSize characters. On refusal the base class Ok is not called, so the dialog stays
  // open with the field selected for correction.
  if (CheckDirectory(directory)) {
    std::strcpy(EditedSettings->PictureDirectory, directory);
    TDialog::Ok(message);
  } else {
    SelectDirectoryEdit(HWindow, kDirectoryEdit);
  }
  delete[] directory;
}

INT TBackgroundDialog::IsChecked(INT id) {
  // Reduces the button state to 0 or 1, the form in which the settings keep their flags.
  return IsDlgButtonChecked(HWindow, id) ? 1 : 0;
}

void TBackgroundDialog::HandleDisplayPicture(RTMessage) {
  EditedSettings->DisplayPicture = IsChecked(kDisplayPicture);
  UpdateControls();
}

void TBackgroundDialog::HandleUseWallpaper(RTMessage) {
  EditedSettings->UseDesktopWallpaper = IsChecked(kUseWallpaper);
  UpdateControls();
}

void TBackgroundDialog::HandleBrowse(RTMessage) {
  BrowseIntoDirectoryEdit(HWindow, kDirectoryEdit);
}

void TBackgroundDialog::TakeDisplayOption(INT id, INT option) {
  // A notification can come from a button that is not the checked one; the option is then left
  // alone. UpdateControls follows because the clear group depends on the placement.
  if (IsChecked(id)) EditedSettings->PictureDisplayOptions = option;
  UpdateControls();
}

void TBackgroundDialog::HandleCentre(RTMessage) { TakeDisplayOption(kCentre, 1); }
void TBackgroundDialog::HandleStretch(RTMessage) { TakeDisplayOption(kStretch, 2); }
void TBackgroundDialog::HandleTile(RTMessage) { TakeDisplayOption(kTile, 3); }

void TBackgroundDialog::HandleClearScreen(RTMessage) {
  EditedSettings->ClearScreen = IsChecked(kClearScreen);
  UpdateControls();
}

void TBackgroundDialog::HandleColor(RTMessage) {
  // PickColor gets the address of the setting itself. No UpdateControls is needed, since no
  // control's state depends on the colour value.
  PickColor(AppInstance, HWindow, &EditedSettings->BackgroundColor);
}

void TBackgroundDialog::HandleRandom(RTMessage) {
  EditedSettings->RandomBackgroundColor = IsChecked(kRandom);
  UpdateControls();
}

DEFINE_RESPONSE_TABLE(TBackgroundDialog, TDialog)
  EV_COMMAND(IDOK, Ok)
  EV_COMMAND(kDisplayPicture, HandleDisplayPicture)
  EV_COMMAND(kUseWallpaper, HandleUseWallpaper)
  EV_COMMAND(kBrowse, HandleBrowse)
  EV_COMMAND(kCentre, HandleCentre)
  EV_COMMAND(kStretch, HandleStretch)
  EV_COMMAND(kTile, HandleTile)
  EV_COMMAND(kClearScreen, HandleClearScreen)
  EV_COMMAND(kColor, HandleColor)
  EV_COMMAND(kRandom, HandleRandom)
END_RESPONSE_TABLE
