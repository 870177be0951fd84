/*
 * Drives the setup dialog with keys, clicks and commands, and compares its controls with the
 * global Settings object and with control.ini in the test directory. Tests that need particular
 * settings put them in place before Open(), either directly or by writing the file and calling
 * Settings->Load(). Edits are held in the bar, the directory field, TextCopy and BackgroundCopy
 * until Apply (108) or OK stores them in Settings and the file together; a refused directory or a
 * failed save stores nothing. NewBoxes() yields only the message boxes since its last call, so
 * each check sees the boxes of the latest command.
 */
#include "saver/setup/setup_dialog.h"

#include <string>
#include <vector>

#include "setup_fixture.h"

namespace {

namespace wt = win16::testing;

// The setup dialog over settings the test writes first, made as the
// setup mode makes it (modeless, no parent).
class SetupDialogTest : public testsupport::SetupFixture {
 protected:
  SetupDialogTest() {
    quotes_ = dir_.MakeDir("quotes");
    // The buffer is changed in place and keeps its length, so quotes_ can be compared directly
    // with what the dialog stores.
    AnsiLower(quotes_.data());  // the stored form; directories match without regard to case
  }

  // Replaces dialog_ on each call, so a test that opens several dialogs closes the current one
  // first and uses dialog_ only while its window exists. Pumping lets the posted messages of
  // creation run before the first key is sent.
  HWND Open() {
    dialog_ = new TSetupDialog(nullptr);
    EXPECT_TRUE(dialog_->Create());
    wt::PumpUntilIdle();
    return dialog_->HWindow;
  }
  int Position() { return dialog_->SpeedBar->GetPosition(); }
  std::string ControlIni() { return dir_.Read("control.ini"); }
  // Sends the command with no control handle and notification code 0, as if the button had been
  // clicked but without moving the focus. SendMessage returns after the handler has run, so
  // Settings and the boxes can be checked at once.
  void Command(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, id, 0);
    wt::PumpUntilIdle();
  }

  TSetupDialog* dialog_ = nullptr;
  std::string quotes_;
};

TEST_F(SetupDialogTest, ShowsTheStoredSpeedClampedIntoTheBar) {
  // The bar covers 0 to 2000. Values inside pass unchanged, 5000 stops at 2000 and -5 at 0.
  const struct {
    int delay, position;
  } cases[] = {{0, 0}, {50, 50}, {2000, 2000}, {5000, 2000}, {-5, 0}};
  for (const auto& c : cases) {
    Settings->Delay = c.delay;
    // Apply refuses to store anything, the speed included, unless the directory exists.
    std::strcpy(Settings->QuoteDirectory, quotes_.c_str());
    HWND dialog = Open();
    EXPECT_EQ(Position(), c.position) << c.delay;
    // Asks the control itself, so the dialog's bar object and the window on the screen must agree.
    EXPECT_EQ(GetScrollPos(GetDlgItem(dialog, 101), SB_CTL), c.position) << c.delay;
    Command(dialog, 108);
    EXPECT_EQ(Settings->Delay, c.position) << "Apply stores what the bar shows";
    EXPECT_NE(ControlIni().find("Delay=" + std::to_string(c.position) + "\r\n"),
              std::string::npos);
    Command(dialog, IDCANCEL);
    EXPECT_FALSE(IsWindow(dialog));
  }
}

TEST_F(SetupDialogTest, MalformedSettingsOpenWithDefaultsAndOkAsksForADirectory) {
  dir_.Write("control.ini",
             "[Screen Saver.Pelorin]\r\nDelay=99999\r\nQuoteDirectory=\r\nFont=Arial,1,2\r\n"
             "TextColor=red\r\nClearScreen=maybe\r\nPictureDisplayOptions=x\r\n");
  // The file only takes effect through Load(), which has to come before the dialog is opened.
  Settings->Load();
  HWND dialog = Open();
  // 99999 reads as 65535, whose 16-bit pattern is -1: clamped to 0.
  EXPECT_EQ(Position(), 0);
  EXPECT_EQ(ItemText(dialog, 102), "");
  // Neither "red" nor "maybe" is a usable value, so the text stays white and ClearScreen stays 1.
  EXPECT_EQ(dialog_->TextCopy->TextColor, RGB(255, 255, 255));
  EXPECT_EQ(dialog_->BackgroundCopy->ClearScreen, 1);
  Command(dialog, IDOK);
  EXPECT_EQ(NewBoxes(), std::vector<std::string>{"Please enter a message file directory."});
  EXPECT_TRUE(IsWindow(dialog));
}

