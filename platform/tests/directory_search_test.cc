/*
 * Checks directory searches, file attribute queries and the clock of the DOS layer against real
 * files on the host. The fixture maps drive C: to a temporary directory through WIN16_DRIVES, and
 * the tests fill that directory before they search it. Most searches go through RunSearch, which
 * drains one into a map from name to attributes, so the host's listing order does not matter.
 * Tests of packed times and of search lifetime drive a find_t by hand. Scoped objects change the
 * time zone and the immutable flag and undo the change when they end.
 */
#include <dos.h>

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "temp_dir.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

using Found = std::map<std::string, unsigned>;  // name -> attributes

// Root may write anything, so nothing is read-only for it.
unsigned ReadOnlyIfNotRoot(unsigned attributes) {
  return testsupport::RunningAsRoot() ? attributes : attributes | _A_RDONLY;
}

// A nonzero first_code comes with an empty map; zero means that at least one entry was found.
struct Scan {
  unsigned first_code = 0;
  Found found;
};

// Runs a whole search, failing the test when a name comes twice.
Scan RunSearch(const std::string& pattern, unsigned mask) {
  Scan scan;
  find_t entry;
  scan.first_code = _dos_findfirst(pattern.c_str(), mask, &entry);
  if (scan.first_code != 0) return scan;
  do {
    EXPECT_TRUE(scan.found.emplace(entry.name, entry.attrib).second) << "twice: " << entry.name;
  } while (_dos_findnext(&entry) == 0);
  // Running off the end must release the search by itself, which is why this helper has no
  // _dos_findclose.
  EXPECT_EQ(entry.search_, nullptr);
  return scan;
}

