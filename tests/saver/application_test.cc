// The run mode the command line selects.
#include "saver/app/application.h"

#include <gtest/gtest.h>
#include <win16/testing.h>

#include <string>

#include "saver/display/saver_window.h"
#include "saver/settings/settings.h"
#include "saver/app/globals.h"

namespace {

// At most one leading slash or dash is skipped, and the next character decides: c in either case
// means setup, anything else the saver. So "/C:1234" is setup, while " /c" starts with a blank and
// "--c" has a second dash where the letter should be.
TEST(SaverApplication, TheCommandLineSelectsTheRunMode) {
  enum Mode { kSaver, kSetup };
  const struct {
    std::string line;
    Mode mode;
  } cases[] = {
      {"", kSaver},       {"/s", kSaver},      {"-s", kSaver},     {"s", kSaver},
      {"/S", kSaver},     {"/p 1234", kSaver}, {"/a", kSaver},     {"/c", kSetup},
      {"-c", kSetup},     {"c", kSetup},       {"C", kSetup},      {"/C:1234", kSetup},
      {"/config", kSetup}, {"-C", kSetup},     {" /c", kSaver},    {"/", kSaver},
      {"-", kSaver},      {"--c", kSaver},     {"x/c", kSaver},
      {std::string(5000, 's'), kSaver},        {"c" + std::string(5000, 'x'), kSetup},
  };
  win16::testing::ResetHeadlessScreen();
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.line.substr(0, 20) + "\"");
    // The constructor takes a writable string and the table is const, so each case passes a copy.
    // It is declared before the application and therefore outlives it.
    std::string line = c.line;
    TSaverApplication application(const_cast<LPSTR>("Screen Saver.Pelorin"),
                                  win16::testing::ProgramInstance(), 0, line.data(), SW_SHOW);
    // The setup dialog copies the settings, which InitInstance would have
    // loaded; the application frees them.
    Settings = new TSettings;
    application.InitMainWindow();
    // Both pointers are checked in each case, so making both windows fails as surely as making the
    // wrong one.
    EXPECT_EQ(application.SaverWindow != nullptr, c.mode == kSaver);
    EXPECT_EQ(application.SetupDialog != nullptr, c.mode == kSetup);
    EXPECT_NE(application.MainWindow, nullptr);
  }
}

}  // namespace
