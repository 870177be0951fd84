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
    dir_.MakeDir("Dup");
    dir_.MakeDir("DUP");
  }

  TempDir dir_;
};

TEST_F(PathMapTest, MapsDosPathsThroughTheDriveTable) {
  const std::string root = dir_.path();
  // Lower-case letter, trailing slash and an entry that is not absolute.
  ScopedEnv drives("WIN16_DRIVES", ("c=" + root + "/;D=" + root + "/Pics;Q=relative").c_str());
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

TEST_F(PathMapTest, DefaultTableIsHomeAndHostRoot) {
  ScopedEnv drives("WIN16_DRIVES", nullptr);
  const std::string root = dir_.path();
  {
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
    ScopedEnv home("HOME", "relative/home");
    EXPECT_EQ(MapPath("C:\\x"), std::nullopt);
  }
  {
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(MapPath("C:\\x"), std::nullopt);
    EXPECT_EQ(MapPath("Z:\\x"), "/x");
  }
  {
    ScopedEnv empty_table("WIN16_DRIVES", "");
    EXPECT_EQ(MapPath("Z:\\x"), std::nullopt);
  }
}

TEST_F(PathMapTest, RelativePathsStartAtTheCurrentDirectory) {
  ScopedCurrentDirectory here(dir_.path());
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
  EXPECT_EQ(ToDrivePath(root + "/Quotes"), "C:\\Quotes");
  EXPECT_EQ(ToDrivePath("/etc/hosts"), "Z:\\etc\\hosts");
}

TEST(PathMapNames, IsBareName) {
  struct Case {
    const char* path;
    bool bare;
  };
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
