// The Windows directory: where it is, that it exists once named, and the
// Windows rules for a buffer too small.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/own_executable.h"
#include "kernel/windows_directory.h"
#include "temp_dir.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

// gtest builds a new fixture for each test, so files left by one test are never in the next one's
// `dir_`. The tests also rely on the environment being read again at each call: they change
// WIN16_WINDIR within one process and expect the new answer.
class WindowsDirectoryTest : public ::testing::Test {
 protected:
  // The directory as GetWindowsDirectory gives it to a roomy buffer.
  static std::string Get() {
    char buffer[1024];
    UINT length = GetWindowsDirectory(buffer, sizeof buffer);
    // A buffer that is too small returns the size needed, terminator included, so a result of 1024
    // or more means no path was written. The marker equals no expected path, so the caller's
    // comparison fails.
    if (length == 0 || length >= sizeof buffer) return "(failed)";
    EXPECT_EQ(length, std::strlen(buffer));
    return buffer;
  }

  // Gives 0 for a path that is missing or is no directory, so a nonzero result also proves that
  // the directory exists.
  static mode_t ModeOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
    // Drops the file type bits and keeps the permissions with setuid, setgid and sticky: 040700
    // becomes 0700.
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
  // Takes no null, so callers test for that first. An empty value has '\0' as its first character
  // and comes back empty.
  auto resolve = [&](const char* value) -> std::string {
    return value[0] == '+' ? dir_ / (value + 1) : value;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string windir = c.windir ? resolve(c.windir) : "";
    std::string xdg = c.xdg ? resolve(c.xdg) : "";
    std::string home = resolve(c.home);
    // Unset and empty have both become "" in `windir`, so the case's own pointer is asked again:
    // null removes the variable, "" sets it empty.
    ScopedEnv windir_env("WIN16_WINDIR", c.windir ? windir.c_str() : nullptr);
    ScopedEnv xdg_env("XDG_CONFIG_HOME", c.xdg ? xdg.c_str() : nullptr);
    ScopedEnv home_env("HOME", home.c_str());
    std::string expected = dir_ / c.expected;
    EXPECT_EQ(Get(), expected);
    // Must follow Get(), since asking for the directory is what creates it.
    EXPECT_NE(ModeOf(expected), 0u) << "not created";
    EXPECT_EQ(win16::kernel::WindowsDirectoryHostPath(), expected);
  }
}

TEST_F(WindowsDirectoryTest, CreatesMissingPartsPrivately) {
  // Under this mask a plain mkdir with 0777 would give 0755, so finding 0700 below shows that the
  // private mode was asked for.
  mode_t old_mask = umask(022);
  chmod(dir_.path().c_str(), 0755);
  std::string windir = dir_ / "one/two/windows";
  ScopedEnv env("WIN16_WINDIR", windir.c_str());
  std::string got = Get();
  // The mask belongs to the whole process, so it is put back before any check.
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
  // The first path exists but is no directory; the second cannot be created, because its parent is
  // a plain file.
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
  // Maps C: onto the temporary directory, so the same directory has a long host path and a short
  // drive path.
  ScopedEnv drives("WIN16_DRIVES", ("C=" + dir_.path()).c_str());
  const UINT length = static_cast<UINT>(windir.size());
  const UINT needed = static_cast<UINT>(windir.size() + 1);
  const std::string drive = "C:\\Deep\\Windows";
  // The table needs the drive form to be the shorter one; otherwise its sizes would overlap and
  // contradict each other.
  ASSERT_LT(drive.size() + 1, windir.size());
  struct Case {
    UINT size;
    UINT returned;
    std::string expected;  // empty: buffer untouched
  };
  // With a host path of 25 characters, `needed` is 26 and the drive path takes 15. Sizes 0, 1 and
  // 15 return 26 and write nothing; 16 and 25 return 15 with the drive path; 26 returns 25 with
  // the host path.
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
    // The first byte past the size passed in must survive, which catches a terminator written one
    // too far.
    EXPECT_EQ(buffer[c.size], '#');
  }
  // A null buffer asks for the size, whatever size is passed with it.
  EXPECT_EQ(GetWindowsDirectory(nullptr, 100), needed);

  // Without a drive that holds it, only the host path will do.
  ScopedEnv other_drives("WIN16_DRIVES", "D=/nonexistent-root");
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  // The 16 bytes that were enough for the drive path above are now too few.
  EXPECT_EQ(GetWindowsDirectory(buffer, static_cast<UINT>(drive.size() + 1)), needed);
  EXPECT_EQ(buffer[0], '#');
}

