// The whole program, started as the control panel starts it, on the
// headless screen driven through its environment variables.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "png_reader.h"
#include "started_programs.h"
#include "temp_dir.h"

// Runs the real program as a child process and judges it from outside: by its exit status, its
// standard error, the pictures it saved and the control.ini it left. The fixture writes a baseline
// control.ini, and Run starts the program headless on a virtual clock, with keys and snapshots set
// by time through environment variables. Status 0 is a normal end, 124 the timeout and 69 a
// missing display. The parameterised test at the end uses the same Run on a probe build and fails
// one allocation per run until a run has none left to fail.
extern char** environ;

namespace {

// Starts out as a failure: -1 lies outside the exit statuses 0 to 255, so a run that could not be
// started also fails any comparison with a real status.
struct Outcome {
  int status = -1;  // exit status, or -1 when killed
  std::string errors;
};

// A Windows directory with a control.ini, a message directory, and a verb
// that runs pelorin.scr with environment variables of the test's choice.
class ProgramTest : public ::testing::Test {
 protected:
  // Each test begins with an empty message directory and the baseline settings, so it calls
  // WriteSettings again just to change them.
  ProgramTest() {
    dir_.MakeDir("quotes");
    WriteSettings("");
  }

  void WriteSettings(const std::string& extra, const std::string& quotes = "quotes") {
    // Each call writes the full text again. The extra lines land in the same section after the
    // baseline keys, so they can add a key but not override one: the first of two equal keys is
    // the one read. The quotes argument is relative to the test's directory.
    dir_.Write("windows/control.ini",
               "[Screen Saver.Pelorin]\r\nDelay=50\r\nQuoteDirectory=" + dir_.path() + "/" +
                   quotes + "\r\nBackgroundColor=0,0,128\r\nTextColor=255,255,0\r\n"
                   "Font=Arial,-40,0,0,0,700,0,0,0,0,3,2,1,34\r\n" + extra);
  }

  Outcome Run(const std::vector<std::string>& arguments, const std::vector<std::string>& env,
              const char* program = PELORIN_SCR) {
    // `env` replaces a default of the same name.
    std::vector<std::string> variables = env;
    std::vector<std::string> defaults = {"WIN16_DISPLAY=headless", "WIN16_CLOCK=virtual",
                                         "WIN16_WINDIR=" + dir_.path() + "/windows",
                                         "WIN16_TIMEOUT_MS=3000", "HOME=" + dir_.path()};
    std::vector<std::string> launcher = testsupport::LauncherEnvironment();
    defaults.insert(defaults.end(), launcher.begin(), launcher.end());
    for (const std::string& variable : defaults) {
      // The name keeps its "=", so a variable whose name merely begins the same does not count as
      // a replacement. With WIN16_TIMEOUT_MS=1000 given, the name is "WIN16_TIMEOUT_MS=" and the
      // default of 3000 is left out.
      std::string name = variable.substr(0, variable.find('=') + 1);
      bool replaced = false;
      for (const std::string& given : env) replaced |= given.compare(0, name.size(), name) == 0;
      if (!replaced) variables.push_back(variable);
    }
    // Collected after the last push_back, since growing the vector could move the strings and
    // leave these pointers dangling.
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    // The program path serves twice, as the file to execute and as the child's argv[0]; the
    // caller's arguments follow it.
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::string errors = dir_ / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    Outcome outcome;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) return outcome;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Blocks until the child ends; a program that stays open relies on WIN16_TIMEOUT_MS to end it.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    outcome.errors = testsupport::TempDir::ReadFile(errors);
    return outcome;
  }

  testsupport::PngImage Snapshot(const std::string& name) {
    testsupport::PngImage image;
    // An ASSERT cannot be used in a function that returns a value, so after a failed read the test
    // goes on with a default image.
    EXPECT_TRUE(testsupport::ReadPng(dir_ / name, &image)) << name;
    return image;
  }

  testsupport::TempDir dir_;
};