void SetModificationTime(const std::string& path, time_t when) {
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Local time differs from UTC by a non-whole hour, so that a conversion
// through the wrong zone shows.
class ScopedTimeZone {
 public:
  // POSIX zone strings count westward, so -5:30 puts local time 5 hours 30 minutes ahead of UTC:
  // the epoch falls at 05:30 local time. The C library takes up the new TZ at tzset.
  ScopedTimeZone() {
    zone_.emplace("TZ", "XYZ-5:30");
    tzset();
  }
  ~ScopedTimeZone() {
    // The override has to end before tzset reads TZ again. As a plain member it would outlive this
    // body, and tzset would pick up the test zone once more; the optional allows the early reset.
    zone_.reset();
    tzset();
  }

 private:
  std::optional<ScopedEnv> zone_;
};

// Marks a file immutable for the life of the object, where the host lets
// the caller (root, on a file system that has the flag).
class ScopedImmutable {
 public:
  // set_ remembers whether the flag was really set, so the destructor leaves the file alone where
  // the host refused. An immutable file cannot be deleted, so the object must end before the
  // directory holding it is removed; a local in a test body does, since the fixture outlives it.
  explicit ScopedImmutable(std::string path) : path_(std::move(path)) { set_ = Set(true); }
  ~ScopedImmutable() {
    if (set_) Set(false);
  }

 private:
  bool Set(bool on) {
    // Read-only access is enough for the flag calls, and it is the only kind that still opens once
    // the file is immutable.
    int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    // The new value is built from the flags just read, so the file's other flags survive. If
    // reading failed, the short circuit keeps the made-up zero from being written.
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
  }

  std::string path_;
  bool set_ = false;
};

class DirectorySearchTest : public ::testing::Test {
 protected:
  // Uses dir_, so dir_ must stay declared before drives_: members are initialised in declaration
  // order.
  DirectorySearchTest() : drives_("WIN16_DRIVES", ("C=" + dir_.path()).c_str()) {}

  // Files, directories and links of every kind the attribute rules name.
  void MakeMixedDirectory() {
    dir_.Write("Alpha.TXT", "alpha");
    dir_.Write("beta", "");
    dir_.Write(".hidden", "");
    dir_.MakeDir("Sub");
    dir_.MakeDir(".hdir");
    // chmod sets the mode exactly, whereas a mode given at creation would pass through the umask.
    // A failed ASSERT in here leaves only this helper, not the calling test.
    ASSERT_EQ(chmod(dir_.MakeDir("Locked").c_str(), 0555), 0);
    ASSERT_EQ(chmod(dir_.Write("ro.txt", "").c_str(), 0444), 0);
    // Link targets are relative and resolve against the directory that holds the link. Nothing
    // named "nowhere" is created, so the third link stays broken.
    ASSERT_EQ(symlink("Alpha.TXT", (dir_ / "to_file").c_str()), 0);
    ASSERT_EQ(symlink("Sub", (dir_ / "to_dir").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (dir_ / "dangling").c_str()), 0);
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  }

  TempDir dir_;
  ScopedEnv drives_;
};

Found Join(Found a, const Found& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST_F(DirectorySearchTest, AttributeMaskSelectsEntries) {
  MakeMixedDirectory();
  // Links carry the attributes of their target. The broken link and the fifo appear in none of the
  // expected sets, so no mask may bring them up.
  const Found files = {{"Alpha.TXT", _A_ARCH},
                       {"beta", _A_ARCH},
                       {"ro.txt", ReadOnlyIfNotRoot(_A_ARCH)},
                       {"to_file", _A_ARCH}};
  const Found dirs = {{".", _A_SUBDIR},
                      {"..", _A_SUBDIR},
                      {"Sub", _A_SUBDIR},
                      {"Locked", ReadOnlyIfNotRoot(_A_SUBDIR)},
                      {"to_dir", _A_SUBDIR}};
  const Found hidden_file = {{".hidden", _A_HIDDEN | _A_ARCH}};
  const Found hidden_dir = {{".hdir", _A_HIDDEN | _A_SUBDIR}};
  struct Case {
    unsigned mask;
    Found expected;
  };
  // The mask adds kinds of entries and does not filter: plain files come with each mask here, and
  // ro.txt comes even without _A_RDONLY. Hidden and directory bits are separate gates, so .hdir
  // needs both, and _A_SUBDIR alone leaves it out.
  const Case cases[] = {
      {_A_NORMAL, files},
      {_A_RDONLY | _A_ARCH, files},
      {_A_SYSTEM, files},
      {_A_HIDDEN, Join(files, hidden_file)},
      {_A_SUBDIR, Join(files, dirs)},
      {_A_SUBDIR | _A_VOLID, Join(files, dirs)},
      {_A_HIDDEN | _A_SUBDIR | _A_SYSTEM, Join(Join(files, dirs), Join(hidden_file, hidden_dir))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mask " + std::to_string(c.mask));
    Scan scan = RunSearch("C:\\*.*", c.mask);
    EXPECT_EQ(scan.first_code, 0u);
    EXPECT_EQ(scan.found, c.expected);
  }
  // Only a volume label would answer this mask, and there is none.
  EXPECT_EQ(RunSearch("C:\\*.*", _A_VOLID).first_code, unsigned{DOS_ENOFILE});
}

// The search takes a shortcut to the read-only bit of the caller's own
// files; it must still agree with access(W_OK) and with _dos_getfileattr,
// for other users' files (as in /etc) and immutable ones too.
TEST_F(DirectorySearchTest, AgreesWithAccessAndGetFileAttr) {
  MakeMixedDirectory();
  ScopedImmutable sealed(dir_.Write("sealed.txt", ""));
  for (const std::string& dir : {dir_.path(), std::string("/etc")}) {
    find_t entry;
    ASSERT_EQ(_dos_findfirst((dir + "/*").c_str(), _A_HIDDEN | _A_SUBDIR, &entry), 0u);
    int checked = 0;
    do {
      const std::string path = dir + "/" + entry.name;
      SCOPED_TRACE(path);
      // access follows links, as the search does. Root passes it for ordinary files whatever their
      // mode, but not for an immutable one, so sealed.txt gives root a read-only case too.
      EXPECT_EQ((entry.attrib & _A_RDONLY) != 0, access(path.c_str(), W_OK) != 0);
      unsigned attributes = 0;
      EXPECT_EQ(_dos_getfileattr(path.c_str(), &attributes), 0u);
      EXPECT_EQ(attributes, entry.attrib);
      ++checked;
    } while (_dos_findnext(&entry) == 0);
    // "." and ".." alone would make two, so this proves that real entries were compared.
    EXPECT_GT(checked, 2);
  }
}

TEST_F(DirectorySearchTest, DotEntriesOfSubdirectoryButNoParentOfHostRoot) {
  dir_.MakeDir("Sub/Inner");
  // The drive letter and the directory part are matched without regard to case, just like the file
  // name.
  EXPECT_EQ(RunSearch("c:\\sub\\*", _A_SUBDIR).found,
            (Found{{".", _A_SUBDIR}, {"..", _A_SUBDIR}, {"Inner", _A_SUBDIR}}));

  Scan root = RunSearch("/*", _A_SUBDIR | _A_HIDDEN);
  EXPECT_EQ(root.first_code, 0u);
  EXPECT_EQ(root.found.count("."), 1u);
  EXPECT_EQ(root.found.count(".."), 0u);
}

TEST_F(DirectorySearchTest, WildcardsIgnoreCase) {
  for (const char* name : {"Alpha.TXT", "beta", "gamma.tar.gz", "x.c", "xy.c", "README"}) {
    dir_.Write(name, "");
  }
  using Names = std::set<std::string>;
  const Names all = {"Alpha.TXT", "beta", "gamma.tar.gz", "x.c", "xy.c", "README"};
  struct Case {
    const char* pattern;
    Names expected;
  };
  // A pattern must cover the whole name: "*.tar" fails on gamma.tar.gz because ".gz" is left over,
  // while "*t*.*z" fits as "gamma." t "ar" "." "g" z. A star may stand for nothing, so "x*.c"
  // takes x.c, but each "?" needs one character.
  const Case cases[] = {
      {"*.*", all},
      {"*", all},
      {"*.txt", {"Alpha.TXT"}},
      {"ALPHA.txt", {"Alpha.TXT"}},
      {"?.c", {"x.c"}},
      {"??.C", {"xy.c"}},
      {"x*.c", {"x.c", "xy.c"}},
      {"*a*", {"Alpha.TXT", "beta", "gamma.tar.gz", "README"}},
      {"readme.*", {"README"}},  // ".*" also matches no extension
      {"gamma.*", {"gamma.tar.gz"}},
      {"*t*.*z", {"gamma.tar.gz"}},
      {"b?ta", {"beta"}},
      {"?", {}},
      {"*.tar", {}},
      {".*", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("pattern \"") + c.pattern + "\"");
    Scan scan = RunSearch(std::string("C:\\") + c.pattern, _A_NORMAL);
    // A search without a match already fails in _dos_findfirst; it never succeeds with nothing to
    // show.
    EXPECT_EQ(scan.first_code, c.expected.empty() ? unsigned{DOS_ENOFILE} : 0u);
    Names names;
    for (const auto& [name, attributes] : scan.found) names.insert(name);
    EXPECT_EQ(names, c.expected);
  }
}

// Names over DOS_MAXNAME - 1 bytes are skipped, but the host file systems
// at hand refuse to create them; the longest host name must come whole.
TEST_F(DirectorySearchTest, LongestHostNameComesWhole) {
  // 250 letters and the 5 of ".text" make 255 bytes, which with the terminating null fill
  // DOS_MAXNAME exactly.
  const std::string longest = std::string(250, 'L') + ".text";
  ASSERT_EQ(longest.size(), size_t{DOS_MAXNAME - 1});
  dir_.Write(longest, "");
  EXPECT_EQ(RunSearch("C:\\l*.TEXT", _A_NORMAL).found, (Found{{longest, _A_ARCH}}));
}

TEST_F(DirectorySearchTest, ReportsSizeAndPackedLocalTime) {
  ScopedTimeZone zone;
  // The zone must be in force before mktime, which reads these fields as local time. 04:05:07 on 3
  // February is 22:35:07 on 2 February in UTC, so a wrong conversion would spoil the date as well
  // as the time.
  struct tm local = {};
  local.tm_year = 2001 - 1900;
  local.tm_mon = 1;
  local.tm_mday = 3;
  local.tm_hour = 4;
  local.tm_min = 5;
  local.tm_sec = 7;
  local.tm_isdst = -1;
  SetModificationTime(dir_.Write("dated.bin", std::string(1234, 'x')), mktime(&local));
  SetModificationTime(dir_.Write("old.bin", ""), 0);  // before the DOS epoch

  find_t entry;
  ASSERT_EQ(_dos_findfirst("C:\\dated.bin", _A_NORMAL, &entry), 0u);
  EXPECT_EQ(entry.size, 1234u);
  // Years count from 1980, so 2001 packs as 21. Seconds are stored in units of two, so 7 becomes 3
  // and the odd second is lost.
  EXPECT_EQ(entry.wr_date, (21u << 9) | (2u << 5) | 3u);
  EXPECT_EQ(entry.wr_time, (4u << 11) | (5u << 5) | 3u);
  _dos_findclose(&entry);

  ASSERT_EQ(_dos_findfirst("C:\\old.bin", _A_NORMAL, &entry), 0u);
  // Times before 1980 are raised to midnight on 1 January 1980. The time is replaced along with
  // the date: the file's own 05:30 local time would not pack to zero.
  EXPECT_EQ(entry.wr_date, (0u << 9) | (1u << 5) | 1u);
  EXPECT_EQ(entry.wr_time, 0u);
  _dos_findclose(&entry);
}

TEST_F(DirectorySearchTest, ErrorCodes) {
  dir_.Write("Alpha.TXT", "");
  dir_.MakeDir("Empty");
  struct Case {
    const char* pattern;
    unsigned code;
  };
  // A directory part that is missing, is a file, holds a wildcard or names an unmapped drive gives
  // DOS_ENOPATH. DOS_ENOFILE means the directory was there but nothing fitted; Empty counts as
  // such because its dot entries need _A_SUBDIR.
  const Case cases[] = {
      {"C:\\Missing\\*.*", DOS_ENOPATH},
      {"C:\\Alpha.TXT\\*.*", DOS_ENOPATH},
      {"C:\\*\\*.*", DOS_ENOPATH},
      {"Q:\\*.*", DOS_ENOPATH},
      {"C:\\Empty\\*.*", DOS_ENOFILE},
      {"C:\\nomatch*", DOS_ENOFILE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(RunSearch(c.pattern, _A_NORMAL).first_code, c.code);
  }
  find_t entry;
  EXPECT_EQ(_dos_findfirst(nullptr, _A_NORMAL, &entry), unsigned{DOS_ENOPATH});
  // entry starts uninitialised, so even this early failure has to write search_.
  EXPECT_EQ(entry.search_, nullptr);
  EXPECT_EQ(_dos_findfirst("C:\\*.*", _A_NORMAL, nullptr), unsigned{DOS_ENOPATH});
}

TEST_F(DirectorySearchTest, UnreadableDirectoryIsNoPath) {
  if (testsupport::RunningAsRoot()) GTEST_SKIP() << "root reads every directory";
  ASSERT_EQ(chmod(dir_.MakeDir("Closed").c_str(), 0), 0);
  EXPECT_EQ(RunSearch("C:\\Closed\\*.*", _A_NORMAL).first_code, unsigned{DOS_ENOPATH});
}

TEST_F(DirectorySearchTest, StreamsLargeDirectoryFindingEachNameOnce) {
  constexpr int kFiles = 5000;
  const std::string big = dir_.MakeDir("Big");
  for (int i = 0; i < kFiles; ++i) {
    int fd = creat((big + "/f" + std::to_string(i) + ".dat").c_str(), 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  Scan scan = RunSearch("C:\\BIG\\*.DAT", _A_NORMAL);
  // RunSearch has already reported repeated names. Stopping here on a wrong total avoids thousands
  // of failures from the loop below.
  ASSERT_EQ(scan.found.size(), size_t{kFiles});
  for (int i = 0; i < kFiles; ++i) {
    EXPECT_EQ(scan.found.count("f" + std::to_string(i) + ".dat"), 1u);
  }
}

TEST_F(DirectorySearchTest, SearchIsOwnedByItsFindT) {
  dir_.Write("a.txt", "");
  dir_.Write("b.txt", "");
  dir_.Write("Other/c.txt", "");
  const int baseline = testsupport::OpenDescriptors();
  find_t entry;

  // A second findfirst on the same find_t closes the first search and
  // starts again from the top.
  ASSERT_EQ(_dos_findfirst("C:\\*.txt", _A_NORMAL, &entry), 0u);
  EXPECT_NE(entry.search_, nullptr);
  ASSERT_EQ(_dos_findfirst("C:\\*.txt", _A_NORMAL, &entry), 0u);
  // One open search holds one descriptor, so a first search left open would show as baseline + 2.
  EXPECT_EQ(testsupport::OpenDescriptors(), baseline + 1);

  // A search on another find_t runs alongside.
  find_t other;
  ASSERT_EQ(_dos_findfirst("C:\\Other\\*.*", _A_NORMAL, &other), 0u);
  EXPECT_STREQ(other.name, "c.txt");
  // The first name comes from the restarted findfirst, and the rest are read after the other
  // search began, so mixing up the two would show in the set.
  std::set<std::string> names = {entry.name};
  while (_dos_findnext(&entry) == 0) names.insert(entry.name);
  EXPECT_EQ(names, (std::set<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(entry.search_, nullptr);
  EXPECT_EQ(_dos_findnext(&entry), unsigned{DOS_ENMFILE});
  // c.txt was the only match, so this call ends the other search and gives back its descriptor,
  // which the count below relies on.
  EXPECT_EQ(_dos_findnext(&other), unsigned{DOS_ENMFILE});
  EXPECT_EQ(testsupport::OpenDescriptors(), baseline);

  // Closing early, closing twice, and a failed restart all free the search.
  ASSERT_EQ(_dos_findfirst("C:\\*.txt", _A_NORMAL, &entry), 0u);
  EXPECT_EQ(_dos_findclose(&entry), 0u);
  EXPECT_EQ(entry.search_, nullptr);
  EXPECT_EQ(_dos_findclose(&entry), 0u);
  EXPECT_EQ(_dos_findnext(&entry), unsigned{DOS_ENMFILE});
  ASSERT_EQ(_dos_findfirst("C:\\*.txt", _A_NORMAL, &entry), 0u);
  EXPECT_EQ(_dos_findfirst("C:\\Missing\\*.*", _A_NORMAL, &entry), unsigned{DOS_ENOPATH});
  EXPECT_EQ(testsupport::OpenDescriptors(), baseline);

  // A zeroed find_t has a null search_ and behaves like one whose search is over.
  find_t never_used = {};
  EXPECT_EQ(_dos_findnext(&never_used), unsigned{DOS_ENMFILE});
  EXPECT_EQ(_dos_findclose(&never_used), 0u);
}

TEST_F(DirectorySearchTest, GetFileAttributes) {
  MakeMixedDirectory();
  // Marks the output as unwritten: a failing call must leave the caller's variable as it was.
  constexpr unsigned kUntouched = 0xBEEF;
  struct Case {
    const char* path;
    unsigned code;
    unsigned attributes;
  };
  // A bad last component gives DOS_ENOFILE, and a bad one before it DOS_ENOPATH. The fifo and the
  // broken link count as absent, in line with the searches.
  const Case cases[] = {
      {"C:\\Alpha.TXT", 0, _A_ARCH},
      {"c:\\alpha.txt", 0, _A_ARCH},
      {"C:\\ro.txt", 0, ReadOnlyIfNotRoot(_A_ARCH)},
      {"C:\\Sub", 0, _A_SUBDIR},
      {"C:\\sub\\", 0, _A_SUBDIR},
      {"C:\\Sub\\..", 0, _A_SUBDIR},
      {"C:\\", 0, _A_SUBDIR},
      {"C:\\Locked", 0, ReadOnlyIfNotRoot(_A_SUBDIR)},
      {"C:\\.hidden", 0, _A_HIDDEN | _A_ARCH},
      {"C:\\.hdir", 0, _A_HIDDEN | _A_SUBDIR},
      {"C:\\to_file", 0, _A_ARCH},
      {"C:\\to_dir", 0, _A_SUBDIR},
      {"C:\\dangling", DOS_ENOFILE, kUntouched},
      {"C:\\fifo", DOS_ENOFILE, kUntouched},
      {"C:\\missing.txt", DOS_ENOFILE, kUntouched},
      {"C:\\Missing\\x.txt", DOS_ENOPATH, kUntouched},
      {"C:\\Alpha.TXT\\x", DOS_ENOPATH, kUntouched},
      {"Q:\\x", DOS_ENOPATH, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    unsigned attributes = kUntouched;
    EXPECT_EQ(_dos_getfileattr(c.path, &attributes), c.code);
    EXPECT_EQ(attributes, c.attributes);
  }
}

TEST(DosTimeTest, ReportsLocalTimeOfDay) {
  ScopedTimeZone zone;
  // time() reads a coarser clock that can lag the one the layer reads.
  auto seconds_of_day = []() {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  };
  // Readings before and after bracket the call. All three are cut to whole seconds, so the bounds
  // are inclusive; a UTC answer would be 19800 seconds off.
  const int before = seconds_of_day();
  dostime_t now;
  _dos_gettime(&now);
  const int after = seconds_of_day();

  EXPECT_LT(now.hour, 24);
  EXPECT_LT(now.minute, 60);
  EXPECT_LT(now.second, 60);
  EXPECT_LT(now.hsecond, 100);
  const int got = now.hour * 3600 + now.minute * 60 + now.second;
  if (before <= after) {
    EXPECT_TRUE(got >= before && got <= after) << got << " not in " << before << ".." << after;
  } else {  // midnight passed
    // With before at 86399 and after at 0, both 86399 and 0 are right, and no value could satisfy
    // both bounds at once, hence the "or".
    EXPECT_TRUE(got >= before || got <= after) << got;
  }
}

}  // namespace
