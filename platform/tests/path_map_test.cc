/*
 * Checks the translation between DOS paths and host paths in both directions, against a real
 * directory tree whose names mix upper and lower case. MapPath picks a drive's root and then finds
 * each component on disk without regard to case; ToDrivePath goes back from a host path to a drive
 * letter. Both read their drives from the environment, WIN16_DRIVES or else HOME, so the tests set
 * these variables for a limited scope before calling. IsBareName is tested on strings alone.
 */
#include "host/path_map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "temp_dir.h"

namespace {

using testsupport::ScopedCurrentDirectory;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using win16::host::IsBareName;
using win16::host::MapPath;
using win16::host::ToDrivePath;


// An expected value of nullopt means that the path has no mapping at all, which differs from a
// file that does not exist: that one still gets a path.
struct MapCase {
  std::string input;
  std::optional<std::string> expected;
};

void ExpectMappings(const MapCase* begin, const MapCase* end) {
  for (const MapCase* c = begin; c != end; ++c) {
    SCOPED_TRACE("input: " + c->input);
    EXPECT_EQ(MapPath(c->input), c->expected);
  }
}

class PathMapTest : public ::testing::Test {
 protected:
  PathMapTest() {
    dir_.Write("Quotes/Famous.TXT", "");
    dir_.MakeDir("Quotes/Old");
    dir_.MakeDir("Pics");
    // Dup and DUP can exist side by side only on a file system that tells case apart. The byte for
    // U comes before that for u, so DUP is the match to expect.
    dir_.MakeDir("Dup");
    dir_.MakeDir("DUP");
  }

