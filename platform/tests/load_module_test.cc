// LoadModule and WinExec with real programs in a temporary directory:
// what they find, what they report, and what the started program is given.
#include <windows.h>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "started_programs.h"
#include "temp_dir.h"

extern char** environ;

namespace {

using testsupport::ReapAll;
using testsupport::ScopedEnv;
using testsupport::TempDir;

constexpr UINT kStarted = 32;  // results from here on

// The command line in LoadModule's form: a count byte (`count`, or the
// length) and the text, NUL-terminated.
std::string Counted(const std::string& text, int count = -1) {
  // One byte holds the count, so it is capped at 255 while the text is still appended whole.
  // Counted("abcdef", 3) gives the byte 3 and all six letters, of which the program should see
  // "abc".
  size_t n = count >= 0 ? static_cast<size_t>(count) : std::min<size_t>(text.size(), 255);
  return std::string(1, static_cast<char>(n)) + text;
}

// A Windows directory, an installed programs' directory and a PATH of the
// test's own.  The test process adopts what it starts (a subreaper), so it
// can wait for a program and see that nothing else is left over.
class LoadModuleTest : public ::testing::Test {
 protected:
  // Adoption applies to the whole process, so once for the suite is enough.
  static void SetUpTestSuite() { testsupport::AdoptStartedPrograms(); }

  // dir_ is declared before the variables, so it exists when their paths are made and is removed
  // only after they are restored. The empty entry, "." and "relative" in PATH all lead to the
  // current directory, which a search must ignore.
  LoadModuleTest()
      : programs_("WIN16_PROGRAMS", dir_.MakeDir("programs").c_str()),
        windir_("WIN16_WINDIR", dir_.MakeDir("windows").c_str()),
        path_("PATH", (dir_.MakeDir("path") + "::.:relative").c_str()),
        record_("PROBE_RECORD", (dir_ / "record.txt").c_str()),
        value_("PROBE_VALUE", "inherited") {}

  std::string Script(const std::string& name) { return testsupport::WriteRecordingScript(dir_, name); }

  std::string Executable(const std::string& name, const std::string& bytes) {
    std::string path = dir_.Write(name, bytes);
    // The execute bit is set here; data.exe in the first test is written without it to get result
    // 5.
    chmod(path.c_str(), 0755);
    return path;
  }

  // The record of the program started last, once it has ended; and the
  // number of processes that were left to reap (the program alone, when
  // the helper in between was reaped as it should be).
  std::vector<std::string> Record() {
    std::vector<std::string> lines = testsupport::TakeRecord(dir_ / "record.txt");
    // Comes after TakeRecord, which waits for the program to end, so that the count includes it.
    reaped_ = ReapAll();
    return lines;
  }

  UINT Load(const std::string& name, const std::string& counted, UINT show = SW_SHOWNORMAL,
            WORD environment = 0) {
    // The show block is two words: the number 2 and the show command.
    UINT words[2] = {2, show};
    // The block points into `counted` and `words` without copying, so both must live until
    // LoadModule returns. Environment 0 stands for the caller's own.
    LOADPARMS parms{environment, const_cast<LPSTR>(counted.c_str()), words, nullptr};
    return LoadModule(name.c_str(), &parms);
  }

