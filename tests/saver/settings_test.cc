/*
 * Checks how the saver's settings travel between memory and the [Screen Saver.Pelorin] section of
 * control.ini. The fixture points WIN16_WINDIR at a temporary directory, so a load or save inside
 * a test works on a throwaway file. Load tests plant text with WriteSection and inspect the object
 * that LoadedSettings returns. Save tests go the other way and compare the raw bytes from
 * ControlIni, which bypass the profile parser, or load them again into a new object. The rest
 * covers injected write failures, deep copies of the setting groups and the rules for accepting
 * directories.
 */
#include "saver/settings/settings.h"

#include <gtest/gtest.h>
#include <win16/testing/text.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win16/testing.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "saver/app/window_helpers.h"
#include "temp_dir.h"

namespace {

// A temporary Windows directory holding the control.ini under test.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() : windir_("WIN16_WINDIR", dir_.path().c_str()) {}

  // Starts control.ini over with the section header, so an earlier case in a loop leaves nothing
  // behind. The body has to bring its own line ends.
  void WriteSection(const std::string& body) {
    dir_.Write("control.ini", "[Screen Saver.Pelorin]\r\n" + body);
  }
  std::string ControlIni() const { return dir_.Read("control.ini"); }

  // Reads control.ini as it stands at the call, so write the file first. The object is new each
  // time, so no value can be left over from one that was saved earlier.
  static std::unique_ptr<TSettings> LoadedSettings() {
    auto settings = std::make_unique<TSettings>();
    settings->Load();
    return settings;
  }

  // Must stay declared before windir_: members are initialised in declaration order and the
  // initialiser of windir_ reads this path.
  testsupport::TempDir dir_;
  testsupport::ScopedEnv windir_;
};

// The font that Load falls back to. It is zeroed first because callers compare the struct with
// memcmp, which also sees bytes the call may not fill.
LOGFONT SystemFont() {
  LOGFONT font{};
  EXPECT_EQ(GetSystemLogFont(&font), 1);
  return font;
}

TEST_F(SettingsTest, MissingSectionGivesEveryDefault) {
  // Delay=9 sits in a foreign section; the 0 expected below shows that a key counts only inside
  // the saver's own section.
  dir_.Write("control.ini", "[Other]\nDelay=9\n");
  TSettings settings;
  // Values unlike the defaults, so the checks pass only if Load overwrites fields whose keys are
  // absent instead of leaving them alone.
  settings.Delay = 77;
  settings.BackgroundSettings->ClearScreen = 0;
  settings.Load();
  EXPECT_EQ(settings.Delay, 0);
  EXPECT_STREQ(settings.QuoteDirectory, "");
  const TBackgroundSettings& background = *settings.BackgroundSettings;
  EXPECT_EQ(background.DisplayPicture, 0);
  EXPECT_STREQ(background.PictureDirectory, "");
  EXPECT_EQ(background.PictureDisplayOptions, 1);
  EXPECT_EQ(background.UseDesktopWallpaper, 0);
  EXPECT_EQ(background.ClearScreen, 1);
  EXPECT_EQ(background.BackgroundColor, 0x000000u);
  EXPECT_EQ(background.RandomBackgroundColor, 0);
  const TTextSettings& text = *settings.TextSettings;
  EXPECT_EQ(text.WrapLines, 1);
  LOGFONT system = SystemFont();
  EXPECT_EQ(std::memcmp(text.Font, &system, sizeof system), 0);
  EXPECT_EQ(text.TextColor, 0xFFFFFFu);
  EXPECT_EQ(text.RandomTextColor, 0);
}

