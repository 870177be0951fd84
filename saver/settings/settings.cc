// The settings are loaded once at start-up and saved by the setup dialog;
// the directories are stored in lower case, in fixed-size path buffers.
#include "saver/settings/settings.h"

#include <cstring>
#include <new>

#include "saver/setup/path_checks.h"

// Holds the saver's settings in memory and moves them to and from one section of control.ini.
// TSettings owns a text part and a background part, which copy deeply, so changing a copy leaves
// the original alone. A failed allocation leaves a null pointer instead of stopping construction,
// so IsComplete has to be TRUE before Load, Save or DirectoriesExist, which use the pointers
// unchecked.
const char kSettingsSection[] = "Screen Saver.Pelorin";

namespace {

constexpr char kSettingsFile[] = "control.ini";

// An empty path buffer, or null when memory runs out (see IsComplete).
LPSTR NewPathBuffer() {
  LPSTR buffer = new (std::nothrow) char[kPathBufferSize];
  if (buffer != nullptr) buffer[0] = '\0';
  return buffer;
}

// Copies a path into an 80-byte buffer, cut to fit.
void CopyPath(LPSTR target, LPCSTR source) {
  // At most 79 bytes are examined: a source of 100 characters keeps its first 79, and the
  // terminator takes the last byte.
  size_t length = strnlen(source, kPathBufferSize - 1);
  std::memmove(target, source, length);
  target[length] = '\0';
}

}  // namespace

TTextSettings::TTextSettings()
    : WrapLines(1), Font(new (std::nothrow) LOGFONT()), TextColor(RGB(255, 255, 255)), RandomTextColor(0) {}

// The font buffer is allocated first because the assignment copies into it and never allocates.
TTextSettings::TTextSettings(const TTextSettings& other) : Font(new (std::nothrow) LOGFONT()) {
  *this = other;
}

TTextSettings& TTextSettings::operator=(const TTextSettings& other) {
  if (this == &other) return *this;
  // The contents are copied, not the pointer, as each object deletes its own font. A null on
  // either side skips only the font.
  if (Font != nullptr && other.Font != nullptr) std::memcpy(Font, other.Font, sizeof(LOGFONT));
  WrapLines = other.WrapLines;
  TextColor = other.TextColor;
  RandomTextColor = other.RandomTextColor;
  return *this;
}

TTextSettings::~TTextSettings() { delete Font; }

TBackgroundSettings::TBackgroundSettings()
    : DisplayPicture(0),
      UseDesktopWallpaper(0),
      PictureDirectory(NewPathBuffer()),
      PictureDisplayOptions(kCentrePicture),
      ClearScreen(1),
      BackgroundColor(RGB(0, 0, 0)),
      RandomBackgroundColor(0) {}

TBackgroundSettings::TBackgroundSettings(const TBackgroundSettings& other)
    : PictureDirectory(NewPathBuffer()) {
  *this = other;
}

TBackgroundSettings& TBackgroundSettings::operator=(const TBackgroundSettings& other) {
  if (this == &other) return *this;
  // Each object keeps its own path buffer; when either is null, the flags and colours below are
  // still copied.
  if (PictureDirectory != nullptr && other.PictureDirectory != nullptr) {
    CopyPath(PictureDirectory, other.PictureDirectory);
  }
  DisplayPicture = other.DisplayPicture;
  UseDesktopWallpaper = other.UseDesktopWallpaper;
  PictureDisplayOptions = other.PictureDisplayOptions;
  ClearScreen = other.ClearScreen;
  BackgroundColor = other.BackgroundColor;
  RandomBackgroundColor = other.RandomBackgroundColor;
  return *this;
}

TBackgroundSettings::~TBackgroundSettings() { delete[] PictureDirectory; }

TSettings::TSettings()
    : TProfile(kSettingsFile, kSettingsSection),
      Delay(0),
      QuoteDirectory(NewPathBuffer()),
      TextSettings(new (std::nothrow) TTextSettings),
      BackgroundSettings(new (std::nothrow) TBackgroundSettings) {}