  TempDir dir_;
  ScopedEnv programs_;
  ScopedEnv windir_;
  ScopedEnv path_;
  ScopedEnv record_;
  ScopedEnv value_;
  int reaped_ = 0;
};

TEST_F(LoadModuleTest, ResultsFollowWhatTheNameFinds) {
  std::string found = Script("programs/found.exe");
  std::string blanks = Script("with blanks/prog.exe");
  // A directory of the same name lies in the programs' directory, which is searched earlier. The
  // search must pass over it and run this script, whereas folder.exe, named by its full path,
  // gives 5.
  Script("windows/shadowed.exe");
  dir_.MakeDir("programs/shadowed.exe");
  dir_.Write("data.exe", "#!/bin/sh\n");  // not executable
  dir_.Write("plain.txt", "");
  Executable("junk.exe", "hello, world\n");
  // The file exists but its interpreter does not. The failed exec must give 11, a bad program, and
  // not 2, file not found.
  Executable("lost.exe", "#!/nonexistent/sh\n");
  dir_.MakeDir("folder.exe");
  // Drive P: is the temporary directory. Q: is not mapped, so a name on it gives 3, path not
  // found.
  ScopedEnv drives("WIN16_DRIVES", ("P=" + dir_.path()).c_str());
  const struct {
    std::string name;
    UINT result;            // kStarted: started
    std::string ran = "";   // the path that ran, when started
  } kCases[] = {
      {"found.exe", kStarted, found},
      {"FOUND.EXE", kStarted, found},
      {blanks, kStarted, blanks},
      {"P:\\WITH BLANKS\\PROG.EXE", kStarted, blanks},
      {"shadowed.exe", kStarted, dir_ / "windows/shadowed.exe"},
      {"missing.exe", 2},
      {"", 2},
      {dir_ / "missing.exe", 2},
      {dir_ / "nowhere/prog.exe", 3},
      {dir_ / "plain.txt/prog.exe", 3},
      {"Q:\\prog.exe", 3},
      {dir_ / "data.exe", 5},
      {dir_ / "folder.exe", 5},
      {dir_ / "junk.exe", 11},
      {dir_ / "lost.exe", 11},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    UINT result = Load(c.name, Counted("/s"));
    if (c.result == kStarted) {
      ASSERT_GE(result, kStarted);
      std::vector<std::string> record = Record();
      ASSERT_EQ(record.size(), 3u);
      EXPECT_EQ(record[0], c.ran);
      EXPECT_EQ(record[1], "/s");
      EXPECT_EQ(reaped_, 1) << "the program alone was left to reap";
    } else {
      EXPECT_EQ(result, c.result);
      EXPECT_LE(ReapAll(), 1) << "at most the process whose exec failed, ended";
    }
  }
  EXPECT_EQ(LoadModule(nullptr, nullptr), 2u);
}

TEST_F(LoadModuleTest, SearchOrderIsOwnInstalledWindowsThenPathNeverTheCurrentDirectory) {
  std::string cwd = dir_.MakeDir("cwd");
  // These two are decoys: one for the empty and "." entries in PATH, the other for "relative".
  Script("cwd/order.exe");
  Script("cwd/relative/order.exe");
  std::string places[] = {Script("programs/order.exe"), Script("windows/order.exe"),
                          Script("path/order.exe")};
  std::filesystem::path previous = std::filesystem::current_path();
  ASSERT_EQ(chdir(cwd.c_str()), 0);
  for (const std::string& place : places) {
    SCOPED_TRACE(place);
    ASSERT_GE(Load("order.exe", Counted("")), kStarted);
    EXPECT_EQ(Record().at(0), place);
    // With this copy gone, the next round has to find the next place, so the array must be in
    // search order.
    unlink(place.c_str());
  }
  EXPECT_EQ(Load("order.exe", Counted("")), 2u) << "only the current directory holds it";
  // Leaves the temporary directory before it is removed, and gives later tests the directory they
  // expect.
  std::filesystem::current_path(previous);
}

// A relative WIN16_PROGRAMS would name a directory of the current one: it
// is not searched, and a line says so.
TEST_F(LoadModuleTest, ARelativeProgramsDirectoryIsNotSearched) {
  std::string cwd = dir_.MakeDir("cwd");
  Script("cwd/programs/here.exe");
  std::filesystem::path previous = std::filesystem::current_path();
  ASSERT_EQ(chdir(cwd.c_str()), 0);
  for (const char* relative : {"programs", "./programs"}) {
    SCOPED_TRACE(relative);
    ScopedEnv programs("WIN16_PROGRAMS", relative);
    ::testing::internal::CaptureStderr();
    UINT result = Load("here.exe", Counted(""));
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 2u);
    EXPECT_NE(said.find(std::string("WIN16_PROGRAMS=") + relative +
                        " is not an absolute directory"), std::string::npos) << said;
  }
  std::filesystem::current_path(previous);
  ReapAll();
}

