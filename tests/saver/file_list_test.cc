/*
 * Tests the picking of a random file by extension, and the path and random number helpers that go
 * with it. The list tests fill a temporary directory, then pick from it through TFileList and look
 * at which names turn up; an empty name stands for no pick. The helper tests run tables of inputs,
 * with buffers sized to meet the exact limit. Where chance is involved, a fixed seed or a large
 * number of draws keeps the outcome steady.
 */
#include "saver/display/file_list.h"

#include <dos.h>
#include <gtest/gtest.h>
#include <rtl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>

#include "temp_dir.h"

namespace {

// A directory of files to pick from, and a verb to pick many times.
class FileListTest : public ::testing::Test {
 protected:
  void Touch(const std::string& name) { dir_.Write(name, "x"); }

  // Collects the distinct names seen over many picks, so a wrong name shows up as an extra and a
  // name that is never picked as a gap. When nothing matches, the result is a set holding one
  // empty string, not an empty set.
  std::set<std::string> PickedNames(LPCSTR patterns, int picks = 400) {
    TFileList list(dir_.path().c_str(), patterns);
    std::set<std::string> picked;
    for (int i = 0; i < picks; ++i) {
      char name[80];
      list.PickFile(name, sizeof name);
      picked.insert(name);
    }
    return picked;
  }

  testsupport::TempDir dir_;
};

TEST_F(FileListTest, PatternsChooseByExtensionIgnoringCase) {
  for (const char* name : {"a.txt", "B.TXT", "c.Txt", "d.tx", "e", "f.bmp", "g.txt.bak", "h.text"}) {
    Touch(name);
  }
  // Empty entries between semicolons are ignored: they do not match "e", which has no extension.
  // "d.tx" and "h.text" show that the whole extension must agree, and "g.txt.bak" that only the
  // part after the last dot counts.
  struct Case {
    const char* patterns;
    std::set<std::string> expected;
  } cases[] = {
      {"*.txt", {"a.txt", "B.TXT", "c.Txt"}},
      {"*.txt;*.bmp", {"a.txt", "B.TXT", "c.Txt", "f.bmp"}},
      {";;*.bmp;;*.txt;", {"a.txt", "B.TXT", "c.Txt", "f.bmp"}},
      {"*.*", {"a.txt", "B.TXT", "c.Txt", "d.tx", "e", "f.bmp", "g.txt.bak", "h.text"}},
      {"", {""}},
      {"*.tx?", {""}},  // wildcards in a wanted extension are plain text
  };
  rtl::srand(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patterns);
    EXPECT_EQ(PickedNames(c.patterns), c.expected);
  }
}

TEST_F(FileListTest, HiddenFilesAndDirectoriesAreNeverPicked) {
  Touch("only.txt");
  Touch(".hidden.txt");
  dir_.MakeDir("folder.txt");
  // The link's name matches the pattern but its target does not exist, so it must be left out like
  // the directory and the hidden file.
  ASSERT_EQ(symlink((dir_ / "nowhere.txt").c_str(), (dir_ / "dangling.txt").c_str()), 0);
  EXPECT_EQ(PickedNames("*.txt", 50), std::set<std::string>{"only.txt"});
}

TEST_F(FileListTest, ListGrowsPastItsFirstPlacesAndEveryNameCanBePicked) {
  std::set<std::string> all;
  for (int i = 0; i < 40; ++i) {
    std::string name = "quote" + std::to_string(i) + ".txt";
    Touch(name);
    all.insert(name);
  }
  rtl::srand(1);
  // With 40 names, 2000 picks come to about 50 for each, so a name missing from the set points to
  // the list and not to chance.
  EXPECT_EQ(PickedNames("*.txt", 2000), all);
}

