/*
 * Checks the helpers that tidy a typed path and test whether it names a directory. Trimming and
 * stripping change the caller's buffer in place, so those tests copy each input into a writable
 * buffer first. The directory test builds a small temporary tree with a folder, a file and a link.
 */
#include "saver/setup/path_checks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "temp_dir.h"

namespace {

TEST(PathChecks, TrimBlanksRemovesOnlySpacesAtTheEnds) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"  c:\\pics ", "c:\\pics"}, {"     ", ""}, {"", ""}, {"\tc:\\pics\t", "\tc:\\pics\t"},
      {"c:\\my pics", "c:\\my pics"}, {" x", "x"}, {std::string(300, ' ') + "y", "y"},
  };
  for (const Case& c : cases) {
    std::string buffer = c.in;
    TrimBlanks(buffer.data());
    // Trimming moves the terminator but not the string's stored length, so the result is read
    // through c_str(). Tabs stay, as only spaces count as blanks.
    EXPECT_EQ(std::string(buffer.c_str()), c.out) << "'" << c.in << "'";
  }
}

TEST(PathChecks, StripTrailingBackslashRemovesOneExceptFromRoots) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"c:\\pics\\", "c:\\pics"}, {"c:\\pics", "c:\\pics"}, {"c:\\", "c:\\"},
      {"c:\\pics\\\\", "c:\\pics\\"}, {"", ""}, {"/home/alice/", "/home/alice"}, {"/", "/"},
  };
  for (const Case& c : cases) {
    char buffer[80];
    std::strcpy(buffer, c.in);
    // One call takes off one backslash at most, so a doubled one leaves "c:\pics\".
    StripTrailingBackslash(buffer);
    EXPECT_STREQ(buffer, c.out) << c.in;
  }
}

TEST(PathChecks, IsDirectoryOnlyForExistingDirectories) {
  testsupport::TempDir dir;
  dir.MakeDir("Pictures");
  dir.Write("file.bmp", "x");
  ASSERT_EQ(symlink((dir / "Pictures").c_str(), (dir / "link").c_str()), 0);
  struct Case {
    std::string path;
    bool expected;
  } cases[] = {
      {dir / "Pictures", true},   {dir / "pictures", true},  {dir / "PICTURES\\", true},
      {dir / "file.bmp", false},  {dir / "missing", false},  {dir / "missing/deeper", false},
      {dir / "link", true},       {"", false},               {"Q:\\nowhere", false},
  };
  // Case and a trailing backslash make no difference, and a link counts as the directory it leads
  // to.
  for (const Case& c : cases) EXPECT_EQ(IsDirectory(c.path.c_str()), c.expected ? TRUE : FALSE) << c.path;
}

}  // namespace