// After the face name, the Font entry lists thirteen numbers in LOGFONT member order from lfHeight
// on: -24 is the height, the fifth number, 700, the weight, and the closing 3,2,1,18 run from
// lfOutPrecision to lfPitchAndFamily. Colours are written red, green, blue.
TEST_F(SettingsTest, ReadsEveryKeyOfAWrittenSection) {
  WriteSection(
      "Delay=50\r\nQuoteDirectory=c:\\quotes\r\nDisplayPicture=Yes\r\n"
      "PictureDirectory=c:\\pictures\r\nPictureDisplayOptions=3\r\nUseDesktopWallpaper=No\r\n"
      "ClearScreen=Yes\r\nBackgroundColor=0,0,128\r\nRandomBackgroundColor=No\r\n"
      "WrapLines=Yes\r\nFont=Times New Roman,-24,0,0,0,700,0,0,0,0,3,2,1,18\r\n"
      "TextColor=255,255,0\r\nRandomTextColor=No\r\n");
  auto loaded = LoadedSettings();
    TSettings& settings = *loaded;
  EXPECT_EQ(settings.Delay, 50);
  EXPECT_STREQ(settings.QuoteDirectory, "c:\\quotes");
  EXPECT_EQ(settings.BackgroundSettings->DisplayPicture, 1);
  EXPECT_STREQ(settings.BackgroundSettings->PictureDirectory, "c:\\pictures");
  EXPECT_EQ(settings.BackgroundSettings->PictureDisplayOptions, 3);
  EXPECT_EQ(settings.BackgroundSettings->BackgroundColor, RGB(0, 0, 128));
  const LOGFONT& font = *settings.TextSettings->Font;
  EXPECT_STREQ(font.lfFaceName, "Times New Roman");
  EXPECT_EQ(font.lfHeight, -24);
  EXPECT_EQ(font.lfWeight, 700);
  EXPECT_EQ(font.lfOutPrecision, 3);
  EXPECT_EQ(font.lfClipPrecision, 2);
  EXPECT_EQ(font.lfQuality, 1);
  EXPECT_EQ(font.lfPitchAndFamily, 18);
  EXPECT_EQ(settings.TextSettings->TextColor, RGB(255, 255, 0));
}

TEST_F(SettingsTest, YesNoAndColourValues) {
  struct Case {
    const char* clear_screen;
    // Case does not matter, and a trailing blank or a pair of quotes is dropped before the word is
    // compared. "maybe" and an empty value give 1, the same as a missing key.
    INT expected_clear;
    const char* text_color;
    // A COLORREF is 0x00BBGGRR and each number keeps its low byte: in "-1,0,300", -1 becomes 0xFF
    // and 300 becomes 0x2C, giving 0x002C00FF, while 256 wraps to 0. A fourth number is ignored;
    // fewer than three numbers give the default white.
    COLORREF expected_color;
  } cases[] = {
      {"no", 0, "255,0,0", 0x000000FF},
      {"YES", 1, "256,0,0", 0x00000000},
      {"maybe", 1, "10,20", 0x00FFFFFF},
      {"", 1, "1,2,3,4", 0x00030201},
      {"True", 1, "-1,0,300", 0x002C00FF},
      {"No ", 0, "garbage", 0x00FFFFFF},
      {"\"No\"", 0, "'1,2,3'", 0x00030201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clear_screen) + " / " + c.text_color);
    WriteSection(std::string("ClearScreen=") + c.clear_screen + "\r\nTextColor=" + c.text_color +
                 "\r\n");
    auto loaded = LoadedSettings();
    TSettings& settings = *loaded;
    EXPECT_EQ(settings.BackgroundSettings->ClearScreen, c.expected_clear);
    EXPECT_EQ(settings.TextSettings->TextColor, c.expected_color);
  }
}

TEST_F(SettingsTest, AQuotedDirectoryNamesTheDirectoryWithoutItsQuotes) {
  std::string quotes = dir_.MakeDir("Quotes");
  // One directory is in double quotes and the other in single quotes, as both kinds must be
  // stripped. DisplayPicture=Yes makes DirectoriesExist look at the picture directory too.
  WriteSection("QuoteDirectory=\"" + quotes + "\"\r\nDisplayPicture=Yes\r\n"
               "PictureDirectory='" + quotes + "'\r\n");
  auto settings = LoadedSettings();
  // The capital Q survives: Load keeps the case of the stored path, and lower-casing happens in
  // Save.
  EXPECT_EQ(settings->QuoteDirectory, quotes);
  EXPECT_EQ(settings->BackgroundSettings->PictureDirectory, quotes);
  EXPECT_TRUE(settings->DirectoriesExist()) << "no box 590 for a quoted directory";
}