// Each pointer is tested before the member behind it, and the chain stops at the first null.
BOOL TSettings::IsComplete() const {
  return FileName != nullptr && Section != nullptr && QuoteDirectory != nullptr && TextSettings != nullptr && TextSettings->Font != nullptr &&
         BackgroundSettings != nullptr && BackgroundSettings->PictureDirectory != nullptr;
}

TSettings::~TSettings() {
  delete TextSettings;
  delete BackgroundSettings;
  delete[] QuoteDirectory;
}

// Apart from the font, the defaults passed here match the constructors' values, so a missing entry
// gives the same setting as a fresh object.
void TSettings::Load() {
  Delay = ReadInt("Delay", 0);
  ReadString("QuoteDirectory", "", QuoteDirectory, kPathBufferSize);
  BackgroundSettings->DisplayPicture = ReadYesNo("DisplayPicture", 0);
  ReadString("PictureDirectory", "", BackgroundSettings->PictureDirectory, kPathBufferSize);
  // The number is kept as read; one that matches no layout makes DrawPicture copy nothing, while
  // Prepare still clears the screen if asked.
  BackgroundSettings->PictureDisplayOptions = ReadInt("PictureDisplayOptions", kCentrePicture);
  BackgroundSettings->UseDesktopWallpaper = ReadYesNo("UseDesktopWallpaper", 0);
  BackgroundSettings->ClearScreen = ReadYesNo("ClearScreen", 1);
  BackgroundSettings->BackgroundColor = ReadColor("BackgroundColor", RGB(0, 0, 0));
  BackgroundSettings->RandomBackgroundColor = ReadYesNo("RandomBackgroundColor", 0);
  TextSettings->WrapLines = ReadYesNo("WrapLines", 1);
  ReadFont("Font", TextSettings->Font, 1);
  TextSettings->TextColor = ReadColor("TextColor", RGB(255, 255, 255));
  TextSettings->RandomTextColor = ReadYesNo("RandomTextColor", 0);
}

// Works on lower-case local copies and puts them into the object only once the file is stored, so
// a failed save leaves the directories in memory as they were.
BOOL TSettings::Save() {
  char quoteDirectory[kPathBufferSize];
  char pictureDirectory[kPathBufferSize];
  CopyPath(quoteDirectory, QuoteDirectory);
  CopyPath(pictureDirectory, BackgroundSettings->PictureDirectory);
  AnsiLower(quoteDirectory);
  AnsiLower(pictureDirectory);

  BeginWrites();
  WriteInt("Delay", Delay);
  WriteString("QuoteDirectory", quoteDirectory, 0);
  WriteYesNo("DisplayPicture", BackgroundSettings->DisplayPicture);
  // An empty picture directory removes its entry, which Load then reads as its empty default.
  WriteString("PictureDirectory", pictureDirectory, 1);
  WriteInt("PictureDisplayOptions", BackgroundSettings->PictureDisplayOptions);
  WriteYesNo("UseDesktopWallpaper", BackgroundSettings->UseDesktopWallpaper);
  WriteYesNo("ClearScreen", BackgroundSettings->ClearScreen);
  WriteColor("BackgroundColor", BackgroundSettings->BackgroundColor);
  WriteYesNo("RandomBackgroundColor", BackgroundSettings->RandomBackgroundColor);
  WriteYesNo("WrapLines", TextSettings->WrapLines);
  WriteFont("Font", TextSettings->Font);
  WriteColor("TextColor", TextSettings->TextColor);
  WriteYesNo("RandomTextColor", TextSettings->RandomTextColor);
  if (!EndWrites()) return FALSE;

  CopyPath(QuoteDirectory, quoteDirectory);
  CopyPath(BackgroundSettings->PictureDirectory, pictureDirectory);
  return TRUE;
}

// The message directory is always required, the picture directory only when a picture is to come
// from it: with DisplayPicture off or the desktop wallpaper chosen, a missing PictureDirectory
// does not stop the saver.
BOOL TSettings::DirectoriesExist() {
  if (!IsDirectory(QuoteDirectory)) return FALSE;
  if (BackgroundSettings->DisplayPicture && !BackgroundSettings->UseDesktopWallpaper &&
      !IsDirectory(BackgroundSettings->PictureDirectory)) {
    return FALSE;
  }
  return TRUE;
}