TEST_F(SetupDialogTest, IsTheNamedTopLevelDialogWithoutTheSoundButton) {
  std::strcpy(Settings->QuoteDirectory, "c:\\quotes");
  HWND dialog = Open();
  Snapshot("setup");
  char text[64];
  GetClassName(dialog, text, sizeof text);
  EXPECT_STREQ(text, "PelorinSetup");
  GetWindowText(dialog, text, sizeof text);
  EXPECT_STREQ(text, "Pelorin Setup");
  EXPECT_EQ(GetParent(dialog), 0);
  EXPECT_EQ(FindWindow("PelorinSetup", "Pelorin Setup"), dialog);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 105)));
  EXPECT_FALSE(Enabled(dialog, 105));
  EXPECT_EQ(ItemText(dialog, 102), "c:\\quotes");
  RECT r;
  GetWindowRect(dialog, &r);
  // Half the sum of opposite edges is the centre, here that of a 640 by 480 screen. The tolerance
  // of 1 absorbs the rounding for odd sizes: edges 119 and 520 give 319.
  EXPECT_NEAR((r.left + r.right) / 2, 320, 1) << "centred on the screen";
  EXPECT_NEAR((r.top + r.bottom) / 2, 240, 1);
  WNDCLASS info{};
  // Stops the test if the class is unknown, because info would then hold no icon to compare.
  ASSERT_TRUE(GetClassInfo(AppInstance, "PelorinSetup", &info));
  EXPECT_EQ(info.hIcon, LoadIcon(AppInstance, "Pelorin"));
}

TEST_F(SetupDialogTest, KeysAndClicksMoveTheSpeedInItsSteps) {
  Settings->Delay = 500;
  HWND dialog = Open();
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 101)) << "the bar comes first";
  // Each key starts from the position the previous one left: arrows move by 20, page keys by 100,
  // and Home and End go to the limits. At 2000 and at 0 a further arrow changes nothing.
  const struct {
    int key, position;
  } steps[] = {{VK_RIGHT, 520}, {VK_LEFT, 500}, {VK_NEXT, 600}, {VK_PRIOR, 500},
               {VK_END, 2000},  {VK_RIGHT, 2000}, {VK_HOME, 0}, {VK_LEFT, 0}};
  for (const auto& step : steps) {
    Key(step.key);
    wt::PumpUntilIdle();
    EXPECT_EQ(Position(), step.position) << "after key " << step.key;
  }
  // The right arrow of the bar, then the shaft to its left.
  RECT bar;
  GetWindowRect(GetDlgItem(dialog, 101), &bar);
  // Takes screen coordinates, which is what GetWindowRect returns for the bar.
  auto click = [](int x, int y) {
    wt::InjectMouseMove(x, y);
    wt::InjectButton(wt::MouseButton::kLeft, wt::Press::kDown);
    wt::InjectButton(wt::MouseButton::kLeft, wt::Press::kUp);
    wt::PumpUntilIdle();
  };
  int middle = (bar.top + bar.bottom) / 2;
  click(bar.right - 3, middle);
  EXPECT_EQ(Position(), 20);
  // At 20 of 2000 the thumb is near the left end, so this point lies to the right of it and counts
  // as a page forward: 20 + 100 = 120.
  click(bar.right - 40, middle);
  EXPECT_EQ(Position(), 120);
}

