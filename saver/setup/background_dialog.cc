/*
 * Shows a TBackgroundSettings in the dialog's controls and writes the user's choices straight back
 * into it. A choice handler reads its control, stores the value and calls UpdateControls, which
 * works from the stored fields and not from the screen. The picture directory is the exception: it
 * stays in its edit box until Ok has read and checked it. Leaving without OK therefore drops a
 * typed directory but keeps the other choices in the caller's object.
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

// The radio button of each way of placing the picture.
struct DisplayOptionButton {
  INT option;
  INT button;
};
constexpr DisplayOptionButton kDisplayOptionButtons[] = {
    {kCentrePicture, IDC_BACKGROUND_CENTRE},
    {kStretchPicture, IDC_BACKGROUND_STRETCH},
    {kTilePicture, IDC_BACKGROUND_TILE},
};


// In the order Empty, Invalid, Missing of TDirectoryMessages; a swapped pair would still compile
// and show the wrong text.
constexpr TDirectoryMessages kPictureMessages = {IDS_NO_PICTURE_DIR, IDS_PICTURE_DIR_INVALID,
                                                 IDS_PICTURE_DIR_MISSING};

}  // namespace

TBackgroundDialog::TBackgroundDialog(PTWindowsObject parent, TBackgroundSettings* settings)
    : TDialog(parent, "BackgroundDialog"), EditedSettings(settings) {}

TBackgroundDialog::~TBackgroundDialog() = default;

void TBackgroundDialog::SetupWindow() {
  TDialog::SetupWindow();
  CentreWindow(HWindow);
  ShowSettings();
  UpdateControls();
}

void TBackgroundDialog::ShowSettings() {
  CheckDlgButton(HWindow, IDC_BACKGROUND_DISPLAY_PICTURE, EditedSettings->DisplayPicture ? 1 : 0);
  CheckDlgButton(HWindow, IDC_BACKGROUND_USE_WALLPAPER, EditedSettings->UseDesktopWallpaper ? 1 : 0);
  SetDlgItemText(HWindow, IDC_BACKGROUND_DIRECTORY, EditedSettings->PictureDirectory);
  // An option that is not in the table, say 0, matches no row: no button is checked here, and the
  // stored value stays until the user picks one. CheckRadioButton clears the others between its
  // first and last id, so the ids of the three buttons must stay together.
  for (const DisplayOptionButton& known : kDisplayOptionButtons) {
    if (known.option != EditedSettings->PictureDisplayOptions) continue;
    CheckRadioButton(HWindow, IDC_BACKGROUND_CENTRE, IDC_BACKGROUND_TILE, known.button);
  }
  CheckDlgButton(HWindow, IDC_BACKGROUND_CLEAR_SCREEN, EditedSettings->ClearScreen ? 1 : 0);
  CheckDlgButton(HWindow, IDC_BACKGROUND_RANDOM, EditedSettings->RandomBackgroundColor ? 1 : 0);
}

// Goes from wide ranges to single controls, because a later call overrides an earlier one for the
// same control. The loops count through the ids, so renumbering ids.h can change which controls
// are switched.
void TBackgroundDialog::UpdateControls() {
  BOOL picture = EditedSettings->DisplayPicture ? TRUE : FALSE;
  for (INT id = IDC_BACKGROUND_SOURCE_GROUP; id <= IDC_BACKGROUND_TILE; ++id) EnableDlgItem(HWindow, id, picture);
  if (picture) {
    BOOL fromDirectory = EditedSettings->UseDesktopWallpaper ? FALSE : TRUE;
    for (INT id = IDC_BACKGROUND_DIRECTORY_LABEL; id <= IDC_BACKGROUND_BROWSE; ++id) EnableDlgItem(HWindow, id, fromDirectory);
  }
  // Clearing is offered when no picture is shown or when it is centred. With DisplayPicture 1 and
  // PictureDisplayOptions 2 the clear group is disabled, though ClearScreen keeps its value. With
  // option 1, ClearScreen 1 and RandomBackgroundColor 1, the random box is enabled and the colour
  // button ends up disabled.
  BOOL clearable = !picture || EditedSettings->PictureDisplayOptions == kCentrePicture;
  for (INT id = IDC_BACKGROUND_CLEAR_GROUP; id <= IDC_BACKGROUND_RANDOM; ++id) EnableDlgItem(HWindow, id, clearable);
  if (clearable) {
    BOOL clear = EditedSettings->ClearScreen ? TRUE : FALSE;
    EnableDlgItem(HWindow, IDC_BACKGROUND_COLOR, clear);
    EnableDlgItem(HWindow, IDC_BACKGROUND_RANDOM, clear);
    if (clear) EnableDlgItem(HWindow, IDC_BACKGROUND_COLOR, EditedSettings->RandomBackgroundColor ? FALSE : TRUE);
  }
}

void TBackgroundDialog::GetDirectoryText(LPSTR buffer) {
  GetDirectoryEditText(HWindow, IDC_BACKGROUND_DIRECTORY, buffer);
}

// Both checks show their own message, so Ok only has to bring the user back to the edit box.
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
  if (CheckDirectory(directory)) {
    // GetDirectoryText delivers at most 79 characters and the terminator. The copy is made before
    // TDialog::Ok ends the dialog.
    std::strcpy(EditedSettings->PictureDirectory, directory);
    TDialog::Ok(message);
  } else {
    SelectDirectoryEdit(HWindow, IDC_BACKGROUND_DIRECTORY);
  }
  delete[] directory;
}

// Reduces any nonzero button state to 1, so the handlers store just 0 or 1.
INT TBackgroundDialog::IsChecked(INT id) {
  return IsDlgButtonChecked(HWindow, id) ? 1 : 0;
}

void TBackgroundDialog::HandleDisplayPicture(RTMessage) {
  EditedSettings->DisplayPicture = IsChecked(IDC_BACKGROUND_DISPLAY_PICTURE);
  UpdateControls();
}

void TBackgroundDialog::HandleUseWallpaper(RTMessage) {
  EditedSettings->UseDesktopWallpaper = IsChecked(IDC_BACKGROUND_USE_WALLPAPER);
  UpdateControls();
}

void TBackgroundDialog::HandleBrowse(RTMessage) {
  BrowseIntoDirectoryEdit(HWindow, IDC_BACKGROUND_DIRECTORY);
}

// A notification from a button that is not checked changes no setting. The update is needed
// because the clear group depends on whether the picture is centred.
void TBackgroundDialog::TakeDisplayOption(INT id, INT option) {
  if (IsChecked(id)) EditedSettings->PictureDisplayOptions = option;
  UpdateControls();
}

void TBackgroundDialog::HandleCentre(RTMessage) {
  TakeDisplayOption(IDC_BACKGROUND_CENTRE, kCentrePicture);
}
void TBackgroundDialog::HandleStretch(RTMessage) {
  TakeDisplayOption(IDC_BACKGROUND_STRETCH, kStretchPicture);
}
void TBackgroundDialog::HandleTile(RTMessage) { TakeDisplayOption(IDC_BACKGROUND_TILE, kTilePicture); }

void TBackgroundDialog::HandleClearScreen(RTMessage) {
  EditedSettings->ClearScreen = IsChecked(IDC_BACKGROUND_CLEAR_SCREEN);
  UpdateControls();
}

void TBackgroundDialog::HandleColor(RTMessage) {
  PickColor(AppInstance, HWindow, &EditedSettings->BackgroundColor);
}

void TBackgroundDialog::HandleRandom(RTMessage) {
  EditedSettings->RandomBackgroundColor = IsChecked(IDC_BACKGROUND_RANDOM);
  UpdateControls();
}

DEFINE_RESPONSE_TABLE(TBackgroundDialog, TDialog)
  EV_COMMAND(IDOK, Ok)
  EV_COMMAND(IDC_BACKGROUND_DISPLAY_PICTURE, HandleDisplayPicture)
  EV_COMMAND(IDC_BACKGROUND_USE_WALLPAPER, HandleUseWallpaper)
  EV_COMMAND(IDC_BACKGROUND_BROWSE, HandleBrowse)
  EV_COMMAND(IDC_BACKGROUND_CENTRE, HandleCentre)
  EV_COMMAND(IDC_BACKGROUND_STRETCH, HandleStretch)
  EV_COMMAND(IDC_BACKGROUND_TILE, HandleTile)
  EV_COMMAND(IDC_BACKGROUND_CLEAR_SCREEN, HandleClearScreen)
  EV_COMMAND(IDC_BACKGROUND_COLOR, HandleColor)
  EV_COMMAND(IDC_BACKGROUND_RANDOM, HandleRandom)
END_RESPONSE_TABLE
