// Saving the settings when control.ini cannot take them, and when the
// program is killed while it saves: the file holds all of the old
// settings or all of the new ones, never a mixture, and every other line
// keeps its bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "saver/settings/settings.h"
#include "temp_dir.h"

namespace {

// Text of other owners before and after the saver's section. A save must leave these bytes alone,
// including the comment, the blank lines and the line ends.
constexpr char kForeign[] = "; written by hand\r\n[Desktop]\r\nWallpaper=sky.bmp\r\n\r\n";
constexpr char kAfter[] = "\r\n[After]\r\nZ=1\r\n";

class SettingsStorageTest : public ::testing::Test {
 protected:
  // The environment variable is set from windows_, so dir_, windows_ and windir_ must stay
  // declared in this order; members are built in declaration order, whatever this list says.
  SettingsStorageTest() : windir_("WIN16_WINDIR", windows_.c_str()) {
    std::filesystem::create_directories(windows_);
  }

  // Two sets of values that differ in every one of the thirteen keys.
  static void Fill(TSettings& settings, int which) {
    settings.Delay = which ? 1500 : 40;
    std::strcpy(settings.QuoteDirectory, which ? "c:\\new\\quotes" : "c:\\old");
    TBackgroundSettings& b = *settings.BackgroundSettings;
    b.DisplayPicture = which;
    std::strcpy(b.PictureDirectory, which ? "c:\\new\\pictures" : "c:\\old\\pictures");
    b.PictureDisplayOptions = which ? 3 : 1;
    b.UseDesktopWallpaper = which;
    // Inverted, like WrapLines below, so that the two sets still differ here while neither is
    // simply all zeros or all ones.
    b.ClearScreen = !which;
    b.BackgroundColor = which ? RGB(1, 2, 3) : RGB(4, 5, 6);
    b.RandomBackgroundColor = which;
    TTextSettings& t = *settings.TextSettings;
    t.WrapLines = !which;
    std::strcpy(t.Font->lfFaceName, which ? "Arial" : "Courier New");
    t.Font->lfHeight = which ? -30 : -12;
    t.TextColor = which ? RGB(7, 8, 9) : RGB(10, 11, 12);
    t.RandomTextColor = which;
  }

