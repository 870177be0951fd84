// The host-mode options of the command line: which window a host named,
// and the bad ids that end the program before anything is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/host_options.h"

namespace win16::entry {
namespace {

using Kind = display::HostRequest::Kind;

TEST(HostOptionsTest, WindowIdsAreDecimalOrHexAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<uint32_t> id;
  };
  // The largest id taken is 0x1FFFFFFF; 0x20000000 is the first one too large. Signs and blanks,
  // which the C library's number parsers would accept, are refused, and the twenty-digit number
  // must fail rather than overflow into some valid id.
  const Case cases[] = {
      {"123", 123u},          {"0x1200005", 0x1200005u}, {"0X1a", 0x1Au},
      {"0123", 123u},         // decimal, not octal
      {"0x1FFFFFFF", 0x1FFFFFFFu},
      {"0", std::nullopt},    {"0x0", std::nullopt},     {"", std::nullopt},
      {"0x", std::nullopt},   {"abc", std::nullopt},     {"12a", std::nullopt},
      {"-5", std::nullopt},   {"+5", std::nullopt},      {" 5", std::nullopt},
      {"5 ", std::nullopt},   {"0x20000000", std::nullopt},  // beyond an XID's 29 bits
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseWindowId(c.text), c.id) << '"' << c.text << '"';
  }
}

// One command line with what it should give. When error is true, kind and window are not compared.
struct OptionsCase {
  const char* name;
  std::vector<const char*> arguments;
  const char* variable;  // XSCREENSAVER_WINDOW, null when unset
  Kind kind;
  uint32_t window;
  bool error;
};

TEST(HostOptionsTest, TheHostsWindowIsChosenInTheOrderHostsExpect) {
  // The rows fix the order: -window-id wins over the variable, and the variable over -root. A bad
  // value is an error and does not fall through to the next choice, as "xyz" with -root shows; an
  // empty variable counts as unset.
  const OptionsCase cases[] = {
      {"no options", {"/s"}, nullptr, Kind::kNone, 0, false},
      {"the root", {"-root"}, nullptr, Kind::kRoot, 0, false},
      {"the root, two dashes", {"--root"}, nullptr, Kind::kRoot, 0, false},
      {"a window", {"-window-id", "0x400001"}, nullptr, Kind::kWindow, 0x400001, false},
      {"a window, two dashes", {"--window-id", "77"}, nullptr, Kind::kWindow, 77, false},
      {"the variable over -root", {"-root"}, "0x500002", Kind::kWindow, 0x500002, false},
      {"the variable alone", {}, "4242", Kind::kWindow, 4242, false},
      {"an empty variable is unset", {"-root"}, "", Kind::kRoot, 0, false},
      {"-window-id over the variable", {"-window-id", "9"}, "10", Kind::kWindow, 9, false},
      {"a word that only looks alike", {"-rooted", "/window-id"}, nullptr, Kind::kNone, 0, false},
      {"id missing", {"-root", "-window-id"}, nullptr, Kind::kNone, 0, true},
      {"id zero", {"-window-id", "0"}, nullptr, Kind::kNone, 0, true},
      {"id not a number", {"-window-id", "root"}, nullptr, Kind::kNone, 0, true},
      {"variable not a number", {"-root"}, "xyz", Kind::kNone, 0, true},
  };
  for (const OptionsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Element 0 is the program's name, as in main. No null pointer is added at the end, so the
    // parser has to go by the count.
    std::vector<const char*> argv = {"saver"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    HostOptions options =
        FindHostOptions(static_cast<int>(argv.size()), argv.data(), c.variable);
    EXPECT_EQ(!options.error.empty(), c.error) << options.error;
    if (c.error) continue;
    EXPECT_EQ(options.request.kind, c.kind);
    EXPECT_EQ(options.request.window, c.window);
  }
}

TEST(HostOptionsTest, AnErrorNamesWhatWasGiven) {
  // The message must hold both the option and the quoted text, so that a user can see which value
  // was wrong.
  const char* argv[] = {"saver", "-window-id", "0xZZ"};
  EXPECT_NE(FindHostOptions(3, argv, nullptr).error.find("-window-id: \"0xZZ\""),
            std::string::npos);
  const char* root[] = {"saver", "-root"};
  // Although -root is valid, the bad variable is what has to be named.
  EXPECT_NE(FindHostOptions(2, root, "junk").error.find("XSCREENSAVER_WINDOW"), std::string::npos);
}

}  // namespace
}  // namespace win16::entry
