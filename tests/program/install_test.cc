// Pelorin installed with `cmake --install` to a prefix of the test's own:
// what it puts there, and the installed starter at work, on its own Xvfb
// and on the headless screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "png_reader.h"
#include "started_programs.h"
#include "temp_dir.h"
#include "xvfb.h"

// After gtest: the X headers define macros (Bool, None) that gtest uses as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using testsupport::TempDir;

// As root_pixel returns it, red in the high byte and blue in the low one: BackgroundColor=0,0,128
// in the last test becomes 0x000080.
constexpr unsigned long kFill = 0x000080;

struct Outcome {
  int status = -1;  // exit status, or -1 when it did not end normally
  std::string errors;
};

// Runs `argv` with exactly `env` in `cwd`, standard error to a file.
Outcome RunProgram(std::vector<std::string> argv, std::vector<std::string> env, const TempDir& dir,
               const std::string& cwd) {
  // The pointers go into the strings of the by-value parameters, which stay alive and unchanged
  // until the spawn. Both arrays must end in a null pointer.
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string errors = dir / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  Outcome run;
  pid_t pid;
  // Takes a path and does not search PATH, so callers pass the full name of the program.
  int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // A program that could not be started looks like one killed by a signal: status -1, but here
  // with no error text.
  if (spawned != 0) return run;
  int status = 0;
  // Waits for this child alone. A saver that the starter leaves running is not collected here; the
  // tests find it later.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.errors = TempDir::ReadFile(errors);
  return run;
}

// The programs this process has adopted that run now (its Xvfb aside):
// their executables.
std::vector<std::string> AdoptedPrograms() {
  std::vector<std::string> programs;
  std::string me = std::to_string(getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string status = TempDir::ReadFile(entry.path().string() + "/status");
    size_t at = status.find("\nPPid:\t");
    // The newline is compared too, so that parent 12 does not match a line with 123. The 7 skips
    // the searched text itself, from its newline to its tab.
    if (at == std::string::npos || status.compare(at + 7, me.size() + 1, me + "\n") != 0) continue;
    std::error_code error;
    // The link cannot be read once a process has ended, even while it waits to be collected; such
    // entries are left out.
    std::filesystem::path exe = std::filesystem::read_symlink(entry.path() / "exe", error);
    if (!error && exe.filename() != "Xvfb") programs.push_back(exe.string());
  }
  return programs;
}

// One installation for the whole suite, to a prefix with a blank in it.
class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Comes before any program is started: the starter ends at once, and the saver it leaves must
    // become a child of this process for AdoptedPrograms and the waits to find it.
    testsupport::AdoptStartedPrograms();
    root_ = new TempDir;
    prefix_ = root_->MakeDir("the prefix");
    // Each path is in single quotes because the shell would split the prefix at its blank.
    std::string command = std::string("'") + CMAKE_COMMAND + "' --install '" + BUILD_DIR +
                          "' --prefix '" + prefix_ + "' > '" + (*root_ / "install.log") + "' 2>&1";
    // Only recorded here; SetUp fails each test with the install log when the installation did not
    // succeed.
    installed_ = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(installed_) << TempDir::ReadFile(*root_ / "install.log");
  }

  static std::string Installed(const std::string& relative) { return prefix_ + "/" + relative; }

  // The environment of a run: nothing of the machine's or the build's;
  // `extra` replaces a variable of the same name.
  std::vector<std::string> Environment(std::vector<std::string> extra) {
    // PATH, the programs directory and the windows directory are separate directories under the
    // test's own, so a test can plant files in one of them and see whether they are picked up.
    std::vector<std::string> env = {"HOME=" + dir_.path(), "PATH=" + dir_.MakeDir("path"),
                                    "WIN16_PROGRAMS=" + dir_.MakeDir("programs"),
                                    "WIN16_WINDIR=" + dir_.MakeDir("windows"),
                                    "PROBE_RECORD=" + dir_ / "record.txt"};
    for (const std::string& variable : extra) {
      // The name keeps its '=', so "WIN16_WINDIR=" replaces that variable and not one whose name
      // merely begins the same way. Each entry must have an '=': without one the name is empty and
      // would match, and remove, every variable.
      std::string name = variable.substr(0, variable.find('=') + 1);
      std::erase_if(env, [&](const std::string& v) { return v.compare(0, name.size(), name) == 0; });
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
  }

  // The installation is shared by the tests of the suite, which should leave it as it is; `dir_`
  // is new for each test and takes what a test writes.
  static inline TempDir* root_ = nullptr;
  static inline std::string prefix_;
  static inline bool installed_ = false;
  TempDir dir_;
};