TEST_F(SetupDialogTest, ApplyAndOkStoreOnlyAnExistingMessageDirectory) {
  // A name that exists but is a file must be refused just like a missing one.
  dir_.Write("a-file.txt", "x");
  const std::string kEmpty = "Please enter a message file directory.";
  const std::string kMissing = "The specified message file directory does not exist.";
  const std::string kInvalid =
      "The specified message file directory contains characters that are not allowed.";
  // An empty box means the text is accepted; otherwise box is the message expected and stored
  // stays "old". Blanks around the directory are removed before it is examined, so five blanks
  // count as empty, while a tab or control character is refused as invalid.
  const struct {
    std::string text, box, stored;
  } cases[] = {
      {"", kEmpty, "old"},
      {"     ", kEmpty, "old"},
      {dir_ / "nowhere", kMissing, "old"},
      {dir_ / "a-file.txt", kMissing, "old"},
      {quotes_ + "\t", kInvalid, "old"},
      {quotes_ + "\x01", kInvalid, "old"},
      // 300 characters: the first 79 are examined, and they name nothing.
      {quotes_ + "/" + std::string(300, 'x'), kMissing, "old"},
      {"  " + quotes_ + "   ", "", quotes_},
  };
  for (int command : {108, IDOK}) {
    for (const auto& c : cases) {
      // Reset in each round, because an accepted case leaves quotes_ and 60 behind for the next
      // one.
      std::strcpy(Settings->QuoteDirectory, "old");
      Settings->Delay = 40;
      HWND dialog = Open();
      // Moves the bar away from the stored 40, so a refused directory also proves that the speed
      // was held back.
      Key(VK_RIGHT);  // 60
      wt::PumpUntilIdle();
      SetDlgItemText(dialog, 102, c.text.c_str());
      Command(dialog, command);
      std::vector<std::string> boxes = NewBoxes();
      EXPECT_EQ(Settings->QuoteDirectory, c.stored) << c.text;
      if (c.box.empty()) {
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Settings->Delay, 60);
        EXPECT_EQ(IsWindow(dialog) != 0, command != IDOK) << "OK closes, Apply stays";
        EXPECT_NE(ControlIni().find("QuoteDirectory=" + quotes_ + "\r\n"), std::string::npos);
      } else {
        ASSERT_EQ(boxes.size(), 1u) << c.text;
        EXPECT_EQ(boxes[0], c.box) << c.text;
        EXPECT_EQ(Settings->Delay, 40) << "nothing is stored: " << c.text;
        ASSERT_TRUE(IsWindow(dialog)) << c.text;
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 102)) << c.text;
        // EM_GETSEL packs the start into the low word and the end into the high word. For the five
        // blanks that is 0 and 5: the refused text is still there untrimmed, ready to be typed
        // over.
        DWORD selection = static_cast<DWORD>(SendDlgItemMessage(dialog, 102, EM_GETSEL, 0, 0));
        EXPECT_EQ(LOWORD(selection), 0);
        EXPECT_EQ(HIWORD(selection), c.text.size()) << "all of it selected: " << c.text;
      }
      // An accepted OK has already destroyed its window; in the other cases the dialog is still
      // open and must go before the next Open().
      if (IsWindow(dialog)) Command(dialog, IDCANCEL);
    }
  }
}

TEST_F(SetupDialogTest, TypedDirectoryIsLowerCaseAndStoredWithoutBlanks) {
  HWND dialog = Open();
  Click(dialog, 102);
  Type(" " + dir_.path() + "/Quotes ");
  // The capital Q is lowered as it is typed, but the blanks stay in the field until OK stores the
  // text.
  EXPECT_EQ(ItemText(dialog, 102), " " + quotes_ + " ");
  Click(dialog, IDOK);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(Settings->QuoteDirectory, quotes_);
}

TEST_F(SetupDialogTest, CancelKeepsWhatTheLastApplySaved) {
  const std::string foreign = "[Desktop]\r\nWallpaper=sky.bmp\r\n\r\n";
  dir_.Write("control.ini", foreign + "[Screen Saver.Pelorin]\r\nDelay=100\r\n");
  Settings->Load();
  HWND dialog = Open();
  SetDlgItemText(dialog, 102, quotes_.c_str());
  // Setting the text does not move the focus, so the key still reaches the bar and takes 100 to
  // 120.
  Key(VK_RIGHT);
  wt::PumpUntilIdle();
  Click(dialog, 108);  // Apply
  const std::string applied = ControlIni();
  EXPECT_EQ(applied.substr(0, foreign.size()), foreign) << "other sections keep their bytes";
  EXPECT_NE(applied.find("Delay=120\r\n"), std::string::npos) << applied;
  Key(VK_RIGHT);
  wt::PumpUntilIdle();
  // Written straight into the copies, in place of choices made in the text and background dialogs.
  // Cancel must drop them.
  dialog_->TextCopy->TextColor = RGB(1, 2, 3);
  dialog_->BackgroundCopy->ClearScreen = 0;
  Click(dialog, IDCANCEL);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(ControlIni(), applied);
  EXPECT_EQ(Settings->Delay, 120);
  EXPECT_EQ(Settings->TextSettings->TextColor, RGB(255, 255, 255));
}