TEST_F(FileListTest, MoreNamesThanASixteenBitCountStillGivesAPick) {
  for (int i = 0; i < kMaxListedNames + 100; ++i) {
    int fd = open((dir_.path() + "/" + std::to_string(i) + ".txt").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  TFileList list(dir_.path().c_str(), "*.txt");
  // The count stops at the limit, leaving out the 100 extra files.
  EXPECT_EQ(list.Scan(), kMaxListedNames);
  char name[80];
  list.PickFile(name, sizeof name);
  EXPECT_STRNE(name, "");
}

TEST_F(FileListTest, EachPickRescansTheDirectory) {
  TFileList list(dir_.path().c_str(), "*.txt");
  char name[80];
  // The same list object is used before and after the file appears, so the second pick can find it
  // only by reading the directory again.
  list.PickFile(name, sizeof name);
  EXPECT_STREQ(name, "");
  Touch("new.txt");
  list.PickFile(name, sizeof name);
  EXPECT_STREQ(name, "new.txt");
  // A name left over from the pick could make this count 2.
  EXPECT_EQ(list.Scan(), 1) << "a pick leaves the list empty";
}

TEST_F(FileListTest, MissingDirectoryOrTooLongOneGivesNothing) {
  // The old text shows that a failed pick clears the buffer and does not just leave it alone.
  char name[80] = "stale";
  TFileList missing((dir_ / "missing").c_str(), "*.*");
  missing.PickFile(name, sizeof name);
  EXPECT_STREQ(name, "");
  TFileList overlong(std::string(300, 'd').c_str(), "*.*");
  EXPECT_EQ(overlong.Scan(), 0);
}

TEST_F(FileListTest, NamesWithBlanksAndHighBytesArePickedWholeAndOverlongOnesSkipped) {
  // This name has 124 characters and cannot fit the 80-byte buffer. It is passed over, since a
  // shortened name would match no file.
  Touch(std::string(120, 'n') + ".txt");
  Touch("two words.txt");
  Touch("caf\xc3\xa9.txt");
  EXPECT_EQ(PickedNames("*.txt", 100), (std::set<std::string>{"two words.txt", "caf\xc3\xa9.txt"}));
}

// Either slash at the end of the directory counts as a separator; otherwise a backslash is added,
// even after a path written with forward slashes. None is added when the directory or the name is
// empty.
TEST(PathHelpers, JoinPathPutsExactlyOneSeparator) {
  struct Case {
    const char* directory;
    const char* name;
    const char* expected;
  } cases[] = {
      {"c:\\quotes", "a.txt", "c:\\quotes\\a.txt"},
      {"c:\\quotes\\", "a.txt", "c:\\quotes\\a.txt"},
      {"c:\\", "a.txt", "c:\\a.txt"},
      {"c:", "*.*", "c:\\*.*"},
      {"c:\\quotes", "", "c:\\quotes"},
      {"/home/alice/Quotes", "a.txt", "/home/alice/Quotes\\a.txt"},
      {"/home/alice/", "a.txt", "/home/alice/a.txt"},
      {"/", "a.txt", "/a.txt"},
      {"", "a.txt", "a.txt"},
  };
  for (const Case& c : cases) {
    char path[80];
    EXPECT_TRUE(JoinPath(path, sizeof path, c.directory, c.name));
    EXPECT_STREQ(path, c.expected) << c.directory << " + " << c.name;
  }
}

TEST(PathHelpers, JoinPathRefusesWhatDoesNotFit) {
  char path[80];
  std::string directory(75, 'd');
  // This fits exactly: 75 characters, one separator, 3 for the name and the terminator make 80.
  // With "a.txt" the total is 82, so the join fails and the buffer is emptied.
  EXPECT_TRUE(JoinPath(path, sizeof path, directory.c_str(), "*.*"));
  EXPECT_EQ(std::string(path), directory + "\\*.*");
  std::strcpy(path, "stale");
  EXPECT_FALSE(JoinPath(path, sizeof path, directory.c_str(), "a.txt"));
  EXPECT_STREQ(path, "");
  // No separator is needed here, but 80 characters leave no room for the terminator.
  EXPECT_FALSE(JoinPath(path, sizeof path, std::string(80, 'd').c_str(), ""));
}

TEST(PathHelpers, RootsExtensionsAndSeparators) {
  // A root is a lone "/", or one character, a colon and a single slash of either kind. The
  // character need not be a letter, as "?:\" shows.
  for (const char* root : {"C:\\", "c:/", "?:\\", "/"}) EXPECT_TRUE(IsDriveRoot(root)) << root;
  for (const char* other : {"C:", "C:\\x", "C\\\\", "", "//", "c:\\\\"}) {
    EXPECT_FALSE(IsDriveRoot(other)) << other;
  }
  struct Case {
    const char* name;
    const char* extension;
  } cases[] = {{"a.txt", "txt"}, {"README", ""}, {"g.txt.bak", "bak"}, {"trail.", ""},
               {".profile", "profile"}, {"x.jpeg-large", "jpeg-large"}};
  for (const Case& c : cases) {
    char extension[kExtensionSize];
    GetExtension(c.name, extension, sizeof extension);
    EXPECT_STREQ(extension, c.extension) << c.name;
  }
  char small[4];
  // Four bytes hold three characters and the terminator, so "abcdef" becomes "abc".
  GetExtension("x.abcdef", small, sizeof small);
  EXPECT_STREQ(small, "abc") << "cut to the buffer";
}

TEST_F(FileListTest, FileExistsOnlyForReadableFiles) {
  std::string file = dir_.Write("Message.TXT", "hello");
  EXPECT_TRUE(FileExists(file.c_str()));
  EXPECT_TRUE(FileExists((dir_.path() + "/message.txt").c_str())) << "case-insensitive match";
  EXPECT_FALSE(FileExists(dir_.path().c_str())) << "a directory is not a file";
  EXPECT_FALSE(FileExists((dir_ / "missing.txt").c_str()));
  EXPECT_FALSE(FileExists(""));
}

TEST(RandomSource, SeedIsHundredthsTimesSeconds) {
  // The seed comes from the clock; whatever it is, it must be reproducible
  // as the product of the two fields read just before and after.
  dostime_t before, after;
  _dos_gettime(&before);
  WORD seed = SeedRandom();
  _dos_gettime(&after);
  // Hundredths run to 99 and seconds to 59, so the seed is at most 5841; 25 hundredths at second
  // 30 give 750.
  EXPECT_LE(seed, 99 * 59);
  // This draw must come before the source is seeded again, so that both draws are the first after
  // the same seed.
  int first = rtl::rand();
  rtl::srand(seed);
  EXPECT_EQ(rtl::rand(), first) << "SeedRandom seeds the shared source with its result";
  // The clock may move on between the readings, so the exact product is checked only when both
  // agree.
  if (before.second == after.second && before.hsecond == after.hsecond) {
    EXPECT_EQ(seed, before.hsecond * before.second);
  }
}

TEST(RandomSource, RandomIndexStaysInRangeAndScalesTheSharedSource) {
  for (INT n : {1, 2, 3, 40, 32767}) {
    SCOPED_TRACE(n);
    rtl::srand(99);
    std::set<INT> seen;
    for (int i = 0; i < 5000; ++i) {
      INT index = RandomIndex(n);
      ASSERT_GE(index, 0);
      ASSERT_LT(index, n);
      seen.insert(index);
    }
    // 5000 draws cannot reach all 32767 indexes, so full coverage is asked only of the small
    // ranges.
    if (n <= 40) {
      EXPECT_EQ(static_cast<INT>(seen.size()), n) << "every index turns up";
    }
  }
  // The largest product, 32767 * 32767, must not overflow.
  for (uint32_t seed = 0;; ++seed) {
    rtl::srand(seed);
    if (rtl::rand() != 32767) continue;
    // Finding the 32767 used it up; the same seed makes RandomIndex draw it again.
    rtl::srand(seed);
    // 32767 * 32767 is 1073676289, which needs more than 16 bits; divided by 32768 it gives 32766,
    // the last valid index.
    EXPECT_EQ(RandomIndex(32767), 32766);
    break;
  }
}

}  // namespace