// The default Windows directory a program ships: the first run copies it,
// and what a user has is never touched.
TEST_F(WindowsDirectoryTest, ASeedFillsOnlyADirectoryThatWasNeverSetUp) {
  const std::string control = "[Screen Saver.X]\nQuoteDirectory=/usr/share/x/samples\n";
  const std::string win = "[Desktop]\nWallpaper=\n";
  dir_.Write("seed/control.ini", control);
  dir_.Write("seed/win.ini", win);
  dir_.MakeDir("seed/subdirectory");
  std::string seed = dir_ / "seed";
  struct Case {
    const char* what;
    const char* control;  // control.ini before; null: none
    const char* win;      // win.ini before; null: none
    std::string control_after;
    std::string win_after;
    std::vector<std::string> names;  // what the directory holds after
  };
  // control.ini is the mark of a directory already set up: its presence, even empty, stops the
  // whole copy, while a win.ini alone only keeps itself.
  const Case cases[] = {
      {"an empty directory takes the whole seed", nullptr, nullptr, control, win,
       {"control.ini", "win.ini"}},
      {"a control.ini of the user's stops it", "[mine]\r\nA=1", nullptr, "[mine]\r\nA=1", "",
       {"control.ini"}},
      {"an empty control.ini stops it too", "", nullptr, "", "", {"control.ini"}},
      {"a win.ini of the user's stays", nullptr, "[Desktop]\nWallpaper=mine.bmp\n", control,
       "[Desktop]\nWallpaper=mine.bmp\n", {"control.ini", "win.ini"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string windows = dir_.MakeDir("windows" + std::to_string(n++));
    // Write takes a name relative to the temporary directory, so its path and the slash after it
    // are cut off: "/tmp/t/windows0" becomes "windows0".
    if (c.control) dir_.Write(windows.substr(dir_.path().size() + 1) + "/control.ini", c.control);
    if (c.win) dir_.Write(windows.substr(dir_.path().size() + 1) + "/win.ini", c.win);
    win16::kernel::SeedWindowsDirectory(windows, seed);
    EXPECT_EQ(TempDir::ReadFile(windows + "/control.ini"), c.control_after);
    EXPECT_EQ(TempDir::ReadFile(windows + "/win.ini"), c.win_after);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(windows)) {
      names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order. The names also tell a missing win.ini from an empty
    // one, as both cases expect "" as its text.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names) << "no temporary file, no directory";
  }
  win16::kernel::SeedWindowsDirectory(dir_.MakeDir("no seed"), dir_ / "missing");
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "no seed"));
}

// xscreensaver starts one saver per monitor at once: programs that seed
// together leave one complete copy.
TEST_F(WindowsDirectoryTest, ProgramsSeedingAtOnceLeaveOneWholeCopy) {
  // Grown to at least 1 MiB so that a copy takes long enough to be caught half done. Each key is
  // named after the length so far, which keeps them distinct: Key17, then Key25.
  std::string control = "[Screen Saver.X]\n";
  while (control.size() < (1 << 20)) control += "Key" + std::to_string(control.size()) + "=1\n";
  dir_.Write("seed/control.ini", control);
  for (int round = 0; round < 5; ++round) {
    // A new empty directory each round, since an existing control.ini would make every child skip
    // the copy.
    std::string windows = dir_.MakeDir("windows" + std::to_string(round));
    std::vector<pid_t> children;
    for (int i = 0; i < 6; ++i) {
      pid_t child = fork();
      if (child == 0) {
        win16::kernel::SeedWindowsDirectory(windows, dir_ / "seed");
        // The copy a program sees once it has seeded is whole.
        _exit(TempDir::ReadFile(windows + "/control.ini") == control ? 0 : 1);
      }
      children.push_back(child);
    }
    // All children are waited for before the directory is examined, so a temporary file found then
    // is a leftover, not work in progress.
    for (pid_t child : children) {
      int status = -1;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a program saw part of a copy";
    }
    EXPECT_EQ(TempDir::ReadFile(windows + "/control.ini"), control);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(windows),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left";
  }
}

TEST_F(WindowsDirectoryTest, TheSeedLiesBesideTheProgram) {
  std::optional<std::string> exe = win16::host::OwnExecutable();
  ASSERT_TRUE(exe);
  std::filesystem::path path(*exe);
  std::string name = path.filename().string();
  // The name is cut at its first dot, or kept whole without one, and ".." stays in the text:
  // /opt/bin/saver.exe gives /opt/bin/../share/saver/windows.
  EXPECT_EQ(win16::kernel::SeedDirectory(),
            path.parent_path().string() + "/../share/" + name.substr(0, name.find('.')) +
                "/windows");
}

}  // namespace