// Through a link to it, the search never finds the running program (here
// the test program), nor one of the chain of starts that led to it; what
// it starts learns the chain, itself included.
TEST_F(LoadModuleTest, TheSearchNeverFindsTheRunningProgramNorOneThatLedToIt) {
  // Should this program be started all the same, it runs no test.
  ScopedEnv no_tests("GTEST_FILTER", "-*");
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  ASSERT_EQ(symlink(self.c_str(), (dir_ / "programs/self.exe").c_str()), 0);
  EXPECT_EQ(Load("self.exe", Counted("/s")), 2u) << "it would start itself";
  EXPECT_EQ(ReapAll(1), 0);
  std::string next = Script("windows/self.exe");
  ASSERT_GE(Load("self.exe", Counted("/s")), kStarted);
  EXPECT_EQ(Record().at(0), next) << "the next candidate";

  auto id = [](const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  };
  std::string earlier = Script("programs/led.exe");
  std::string later = dir_.Write("windows/led.exe",
      "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n' \"$WIN16_START_CHAIN\" > \"$PROBE_RECORD.part\"\n"
      "mv \"$PROBE_RECORD.part\" \"$PROBE_RECORD\"\n");
  chmod(later.c_str(), 0755);
  ScopedEnv chain("WIN16_START_CHAIN", ("1:1 " + id(earlier)).c_str());
  ASSERT_GE(Load("led.exe", Counted("")), kStarted);
  std::vector<std::string> record = Record();
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(record[0], id(self) + " 1:1 " + id(earlier) + " " + id(later));
}