bool HasTextIn(const testsupport::PngImage& image, uint32_t fill) {
  // Looks at the middle third of the rows, 200 to 399 of a 600-line screen. One pixel that differs
  // from the fill is enough, so the caller must know the exact background.
  for (int y = image.height / 3; y < 2 * image.height / 3; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y) != fill) return true;
    }
  }
  return false;
}

TEST_F(ProgramTest, RunsUntilTimeoutShowingBackgroundThenText) {
  dir_.Write("quotes/hello.txt", "Hello from the saver\n");
  // Two snapshots in one run, each a path, "@" and a time, with a comma between. The early one
  // must show the bare background and the later one the text.
  std::string snapshots = "WIN16_SNAPSHOT=" + dir_ / "start.png" + "@10," + dir_ / "later.png" + "@500";
  Outcome outcome = Run({"/s"}, {"WIN16_SCREEN=800x600", snapshots});
  // No input is given, so the saver runs until the default limit of 3000 ends it with 124.
  EXPECT_EQ(outcome.status, 124) << outcome.errors;
  testsupport::PngImage start = Snapshot("start.png");
  ASSERT_EQ(start.width, 800);
  ASSERT_EQ(start.height, 600);
  EXPECT_EQ(start.At(0, 0), 0x000080u);
  EXPECT_FALSE(HasTextIn(start, 0x000080));
  testsupport::PngImage later = Snapshot("later.png");
  EXPECT_TRUE(HasTextIn(later, 0x000080));
  EXPECT_EQ(later.At(799, 599), 0x000080u);
}

TEST_F(ProgramTest, InputEndsTheProgramWithStatusZero) {
  dir_.Write("quotes/hello.txt", "Hello\n");
  // Each line holds a time, an event and a key code. The key at 1000 comes well before the timeout
  // at 3000, so status 0 can be put down to the key.
  dir_.Write("input.txt", "# a key after a second\n1000 keydown 65\n");
  std::string snapshot = "WIN16_SNAPSHOT=" + dir_ / "end.png";
  Outcome outcome = Run({}, {"WIN16_INPUT=" + dir_ / "input.txt", snapshot});
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  testsupport::PngImage end = Snapshot("end.png");
  EXPECT_EQ(end.width, 640) << "the default screen";
}