TEST_F(SetupDialogTest, AFailedSaveIsReportedAndLosesNothing) {
  // A control.ini that is a directory cannot be replaced, whoever runs.
  dir_.MakeDir("control.ini");
  Settings->Delay = 80;
  std::strcpy(Settings->QuoteDirectory, "old");
  HWND dialog = Open();
  SetDlgItemText(dialog, 102, quotes_.c_str());
  Key(VK_RIGHT);
  wt::PumpUntilIdle();
  dialog_->TextCopy->TextColor = RGB(1, 2, 3);
  // Both commands meet the same failure, and the second round also shows that the first left the
  // pending edits intact.
  for (int command : {108, IDOK}) {
    Command(dialog, command);
    std::vector<std::string> boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "Pelorin could not save the settings in CONTROL.INI. Please make sure that the file "
              "and the Windows directory can be written, and then try again.");
    ASSERT_TRUE(IsWindow(dialog)) << "the dialog stays open with everything chosen";
    EXPECT_EQ(Settings->Delay, 80) << "Settings is as it was";
    EXPECT_STREQ(Settings->QuoteDirectory, "old");
    EXPECT_EQ(Settings->TextSettings->TextColor, RGB(255, 255, 255));
    EXPECT_EQ(dialog_->TextCopy->TextColor, RGB(1, 2, 3));
    EXPECT_EQ(Position(), 100);
    EXPECT_EQ(ItemText(dialog, 102), quotes_);
  }
  // Once the file can be written, OK stores all of it.
  rmdir((dir_ / "control.ini").c_str());
  Command(dialog, IDOK);
  EXPECT_TRUE(NewBoxes().empty());
  EXPECT_FALSE(IsWindow(dialog));
  std::string ini = ControlIni();
  EXPECT_NE(ini.find("Delay=100\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("TextColor=1,2,3\r\n"), std::string::npos) << ini;
}

TEST_F(SetupDialogTest, CancelledBrowserAndTextDialogChangeNothing) {
  Settings->TextSettings->TextColor = RGB(9, 9, 9);
  HWND dialog = Open();
  SetDlgItemText(dialog, 102, "  As Typed ");
  // Must be armed before the click: the browser runs modally, so Click does not return until
  // something closes it.
  CancelTheNextDialog();
  Click(dialog, 103);
  ASSERT_TRUE(IsWindow(dialog));
  EXPECT_EQ(ItemText(dialog, 102), "  As Typed ") << "not even trimmed";
  CancelTheNextDialog();
  Click(dialog, 104);
  ASSERT_TRUE(IsWindow(dialog));
  EXPECT_EQ(dialog_->TextCopy->TextColor, RGB(9, 9, 9));
  EXPECT_TRUE(NewBoxes().empty());
}

TEST_F(SetupDialogTest, BackgroundDialogEditsTheCopyUntilApply) {
  std::strcpy(Settings->QuoteDirectory, quotes_.c_str());
  HWND dialog = Open();
  // Background..., then in it Alt+F (Clear screen first) and Enter (OK),
  // typed once it is open (keys go to the window that has the focus).
  SetTimer(0, 0, 50, [](HWND, UINT, UINT id, DWORD) {
    KillTimer(0, id);
    testsupport::Alt('F');
    Key(VK_RETURN);
  });
  Click(dialog, 106);
  ASSERT_TRUE(IsWindow(dialog));
  EXPECT_TRUE(IsWindowEnabled(dialog)) << "usable again once the background dialog closed";
  EXPECT_EQ(dialog_->BackgroundCopy->ClearScreen, 0);
  EXPECT_EQ(Settings->BackgroundSettings->ClearScreen, 1) << "nothing stored yet";
  Command(dialog, 108);
  EXPECT_EQ(Settings->BackgroundSettings->ClearScreen, 0);
  EXPECT_NE(ControlIni().find("ClearScreen=No\r\n"), std::string::npos);
}

TEST_F(SetupDialogTest, AboutBoxRunsModallyOverIt) {
  HWND dialog = Open();
  SetTimer(0, 0, 50, [](HWND, UINT, UINT id, DWORD) {
    KillTimer(0, id);
    // A timer callback is a plain function pointer, so the lambda can capture nothing and has to
    // find both windows through the system.
    HWND about = GetActiveWindow();
    char caption[64];
    GetWindowText(about, caption, sizeof caption);
    EXPECT_STREQ(caption, "About Pelorin");
    EXPECT_FALSE(IsWindowEnabled(FindWindow("PelorinSetup", nullptr))) << "modal over setup";
    Snapshot("about-over-setup");
    // Posted, not sent, so that the callback returns before the box handles the command and
    // closes.
    PostMessage(about, WM_COMMAND, IDOK, 0);
  });
  Click(dialog, 107);
  ASSERT_TRUE(IsWindow(dialog));
  EXPECT_TRUE(IsWindowEnabled(dialog));
}

}  // namespace
