/*
 * Drives the background dialog through its control numbers and compares the controls with the
 * settings structure it edits. A test fills the structure, opens the dialog on it, sends clicks,
 * text or keys, and then reads the structure back. Check boxes and option buttons write to it
 * immediately, whereas the directory text is stored only by an accepted OK. A dialog must be
 * closed before the structure is refilled for the next case.
 */
#include "saver/setup/background_dialog.h"

#include <owl/window.h>

#include <set>
#include <string>

#include "setup_fixture.h"

namespace {

namespace wt = win16::testing;

// The background dialog over a stand-in for the setup dialog, editing a
// copy of the test's.
class BackgroundDialogTest : public testsupport::SetupFixture {
 protected:
  BackgroundDialogTest() : owner_(MakeOwner(100, 40, 440, 400)) { pictures_ = dir_.MakeDir("pictures"); }
  ~BackgroundDialogTest() override { delete owner_; }

  // Opens the dialog modeless on `copy_`.
  HWND Open() {
    auto* dialog = new TBackgroundDialog(owner_, &copy_);
    EXPECT_TRUE(dialog->Create());
    wt::PumpUntilIdle();
    return dialog->HWindow;
  }

  TWindow* owner_;
  // The dialog gets a pointer to this and writes through it, so it has to outlive the dialog.
  // Tests go on reading it after the window is gone.
  TBackgroundSettings copy_;
  std::string pictures_;
};

// Which controls are disabled in each state, whatever way it was reached.
TEST_F(BackgroundDialogTest, EnablingRulesFollowTheSettings) {
  const std::set<int> kPictureControls = {102, 103, 104, 105, 106, 107, 108, 109, 110};
  const std::set<int> kClearControls = {111, 112, 113, 114};
  // Returns the union of two sets. The first is taken by value, so the constants passed in stay
  // unchanged.
  auto with = [](std::set<int> a, const std::set<int>& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  struct Case {
    int picture, wallpaper, option, clear, random;
    std::set<int> disabled;
  };
  // Three rules add up. No picture disables 102 to 110, and wallpaper with a picture disables only
  // 104 to 106. The clearing controls 111 to 114 go when a picture is shown with an option other
  // than 1. Otherwise clearing switched off disables 113 and 114, and a random colour disables 113
  // alone. In the case 1, 1, 3, 0, 1 the wallpaper takes 104 to 106 and option 3 takes 111 to 114,
  // whatever the clear and random values say.
  const Case cases[] = {
      {0, 0, 1, 1, 0, kPictureControls},
      {0, 1, 2, 1, 0, kPictureControls},  // no picture: its options do not matter
      {0, 0, 1, 0, 0, with(kPictureControls, {113, 114})},
      {0, 0, 1, 1, 1, with(kPictureControls, {113})},
      {1, 0, 1, 1, 0, {}},
      {1, 1, 1, 1, 0, {104, 105, 106}},
      {1, 0, 2, 1, 0, kClearControls},
      {1, 1, 3, 0, 1, with({104, 105, 106}, kClearControls)},
      {1, 0, 7, 1, 0, kClearControls},  // an unknown option draws no picture
      {1, 0, 1, 0, 1, {113, 114}},
  };
  for (const Case& c : cases) {
    copy_.DisplayPicture = c.picture;
    copy_.UseDesktopWallpaper = c.wallpaper;
    copy_.PictureDisplayOptions = c.option;
    copy_.ClearScreen = c.clear;
    copy_.RandomBackgroundColor = c.random;
    HWND dialog = Open();
    std::string state = "picture " + std::to_string(c.picture) + " wallpaper " +
                        std::to_string(c.wallpaper) + " option " + std::to_string(c.option) +
                        " clear " + std::to_string(c.clear) + " random " + std::to_string(c.random);
    for (int id = 101; id <= 114; ++id) {
      // Controls expected to be enabled are checked as well as the disabled ones, so a rule that
      // disables too much also fails.
      EXPECT_EQ(Enabled(dialog, id), c.disabled.count(id) == 0) << "control " << id << ", " << state;
    }
    for (int id : {108, 109, 110}) {
      // Buttons 108, 109 and 110 stand for options 1, 2 and 3. Option 7 equals none of these, so
      // no button may be checked.
      EXPECT_EQ(IsDlgButtonChecked(dialog, id) != 0, id - 107 == c.option) << id << ", " << state;
    }
    EXPECT_EQ(IsDlgButtonChecked(dialog, 101) != 0, c.picture != 0) << state;
    EXPECT_EQ(IsDlgButtonChecked(dialog, 103) != 0, c.wallpaper != 0) << state;
    EXPECT_EQ(IsDlgButtonChecked(dialog, 112) != 0, c.clear != 0) << state;
    EXPECT_EQ(IsDlgButtonChecked(dialog, 114) != 0, c.random != 0) << state;
    SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    wt::PumpUntilIdle();
  }
}

TEST_F(BackgroundDialogTest, ClicksChangeTheCopyAtOnceAndTheRulesFollow) {
  // The clicks below build on one another, so their order matters. For example, 112 can only be
  // switched off after 108 has made the clearing controls usable again.
  copy_.DisplayPicture = 0;
  HWND dialog = Open();
  Snapshot("background-no-picture");
  Click(dialog, 101);
  EXPECT_EQ(copy_.DisplayPicture, 1);
  EXPECT_TRUE(Enabled(dialog, 105));
  Click(dialog, 109);
  EXPECT_EQ(copy_.PictureDisplayOptions, 2);
  EXPECT_FALSE(Enabled(dialog, 112)) << "a stretched picture covers the screen";
  EXPECT_TRUE(IsDlgButtonChecked(dialog, 112)) << "disabling keeps the check";
  Click(dialog, 110);
  EXPECT_EQ(copy_.PictureDisplayOptions, 3);
  Click(dialog, 108);
  EXPECT_EQ(copy_.PictureDisplayOptions, 1);
  EXPECT_TRUE(Enabled(dialog, 113));
  Click(dialog, 114);
  EXPECT_EQ(copy_.RandomBackgroundColor, 1);
  EXPECT_FALSE(Enabled(dialog, 113)) << "a random colour needs no colour";
  Click(dialog, 112);
  EXPECT_EQ(copy_.ClearScreen, 0);
  // Control 114 goes grey although its own setting is still 1: without clearing, no background
  // colour is used, random or not.
  EXPECT_FALSE(Enabled(dialog, 114));
  Click(dialog, 103);
  EXPECT_EQ(copy_.UseDesktopWallpaper, 1);
  EXPECT_FALSE(Enabled(dialog, 105));
  Snapshot("background-wallpaper");
  // Cancel keeps the choices made, but not a typed directory.
  SetDlgItemText(dialog, 105, pictures_.c_str());
  Click(dialog, IDCANCEL);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(copy_.ClearScreen, 0);
  EXPECT_STREQ(copy_.PictureDirectory, "");
}

TEST_F(BackgroundDialogTest, OkChecksThePictureDirectoryOnlyWhenOneIsUsed) {
  dir_.Write("a-file.bmp", "x");
  struct Case {
    int picture, wallpaper;
    std::string text;
    std::string box;     // "" when OK closes the dialog
    std::string stored;  // PictureDirectory afterwards
  };
  const std::string kEmpty = "Please enter a picture directory.";
  const std::string kMissing = "The specified picture directory does not exist.";
  const std::string kInvalid =
      "The specified picture directory contains characters that are not allowed.";
  // Blanks at both ends are trimmed before the checks, so a text of four blanks counts as empty,
  // but a trailing tab is not trimmed and is rejected. Existence matters only for a picture that
  // is not the wallpaper, and a plain file does not count as a directory. The character check
  // applies even with no picture, as the last case shows.
  const Case cases[] = {
      {1, 0, "  " + pictures_ + " ", "", pictures_},
      {1, 0, "", kEmpty, "old"},
      {1, 0, "    ", kEmpty, "old"},
      {1, 0, dir_ / "nowhere", kMissing, "old"},
      {1, 0, dir_ / "a-file.bmp", kMissing, "old"},
      {1, 0, pictures_ + "\t", kInvalid, "old"},
      {0, 0, " not examined ", "", "not examined"},
      {1, 1, dir_ / "nowhere", "", dir_ / "nowhere"},
      {0, 0, "tab\there", kInvalid, "old"},
  };
  for (const Case& c : cases) {
    // Starting from a known value shows whether a refused OK left the stored directory alone.
    std::strcpy(copy_.PictureDirectory, "old");
    copy_.DisplayPicture = c.picture;
    copy_.UseDesktopWallpaper = c.wallpaper;
    HWND dialog = Open();
    SetDlgItemText(dialog, 105, c.text.c_str());
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
    wt::PumpUntilIdle();
    std::vector<std::string> boxes = NewBoxes();
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.empty()) << c.text;
      EXPECT_FALSE(IsWindow(dialog)) << c.text;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.text;
      EXPECT_EQ(boxes[0], c.box) << c.text;
      ASSERT_TRUE(IsWindow(dialog)) << "a failed check keeps the dialog: " << c.text;
      // A disabled edit (no picture) cannot take the focus.
      if (Enabled(dialog, 105)) {
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 105)) << c.text;
      }
      // EM_GETSEL returns the start of the selection in the low word and the end in the high word.
      // For the text of four blanks that is 0 and 4, which also shows that the edit still holds
      // the untrimmed text.
      DWORD selection = static_cast<DWORD>(SendDlgItemMessage(dialog, 105, EM_GETSEL, 0, 0));
      EXPECT_EQ(LOWORD(selection), 0) << c.text;
      EXPECT_EQ(HIWORD(selection), c.text.size()) << "all of it selected: " << c.text;
      // The refused dialog is still open and has to be closed before the next case opens another
      // on the same copy.
      SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
      wt::PumpUntilIdle();
    }
    EXPECT_EQ(copy_.PictureDirectory, c.stored) << c.text;
  }
}

