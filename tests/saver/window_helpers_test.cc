/*
 * Checks the saver's window helpers against a headless screen: message boxes built from string
 * table entries, the entries themselves, window centring and the system font description. Tests
 * that show a box call the helper first and then read what was recorded through MessageBoxesShown,
 * so no box has to be answered by hand. The centring test makes real popup windows and compares
 * their screen rectangles before and after.
 */
#include "saver/app/window_helpers.h"

#include "saver/resources/ids.h"
#include "saver_fixture.h"

namespace {

class WindowHelpersTest : public testsupport::SaverFixture {
 protected:
  // Each call registers the class again; a repeat registration fails harmlessly and CreateWindow
  // uses the first. WS_POPUP makes x and y screen coordinates even when there is an owner.
  HWND Popup(HWND owner, int x, int y, int w, int h) {
    WNDCLASS window_class{};
    window_class.lpfnWndProc = DefWindowProc;
    window_class.hInstance = AppInstance;
    window_class.lpszClassName = "HelperTestPopup";
    RegisterClass(&window_class);
    return CreateWindow("HelperTestPopup", "", WS_POPUP, x, y, w, h, owner, 0, AppInstance, nullptr);
  }
};

TEST_F(WindowHelpersTest, FatalErrorEntryIsFormattedIntoThreeLines) {
  EXPECT_EQ(ResourceMessageBox(0, kBoxCaption, MB_ICONSTOP, IDS_FATAL_ERROR, -3), IDOK);
  auto boxes = win16::testing::MessageBoxesShown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Pelorin");
  EXPECT_EQ(boxes[0].text,
            "A serious error has occured.\nError Code = -3.\nPelorin will terminate now.");
  EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_ICONSTOP));
}

TEST_F(WindowHelpersTest, MissingEntryShowsNothing) {
  EXPECT_EQ(ResourceMessageBox(0, kBoxCaption, MB_ICONSTOP, 599), -1);
  EXPECT_TRUE(win16::testing::MessageBoxesShown().empty());
}

TEST_F(WindowHelpersTest, LongPicturePathIsFormattedWithoutOverrun) {
  std::string path(79, 'P');
  ResourceMessageBox(0, kBoxCaption, MB_ICONSTOP, IDS_PICTURE_NOT_LOADED, path.c_str());
  auto boxes = win16::testing::MessageBoxesShown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(path + " could not be loaded."), std::string::npos);
}

TEST_F(WindowHelpersTest, StringTableHoldsEveryEntry) {
  char text[200];
  for (UINT id : {500u, 510u, 520u, 530u, 540u, 550u, 560u, 570u, 580u, 590u, 3000u, 3001u}) {
    EXPECT_GT(LoadString(AppInstance, id, text, sizeof text), 0) << id;
  }
  // LoadString returns the length without the terminating null, so "Pelorin" gives 7.
  EXPECT_EQ(LoadString(AppInstance, 510, text, sizeof text), 7);
  EXPECT_STREQ(text, "Pelorin");
  LoadString(AppInstance, 520, text, sizeof text);
  EXPECT_STREQ(text, "2.0");
}

// With no parent, (640 - 200) / 2 = 220 and (480 - 100) / 2 = 190. The first parent's centre is
// (100, 100), so x would be 100 - 150 = -50 and becomes 0. The third would give 650 - 100 = 550
// and is held at 640 - 200 = 440. The last is expected at its plain centre, 550 - 100 = 450.
TEST_F(WindowHelpersTest, CentreWindowFollowsItsClampingRules) {
  struct Case {
    RECT parent;  // empty: no parent
    int w, h;
    int x, y;
  } cases[] = {
      {{50, 50, 150, 150}, 300, 200, 0, 0},
      {{0, 0, 0, 0}, 200, 100, 220, 190},
      {{500, 0, 800, 300}, 200, 100, 440, 100},
      {{500, 400, 600, 450}, 200, 100, 450, 375},
  };
  for (const Case& c : cases) {
    HWND parent = 0;
    if (c.parent.right > 0) {
      parent = Popup(0, c.parent.left, c.parent.top, c.parent.right - c.parent.left,
                     c.parent.bottom - c.parent.top);
    }
    // The start position (7, 9) matches no expected result, so a call that moved nothing would
    // fail.
    HWND window = Popup(parent, 7, 9, c.w, c.h);
    CentreWindow(window);
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, c.x);
    EXPECT_EQ(r.top, c.y);
    EXPECT_EQ(r.right - r.left, c.w) << "the size is unchanged";
    // The owned window goes first, because destroying an owner also destroys the windows it owns.
    DestroyWindow(window);
    if (parent) DestroyWindow(parent);
  }
}

TEST_F(WindowHelpersTest, SystemLogFontIsTheStockSystemFont) {
  LOGFONT font{};
  ASSERT_EQ(GetSystemLogFont(&font), 1);
  LOGFONT stock{};
  GetObject(GetStockObject(SYSTEM_FONT), sizeof stock, &stock);
  EXPECT_EQ(std::memcmp(&font, &stock, sizeof font), 0);
}

}  // namespace
