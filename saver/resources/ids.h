// Identifiers of the saver's resources, shared by the resource script and
// the code: the strings and the controls of the saver's own dialogs.  The
// controls a common dialog expects in a template of the saver's keep the
// common dialogs' ids (dlgs.h).
#ifndef PELORIN_RESOURCES_IDS_H_
#define PELORIN_RESOURCES_IDS_H_

#define IDS_FATAL_ERROR 500
#define IDS_PROGRAM_NAME 510
#define IDS_VERSION 520
#define IDS_AUTHOR 530
#define IDS_YEARS 540
#define IDS_DISTRIBUTION 545
#define IDS_NO_PICTURE_DIR 550
#define IDS_PICTURE_DIR_MISSING 560
#define IDS_PICTURE_DIR_INVALID 565
#define IDS_NO_RESOURCES 570
#define IDS_PICTURE_NOT_LOADED 580
#define IDS_DIRECTORIES_MISSING 590
#define IDS_NO_MESSAGE_DIR 3000
#define IDS_MESSAGE_DIR_MISSING 3001
#define IDS_MESSAGE_DIR_INVALID 3002
#define IDS_SETTINGS_NOT_SAVED 3003

// The setup dialog (SETUPDIALOG).
#define IDC_SETUP_SPEED 101
#define IDC_SETUP_DIRECTORY 102
#define IDC_SETUP_BROWSE 103
#define IDC_SETUP_TEXT 104
#define IDC_SETUP_SOUND 105
#define IDC_SETUP_BACKGROUND 106
#define IDC_SETUP_ABOUT 107
#define IDC_SETUP_APPLY 108

// The background dialog (BACKGROUNDDIALOG): the code enables them by
// ranges, so each group's ids run on without a gap.
#define IDC_BACKGROUND_DISPLAY_PICTURE 101
#define IDC_BACKGROUND_SOURCE_GROUP 102
#define IDC_BACKGROUND_USE_WALLPAPER 103
#define IDC_BACKGROUND_DIRECTORY_LABEL 104
#define IDC_BACKGROUND_DIRECTORY 105
#define IDC_BACKGROUND_BROWSE 106
#define IDC_BACKGROUND_OPTIONS_GROUP 107
#define IDC_BACKGROUND_CENTRE 108
#define IDC_BACKGROUND_STRETCH 109
#define IDC_BACKGROUND_TILE 110
#define IDC_BACKGROUND_CLEAR_GROUP 111
#define IDC_BACKGROUND_CLEAR_SCREEN 112
#define IDC_BACKGROUND_COLOR 113
#define IDC_BACKGROUND_RANDOM 114

// The text dialog's own controls (TEXTDIALOG, a template of the font
// dialog).
#define IDC_TEXT_COLOR 101
#define IDC_TEXT_RANDOM 102
#define IDC_TEXT_WRAP 103
#define IDC_TEXT_SAMPLE 3000

// The about box (ABOUTDIALOG).
#define IDC_ABOUT_NAME 101
#define IDC_ABOUT_YEARS 102
#define IDC_ABOUT_AUTHOR 103
#define IDC_ABOUT_DISTRIBUTION 104

// The directory browser's label of the directory list (BROWSEDIRECTORY, a
// template of the open dialog).
#define IDC_BROWSE_DIRECTORIES_LABEL 2000

#endif  // PELORIN_RESOURCES_IDS_H_
