// The program entry's command line for WinMain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/command_line.h"

namespace {

TEST(ProgramEntry, CommandLineIsTheArgumentsJoinedBySingleBlanks) {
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
  EXPECT_EQ(win16::entry::JoinCommandLine(3, nullptr), "");
  std::string long_argument(500, 'x');
  const char* argv[] = {"prog", long_argument.c_str()};
  EXPECT_EQ(win16::entry::JoinCommandLine(2, argv).size(), 500u) << "not cut to a DOS command tail";
}

}  // namespace