TEST_F(InstallTest, PutsThePiecesUnderThePrefix) {
  for (const char* file : {"bin/pelorin", "bin/pelorin.scr"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(access(Installed(file).c_str(), X_OK), 0);
    std::string dynamic = dir_ / "dynamic.txt";
    std::string command = "readelf -d '" + Installed(file) + "' > '" + dynamic + "'";
    // Must be fatal: the checks below look for text that is absent, and an empty listing would
    // pass them.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string listing = TempDir::ReadFile(dynamic);
    EXPECT_EQ(listing.find("RPATH"), std::string::npos) << "no search path into the build tree";
    // Needs its own search, since "RUNPATH" does not contain "RPATH".
    EXPECT_EQ(listing.find("RUNPATH"), std::string::npos);
  }
  std::string entry = TempDir::ReadFile(Installed("share/applications/pelorin-setup.desktop"));
  EXPECT_NE(entry.find("\nName=Pelorin Setup\n"), std::string::npos) << entry;
  // The program's path is quoted because the prefix has a blank, at which the Exec line would
  // otherwise be split. The /c stays outside the quotes as an argument of its own.
  EXPECT_NE(entry.find("\nExec=\"" + Installed("bin/pelorin") + "\" /c\n"), std::string::npos)
      << entry;
  EXPECT_NE(entry.find("\nIcon=pelorin\n"), std::string::npos);
  EXPECT_NE(entry.find("\nCategories=Settings;"), std::string::npos);
  // The validator is optional: on a machine without it only the text checks above apply. The same
  // goes for mandoc below.
  if (testsupport::FindProgram("desktop-file-validate")) {
    std::string command = "desktop-file-validate '" +
                          Installed("share/applications/pelorin-setup.desktop") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the entry follows the desktop entry rules";
  }
  for (int size : {16, 32, 48, 64, 128}) {
    SCOPED_TRACE(size);
    std::string side = std::to_string(size);
    testsupport::PngImage icon;
    ASSERT_TRUE(testsupport::ReadPng(
        Installed("share/icons/hicolor/" + side + "x" + side + "/apps/pelorin.png"), &icon));
    EXPECT_EQ(icon.width, size);
    EXPECT_EQ(icon.height, size);
  }
  std::string svg = TempDir::ReadFile(Installed("share/icons/hicolor/scalable/apps/pelorin.svg"));
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("viewBox=\"0 0 32 32\""), std::string::npos);
  EXPECT_GT(std::count(svg.begin(), svg.end(), '\n'), 10) << "the icon's pixels are drawn";
  for (const char* page : {"share/man/man1/pelorin.1", "share/man/man6/pelorin.scr.6"}) {
    SCOPED_TRACE(page);
    std::string text = TempDir::ReadFile(Installed(page));
    std::string header = text.substr(0, text.find('\n'));
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // page begins with its title line.
    EXPECT_EQ(header.rfind(".TH ", 0), 0u);
    EXPECT_NE(header.find(" \"Pelorin " PELORIN_VERSION "\" "), std::string::npos) << header;
    // An '@' left in the title line would be a template placeholder that the build did not
    // replace.
    EXPECT_EQ(header.find('@'), std::string::npos) << "every field filled in: " << header;
    // /usr/local is CMake's default prefix; a page naming it would be wrong for an installation
    // elsewhere, like this one.
    EXPECT_EQ(text.find("/usr/local"), std::string::npos) << "the prefix is not known there";
    if (testsupport::FindProgram("mandoc")) {
      std::string lint = dir_ / "lint.txt";
      std::string command = "mandoc -Tlint -W warning '" + Installed(page) + "' > '" + lint + "' 2>&1";
      EXPECT_EQ(std::system(command.c_str()), 0) << TempDir::ReadFile(lint);
    }
  }
  // xscreensaver-settings shows the hack's description from here.
  std::string hack = TempDir::ReadFile(Installed("share/xscreensaver/config/pelorin.scr.xml"));
  EXPECT_NE(hack.find("<screensaver name=\"pelorin.scr\" _label=\"Pelorin\">"), std::string::npos)
      << hack;
  EXPECT_NE(hack.find("<_description>"), std::string::npos);
  // Every document the installed README links to is installed beside it.
  std::string readme = TempDir::ReadFile(Installed("share/doc/pelorin/README.md"));
  ASSERT_FALSE(readme.empty());
  // `at` is the ']' of a Markdown link, and the target runs from two characters on to the next
  // ')'. With "](x.md)" at 10 the ')' is at 16, so 16 - 10 - 2 = 4 characters, "x.md".
  for (size_t at = readme.find("]("); at != std::string::npos; at = readme.find("](", at + 2)) {
    std::string target = readme.substr(at + 2, readme.find(')', at) - at - 2);
    // Web addresses and anchors within the page name no installed file.
    if (target.find("://") != std::string::npos || target[0] == '#') continue;
    EXPECT_TRUE(std::filesystem::is_regular_file(Installed("share/doc/pelorin/" + target)))
        << target;
  }
  EXPECT_FALSE(TempDir::ReadFile(Installed("share/pelorin/samples/messages/sea.txt")).empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(
      Installed("share/pelorin/samples/pictures/tiled/tile.bmp")));
  // The first run's settings name the installed samples, nothing of the build.
  std::string seed = TempDir::ReadFile(Installed("share/pelorin/windows/control.ini"));
  // The whole line is matched, newlines included, so the path must be exactly the installed one,
  // blank and all.
  EXPECT_NE(seed.find("\nQuoteDirectory=" + Installed("share/pelorin/samples/messages") + "\n"),
            std::string::npos)
      << seed;
  EXPECT_EQ(seed.find(BUILD_DIR), std::string::npos) << seed;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Installed("share/pelorin/windows")),
                          std::filesystem::directory_iterator()),
            1)
      << "the seed holds control.ini alone";
}