  // Returns the exact file bytes after a complete save, which the kill test uses as its reference
  // for a whole file.
  std::string Saved(int which) {
    TSettings settings;
    Fill(settings, which);
    EXPECT_TRUE(settings.Save());
    return Ini();
  }
  std::string Ini() const { return testsupport::TempDir::ReadFile(windows_ + "/control.ini"); }
  void WriteIni(const std::string& bytes) const { dir_.Write("windows/control.ini", bytes); }
  // Names only: comparing two listings shows whether a save left a temporary file behind.
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(windows_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  testsupport::TempDir dir_;
  std::string windows_ = dir_ / "windows";
  testsupport::ScopedEnv windir_;
};

TEST_F(SettingsStorageTest, KilledWhileSavingLeavesAllOldOrAllNew) {
  WriteIni(std::string(kForeign) + "[Screen Saver.Pelorin]\r\nDelay=1\r\n" + kAfter);
  const std::string all_new = Saved(1);
  // Saved last, so the file holds the old set when the first child starts. Later rounds start from
  // whatever the round before left.
  const std::string all_old = Saved(0);
  ASSERT_NE(all_new, all_old);
  ASSERT_EQ(all_old.substr(0, std::strlen(kForeign)), kForeign);

  // A fixed seed gives the same pauses on every run, though where a kill lands still depends on
  // scheduling.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pause_us(0, 3000);
  int seen[2] = {0, 0};
  for (int round = 0; round < 200; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TSettings settings;
      // The child never leaves this loop, so it cannot run the rest of the test or the fixture's
      // clean-up; the parent's kill ends it. It starts with the new set because the file begins
      // with the old one.
      for (int which = 1;; which = !which) {
        Fill(settings, which);
        settings.Save();
      }
    }
    usleep(static_cast<useconds_t>(pause_us(random)));
    kill(child, SIGKILL);
    // Waiting first makes sure the child is gone, so nothing can write to the file between the
    // kill and the read.
    waitpid(child, nullptr, 0);
    std::string now = Ini();
    bool whole = now == all_old || now == all_new;
    ASSERT_TRUE(whole) << "round " << round << " left a mixture:\n" << now;
    // The comparison is used as an index: 0 counts files with the old set, 1 those with the new
    // set.
    ++seen[now == all_new];
  }
  // Both outcomes happened, so the kills did fall among the saves.
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
}

TEST_F(SettingsStorageTest, UnwritableFilesFailTheSaveAndKeepEveryByte) {
  const std::string before = std::string(kForeign) + "[Screen Saver.Pelorin]\r\nDelay=7\r\n" + kAfter;
  // A control.ini that is a directory; one that is a symbolic link is
  // followed and stays a link.
  std::filesystem::create_directories(windows_ + "/control.ini");
  TSettings settings;
  Fill(settings, 1);
  EXPECT_FALSE(settings.Save());
  EXPECT_STREQ(settings.QuoteDirectory, "c:\\new\\quotes");
  // remove throws on a directory that is not empty, so this also shows that the failed save put
  // nothing inside it.
  std::filesystem::remove(windows_ + "/control.ini");

  std::string target = dir_.Write("elsewhere/real.ini", before);
  ASSERT_EQ(symlink(target.c_str(), (windows_ + "/control.ini").c_str()), 0);
  EXPECT_TRUE(settings.Save());
  EXPECT_TRUE(std::filesystem::is_symlink(windows_ + "/control.ini"));
  // Read through the target's own path, to show that the text went into the linked file and not
  // into a new one in its place.
  std::string linked = testsupport::TempDir::ReadFile(target);
  EXPECT_NE(linked.find("Delay=1500\r\n"), std::string::npos) << linked;
  EXPECT_EQ(linked.substr(0, std::strlen(kForeign)), kForeign);
  // Removes the link itself; the file it points to stays.
  std::filesystem::remove(windows_ + "/control.ini");

  if (testsupport::RunningAsRoot()) return;  // permission bits do not stop root; see below
  WriteIni(before);
  chmod((windows_ + "/control.ini").c_str(), 0444);
  EXPECT_FALSE(settings.Save());
  EXPECT_EQ(Ini(), before);
}

// Runs `body` in a child process in which the Windows directory is a new
// tmpfs mounted with `options`; returns what `body` reports ("" for
// success), or nullopt when this machine lets no test mount one.
std::optional<std::string> InOwnTmpfs(const std::string& directory, const std::string& options,
                                      const std::function<std::string()>& body) {
  // The pipe carries the child's report back. A failed gtest check inside the child would not
  // reach the parent, so bodies return a text instead.
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // The ids are read before unshare, because in a new user namespace without a map the process
    // would see the overflow ids.
    uid_t uid = geteuid();
    gid_t gid = getegid();
    // Mounting needs a privilege that root already has; any other user gets it only inside a user
    // namespace of its own.
    bool ok = unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) == 0;
    if (ok && uid != 0) {
      // Stay the same user inside the new user namespace.
      auto write_file = [](const char* path, const std::string& text) {
        int fd = open(path, O_WRONLY);
        bool written = fd >= 0 && write(fd, text.data(), text.size()) == ssize_t(text.size());
        if (fd >= 0) close(fd);
        return written;
      };
      // The order matters: without privilege the kernel refuses gid_map until setgroups is denied.
      // A map such as "1000 1000 1" maps that single id to itself.
      ok = write_file("/proc/self/setgroups", "deny") &&
           write_file("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
           write_file("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
    }
    // The mounts are made private first, so that the tmpfs does not spread to the rest of the
    // system. It vanishes with the child's namespace.
    ok = ok && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0;
    // The single byte 1 marks a machine that allows no mount; it cannot be confused with the
    // readable messages or with the empty success report.
    std::string report = ok ? body() : std::string("\x01");
    (void)!write(fds[1], report.data(), report.size());
    // _exit skips the exit handlers and buffered output copied from the parent, which would
    // otherwise run or print twice.
    _exit(0);
  }
  // The parent must close its write end, or the read loop below would never see the end of the
  // pipe.
  close(fds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
  close(fds[0]);
  waitpid(child, nullptr, 0);
  if (report == "\x01") return std::nullopt;
  return report;
}

TEST_F(SettingsStorageTest, AFullDiskOrAReadOnlyWindowsDirectoryFailsTheSave) {
  const std::string before = std::string(kForeign) + "[Screen Saver.Pelorin]\r\nDelay=7\r\n" + kAfter;
  auto full_disk = [&]() -> std::string {
    WriteIni(before);
    // Fill what is left of the disk.
    int filler = open((windows_ + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    std::string block(4096, 'f');
    // A write may be cut short when space runs out, so the loop goes on until nothing more is
    // taken.
    while (write(filler, block.data(), block.size()) > 0) {
    }
    (void)!write(filler, block.data(), 1);
    close(filler);
    // Taken with the filler in place, so any extra name after the failed save comes from the save.
    std::set<std::string> listing = Listing();
    TSettings settings;
    Fill(settings, 1);
    if (settings.Save()) return "a save to a full disk was reported as stored";
    if (Ini() != before) return "a failed save changed control.ini";
    if (Listing() != listing) return "a failed save left a file behind";
    unlink((windows_ + "/filler").c_str());
    // The same object saves again, so a failure must not leave it in a state that blocks a retry.
    if (!settings.Save()) return "with room again the save failed";
    if (Ini().find("Delay=1500\r\n") == std::string::npos) return "the retry stored nothing";
    return "";
  };
  auto read_only = [&]() -> std::string {
    WriteIni(before);
    // control.ini has to be written before this point, since the remount refuses every later
    // write, even for root.
    if (mount(nullptr, windows_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      return "cannot make the directory read-only";
    }
    TSettings settings;
    Fill(settings, 1);
    if (settings.Save()) return "a save to a read-only directory was reported as stored";
    if (Ini() != before) return "a failed save changed control.ini";
    return "";
  };
  // At 64k the disk takes at most 16 blocks of 4096 bytes, so filling it is quick; the read-only
  // case needs no small size.
  for (const auto& [options, body] :
       {std::pair<std::string, std::function<std::string()>>{"size=64k", full_disk},
        {"size=1m", read_only}}) {
    std::optional<std::string> report = InOwnTmpfs(windows_, options, body);
    // The skip returns from the whole test, so a machine without such mounts does not run the
    // second case either.
    if (!report) GTEST_SKIP() << "this machine lets no test mount a tmpfs of its own";
    EXPECT_EQ(*report, "") << options;
  }
}

}  // namespace
