// The program entry's command line for WinMain, and the termination
// signals from the first instruction of the program's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "entry/command_line.h"
#include "temp_dir.h"

namespace {

TEST(ProgramEntry, CommandLineIsTheArgumentsJoinedBySingleBlanks) {
  // The program name is dropped, and one blank goes between arguments even when they are empty:
  // two empty ones give a single blank. A null entry counts as empty, so a, null, b gives two
  // blanks.
  const struct {
    std::vector<const char*> argv;
    std::string line;
  } kCases[] = {
      {{"program"}, ""},
      {{"prog", "/s"}, "/s"},
      {{"prog", "/c:1234", "two words", "x"}, "/c:1234 two words x"},
      {{"prog", "", ""}, " "},
      {{"prog", "a", nullptr, "b"}, "a  b"},
      {{}, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(win16::entry::JoinCommandLine(static_cast<int>(c.argv.size()), c.argv.data()), c.line);
  }
  // A null array yields an empty line although the count says 3.
  EXPECT_EQ(win16::entry::JoinCommandLine(3, nullptr), "");
  std::string long_argument(500, 'x');
  const char* argv[] = {"prog", long_argument.c_str()};
  EXPECT_EQ(win16::entry::JoinCommandLine(2, argv).size(), 500u) << "not cut to a DOS command tail";
}

TEST(ProgramEntry, APassedLineIsTakenOnlyWhenItsWordsAreTheArguments) {
  // Words are compared without regard to the blanks around them: " /c  x " holds /c and x, so it
  // is taken with its blanks intact. On a mismatch the joined arguments are used and show is 1. A
  // show text of "11", "3x" or null is refused as well, while 0 and 5 pass.
  const struct {
    std::vector<const char*> argv;
    const char* line;
    const char* show;
    std::string received;
    int shown;
  } kCases[] = {
      {{"prog", "/c", "x"}, " /c  x ", "5", " /c  x ", 5},
      {{"prog"}, "   ", "0", "   ", 0},
      {{"prog", "/c", "x"}, "/c x y", "5", "/c x", 1},      // other words: stale
      {{"prog", "a"}, nullptr, "5", "a", 1},               // not passed
      {{"prog", "a"}, "a", "11", "a", 1},                  // no show command
      {{"prog", "a"}, "a", "3x", "a", 1},
      {{"prog", "a"}, "a", nullptr, "a", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.received);
    win16::entry::ReceivedStart start = win16::entry::ReceiveStart(
        static_cast<int>(c.argv.size()), c.argv.data(), c.line, c.show);
    EXPECT_EQ(start.command_line, c.received);
    EXPECT_EQ(start.show, c.shown);
  }
}

// A signal that comes while the program's and its libraries' static
// initializers run, before main(), ends it as one that comes later does:
// with status 0 whatever WinMain returns, not by the signal.
TEST(ProgramEntry, ATerminationSignalBeforeMainEndsTheProgramWithStatusZero) {
  testsupport::TempDir dir;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    std::vector<std::string> variables = {"PROBE_EARLY_SIGNAL=" + std::to_string(signal),
                                          "PROBE_RECORD=" + dir / "no such dir/record"};
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(WIN16_START_PROBE), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by " << strsignal(WTERMSIG(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "WinMain's own 1 (no record) is not the status";
  }
}

}  // namespace