// The installed saver's first run, with no control.ini, shows a sample
// message of the installation.
TEST_F(InstallTest, TheInstalledSaversFirstRunShowsASampleMessage) {
  std::string snapshot = dir_ / "first.png";
  std::vector<std::string> env = testsupport::LauncherEnvironment();  // the tests' fonts
  // The snapshot is asked for at 2500 ms and the run's limit is 2600, so the picture is taken
  // before the run is stopped. The "fresh" windows directory replaces the default one and has no
  // control.ini yet.
  env.insert(env.end(), {"WIN16_DISPLAY=headless", "WIN16_CLOCK=virtual", "WIN16_TIMEOUT_MS=2600",
                         "WIN16_WINDIR=" + dir_ / "fresh", "WIN16_SNAPSHOT=" + snapshot + "@2500"});
  Outcome run =
      RunProgram({Installed("bin/pelorin.scr"), "/s"}, Environment(env), dir_, dir_.path());
  // The saver is not expected to end by itself here: 124 stands for a run stopped by its time
  // limit, so another status means it ended early or failed.
  EXPECT_EQ(run.status, 124) << run.errors;
  EXPECT_EQ(run.errors.find("Message box"), std::string::npos) << run.errors;
  testsupport::PngImage first;
  ASSERT_TRUE(testsupport::ReadPng(snapshot, &first));
  int text = 0;
  for (int y = 0; y < first.height; ++y) {
    // Counts the pixels that differ from the top left corner, which is taken to show the
    // background. A blank picture gives 0.
    for (int x = 0; x < first.width; ++x) text += first.At(x, y) != first.At(0, 0);
  }
  EXPECT_GT(text, 100) << "a line of a sample message";
  // The first run must leave the installed settings in the new directory byte for byte.
  EXPECT_EQ(TempDir::ReadFile(dir_ / "fresh/control.ini"),
            TempDir::ReadFile(Installed("share/pelorin/windows/control.ini")));
}

// The programs of a build with PELORIN_HARDENING (not under a sanitizer)
// carry what hardening-check looks for.
TEST_F(InstallTest, TheProgramsAreHardened) {
  if (!PELORIN_HARDENED) GTEST_SKIP() << "no PELORIN_HARDENING here: the packager's flags decide";
  for (const char* file : {"bin/pelorin", "bin/pelorin.scr"}) {
    SCOPED_TRACE(file);
    std::string listing = dir_ / "readelf.txt";
    // The wide format keeps long symbol names whole, which the searches below depend on.
    std::string command = "readelf --file-header --program-headers --dynamic --dyn-syms -W '" +
                          Installed(file) + "' > '" + listing + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string elf = TempDir::ReadFile(listing);
    EXPECT_NE(elf.find("DYN (Position-Independent Executable file)"), std::string::npos);
    EXPECT_NE(elf.find("GNU_RELRO"), std::string::npos) << "read-only relocations";
    EXPECT_NE(elf.find("BIND_NOW"), std::string::npos) << "immediate binding";
    EXPECT_NE(elf.find("__stack_chk_fail"), std::string::npos) << "the stack protector";
    if (PELORIN_FORTIFIED) {
      // The '@' starts a symbol's version, so this finds names ending in "_chk" and is not
      // satisfied by __stack_chk_fail.
      EXPECT_NE(elf.find("_chk@"), std::string::npos) << "fortified C library calls";
    }
  }
}