// WIN16_DISPLAY=x11 without a display fails instead of hiding the run on
// the headless screen; choosing headless for want of a display is said.
TEST_F(ProgramTest, TheDisplayChoiceIsForcedOrSaid) {
  dir_.Write("quotes/hello.txt", "Hello\n");
  struct Case {
    std::vector<std::string> env;
    int status;
    const char* said;  // on standard error; null: no word of the display
  };
  const Case cases[] = {
      {{"WIN16_DISPLAY=x11"}, 69,
       "WIN16_DISPLAY=x11: no X display can be opened (DISPLAY is not set); ending with status 69"},
      {{"WIN16_DISPLAY=x11", "DISPLAY=:65000"}, 69, "(DISPLAY=:65000 does not answer)"},
      {{"WIN16_DISPLAY="}, 124,
       "No display (WAYLAND_DISPLAY is not set; DISPLAY is not set): running on the headless "
       "screen"},
      {{"WIN16_DISPLAY=headless"}, 124, nullptr},
      {{"WIN16_DISPLAY=wayland"}, 69,
       "WIN16_DISPLAY=wayland: no Wayland compositor can be opened (WAYLAND_DISPLAY is not set); "
       "ending with status 69"},
      {{"WIN16_DISPLAY=wayland", "XDG_RUNTIME_DIR=" + dir_.path(), "WAYLAND_DISPLAY=nothing-here"},
       69, "(WAYLAND_DISPLAY=nothing-here does not answer)"},
      // Neither a compositor nor an X server: the headless screen, said.
      {{"WIN16_DISPLAY=", "XDG_RUNTIME_DIR=" + dir_.path(), "WAYLAND_DISPLAY=nothing-here",
        "DISPLAY=:65000"},
       124, "(WAYLAND_DISPLAY=nothing-here does not answer; DISPLAY=:65000 does not answer)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env.back());
    Outcome outcome = Run({"/s"}, c.env);
    EXPECT_EQ(outcome.status, c.status) << outcome.errors;
    if (c.said != nullptr) {
      EXPECT_NE(outcome.errors.find(c.said), std::string::npos) << outcome.errors;
    } else {
      EXPECT_EQ(outcome.errors.find("display"), std::string::npos) << outcome.errors;
    }
  }
}

// A path longer than the 79 characters a path may have is cut and so
// missing too; a line on standard error says why.
TEST_F(ProgramTest, MissingDirectoryIsReportedAsBox590WithAHintForLongPaths) {
  // The relative part alone has 7 + 60 + 1 + 60 = 128 characters, so the path exceeds 79 wherever
  // the test directory lies. The directory is really made and holds a message, which leaves the
  // length as the sole reason for the box.
  const std::string deep = "quotes/" + std::string(60, 'd') + "/" + std::string(60, 'e');
  dir_.MakeDir("quotes/" + std::string(60, 'd'));
  dir_.MakeDir(deep);
  dir_.Write(deep + "/hello.txt", "Hello\n");
  struct Case {
    std::string quotes;
    bool hinted;
  };
  const Case cases[] = {{"nowhere", false}, {deep, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quotes);
    WriteSettings("", c.quotes);
    Outcome outcome = Run({"/s"}, {});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.errors.find("---- Message box: Pelorin ----\nOne or more of the directories "
                                  "from where Pelorin reads files does not exist or is not "
                                  "defined. Please run Pelorin Setup to correct this.\n"
                                  "---- End of message box ----\n"),
              std::string::npos)
        << outcome.errors;
    // Compared with the flag instead of just searched for, so that the short missing path must not
    // produce the hint.
    EXPECT_EQ(outcome.errors.find("Pelorin: QuoteDirectory in control.ini fills all 79 characters "
                                  "a path may have") != std::string::npos,
              c.hinted)
        << outcome.errors;
  }
}

// A first run, with a Windows directory that is missing or empty, takes
// the settings the build ships beside the program, which name the sample
// messages; settings of the user's are left byte for byte.
TEST_F(ProgramTest, AFirstRunShowsASampleMessageAndLeavesSettingsAlone) {
  for (const char* windows : {"missing/windows", "empty"}) {
    SCOPED_TRACE(windows);
    if (std::string(windows) == "empty") dir_.MakeDir(windows);
    std::string snapshot = "WIN16_SNAPSHOT=" + dir_ / "first.png" + "@2500";
    Outcome outcome = Run({"/s"}, {"WIN16_WINDIR=" + dir_ / windows, snapshot});
    EXPECT_EQ(outcome.status, 124) << outcome.errors;
    EXPECT_EQ(outcome.errors.find("Message box"), std::string::npos) << outcome.errors;
    testsupport::PngImage first = Snapshot("first.png");
    uint32_t background = first.At(0, 0);
    EXPECT_TRUE(HasTextIn(first, background)) << "a line of a sample message";
    EXPECT_NE(dir_.Read(std::string(windows) + "/control.ini").find("[Screen Saver.Pelorin]"),
              std::string::npos);
  }
  const std::string mine = "; mine\r\n[Screen Saver.Pelorin]\r\nQuoteDirectory=nowhere\r\n";
  dir_.Write("windows/control.ini", mine);
  Outcome outcome = Run({"/s"}, {});
  EXPECT_NE(outcome.errors.find("Message box"), std::string::npos) << "box 590, as before";
  EXPECT_EQ(dir_.Read("windows/control.ini"), mine);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "windows/win.ini"));
}