TEST_F(LoadModuleTest, TheProgramsWinMainReceivesTheLineAndShowCommandExactly) {
  // With the " end" below this is 304 characters, more than a count byte can say. Counted sends
  // 255, and the program must still get the whole line, up to the NUL or a carriage return.
  std::string long_line(300, 'x');
  long_line += " end";
  const struct {
    std::string counted;
    UINT show;
    std::string line;
    std::string shown;
  } kCases[] = {
      {Counted("  two  blanks\tand a tab "), SW_SHOWMINIMIZED, "  two  blanks\tand a tab ", "2"},
      {Counted("/c"), SW_SHOWNORMAL, "/c", "1"},
      {Counted(""), SW_HIDE, "", "0"},
      {Counted("abcdef", 3), SW_SHOW, "abc", "5"},
      {Counted(long_line), SW_SHOW, long_line, "5"},
      {Counted(long_line + "\r"), SW_SHOW, long_line, "5"},
      {Counted("   "), SW_SHOW, "   ", "5"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    ASSERT_GE(Load(WIN16_START_PROBE, c.counted, c.show), kStarted);
    std::vector<std::string> record = Record();
    ASSERT_EQ(record.size(), 4u);
    EXPECT_EQ(record[0], c.line);
    EXPECT_EQ(record[1], c.shown);
    EXPECT_EQ(record[2], "clean") << "the start variables do not reach WinMain's environment";
    EXPECT_EQ(record[3], "inherited") << "segment 0: a copy of the caller's environment";
  }
  // No parameter block; show words that do not count two.
  ASSERT_GE(LoadModule(WIN16_START_PROBE, nullptr), kStarted);
  // Without parameters the program gets an empty line, show command 1 (SW_SHOWNORMAL) and the
  // caller's environment.
  EXPECT_EQ(Record(), (std::vector<std::string>{"", "1", "clean", "inherited"}));
  std::string counted = Counted("q");
  // The first word should be 2. As it is 3, SW_HIDE is ignored and the program is shown with 1,
  // not 0.
  UINT bad_words[2] = {3, SW_HIDE};
  LOADPARMS parms{0, counted.data(), bad_words, nullptr};
  ASSERT_GE(LoadModule(WIN16_START_PROBE, &parms), kStarted);
  EXPECT_EQ(Record().at(1), "1");
}

TEST_F(LoadModuleTest, AnEnvironmentBlockReplacesTheCallersEnvironment) {
  // Each string ends in a NUL and one more NUL ends the block. PROBE_RECORD has to be in it,
  // because the block replaces the whole environment and the program would not know where to write
  // its record.
  std::string strings = "PROBE_VALUE=from the block" + std::string(1, '\0') + "PROBE_RECORD=" +
                        dir_ / "record.txt" + std::string(2, '\0');
  HGLOBAL block = GlobalAlloc(GHND, static_cast<DWORD>(strings.size()));
  ASSERT_NE(block, 0);
  std::memcpy(GlobalLock(block), strings.data(), strings.size());
  GlobalUnlock(block);
  ASSERT_GE(Load(WIN16_START_PROBE, Counted("x"), SW_SHOW, block), kStarted);
  EXPECT_EQ(Record().at(3), "from the block");
  GlobalFree(block);
  // The handle is stale now, and result 0 says that nothing was started.
  EXPECT_EQ(Load(WIN16_START_PROBE, Counted("x"), SW_SHOW, block), 0u) << "a freed handle";
}

TEST_F(LoadModuleTest, WinExecSplitsTheProgramFromItsCommandLine) {
  std::filesystem::create_directories(dir_ / "with blanks");
  std::string probe = dir_ / "with blanks/probe";
  std::filesystem::copy_file(WIN16_START_PROBE, probe);
  // An unquoted name ends at the first blank. Blanks between name and arguments are dropped and
  // later ones are kept, so "  x  y " arrives as "x  y ". Blanks before a quoted name are skipped
  // and its quotes removed.
  const struct {
    std::string command;
    UINT show;
    std::string line;
  } kCases[] = {
      {std::string(WIN16_START_PROBE) + "  x  y ", SW_SHOWMAXIMIZED, "x  y "},
      {"  \"" + probe + "\" /c", SW_SHOWNORMAL, "/c"},
      {"\"" + probe + "\"", SW_SHOWNORMAL, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    ASSERT_GE(WinExec(c.command.c_str(), c.show), kStarted);
    std::vector<std::string> record = Record();
    ASSERT_EQ(record.size(), 4u);
    EXPECT_EQ(record[0], c.line);
    EXPECT_EQ(record[1], std::to_string(c.show));
  }
  EXPECT_EQ(WinExec((dir_ / "missing.exe /c").c_str(), SW_SHOW), 2u);
  EXPECT_EQ(WinExec("", SW_SHOW), 2u);
  EXPECT_EQ(WinExec(probe.c_str(), SW_SHOW), 2u) << "unquoted, the name ends at its blank";
}

TEST_F(LoadModuleTest, AProgramStartedOtherwiseKeepsItsOwnArguments) {
  // A start variable left in the environment whose words are not the
  // arguments is not taken for the command line.
  std::vector<std::string> variables = {"WIN16_COMMAND_LINE=stale  line", "WIN16_SHOW=3",
                                        "PROBE_RECORD=" + dir_ / "record.txt"};
  // Holds pointers into `variables`, which must not change until the spawn. This list and argv
  // both end in a null pointer, as posix_spawn requires.
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(WIN16_START_PROBE), const_cast<char*>("a"),
                  const_cast<char*>("b"), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp.data()), 0);
  std::vector<std::string> record = Record();
  ASSERT_EQ(record.size(), 4u);
  // The line is built from the real arguments, joined by a blank, and the show command is 1
  // instead of the stale 3. The stale variables are still removed before WinMain, hence "clean".
  EXPECT_EQ(record[0], "a b");
  EXPECT_EQ(record[1], "1");
  EXPECT_EQ(record[2], "clean");
}

}  // namespace