TEST_F(InstallTest, TheStarterTakesTheSaverBesideItAndPassesItsCommandLine) {
  // Copies of the saver elsewhere, the current directory included, are
  // not the ones it takes.
  std::string tools = dir_.MakeDir("my tools");
  // The starter is copied out of the installation so that a recording script, not the real saver,
  // lies beside it.
  std::filesystem::copy_file(Installed("bin/pelorin"), tools + "/pelorin");
  std::string beside = testsupport::WriteRecordingScript(dir_, "my tools/pelorin.scr");
  for (const char* elsewhere : {"path/pelorin.scr", "programs/pelorin.scr", "windows/pelorin.scr",
                                "cwd/pelorin.scr"}) {
    // One decoy each for PATH, the programs directory, the windows directory and the current
    // directory. Each would record its own path, so a wrong choice shows in record[0].
    testsupport::WriteRecordingScript(dir_, elsewhere);
  }
  // The capital C checks that the switch is taken in either case, and the double blank that the
  // text reaches the saver without being squeezed.
  Outcome run = RunProgram({tools + "/pelorin", "/C", "two  blanks"},
                       Environment({"WIN16_DISPLAY=headless"}), dir_, dir_ / "cwd");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "") << "no box";
  std::vector<std::string> record = testsupport::TakeRecord(dir_ / "record.txt");
  // Fatal because the entries are indexed below.
  ASSERT_EQ(record.size(), 3u);
  EXPECT_EQ(record[0], beside);
  EXPECT_EQ(record[1], "/C two  blanks");
  EXPECT_EQ(testsupport::ReapAll(), 1) << "the saver, and nothing else, was left";
}

TEST_F(InstallTest, TheInstalledStarterRunsTheSaverOverTheWholeScreenUntilAKey) {
  std::unique_ptr<testsupport::Xvfb> server = testsupport::Xvfb::Start("800x600x24");
  if (!server) GTEST_SKIP() << testsupport::WhyNoXvfb();
  Display* display = XOpenDisplay(server->display().c_str());
  ASSERT_NE(display, nullptr);
  auto root_pixel = [display](int x, int y) {
    // Reading the root window also gives what visible windows show on top of it, so the saver's
    // window is seen without knowing its id.
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    // A failed read gives all ones, which no 24-bit pixel equals, so wait_for keeps trying.
    unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : ~0ul;
    if (image) XDestroyImage(image);
    return pixel;
  };
  auto wait_for = [&](int x, int y, unsigned long pixel) {
    for (double end = testsupport::MonotonicSeconds() + 10; testsupport::MonotonicSeconds() < end;
         usleep(5000)) {
      if (root_pixel(x, y) == pixel) return true;
    }
    return false;
  };
  dir_.Write("quotes/hello.txt", "Hello from the installed saver\n");
  dir_.Write("windows/control.ini", "[Screen Saver.Pelorin]\nDelay=50\nQuoteDirectory=" +
                                        dir_ / "quotes" + "\nBackgroundColor=0,0,128\n");
  // Taken before the saver starts, to be compared once it has gone.
  unsigned long before = root_pixel(5, 5);
  Outcome run = RunProgram({Installed("bin/pelorin")},
                       Environment({"DISPLAY=" + server->display(), "WIN16_DISPLAY=x11"}), dir_,
                       dir_.path());
  EXPECT_EQ(run.status, 0) << run.errors;
  // The starter returns without waiting for the saver to draw, so the first pixel has to be waited
  // for.
  ASSERT_TRUE(wait_for(0, 0, kFill)) << "the saver never covered the screen\n" << run.errors;
  // The opposite corner of the 800 by 600 screen; with (0, 0) it shows that the window reaches
  // both ends.
  EXPECT_EQ(root_pixel(799, 599), kFill);
  // Must be asked before the key is sent, while the saver still runs. The starter is already
  // collected by RunProgram and does not appear.
  EXPECT_EQ(AdoptedPrograms(), std::vector<std::string>{Installed("bin/pelorin.scr")})
      << "the installed saver runs, on its own";
  KeyCode key = XKeysymToKeycode(display, XStringToKeysym("a"));
  XTestFakeKeyEvent(display, key, True, 0);
  XTestFakeKeyEvent(display, key, False, 0);
  // The loop below makes no Xlib call, so without this the key events could stay in the client's
  // buffer and the saver would never get them.
  XFlush(display);
  int status = -1;
  for (double end = testsupport::MonotonicSeconds() + 10;
       testsupport::MonotonicSeconds() < end && status < 0; usleep(5000)) {
    int raw = 0;
    // The saver's process id is not known here, so any ended child is taken. Death by a signal
    // becomes 256, which no exit status can be and which still ends the loop; -1 means that
    // nothing ended within 10 seconds.
    if (waitpid(-1, &raw, WNOHANG) > 0) status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 256;
  }
  EXPECT_EQ(status, 0) << "the saver ended on the key";
  EXPECT_TRUE(wait_for(5, 5, before)) << "the screen shows what it showed before";
  XCloseDisplay(display);
}

}  // namespace