  TempDir dir_;
};

TEST_F(PathMapTest, MapsDosPathsThroughTheDriveTable) {
  const std::string root = dir_.path();
  // Lower-case letter, trailing slash and an entry that is not absolute.
  ScopedEnv drives("WIN16_DRIVES", ("c=" + root + "/;D=" + root + "/Pics;Q=relative").c_str());
  // Components that exist take their spelling from disk, and the others stay as written. Repeated
  // separators and "." vanish, but ".." is kept. "D:photo.bmp" has no separator and still starts
  // at the drive's root. The path with an embedded null is built with its length of 6, or it would
  // end at the null.
  const MapCase cases[] = {
      {"C:\\Quotes\\Famous.TXT", root + "/Quotes/Famous.TXT"},
      {"c:\\quotes\\famous.txt", root + "/Quotes/Famous.TXT"},
      {"C:/Quotes\\\\.\\/Famous.TXT", root + "/Quotes/Famous.TXT"},
      {"C:\\QUOTES\\old\\", root + "/Quotes/Old"},
      {"C:\\quotes\\New File.txt", root + "/Quotes/New File.txt"},
      {"C:\\Missing\\Deeper\\x.TXT", root + "/Missing/Deeper/x.TXT"},
      {"C:\\dup", root + "/DUP"},  // the first in byte order of two matches
      {"C:\\Quotes\\..\\pics", root + "/Quotes/../Pics"},
      {"C:", root},
      {"C:\\", root},
      {"d:\\", root + "/Pics"},
      {"D:photo.bmp", root + "/Pics/photo.bmp"},
      {root + "/Quotes/Famous.TXT", root + "/Quotes/Famous.TXT"},
      {root + "/quotes/FAMOUS.txt", root + "/Quotes/Famous.TXT"},
      {"E:\\x", std::nullopt},
      {"Z:\\", std::nullopt},  // the table replaces the default drives
      {"Q:\\", std::nullopt},
      {"", std::nullopt},
      {std::string("C:\\a\0b", 6), std::nullopt},
  };
  ExpectMappings(std::begin(cases), std::end(cases));
}

// Names are UTF-8 on the host: a component is matched under simple case
// folding; a name that is not UTF-8 only without regard to ASCII case.
TEST_F(PathMapTest, Utf8NamesMatchUnderCaseFolding) {
  const std::string root = dir_.path();
  dir_.Write("Zitate-\u00DCber/Eins.txt", "");
  dir_.MakeDir("\u0426\u0438\u0442\u0430\u0442\u044B");
  dir_.MakeDir("\u039F\u0394\u039F\u03A3");
  dir_.MakeDir("\u5F15\u7528");
  // The byte 0xC9 opens a two-byte sequence in UTF-8 and nothing follows it, so this name is not
  // valid UTF-8 and gets the ASCII rule.
  dir_.MakeDir("Caf\xC9");  // Windows-1252 bytes
  // The last case traces a damaged name: U+00DC is C3 9C in UTF-8, and lowering it as Windows-1252
  // turns C3 into E3 and leaves 9C. Those bytes match no entry, so the path comes back as given.
  const MapCase cases[] = {
      {root + "/zitate-\u00FCber/eins.TXT", root + "/Zitate-\u00DCber/Eins.txt"},
      {root + "/ZITATE-\u00DCBER", root + "/Zitate-\u00DCber"},
      {root + "/\u0446\u0438\u0442\u0430\u0442\u044B", root + "/\u0426\u0438\u0442\u0430\u0442\u044B"},
      // Final sigma folds like sigma.
      {root + "/\u03BF\u03B4\u03BF\u03C2", root + "/\u039F\u0394\u039F\u03A3"},
      {root + "/\u5F15\u7528", root + "/\u5F15\u7528"},
      {root + "/caf\xC9", root + "/Caf\xC9"},
      // Windows-1252 case is no UTF-8 case: kept as written.
      {root + "/caf\xE9", root + "/caf\xE9"},
      // What AnsiLower of 1252 makes of a UTF-8 name finds nothing.
      {root + "/zitate-\xE3\x9C" "ber", root + "/zitate-\xE3\x9C" "ber"},
  };
  ExpectMappings(std::begin(cases), std::end(cases));
}

TEST_F(PathMapTest, DefaultTableIsHomeAndHostRoot) {
  ScopedEnv drives("WIN16_DRIVES", nullptr);
  const std::string root = dir_.path();
  {
    // The trailing slash must not show up doubled in the results, nor remain when "c:" maps to the
    // root alone.
    ScopedEnv home("HOME", (root + "/").c_str());
    const MapCase cases[] = {
        {"C:\\quotes", root + "/Quotes"},
        {"c:", root},
        {"z:\\", "/"},
        {"Z:" + root + "\\Pics", root + "/Pics"},
        {"D:\\", std::nullopt},
    };
    ExpectMappings(std::begin(cases), std::end(cases));
  }
  {
    // A home directory that is not absolute counts like a missing one: drive C is left out.
    ScopedEnv home("HOME", "relative/home");
    EXPECT_EQ(MapPath("C:\\x"), std::nullopt);
  }
  {
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(MapPath("C:\\x"), std::nullopt);
    EXPECT_EQ(MapPath("Z:\\x"), "/x");
  }
  {
    // An empty table is not the same as an unset one. Unset brings the default drives, empty means
    // no drives, so even Z: fails.
    ScopedEnv empty_table("WIN16_DRIVES", "");
    EXPECT_EQ(MapPath("Z:\\x"), std::nullopt);
  }
}

TEST_F(PathMapTest, RelativePathsStartAtTheCurrentDirectory) {
  ScopedCurrentDirectory here(dir_.path());
  // The results stay relative and are not joined with the current directory. A leading "." is
  // dropped, but a path of "." alone is kept.
  const MapCase cases[] = {
      {"quotes\\famous.txt", "Quotes/Famous.TXT"},
      {".\\Quotes", "Quotes"},
      {"new.txt", "new.txt"},
      {".", "."},
  };
  ExpectMappings(std::begin(cases), std::end(cases));
}

TEST_F(PathMapTest, ToDrivePathPicksTheLongestRoot) {
  const std::string root = dir_.path();
  struct Case {
    std::string host;
    std::optional<std::string> expected;
  };
  {
    ScopedEnv drives("WIN16_DRIVES", ("D=" + root + "/Pics;C=" + root).c_str());
    // A file in Pics lies under both roots, and the longer one wins: D:\a.bmp, not C:\Pics\a.bmp.
    // A trailing slash is dropped, except that a drive's root keeps its backslash.
    const Case cases[] = {
        {root + "/Pics/a.bmp", "D:\\a.bmp"},
        {root + "/Pics", "D:\\"},
        {root + "/Quotes/Famous.TXT", "C:\\Quotes\\Famous.TXT"},
        {root + "/Quotes/", "C:\\Quotes"},
        {root, "C:\\"},
        {root + "x/y", std::nullopt},  // shares the prefix but not the directory
        {"/elsewhere", std::nullopt},
        {"relative/x", std::nullopt},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE("host: " + c.host);
      EXPECT_EQ(ToDrivePath(c.host), c.expected);
    }
  }
  ScopedEnv drives("WIN16_DRIVES", nullptr);
  ScopedEnv home("HOME", root.c_str());
  // The default roots overlap too, because Z: covers the whole host. HOME is longer, so C: is
  // chosen, and Z: takes what lies outside it.
  EXPECT_EQ(ToDrivePath(root + "/Quotes"), "C:\\Quotes");
  EXPECT_EQ(ToDrivePath("/etc/hosts"), "Z:\\etc\\hosts");
}

TEST(PathMapNames, IsBareName) {
  struct Case {
    const char* path;
    bool bare;
  };
  // A colon, slash or backslash makes a name not bare, and so does being empty. Blanks are
  // allowed.
  const Case cases[] = {
      {"win.ini", true},    {"My Settings.ini", true}, {"C:win.ini", false},
      {"dir\\a.ini", false}, {"dir/a.ini", false},      {"\\a.ini", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsBareName(c.path), c.bare);
  }
}

}  // namespace
