// The starter in-process on the headless screen: which command lines load
// the saver (and with what), which show the usage box, and the error box
// when the saver cannot be loaded.  The saver is a script that records
// how it was started, found in the Windows directory.
#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "started_programs.h"
#include "temp_dir.h"

// Declared here so that the tests can call the starter's entry point as an ordinary function.
int PASCAL WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int cmdShow);

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

const char kCaption[] = "Pelorin Startup Utility";
const char kUsage[] =
    "Use this utility to start Pelorin from a program icon or shortcut.\n"
    "Windows 95 users can execute it directly from the command line.\n\n"
    "Syntax: PELORIN [/c]\n\n"
    "By default, the Pelorin screen saver will be started.\n"
    "Use the /c parameter to open the Pelorin Setup window.";
const char kLoadError[] =
    "Could not load the PELORIN.SCR file. This file should be located in your Windows directory.";

// Nothing of the machine is searched: the installed programs' directory
// and PATH are empty directories of the test's own.
class StarterTest : public ::testing::Test {
 protected:
  // waitpid reaches only children of this process, so a saver orphaned by an intermediate process
  // must be adopted before ReapAll can wait for it.
  static void SetUpTestSuite() { testsupport::AdoptStartedPrograms(); }

  // PROBE_RECORD tells the script where to write its record. The blank in "my windows" also puts a
  // blank in the path the saver is started by.
  StarterTest()
      : programs_("WIN16_PROGRAMS", dir_.MakeDir("programs").c_str()),
        windir_("WIN16_WINDIR", dir_.MakeDir("my windows").c_str()),
        path_("PATH", dir_.MakeDir("path").c_str()),
        record_("PROBE_RECORD", (dir_ / "record.txt").c_str()) {
    win16::testing::ResetHeadlessScreen();
  }

  // Keeps an absent command line (null) distinct from an empty one. The text is copied because
  // WinMain takes a writable pointer.
  int Start(const char* command_line) {
    std::string line = command_line != nullptr ? command_line : "";
    return WinMain(instance_, 0, command_line != nullptr ? line.data() : nullptr, SW_SHOWMINIMIZED);
  }

  // The command line the saver ran with, once everything started has
  // ended; nullopt when it did not run.
  std::optional<std::string> SaverCommandLine() {
    // Reaping comes first: once the script has ended its record is complete, so TakeRecord can
    // look with a wait of 0 seconds. When nothing was started, ReapAll returns at once.
    testsupport::ReapAll();
    std::vector<std::string> record = testsupport::TakeRecord(dir_ / "record.txt", 0);
    if (record.empty()) return std::nullopt;
    // A whole record is three lines: the script's path, its command line and its argument count.
    return record.size() == 3 ? record[1] : "(a broken record)";
  }

  // Must stay the first member: members are initialised in declaration order, and the initialisers
  // of the four variables below use it.
  TempDir dir_;
  ScopedEnv programs_;
  ScopedEnv windir_;
  ScopedEnv path_;
  ScopedEnv record_;
  HINSTANCE instance_ = 0x1234;
};

// A null or empty line starts the saver, and so does "/" or "-" followed directly by "c" or "C",
// whatever comes after. "/config" therefore starts it, while " /c", "--c" and "/ c" do not, since
// their first two characters differ.
TEST_F(StarterTest, CommandLineChoosesBetweenStartingTheSaverAndTheUsageBox) {
  testsupport::WriteRecordingScript(dir_, "my windows/pelorin.scr");
  // The table keeps pointers into these two strings, so they have to outlive it.
  std::string config_and_more = "/c" + std::string(10000, 'x');
  std::string many(10000, 'x');
  const struct {
    const char* line;
    bool starts;
  } kCases[] = {
      {nullptr, true},       {"", true},         {"/c", true},          {"-c", true},
      {"/C", true},          {"-C", true},       {"/config", true},     {"/c:1234", true},
      {"-c  two  blanks ", true},                {config_and_more.c_str(), true},
      {"/", false},          {"-", false},       {"/?", false},         {"-?", false},
      {"/s", false},         {"-S", false},      {"c", false},          {"C", false},
      {" /c", false},        {"--c", false},     {"/ c", false},        {many.c_str(), false},
  };
  for (const auto& c : kCases) {
    std::string line = c.line != nullptr ? c.line : "";
    SCOPED_TRACE(c.line == nullptr ? "(absent)" : line.substr(0, 40));
    win16::testing::ResetHeadlessScreen();
    EXPECT_EQ(Start(c.line), 0);
    std::vector<win16::testing::MessageBoxInfo> boxes = win16::testing::MessageBoxesShown();
    // Called for both outcomes, because it also removes the record, which would otherwise be taken
    // for the next case's.
    std::optional<std::string> started = SaverCommandLine();
    if (c.starts) {
      // The streamed message is evaluated only on failure, so front() is not called on an empty
      // list.
      EXPECT_TRUE(boxes.empty()) << boxes.front().text;
      ASSERT_TRUE(started.has_value()) << "the saver was not started";
      EXPECT_EQ(*started, line) << "passed on whole and unchanged";
    } else {
      EXPECT_FALSE(started.has_value()) << "started with " << *started;
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, kCaption);
      EXPECT_EQ(boxes[0].text, kUsage);
      EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
    }
  }
}

// The order of the cases matters: the second leaves its script in place, so "missing" has to run
// first.
TEST_F(StarterTest, ASaverThatCannotBeLoadedGivesTheErrorBoxOnce) {
  const struct {
    const char* label;
    mode_t mode;  // 0: no saver at all
  } kCases[] = {{"missing", 0}, {"not executable", 0644}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    win16::testing::ResetHeadlessScreen();
    if (c.mode != 0) {
      // WriteRecordingScript sets 0755 itself, so the mode is changed after it returns.
      chmod(testsupport::WriteRecordingScript(dir_, "my windows/pelorin.scr").c_str(), c.mode);
    }
    EXPECT_EQ(Start("/c"), 0);
    EXPECT_FALSE(SaverCommandLine().has_value());
    std::vector<win16::testing::MessageBoxInfo> boxes = win16::testing::MessageBoxesShown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kCaption);
    EXPECT_EQ(boxes[0].text, kLoadError);
    EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_ICONSTOP | MB_OK));
  }
}

// Both scripts have the same file name and record the path they run as, so the first line of the
// record tells which was chosen.
TEST_F(StarterTest, TheInstalledSaverComesBeforeOneInTheWindowsDirectory) {
  testsupport::WriteRecordingScript(dir_, "my windows/pelorin.scr");
  std::string installed = testsupport::WriteRecordingScript(dir_, "programs/pelorin.scr");
  EXPECT_EQ(Start(""), 0);
  // Exactly one child means that the second copy was not started as well.
  ASSERT_EQ(testsupport::ReapAll(), 1);
  std::vector<std::string> record = testsupport::TakeRecord(dir_ / "record.txt");
  ASSERT_EQ(record.size(), 3u);
  EXPECT_EQ(record[0], installed);
  EXPECT_TRUE(win16::testing::MessageBoxesShown().empty());
}

}  // namespace