TEST_F(ProgramTest, FrozenDesktopShowsThroughWithoutClearing) {
  testsupport::BmpSpec desktop{.width = 640, .height = 480, .bits = 24};
  // A row of 640 pixels at 3 bytes is 1920 bytes, already a multiple of four, so there is no
  // padding. With every byte 0x40 each pixel is 0x404040, whatever the order of the channels or
  // rows.
  desktop.pixels.assign(static_cast<size_t>(testsupport::RowBytes(640, 24)) * 480, 0x40);
  dir_.Write("desktop.bmp", testsupport::BuildBmp(desktop));
  WriteSettings("ClearScreen=No\r\n");
  std::string snapshot = "WIN16_SNAPSHOT=" + dir_ / "frozen.png" + "@100";
  Outcome outcome = Run({"-S"}, {"WIN16_DESKTOP=" + dir_ / "desktop.bmp", snapshot});
  EXPECT_EQ(outcome.status, 124) << outcome.errors;
  // A cleared screen would show the background 0x000080 here.
  EXPECT_EQ(Snapshot("frozen.png").At(3, 3), 0x404040u);
}

// Whether the setup dialog (mostly its grey face) shows in the middle of
// the desktop.
bool SetupDialogShown(const testsupport::PngImage& image) {
  int grey = 0, all = 0;
  for (int y = image.height / 2 - 60; y < image.height / 2 + 60; ++y) {
    for (int x = image.width / 2 - 100; x < image.width / 2 + 100; ++x, ++all) {
      grey += image.At(x, y) == 0xC0C0C0u;
    }
  }
  // The sampled area is 200 by 120, or 24000 pixels, and more than half must be grey, which leaves
  // room for text and controls. The corner must show the desktop colour too, so a saver filling
  // the whole screen does not pass.
  return image.At(2, 2) == 0x008080u && grey > all / 2;
}

TEST_F(ProgramTest, CommandLinesThatOpenTheSetupDialog) {
  dir_.Write("quotes/hello.txt", "Hello\n");
  // Escape ends the saver as well as the dialog, so both modes give status 0. What tells them
  // apart is the snapshot at 50, taken before the key at 100.
  dir_.Write("escape.txt", "100 keydown 27\n110 keyup 27\n");
  const struct {
    std::vector<std::string> arguments;
    bool setup;
  } cases[] = {{{"/c"}, true},     {{"-c"}, true},  {{"C"}, true},        {{"/C:1234"}, true},
               {{"/config"}, true}, {{"/s"}, false}, {{" /c"}, false},     {{"--c"}, false},
               {{"/"}, false},      {{}, false},     {{"/p", "1234"}, false}};
  // Read once before the loop, so a change made by any of the runs shows in the comparison.
  const std::string before = dir_.Read("windows/control.ini");
  for (const auto& c : cases) {
    std::string line = c.arguments.empty() ? "(none)" : c.arguments[0];
    std::string snapshot = "WIN16_SNAPSHOT=" + dir_ / "mode.png" + "@50";
    Outcome outcome = Run(c.arguments, {"WIN16_INPUT=" + dir_ / "escape.txt", snapshot});
    EXPECT_EQ(outcome.status, 0) << line << ": " << outcome.errors;
    EXPECT_EQ(SetupDialogShown(Snapshot("mode.png")), c.setup) << line;
    EXPECT_EQ(dir_.Read("windows/control.ini"), before) << "Escape stores nothing: " << line;
  }
}

TEST_F(ProgramTest, SetupModeStoresWhatTheKeysChoseOnEnter) {
  // Three steps of the speed bar (it has the focus first), then OK.
  dir_.Write("keys.txt",
             "100 keydown 39\n105 keyup 39\n110 keydown 39\n115 keyup 39\n120 keydown 39\n"
             "125 keyup 39\n200 keydown 13\n205 keyup 13\n");
  // Time 150 lies between the last arrow key, released at 125, and Enter at 200, so the dialog is
  // still open.
  std::string snapshot = "WIN16_SNAPSHOT=" + dir_ / "setup.png" + "@150";
  Outcome outcome = Run({"/c"}, {"WIN16_INPUT=" + dir_ / "keys.txt", snapshot});
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_TRUE(SetupDialogShown(Snapshot("setup.png")));
  std::string ini = dir_.Read("windows/control.ini");
  // The three steps take the baseline Delay from 50 to 110.
  EXPECT_NE(ini.find("Delay=110\r\n"), std::string::npos) << ini;
  // The baseline file has no RandomTextColor, so finding it shows that OK also writes keys that
  // were absent before.
  EXPECT_NE(ini.find("RandomTextColor=No\r\n"), std::string::npos) << "all thirteen keys: " << ini;
  EXPECT_NE(ini.find("Font=Arial,-40,0,0,0,700,0,0,0,0,3,2,1,34\r\n"), std::string::npos) << ini;
}