// An entry counts only with a non-empty face name and thirteen numbers after it. The second case
// has twelve, and the fourth has an x as its seventh. A 31-character face fills lfFaceName's 32
// bytes with its terminator; one of 32 is refused, not cut.
TEST_F(SettingsTest, FontEntryMustBeCompleteElseSystemFont) {
  const LOGFONT system = SystemFont();
  struct Case {
    const char* entry;
    bool complete;
  } cases[] = {
      {"Arial,-16,0,0,0,400,0,0,0,0,3,2,1,34", true},
      {"Arial,-16,0,0,0,400,0,0,0,0,3,2,1", false},
      {",-16,0,0,0,400,0,0,0,0,3,2,1,34", false},
      {"Arial,-16,0,0,0,400,0,x,0,0,3,2,1,34", false},
      {"Face Name Of Exactly Thirty-One,-16,0,0,0,400,0,0,0,0,3,2,1,34", true},
      {"A Face Name Of Forty Characters Or So...,-16,0,0,0,400,0,0,0,0,3,2,1,34", false},
      {"Face Name Of Exactly Thirty-Two!,-16,0,0,0,400,0,0,0,0,3,2,1,34", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    WriteSection(std::string("Font=") + c.entry + "\r\n");
    auto loaded = LoadedSettings();
    TSettings& settings = *loaded;
    const LOGFONT& font = *settings.TextSettings->Font;
    if (c.complete) {
      // The expected face is the part of the entry before its first comma.
      EXPECT_EQ(std::string(c.entry, std::strchr(c.entry, ',')), font.lfFaceName);
      EXPECT_EQ(font.lfHeight, -16);
      EXPECT_EQ(font.lfWeight, 400);
      EXPECT_EQ(font.lfPitchAndFamily, 34);
    } else {
      // A bad entry is dropped as a whole: not even its readable height of -16 may show up in the
      // system font.
      EXPECT_EQ(std::memcmp(&font, &system, sizeof font), 0);
    }
  }
}

TEST_F(SettingsTest, ReadFontWithoutSystemFallbackLeavesAllZero) {
  WriteSection("Font=Arial,1,2\r\n");
  TProfile profile("control.ini", "Screen Saver.Pelorin");
  LOGFONT font;
  // A non-zero fill, so the zeros checked below must have been written by ReadFont. The entry has
  // only two of the thirteen numbers, and the last argument of 0 turns the system font fallback
  // off.
  std::memset(&font, 0x77, sizeof font);
  EXPECT_EQ(profile.ReadFont("Font", &font, 0), 0);
  LOGFONT zero{};
  EXPECT_EQ(std::memcmp(&font, &zero, sizeof font), 0);
}

TEST_F(SettingsTest, SaveWritesTheDocumentedTextFormsInOrder) {
  TSettings settings;
  settings.Delay = 50;
  std::strcpy(settings.QuoteDirectory, "C:\\Quotes");
  settings.BackgroundSettings->DisplayPicture = 1;
  std::strcpy(settings.BackgroundSettings->PictureDirectory, "C:\\Pictures");
  settings.BackgroundSettings->PictureDisplayOptions = 3;
  // The extra high byte must not reach the file: three components are written, and the reloaded
  // colour is plain RGB(0, 0, 128).
  settings.BackgroundSettings->BackgroundColor = RGB(0, 0, 128) | 0xFF000000u;
  LOGFONT& font = *settings.TextSettings->Font;
  std::strcpy(font.lfFaceName, "Times New Roman");
  font.lfHeight = -24;
  font.lfWeight = 700;
  // Any non-zero lfItalic means italic; 255 shows that the number is stored as it is, not reduced
  // to 1.
  font.lfItalic = 255;
  font.lfOutPrecision = 3;
  font.lfClipPrecision = 2;
  font.lfQuality = 1;
  font.lfPitchAndFamily = 18;
  settings.TextSettings->TextColor = RGB(255, 255, 0);
  ASSERT_TRUE(settings.Save());

  // Comparing the whole file pins the key order, the CRLF line ends and the absence of anything
  // extra. Keys not set above, such as ClearScreen and WrapLines, show the values a new TSettings
  // starts with.
  EXPECT_EQ(ControlIni(),
            "[Screen Saver.Pelorin]\r\n"
            "Delay=50\r\n"
            "QuoteDirectory=c:\\quotes\r\n"
            "DisplayPicture=Yes\r\n"
            "PictureDirectory=c:\\pictures\r\n"
            "PictureDisplayOptions=3\r\n"
            "UseDesktopWallpaper=No\r\n"
            "ClearScreen=Yes\r\n"
            "BackgroundColor=0,0,128\r\n"
            "RandomBackgroundColor=No\r\n"
            "WrapLines=Yes\r\n"
            "Font=Times New Roman,-24,0,0,0,700,255,0,0,0,3,2,1,18\r\n"
            "TextColor=255,255,0\r\n"
            "RandomTextColor=No\r\n");
  EXPECT_STREQ(settings.QuoteDirectory, "c:\\quotes") << "memory holds the stored form";
  EXPECT_STREQ(settings.BackgroundSettings->PictureDirectory, "c:\\pictures");

  auto reloaded_ptr = LoadedSettings();
  TSettings& reloaded = *reloaded_ptr;
  // Compares every byte of the LOGFONT, including those behind the end of the face name, so a
  // round trip may leave no stray bytes there.
  EXPECT_EQ(std::memcmp(reloaded.TextSettings->Font, &font, sizeof font), 0);
  EXPECT_EQ(reloaded.BackgroundSettings->BackgroundColor, RGB(0, 0, 128));
}

TEST_F(SettingsTest, EmptyDirectoriesDifferOnSave) {
  // Both keys start with a value, so the checks tell a key that is emptied or removed from one
  // that was never written.
  WriteSection("QuoteDirectory=c:\\old\r\nPictureDirectory=c:\\old\r\n");
  auto loaded = LoadedSettings();
    TSettings& settings = *loaded;
  settings.QuoteDirectory[0] = '\0';
  settings.BackgroundSettings->PictureDirectory[0] = '\0';
  ASSERT_TRUE(settings.Save());
  std::string ini = ControlIni();
  // An empty quote directory keeps its key with nothing after the equals sign, whereas an empty
  // picture directory loses its line altogether.
  EXPECT_NE(ini.find("QuoteDirectory=\r\n"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("PictureDirectory"), std::string::npos) << ini;
}

TEST_F(SettingsTest, SaveKeepsForeignSectionsAndCommentsByteForByte) {
  const std::string before = "; saver settings\n[Desktop]\nWallpaper=sky.bmp\n\n";
  dir_.Write("control.ini", before + "[Screen Saver.Pelorin]\nDelay=5\n\n[After]\nX=1\n");
  auto loaded = LoadedSettings();
    TSettings& settings = *loaded;
  settings.Delay = 60;
  ASSERT_TRUE(settings.Save());
  std::string ini = ControlIni();
  EXPECT_EQ(ini.substr(0, before.size()), before);
  // The file uses bare LF, and the changed line must keep that line end, not switch to CRLF.
  EXPECT_NE(ini.find("[Screen Saver.Pelorin]\nDelay=60\n"), std::string::npos) << ini;
  // The blank line still stands right before [After], although Save also writes keys the section
  // did not have.
  EXPECT_NE(ini.find("\n\n[After]\nX=1\n"), std::string::npos) << ini;
}

TEST_F(SettingsTest, SaveToAnUnwritableWindowsDirectoryChangesNothing) {
  WriteSection("QuoteDirectory=C:\\Mixed\r\n");
  const std::string before = ControlIni();
  auto loaded = LoadedSettings();
    TSettings& settings = *loaded;
  // A Windows directory that is a plain file cannot take a new control.ini,
  // whoever runs the test.
  std::string blocked = dir_.Write("not-a-directory", "x");
  // Takes over from the fixture's value until the test ends, and has to come after LoadedSettings,
  // which needs the real directory. ControlIni reads through dir_, so it still sees the original
  // file.
  testsupport::ScopedEnv windir("WIN16_WINDIR", blocked.c_str());
  std::strcpy(settings.QuoteDirectory, "C:\\Mixed");
  EXPECT_FALSE(settings.Save()) << "the failure is reported";
  // Save puts the lower-case form into memory only when the write succeeds; the mixed case here
  // would reveal it happening too early.
  EXPECT_STREQ(settings.QuoteDirectory, "C:\\Mixed") << "a failed write changes nothing in memory";
  EXPECT_EQ(ControlIni(), before);
}

// Save changes one key at a time: a write that fails at any step of any
// key leaves that key as it was and every other key saved; the file is
// never torn and no replacement file is left.
TEST_F(SettingsTest, SaveWithAWriteFailingAtAnyStepKeepsTheWholeOldFile) {
  namespace wt = win16::testing;
  const char* keys[] = {"Delay", "QuoteDirectory", "DisplayPicture", "PictureDirectory",
                        "PictureDisplayOptions", "UseDesktopWallpaper", "ClearScreen",
                        "BackgroundColor", "RandomBackgroundColor", "WrapLines", "Font",
                        "TextColor", "RandomTextColor"};
  // Reads the keys back through the profile call, in the order of keys. "(none)" makes a missing
  // key differ from an empty one.
  auto values = [&] {
    std::vector<std::string> read;
    for (const char* key : keys) {
      char buffer[200];
      GetPrivateProfileString("Screen Saver.Pelorin", key, "(none)", buffer, sizeof buffer,
                              "control.ini");
      read.push_back(buffer);
    }
    return read;
  };
  auto change = [](TSettings& s, int v) {  // every key differs between v = 0 and v = 1
    s.Delay = static_cast<INT>(10 + v);
    std::strcpy(s.QuoteDirectory, v ? "c:\\new" : "c:\\old");
    s.BackgroundSettings->DisplayPicture = v;
    std::strcpy(s.BackgroundSettings->PictureDirectory, v ? "c:\\newpics" : "c:\\pics");
    s.BackgroundSettings->PictureDisplayOptions = static_cast<INT>(1 + v);
    s.BackgroundSettings->UseDesktopWallpaper = v;
    s.BackgroundSettings->ClearScreen = 1 - v;
    s.BackgroundSettings->BackgroundColor = RGB(v, 0, 0);
    s.BackgroundSettings->RandomBackgroundColor = v;
    s.TextSettings->WrapLines = 1 - v;
    std::strcpy(s.TextSettings->Font->lfFaceName, v ? "Arial" : "Courier New");
    s.TextSettings->TextColor = RGB(0, v, 0);
    s.TextSettings->RandomTextColor = v;
  };
  // Both reference states come from real saves, so they hold the text forms Save produces. The v =
  // 0 state is saved last because its file serves as the old file below.
  TSettings settings;
  change(settings, 1);
  settings.Save();
  const std::vector<std::string> saved = values();
  change(settings, 0);
  settings.Save();
  const std::string old_file = ControlIni();
  const std::vector<std::string> old_values = values();
  // A key with the same text in both states would hide a lost write. The 13 must match the length
  // of keys.
  for (size_t k = 0; k < 13; ++k) ASSERT_NE(saved[k], old_values[k]) << keys[k];

  // One save is one replacement of the file: a fault at any of its steps
  // leaves the old file whole and is reported, and no step happens twice.
  for (wt::IoStep step : {wt::IoStep::kCreate, wt::IoStep::kWrite, wt::IoStep::kFlush,
                          wt::IoStep::kRename}) {
    SCOPED_TRACE(static_cast<int>(step));
    // The second half of the previous pass left the new values in the file, so each pass puts the
    // old ones back.
    dir_.Write("control.ini", old_file);
    change(settings, 1);
    wt::FailNthIo(step, 1);
    EXPECT_FALSE(settings.Save());
    wt::ClearIoFaults();
    EXPECT_EQ(ControlIni(), old_file);
    auto entries = std::filesystem::directory_iterator(dir_.path());
    // Counts directory entries to catch a leftover replacement file, so this test must not put any
    // other file into dir_.
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 1) << "only control.ini";

    // Arms the second occurrence of the step. A save performs each step once, so the fault is not
    // reached and the save succeeds, which also shows that a failed save does not block the next
    // one.
    wt::FailNthIo(step, 2);
    EXPECT_TRUE(settings.Save());
    // The fault is still armed after a successful save and would otherwise hit a later one.
    wt::ClearIoFaults();
    EXPECT_EQ(values(), saved);
  }

  // After the rename the file holds the new settings: a directory that
  // cannot be synced then fails nothing (no box, nothing taken back).
  dir_.Write("control.ini", old_file);
  change(settings, 1);
  wt::FailNthIo(wt::IoStep::kSyncDirectory, 1);
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(settings.Save());
  ::testing::internal::GetCapturedStderr();
  wt::ClearIoFaults();
  // The old file was put back before this save, so the match proves that the new values were
  // written despite the failed sync.
  EXPECT_EQ(values(), saved);
}

TEST_F(SettingsTest, GroupsCopyDeeply) {
  TTextSettings text;
  std::strcpy(text.Font->lfFaceName, "Arial");
  text.TextColor = RGB(1, 2, 3);
  TTextSettings copy(text);
  // Compares addresses, not contents: a shared LOGFONT would let a change through one object show
  // in the other, which the edit below also checks.
  EXPECT_NE(copy.Font, text.Font);
  EXPECT_STREQ(copy.Font->lfFaceName, "Arial");
  copy.Font->lfFaceName[0] = 'X';
  EXPECT_STREQ(text.Font->lfFaceName, "Arial");
  copy = copy;  // self-assignment keeps the data
  EXPECT_EQ(copy.TextColor, RGB(1, 2, 3));

  TBackgroundSettings background;
  std::strcpy(background.PictureDirectory, "c:\\pics");
  background.PictureDisplayOptions = 2;
  TBackgroundSettings other;
  other = background;
  EXPECT_NE(other.PictureDirectory, background.PictureDirectory);
  EXPECT_STREQ(other.PictureDirectory, "c:\\pics");
  EXPECT_EQ(other.PictureDisplayOptions, 2);
  TBackgroundSettings copied(background);
  // Emptying the source after copying must leave the copy's text alone.
  background.PictureDirectory[0] = '\0';
  EXPECT_STREQ(copied.PictureDirectory, "c:\\pics");
}

TEST_F(SettingsTest, OverlongStoredDirectoryIsCutToTheBuffer) {
  WriteSection("QuoteDirectory=" + std::string(300, 'q') + "\r\n");
  auto loaded = LoadedSettings();
    TSettings& settings = *loaded;
  // The buffer holds 80 bytes, so 79 characters and the terminator remain of the 300. A long path
  // is cut, unlike a long font face, which is refused.
  EXPECT_EQ(std::string(settings.QuoteDirectory), std::string(79, 'q'));
}

// The quote directory must be an existing directory; an empty path or a plain file fails. The
// picture directory counts only when display is 1 and wallpaper is 0, so the missing one in the
// row with display 0 does no harm.
TEST_F(SettingsTest, DirectoriesExistRules) {
  std::string quotes = dir_.MakeDir("Quotes");
  std::string pictures = dir_.MakeDir("Pictures");
  std::string file = dir_.Write("plain.txt", "x");
  struct Case {
    std::string quote;
    INT display, wallpaper;
    std::string picture;
    bool expected;
  } cases[] = {
      {quotes, 0, 0, "", true},
      {"", 0, 0, "", false},
      {file, 0, 0, "", false},
      {quotes, 1, 0, pictures, true},
      {quotes, 1, 0, "", false},
      {quotes, 1, 1, "", true},
      {quotes, 0, 0, dir_ / "missing", true},
      {dir_.path() + "/quotes", 0, 0, "", true},  // stored lower case still finds it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quote + " | " + c.picture);
    TSettings settings;
    // strcpy does not check the length, so the temporary path has to stay below the buffer's 80
    // bytes.
    std::strcpy(settings.QuoteDirectory, c.quote.c_str());
    settings.BackgroundSettings->DisplayPicture = c.display;
    settings.BackgroundSettings->UseDesktopWallpaper = c.wallpaper;
    std::strcpy(settings.BackgroundSettings->PictureDirectory, c.picture.c_str());
    EXPECT_EQ(settings.DirectoriesExist(), c.expected ? TRUE : FALSE);
  }
}

// Save lower-cases the directories; UTF-8 names keep their bytes valid and
// the path map still finds the mixed-case directory, also when the user
// typed it in lower case.
TEST_F(SettingsTest, Utf8DirectoriesSurviveSaveAndLoad) {
  // Makes the ANSI calls treat strings as UTF-8 for this test, so that lower-casing works on whole
  // characters and not on single bytes.
  win16::testing::ScopedCodePage mode(win16::testing::CodePage::kUtf8);
  struct Case {
    // The lower-case form is spelled out by hand. The last name is in a script without case, so
    // both forms are equal.
    std::string name, lower;
  } cases[] = {
      {"Zitate-\u00DCber", "zitate-\u00FCber"},
      {"\u0426\u0438\u0442\u0430\u0442\u044B", "\u0446\u0438\u0442\u0430\u0442\u044B"},
      {"\u5F15\u7528", "\u5F15\u7528"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string quotes = dir_.MakeDir(c.name);
    // Gives ChooseMessageFile a file to find in the directory.
    dir_.Write(c.name + "/one.txt", "x\n");
    for (const std::string& typed : {quotes, dir_.path() + "/" + c.lower}) {
      TSettings saved;
      ASSERT_LT(typed.size(), 80u);
      std::strcpy(saved.QuoteDirectory, typed.c_str());
      saved.Save();
      TSettings loaded;
      loaded.Load();
      std::string stored = typed;
      // Save lower-cases the entire path, including the temporary directory's part, so the
      // expected value is built with the same call.
      AnsiLower(stored.data());
      EXPECT_EQ(loaded.QuoteDirectory, stored);
      // Checks the last component against the handwritten form; the comparison above would still
      // pass if AnsiLower itself were wrong in the same way on both sides.
      EXPECT_NE(std::string(loaded.QuoteDirectory).find(c.lower), std::string::npos);
      EXPECT_TRUE(loaded.DirectoriesExist());
      char path[80];
      loaded.ChooseMessageFile(path);
      EXPECT_NE(path[0], '\0') << "the message file is found through the lower-case path";
    }
  }
}

}  // namespace
