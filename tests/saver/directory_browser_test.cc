/*
 * Runs the modal dialog behind BrowseForDirectory with scripted keys and clicks, and checks the
 * path it leaves in the caller's buffer. Browse hands a list of steps to ModalDriver, which feeds
 * them to the dialog while the call is still waiting, and returns the call's own result. The
 * buffer carries the starting directory in and the choice out, so tests compare it before and
 * after. The fixture maps drives C and D onto temporary directories, which keeps the expected
 * paths the same on any machine.
 */
#include "saver/setup/directory_browser.h"

#include <ctl3d.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "modal_driver.h"
#include "saver_fixture.h"

namespace {

namespace wt = win16::testing;
using testsupport::CentreOf;
using testsupport::Click;
using testsupport::ClickListItem;
using testsupport::Key;
using testsupport::ModalDriver;

constexpr int kDirectoryList = 1121;
constexpr int kDriveList = 1137;
constexpr int kDirectoryText = 1088;

// Starting at -1 makes the list box search from its first entry. The match covers the whole text
// but ignores case, and the result is LB_ERR when there is no such entry.
int ItemIndex(HWND dialog, const char* text) {
  return static_cast<int>(SendDlgItemMessage(dialog, kDirectoryList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(text)));
}

// Drive C is a temporary tree, drive D another; the current directory is
// C's Pics; an owner window stands in for the setup dialog.
class DirectoryBrowserTest : public testsupport::SaverFixture {
 protected:
  DirectoryBrowserTest()
      : drives_("WIN16_DRIVES", ("C=" + c_.path() + ";D=" + d_.path()).c_str()),
        cwd_(c_.MakeDir("Pics")) {
    c_.Write("Quotes/Monday.txt", "");
    c_.Write("Quotes/Tuesday.txt", "");
    c_.MakeDir("Quotes/Old Ones");
    owner_ = CreateWindow("STATIC", "Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 60, 420, 320, 0, 0,
                          AppInstance, nullptr);
  }

  // Returns only after the dialog has closed, so the last step has to confirm or cancel it.
  BOOL Browse(char* directory, std::vector<testsupport::Step> steps) {
    return ModalDriver(std::move(steps)).Run([&] { return BrowseForDirectory(AppInstance, owner_, directory); });
  }

  // The order of these members matters. They are built from top to bottom, and both directories
  // must exist before the drive map quotes their paths and before the current directory moves into
  // one. They are torn down in reverse, so the map and the current directory go before the
  // directories they refer to.
  testsupport::TempDir c_, d_;
  testsupport::ScopedEnv drives_;
  testsupport::ScopedCurrentDirectory cwd_;
  HWND owner_ = 0;
};

TEST_F(DirectoryBrowserTest, ConfirmingAtOnceGivesTheStartInLowerCaseWithoutTrailingBackslash) {
  struct Case {
    const char* start;
    const char* result;
  };
  const Case cases[] = {
      {"c:\\Quotes", "c:\\quotes"},
      {"C:\\QUOTES\\", "c:\\quotes"},
      {"c:\\quotes\\old ones", "c:\\quotes\\old ones"},
      {"c:\\", "c:\\"},
      {"D:\\", "d:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    char directory[80];
    std::strcpy(directory, c.start);
    // The single step presses Enter without touching a list, so the result is the starting
    // directory itself after normalising. The backslash is dropped from a longer path but kept for
    // a root such as d:\.
    EXPECT_TRUE(Browse(directory, {[](HWND dialog) {
      EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kDirectoryList)) << "the hook focused the directories";
      Key(VK_RETURN);
    }}));
    EXPECT_STREQ(directory, c.result);
  }
}

TEST_F(DirectoryBrowserTest, AnEmptyOrMissingStartOpensTheCurrentDirectory) {
  // A start of nothing but blanks counts as empty too.
  for (const char* start : {"", "c:\\no\\such", "   "}) {
    SCOPED_TRACE(start);
    char directory[80];
    std::strcpy(directory, start);
    EXPECT_TRUE(Browse(directory, {[](HWND dialog) {
      Click(CentreOf(dialog, IDOK));
    }}));
    EXPECT_STREQ(directory, "c:\\pics");
  }
}