TEST_F(ProgramTest, SetupModeKeepsTheDialogAfterAFailedCheck) {
  WriteSettings("", "nowhere");
  dir_.Write("keys.txt", "100 keydown 13\n105 keyup 13\n");
  // The dialog is expected to stay open, so the run can end just by timeout; 1000 leaves time for
  // Enter at 100 and keeps the wait short.
  Outcome outcome = Run({"/c"}, {"WIN16_INPUT=" + dir_ / "keys.txt", "WIN16_TIMEOUT_MS=1000"});
  EXPECT_EQ(outcome.status, 124) << "still open when the time ran out";
  EXPECT_NE(outcome.errors.find("---- Message box: Pelorin ----\nThe specified message file directory does not exist.\n"),
            std::string::npos)
      << outcome.errors;
}

// Every allocation of a start fails in turn, one per run: global memory,
// bitmaps and screen pixels, GDI objects and DCs, nothrow `new`.  A saver
// start ends on a key; a setup start shows the dialog (and a sub-dialog)
// and closes it.  Each run ends cleanly (status 0, after box 570 or 580
// when the program could not set itself up, or the fatal box with the
// framework's status), never with a crash, a sanitizer's report (a leak
// included) or a hang (the timeout's 124).  One test a start, so that
// they run side by side, each within its own time limit.
struct AllocationStart {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* argument;
  const char* input;
  int at_least;  // allocations the start surely makes
  // Written ahead of the test's own picture settings, so a key given here wins over the same key
  // there.
  const char* settings = "";  // more of control.ini
};

// In the setup rows key 18 is Alt, held while a letter is pressed to reach a button. Each open
// dialog then needs its own Escape: a sub-dialog row sends two, at 200 and 300, and the colour
// chooser, which lies two dialogs deep, sends three, at 300, 400 and 500.
const AllocationStart kAllocationStarts[] = {
    {"Saver", "/s", "400 keydown 32\n", 20},
    {"SetupClosedByEscape", "/c", "100 keydown 27\n110 keyup 27\n", 100},
    {"SetupClosedByCancel", "/c", "100 keydown 18\n102 keydown 67\n104 keyup 67\n106 keyup 18\n", 100},
    {"SetupWithTheBackgroundDialog", "/c",
     "100 keydown 18\n102 keydown 75\n104 keyup 75\n106 keyup 18\n200 keydown 27\n"
     "210 keyup 27\n300 keydown 27\n310 keyup 27\n", 100},
    // The common dialogs' starts make far more than a plain setup start
    // (about 330), which shows that they opened.
    {"SetupWithTheTextDialog", "/c",
     "100 keydown 18\n102 keydown 84\n104 keyup 84\n106 keyup 18\n200 keydown 27\n"
     "210 keyup 27\n300 keydown 27\n310 keyup 27\n", 700},
    {"SetupWithTheDirectoryBrowser", "/c",
     "100 keydown 18\n102 keydown 66\n104 keyup 66\n106 keyup 18\n200 keydown 27\n"
     "210 keyup 27\n300 keydown 27\n310 keyup 27\n", 600},
    {"SetupWithTheColourChooser", "/c",
     "100 keydown 18\n102 keydown 75\n104 keyup 75\n106 keyup 18\n"
     "200 keydown 18\n202 keydown 76\n204 keyup 76\n206 keyup 18\n300 keydown 27\n"
     "310 keyup 27\n400 keydown 27\n410 keyup 27\n500 keydown 27\n510 keyup 27\n", 1000,
     "ClearScreen=Yes\r\nPictureDisplayOptions=1\r\n"},  // the colour button needs both
    {"SetupWithTheAboutBox", "/c",
     "100 keydown 18\n102 keydown 65\n104 keyup 65\n106 keyup 18\n200 keydown 27\n"
     "210 keyup 27\n300 keydown 27\n310 keyup 27\n", 100},
};