TEST_F(BackgroundDialogTest, TypedLettersAreLowerCaseAndBrowseCancelledKeepsTheText) {
  copy_.DisplayPicture = 1;
  HWND dialog = Open();
  Click(dialog, 105);
  Type("Pics");
  EXPECT_EQ(ItemText(dialog, 105), "pics");
  // The capital T and the outer blanks make a change visible: lower-casing or trimming the text on
  // the way through the browser would alter it.
  SetDlgItemText(dialog, 105, "  Typed ");
  // A cancelled browser (the real one, closed by a timer) leaves the edit
  // exactly as it was.
  CancelTheNextDialog();
  // This click returns only after the browser has closed, so its cancellation had to be arranged
  // beforehand.
  Click(dialog, 106);
  ASSERT_TRUE(IsWindow(dialog));
  EXPECT_EQ(ItemText(dialog, 105), "  Typed ");
}

TEST_F(BackgroundDialogTest, OpensCentredOverItsParentAndModalWithEscape) {
  copy_.ClearScreen = 0;
  // The key is queued first because ExecDialog blocks until the dialog ends.
  Key(VK_ESCAPE);
  EXPECT_EQ(application_.ExecDialog(new TBackgroundDialog(owner_, &copy_)), IDCANCEL);
  HWND dialog = Open();
  RECT d, o;
  GetWindowRect(dialog, &d);
  GetWindowRect(owner_->HWindow, &o);
  EXPECT_NEAR((d.left + d.right) / 2, (o.left + o.right) / 2, 1);
  EXPECT_NEAR((d.top + d.bottom) / 2, (o.top + o.bottom) / 2, 1);
  char caption[64];
  GetWindowText(dialog, caption, sizeof caption);
  EXPECT_STREQ(caption, "Pelorin Background Setup");
}

}  // namespace
