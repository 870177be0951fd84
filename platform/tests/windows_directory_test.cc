// The Windows directory: where it is, that it exists once named, and the
// Windows rules for a buffer too small.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "kernel/windows_directory.h"
#include "temp_dir.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

// Checks how the Windows directory is chosen, created and reported, with real directories under a
// temporary root. Each test sets the environment variables first and then makes the call, because
// asking for the directory also creates it. WIN16_WINDIR comes first, then win16 under
// XDG_CONFIG_HOME, then .config/win16 under HOME. Get fetches the path through the API and ModeOf
// looks at the disk independently, so a path that is right but was never created still fails.
class WindowsDirectoryTest : public ::testing::Test {
 protected:
  // The directory as GetWindowsDirectory gives it to a roomy buffer.
  static std::string Get() {
    char buffer[1024];
    UINT length = GetWindowsDirectory(buffer, sizeof buffer);
    // Zero means no directory, and a length of at least the buffer size means it did not fit. The
    // marker returned cannot equal an expected path, so the caller's comparison fails.
    if (length == 0 || length >= sizeof buffer) return "(failed)";
    EXPECT_EQ(length, std::strlen(buffer));
    return buffer;
  }

  static mode_t ModeOf(const std::string& path) {
    struct stat info {};
    // 0 stands for both a missing path and one that is not a directory.
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
    return info.st_mode & 07777;
  }

  TempDir dir_;
};

TEST_F(WindowsDirectoryTest, WhereItIs) {
  struct Case {
    const char* what;
    const char* windir;  // null: unset
    const char* xdg;     // null: unset; relative to the temporary directory when it starts "+"
    const char* home;
    std::string expected;  // relative to the temporary directory
  };
  const Case cases[] = {
      {"override", "+win", "+xdg", "+home", "win"},
      {"override loses trailing slashes", "+win//", "+xdg", "+home", "win"},
      {"empty override is none", "", "+xdg", "+home", "xdg/win16"},
      {"config home", nullptr, "+xdg", "+home", "xdg/win16"},
      {"no config home", nullptr, nullptr, "+home", "home/.config/win16"},
      {"relative config home ignored", nullptr, "relative/xdg", "+home", "home/.config/win16"},
  };
  // An empty value passes through unchanged, since value[0] is then the terminator; null must be
  // filtered out by the caller.
  auto resolve = [&](const char* value) -> std::string {
    return value[0] == '+' ? dir_ / (value + 1) : value;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string windir = c.windir ? resolve(c.windir) : "";
    std::string xdg = c.xdg ? resolve(c.xdg) : "";
    std::string home = resolve(c.home);
    // The pointer is tested again because null and "" both gave an empty string above, yet one
    // unsets the variable and the other sets it empty.
    ScopedEnv windir_env("WIN16_WINDIR", c.windir ? windir.c_str() : nullptr);
    ScopedEnv xdg_env("XDG_CONFIG_HOME", c.xdg ? xdg.c_str() : nullptr);
    ScopedEnv home_env("HOME", home.c_str());
    std::string expected = dir_ / c.expected;
    EXPECT_EQ(Get(), expected);
    EXPECT_NE(ModeOf(expected), 0u) << "not created";
    EXPECT_EQ(win16::kernel::WindowsDirectoryHostPath(), expected);
  }
}

TEST_F(WindowsDirectoryTest, CreatesMissingPartsPrivately) {
  // Under this mask a plain 0777 request would give 0755, so the 0700 expected below must come
  // from the mode asked for. The mask is process-wide and is put back before any check.
  mode_t old_mask = umask(022);
  chmod(dir_.path().c_str(), 0755);
  std::string windir = dir_ / "one/two/windows";
  ScopedEnv env("WIN16_WINDIR", windir.c_str());
  std::string got = Get();
  umask(old_mask);
  EXPECT_EQ(got, windir);
  for (const char* part : {"one", "one/two", "one/two/windows"}) {
    SCOPED_TRACE(part);
    EXPECT_EQ(ModeOf(dir_ / part), 0700u);
  }
  EXPECT_EQ(ModeOf(dir_.path()), 0755u);  // what exists is left alone

  // A profile write is a first use too.
  std::string later = dir_ / "later/windows";
  ScopedEnv again("WIN16_WINDIR", later.c_str());
  ASSERT_EQ(WriteProfileString("s", "k", "v"), TRUE);
  EXPECT_EQ(TempDir::ReadFile(later + "/win.ini"), "[s]\r\nk=v\r\n");
}

TEST_F(WindowsDirectoryTest, NoDirectoryGivesZero) {
  std::string file = dir_.Write("plain", "x");
  // A regular file in the directory's place, and a path that would need that file as a parent.
  const std::string windirs[] = {file, file + "/below"};
  for (const std::string& windir : windirs) {
    SCOPED_TRACE(windir);
    ScopedEnv env("WIN16_WINDIR", windir.c_str());
    char buffer[256] = "untouched";
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(WriteProfileString("s", "k", "v"), FALSE);
  }
  ScopedEnv no_windir("WIN16_WINDIR", nullptr);
  ScopedEnv no_xdg("XDG_CONFIG_HOME", nullptr);
  ScopedEnv no_home("HOME", nullptr);
  char buffer[256];
  EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), 0);
}

TEST_F(WindowsDirectoryTest, SmallBuffers) {
  std::string windir = dir_ / "Deep/Windows";
  ScopedEnv env("WIN16_WINDIR", windir.c_str());
  ScopedEnv drives("WIN16_DRIVES", ("C=" + dir_.path()).c_str());
  const UINT length = static_cast<UINT>(windir.size());
  const UINT needed = static_cast<UINT>(windir.size() + 1);
  const std::string drive = "C:\\Deep\\Windows";
  // Keeps the sizes below distinct: a buffer that just holds the drive path must still be too
  // small for the host path.
  ASSERT_LT(drive.size() + 1, windir.size());
  struct Case {
    UINT size;
    UINT returned;
    std::string expected;  // empty: buffer untouched
  };
  // The drive path has 15 characters. With a host path of 30, sizes 0, 1 and 15 return 31, sizes
  // 16 and 30 return 15 with the drive path, and 31 returns 30 with the host path.
  const Case cases[] = {
      {0, needed, ""},
      {1, needed, ""},
      {static_cast<UINT>(drive.size()), needed, ""},
      {static_cast<UINT>(drive.size() + 1), static_cast<UINT>(drive.size()), drive},
      {length, static_cast<UINT>(drive.size()), drive},
      {needed, length, windir},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[1024];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GetWindowsDirectory(buffer, c.size), c.returned);
    if (c.expected.empty()) {
      EXPECT_EQ(buffer[0], '#');
    } else {
      EXPECT_STREQ(buffer, c.expected.c_str());
    }
    // The first byte past the stated size must survive, terminator included.
    EXPECT_EQ(buffer[c.size], '#');
  }
  EXPECT_EQ(GetWindowsDirectory(nullptr, 100), needed);

  // Without a drive that holds it, only the host path will do.
  ScopedEnv other_drives("WIN16_DRIVES", "D=/nonexistent-root");
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(GetWindowsDirectory(buffer, static_cast<UINT>(drive.size() + 1)), needed);
  EXPECT_EQ(buffer[0], '#');
}

}  // namespace