class AllocationFailureTest : public ProgramTest,
                              public ::testing::WithParamInterface<AllocationStart> {};

TEST_P(AllocationFailureTest, AnAllocationFailingAnywhereInAStartEndsCleanly) {
  const AllocationStart& start = GetParam();
  dir_.Write("quotes/one.txt", "First line\nSecond line\n");
  dir_.MakeDir("pictures");
  dir_.Write("pictures/p.bmp", testsupport::BuildBmp({.width = 40, .height = 30, .bits = 8}));
  // The start's own keys first: the first of two keys is the one read.
  WriteSettings(std::string(start.settings) + "DisplayPicture=Yes\r\nPictureDirectory=" +
                dir_.path() + "/pictures\r\nPictureDisplayOptions=3\r\nRandomTextColor=Yes\r\n");
  std::string input = dir_.Write("input.txt", start.input);
  int reached = 0;
  // Each run fails a later allocation than the one before. When the probe reports that its failure
  // did not come, the start has fewer than n allocations, and reached holds their count.
  for (int n = 1; n <= 20000; ++n) {
    Outcome outcome = Run({start.argument}, {"PELORIN_FAIL_ALLOCATION=" + std::to_string(n),
                                             "WIN16_INPUT=" + input, "WIN16_TIMEOUT_MS=20000"},
                          PELORIN_ALLOCATION_PROBE);
    // The probe writes this as it exits, so the run went through undisturbed and has to end with
    // status 0.
    if (outcome.errors.find("the failure was not reached") != std::string::npos) {
      EXPECT_EQ(outcome.status, 0) << outcome.errors;
      break;
    }
    reached = n;
    bool box570 = outcome.errors.find("unable to provide Pelorin") != std::string::npos;
    bool box580 = outcome.errors.find("could not be loaded") != std::string::npos;
    bool fatal = outcome.errors.find("A serious error has occured.") != std::string::npos;
    // Status 0 alone is not enough: a message box other than 570 or 580 makes the run unclean,
    // while no box at all is fine.
    bool clean = outcome.status == 0 && (box570 || box580 ||
                                         outcome.errors.find("Message box") == std::string::npos);
    // An exit status keeps the low eight bits, so -1 is seen as 255 and -7 as 249. The fatal text
    // is required as well, since the number alone could have another cause.
    bool fatal_status = fatal && outcome.status >= 256 - 7 && outcome.status <= 255;  // -7..-1
    EXPECT_TRUE(clean || fatal_status) << "allocation " << n << ": status " << outcome.status
                                       << "\n" << outcome.errors;
    EXPECT_EQ(outcome.errors.find("Sanitizer"), std::string::npos) << "allocation " << n;
    // The undefined behaviour sanitizer can print this and let the program go on to status 0, so
    // the status check would not catch it.
    EXPECT_EQ(outcome.errors.find("runtime error"), std::string::npos) << "allocation " << n;
    // Stops at the first bad allocation; the ones after it would often repeat the same failure at
    // great length.
    if (HasFailure()) return;
  }
  // Guards against an empty success: if the sub-dialog did not open or the probe was not armed,
  // the loop would end early with every run looking fine.
  EXPECT_GT(reached, start.at_least) << "the loop ran past the start's allocations";
  std::printf("%s: %d allocations\n", start.name, reached);
}

