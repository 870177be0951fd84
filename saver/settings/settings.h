// The settings record of the saver and its two copyable groups, stored in
// the section "Screen Saver.Pelorin" of "control.ini".
#ifndef PELORIN_SETTINGS_SETTINGS_H_
#define PELORIN_SETTINGS_SETTINGS_H_

#include <windows.h>

#include "saver/settings/profile.h"

// Paths and directory names: 79 characters and the terminator.
constexpr INT kPathBufferSize = 80;

// The section of control.ini, and the name of the application object.
extern const char kSettingsSection[];  // "Screen Saver.Pelorin"

class TTextSettings {
 public:
  TTextSettings();
  TTextSettings(const TTextSettings& other);
  TTextSettings& operator=(const TTextSettings& other);
  virtual ~TTextSettings();

  INT WrapLines;
  LOGFONT* Font;
  COLORREF TextColor;
  INT RandomTextColor;
};

// The values of PictureDisplayOptions; any other value shows no picture
// (and is kept as it was read).
constexpr INT kCentrePicture = 1;
constexpr INT kStretchPicture = 2;
constexpr INT kTilePicture = 3;

class TBackgroundSettings {
 public:
  TBackgroundSettings();
  TBackgroundSettings(const TBackgroundSettings& other);
  TBackgroundSettings& operator=(const TBackgroundSettings& other);
  virtual ~TBackgroundSettings();

  // `path` (80 bytes) = the full path of the picture to show (the desktop
  // wallpaper or a random bitmap of PictureDirectory), or "".
  void ChoosePictureFile(LPSTR path);

  INT DisplayPicture;
  INT UseDesktopWallpaper;
  LPSTR PictureDirectory;
  INT PictureDisplayOptions;  // kCentrePicture, kStretchPicture, kTilePicture
  INT ClearScreen;
  COLORREF BackgroundColor;
  INT RandomBackgroundColor;
};

class TSettings : public TProfile {
 public:
  TSettings();
  ~TSettings() override;

  // False when memory ran out for one of the buffers or groups; such an
  // object must not be loaded or used, only destroyed.
  BOOL IsComplete() const;

  void Load() override;
  // Stores the thirteen keys in one replacement of the file; TRUE when
  // stored.  The directories are stored, and then held, in lower case; a
  // failed save changes nothing in memory or in the file.
  BOOL Save() override;

  // True when QuoteDirectory is an existing directory and, when a picture
  // from PictureDirectory is wanted, that one is too.
  BOOL DirectoriesExist();
  // `path` (80 bytes) = the full path of a random readable message file
  // of QuoteDirectory, or "".
  void ChooseMessageFile(LPSTR path);

  INT Delay;
  LPSTR QuoteDirectory;
  TTextSettings* TextSettings;
  TBackgroundSettings* BackgroundSettings;
};

#endif  // PELORIN_SETTINGS_SETTINGS_H_