TEST_F(DirectoryBrowserTest, CancelLeavesTheBufferByteForByte) {
  for (int key : {VK_ESCAPE, 0}) {
    char directory[80];
    // Filling the array first makes writes beyond the text's terminator visible, since all 80
    // bytes are compared. The blanks and capitals of the text would also give away a path tidied
    // up in place.
    std::memset(directory, '#', sizeof directory);
    std::strcpy(directory, "  C:\\Quotes\\  ");
    char before[80];
    std::memcpy(before, directory, sizeof before);
    // A key of 0 stands for clicking the Cancel button, so both ways out are covered.
    EXPECT_FALSE(Browse(directory, {[key](HWND dialog) {
      if (key != 0) {
        Key(key);
      } else {
        Click(CentreOf(dialog, IDCANCEL));
      }
    }}));
    EXPECT_EQ(std::memcmp(directory, before, sizeof before), 0);
  }
}

TEST_F(DirectoryBrowserTest, DoubleClickingFoldersAndChoosingADriveMoveTheChoice) {
  char directory[80] = "c:\\";
  EXPECT_TRUE(Browse(directory, {
      [](HWND dialog) { ClickListItem(dialog, kDirectoryList, ItemIndex(dialog, "Quotes"), 2); },
      [](HWND dialog) { ClickListItem(dialog, kDirectoryList, ItemIndex(dialog, "Old Ones"), 2); },
      [](HWND dialog) {
        char text[80] = "";
        GetDlgItemText(dialog, kDirectoryText, text, sizeof text);
        // The dialog shows the folder names as they are on disk; lower case comes only with the
        // result in the buffer.
        EXPECT_STREQ(text, "c:\\Quotes\\Old Ones");
        Click(CentreOf(dialog, IDOK));
      },
  }));
  EXPECT_STREQ(directory, "c:\\quotes\\old ones");

  // The second run starts from the result of the first, so the drive list stands at C and one step
  // down reaches D. No folder is carried over from C, and the result is the root of D.
  EXPECT_TRUE(Browse(directory, {
      [](HWND dialog) {
        SetFocus(GetDlgItem(dialog, kDriveList));
        Key(VK_DOWN);
      },
      [](HWND dialog) { Click(CentreOf(dialog, IDOK)); },
  }));
  EXPECT_STREQ(directory, "d:\\");
}

TEST_F(DirectoryBrowserTest, APathTooLongForTheBufferIsNoChoice) {
  std::string deep = "Quotes/" + std::string(68, 'q');
  c_.MakeDir(deep);
  char directory[80];
  // The text has 10 + 68 = 78 characters, so the copy itself fits the 80-byte array.
  // BrowseForDirectory must nevertheless answer FALSE and leave the text as it was.
  std::strcpy(directory, ("c:\\Quotes\\" + std::string(68, 'q')).c_str());
  char before[80];
  std::memcpy(before, directory, sizeof before);
  EXPECT_FALSE(Browse(directory, {[](HWND) { Key(VK_RETURN); }}));
  EXPECT_EQ(std::memcmp(directory, before, std::strlen(before) + 1), 0);
}

TEST_F(DirectoryBrowserTest, ShowsOnlyDirectoriesAndDrivesCentredOverTheOwner) {
  ASSERT_TRUE(Ctl3dRegister(AppInstance));
  Ctl3dAutoSubclass(AppInstance);
  char directory[80] = "c:\\quotes";
  Browse(directory, {[this](HWND dialog) {
    char caption[64] = "";
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Browse Directories");
    RECT client;
    GetClientRect(dialog, &client);
    for (int id : {1090, 1152, 1120, 1089, 1136, 1040}) {
      RECT item;
      GetWindowRect(GetDlgItem(dialog, id), &item);
      // ScreenToClient converts one point, so only left and top of the rectangle become client
      // coordinates; bottom and right remain screen values. The check below uses top alone.
      ScreenToClient(dialog, reinterpret_cast<POINT*>(&item));
      // A control whose top is at or below the lower edge of the client area cannot be seen, even
      // if it still counts as visible to Windows.
      EXPECT_GE(item.top, client.bottom) << "control " << id << " would be seen";
    }
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 1038))) << "help was not asked for";
    RECT d, o;
    GetWindowRect(dialog, &d);
    GetWindowRect(owner_, &o);
    // Halving whole numbers can lose half a pixel on either side, hence the tolerance of 1.
    EXPECT_NEAR((d.left + d.right) / 2, (o.left + o.right) / 2, 1);
    EXPECT_NEAR((d.top + d.bottom) / 2, (o.top + o.bottom) / 2, 1);
    // Saves a picture of the screen only when the variable names a directory; the checks do not
    // depend on it.
    if (const char* dir = std::getenv("WIN16_TEST_SNAPSHOTS")) wt::WriteScreenPng(std::string(dir) + "/browse_directories.png");
    Key(VK_ESCAPE);
  }});
  Ctl3dUnregister(AppInstance);
}

}  // namespace