// The generator replaces the default numbering, so a failing start is named in the test output.
INSTANTIATE_TEST_SUITE_P(Starts, AllocationFailureTest, ::testing::ValuesIn(kAllocationStarts),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ProgramTest, ModuleNameAndDescriptionAreReadableFromTheProgram) {
  std::string listing = dir_ / "module.txt";
  // Dumps the strings of one section of the executable, so the name and description are checked in
  // the file itself without running it.
  std::string command = "readelf -p .win16.module " + std::string(PELORIN_SCR) + " > " + listing;
  if (std::system("command -v readelf > /dev/null") != 0) GTEST_SKIP() << "no readelf";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string text = testsupport::TempDir::ReadFile(listing);
  EXPECT_NE(text.find("PELORIN"), std::string::npos) << text;
  EXPECT_NE(text.find("SCRNSAVE :Pelorin"), std::string::npos) << text;
}

// The starter beside a pelorin.scr that comes back to it (a link, a
// script that runs it, or copies of it that would run each other) shows
// its load error box once and ends: it never starts itself, at once or
// through a chain of starts.
TEST(StarterProgramTest, NeverStartsItselfAtOnceOrThroughAChain) {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  enum class Saver { kSymlink, kHardLink, kScript, kCopies };
  for (Saver saver : {Saver::kSymlink, Saver::kHardLink, Saver::kScript, Saver::kCopies}) {
    SCOPED_TRACE(static_cast<int>(saver));
    testsupport::TempDir dir;
    std::string starter = dir.MakeDir("bin") + "/pelorin";
    std::filesystem::copy_file(PELORIN_EXE, starter);
    std::string scr = dir / "bin/pelorin.scr";
    dir.MakeDir("programs");
    switch (saver) {
      case Saver::kSymlink:
        ASSERT_EQ(symlink("pelorin", scr.c_str()), 0);
        break;
      case Saver::kHardLink:
        ASSERT_EQ(link(starter.c_str(), scr.c_str()), 0);
        break;
      case Saver::kScript:
        dir.Write("bin/pelorin.scr", "#!/bin/sh\nexec '" + starter + "' \"$@\"\n");
        chmod(scr.c_str(), 0755);
        break;
      case Saver::kCopies:
        std::filesystem::copy_file(PELORIN_EXE, scr);
        std::filesystem::copy_file(PELORIN_EXE, dir / "programs/pelorin.scr");
        break;
    }
    std::vector<std::string> variables = {"WIN16_DISPLAY=headless", "WIN16_WINDIR=" + dir.MakeDir("windows"),
                                          "WIN16_PROGRAMS=" + dir / "programs",
                                          "PATH=" + dir.MakeDir("path"), "HOME=" + dir.path()};
    for (const std::string& v : testsupport::LauncherEnvironment()) variables.push_back(v);
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    char* argv[] = {starter.data(), const_cast<char*>("/c"), nullptr};
    std::string errors = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);  // a group of its own
    pid_t group;
    ASSERT_EQ(posix_spawn(&group, argv[0], &actions, &attributes, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Everything it started is in its group, and comes to this process to
    // be reaped; the group is gone when all have ended.
    bool ended = false;
    for (double end = testsupport::MonotonicSeconds() + 5; !ended && testsupport::MonotonicSeconds() < end;) {
      while (waitpid(-1, nullptr, WNOHANG) > 0) {
      }
      ended = kill(-group, 0) != 0 && errno == ESRCH;
      if (!ended) usleep(2000);
    }
    for (int round = 0; !ended && round < 100 && kill(-group, SIGKILL) == 0; ++round) {
      while (waitpid(-1, nullptr, WNOHANG) > 0) {
      }
      usleep(10000);
    }
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    EXPECT_TRUE(ended) << "still starting itself after 5 s";
    std::string said = testsupport::TempDir::ReadFile(errors);
    size_t boxes = 0;
    for (size_t at = said.find("Could not load the PELORIN.SCR file"); at != std::string::npos;
         at = said.find("Could not load the PELORIN.SCR file", at + 1)) {
      ++boxes;
    }
    EXPECT_EQ(boxes, 1u) << said.substr(0, 2000);
  }
}

}  // namespace
