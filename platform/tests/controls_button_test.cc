// BUTTON on the headless screen: clicks and Space make BN_CLICKED with
// the Win16 lParam layout, automatic check boxes and radio groups, the
// pressed look, capture, and both looks' pixels.
#include <ctl3d.h>
#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "controls_test_fixture.h"

namespace {

using namespace controlstest;

class ButtonTest : public controlstest::ControlPanelTest {
 protected:
  // Creates a visible child of parent_ and passes the id in the menu argument, as child windows
  // require. The default 80 by 20 size matters to the tests: a button at (10, 10) ends at (90,
  // 30), so clicks at (20, 20) and (40, 20) hit it.
  HWND Button(const char* text, DWORD style, int id, int x, int y, int w = 80, int h = 20) {
    HWND button = CreateWindow("BUTTON", text, WS_CHILD | WS_VISIBLE | style, static_cast<INT>(x),
                               static_cast<INT>(y), static_cast<INT>(w), static_cast<INT>(h),
                               parent_, static_cast<HMENU>(id), 0, nullptr);
    EXPECT_NE(button, 0);
    return button;
  }
};

TEST_F(ButtonTest, ClickSendsClickedWithWin16Layout) {
  HWND button = Button("&OK", BS_PUSHBUTTON, 1, 10, 10);
  PumpUntilIdle();
  Click(40, 20);
  // A fatal check, because the lines below index the first entry.
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(Commands()[0].id, 1);
  EXPECT_EQ(Commands()[0].control, button);
  EXPECT_EQ(Commands()[0].code, BN_CLICKED);
  EXPECT_EQ(GetFocus(), button);
}

TEST_F(ButtonTest, PressReleasedOutsideIsNoClickAndCaptureFollowsThePress) {
  HWND button = Button("Push", BS_PUSHBUTTON, 7, 10, 10);
  PumpUntilIdle();
  InjectMouseMove(40, 20);
  InjectButton(MouseButton::kLeft, Press::kDown);
  PumpUntilIdle();
  EXPECT_EQ(GetCapture(), button);
  // Bit 0x0004 is the pressed look; the other bits of the state are masked out.
  EXPECT_TRUE(SendMessage(button, BM_GETSTATE, 0, 0) & 0x0004);
  // The pointer leaves the button with the mouse still down. Only the capture lets the button see
  // this move and the release that follows, so it can draw itself up and let go.
  InjectMouseMove(200, 200);
  PumpUntilIdle();
  EXPECT_FALSE(SendMessage(button, BM_GETSTATE, 0, 0) & 0x0004) << "drawn up outside";
  InjectButton(MouseButton::kLeft, Press::kUp);
  PumpUntilIdle();
  EXPECT_EQ(GetCapture(), 0);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(ButtonTest, DisabledButtonIgnoresClicks) {
  // An automatic check box is used because a click that got through would show twice: as a command
  // and as a changed check.
  HWND button = Button("Off", BS_AUTOCHECKBOX, 3, 10, 10);
  EnableWindow(button, FALSE);
  PumpUntilIdle();
  Click(20, 20);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), 0);
}

TEST_F(ButtonTest, SpaceClicksTheFocusedButton) {
  HWND check = Button("Box", BS_AUTOCHECKBOX, 5, 10, 10);
  SetFocus(check);
  InjectKey(VK_SPACE, Press::kDown);
  PumpUntilIdle();
  EXPECT_TRUE(Commands().empty()) << "the click comes on release";
  InjectKey(VK_SPACE, Press::kUp);
  PumpUntilIdle();
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(Commands()[0].code, BN_CLICKED);
  EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), 1);
}

TEST_F(ButtonTest, AutoKindsChangeTheirStateOthersLeaveItToTheProgram) {
  struct Case {
    DWORD style;
    // The length of the list also sets how many clicks the loop below makes.
    std::vector<int> checks_after_clicks;  // BM_GETCHECK after 1, 2, 3 clicks
  } cases[] = {
      {BS_AUTOCHECKBOX, {1, 0, 1}},
      {BS_CHECKBOX, {0, 0, 0}},
      {BS_AUTO3STATE, {1, 2, 0}},
      {BS_RADIOBUTTON, {0, 0, 0}},
      {BS_AUTORADIOBUTTON, {1, 1, 1}},
  };
  // BS_AUTO3STATE runs through 1, 2 and back to 0, while an automatic radio button stays at 1
  // because a second click does not clear it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    HWND button = Button("X", c.style, 9, 10, 10);
    PumpUntilIdle();
    for (int expected : c.checks_after_clicks) {
      Click(20, 20);
      EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), expected);
    }
    // One command for each click, including the kinds that leave their check mark to the program.
    EXPECT_EQ(Commands().size(), 3u);
    // The record and the button are both removed so that the next style starts from zero commands,
    // with the same id in the same place.
    ClearRecord();
    DestroyWindow(button);
  }
}

TEST_F(ButtonTest, AutoRadioClearsOnlyItsOwnGroup) {
  // Group one: a, b, c; group two (from WS_GROUP on d): d, e.
  HWND a = Button("a", BS_AUTORADIOBUTTON | WS_GROUP, 1, 10, 10);
  HWND b = Button("b", BS_AUTORADIOBUTTON, 2, 10, 40);
  HWND c = Button("c", BS_AUTORADIOBUTTON, 3, 10, 70);
  HWND d = Button("d", BS_AUTORADIOBUTTON | WS_GROUP, 4, 10, 100);
  HWND e = Button("e", BS_AUTORADIOBUTTON, 5, 10, 130);
  // BM_SETCHECK gives each group a checked button first, so the clicks below have something to
  // clear, or to leave alone.
  SendMessage(a, BM_SETCHECK, 1, 0);
  SendMessage(d, BM_SETCHECK, 1, 0);
  PumpUntilIdle();
  Click(20, 80);  // c
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(d, BM_GETCHECK, 0, 0), 1) << "another group";
  Click(20, 140);  // e
  EXPECT_EQ(SendMessage(d, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(e, BM_GETCHECK, 0, 0), 1);
  // The click in the second group must not reach back into the first, so c keeps its mark.
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 1);
}

TEST_F(ButtonTest, GroupBoxLetsClicksThroughToTheControlsInside) {
  // The box covers (5, 5) to (205, 105), so the click at (30, 40) lies inside both it and the
  // check box. It is also created first.
  HWND group = Button("&Group", BS_GROUPBOX | WS_GROUP, 50, 5, 5, 200, 100);
  HWND check = Button("Inside", BS_AUTOCHECKBOX, 51, 20, 30);
  PumpUntilIdle();
  EXPECT_EQ(SendMessage(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  Click(30, 40);
  EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), 1);
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(Commands()[0].control, check);
}

TEST_F(ButtonTest, MessagesAnswerAsDocumented) {
  HWND push = Button("p", BS_PUSHBUTTON, 1, 10, 10);
  HWND radio = Button("r", BS_RADIOBUTTON, 2, 10, 40);
  EXPECT_EQ(SendMessage(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(SendMessage(radio, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
  // Changes the style of a living button; the nonzero lParam asks for a redraw. The dialog code
  // must follow the new style.
  SendMessage(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessage(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), 0) << "push buttons have no check";
  // Sets the pressed look directly, without mouse or capture.
  SendMessage(radio, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(SendMessage(radio, BM_GETSTATE, 0, 0) & 0x0004, 0x0004);
  HFONT font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
  SendMessage(radio, WM_SETFONT, font, FALSE);
  EXPECT_EQ(static_cast<HFONT>(SendMessage(radio, WM_GETFONT, 0, 0)), font);
}

TEST_F(ButtonTest, DestroyedWhileItHasTheCapture) {
  HWND button = Button("Gone", BS_PUSHBUTTON, 1, 10, 10);
  PumpUntilIdle();
  InjectMouseMove(40, 20);
  InjectButton(MouseButton::kLeft, Press::kDown);
  PumpUntilIdle();
  ASSERT_EQ(GetCapture(), button);
  DestroyWindow(button);
  // Destroying the window must release the capture as well, or later mouse input would still be
  // aimed at a dead handle.
  EXPECT_EQ(GetCapture(), 0);
  InjectMouseMove(50, 25);
  // The release that would have completed the click now finds no button, and must not produce a
  // command.
  InjectButton(MouseButton::kLeft, Press::kUp);
  PumpUntilIdle();
  EXPECT_TRUE(Commands().empty());
}

// The panel of every BUTTON, STATIC and EDIT kind in one look; with
// WIN16_TEST_SNAPSHOTS set it is also written there as a PNG to look at.
void MakePanel(HWND parent) {
  // Every control gets id 0, since the panel is only looked at, and the same stock font, set
  // without a redraw.
  auto make = [&](const char* cls, const char* text, DWORD style, int x, int y, int w, int h) {
    HWND control = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, static_cast<INT>(x),
                                static_cast<INT>(y), static_cast<INT>(w), static_cast<INT>(h),
                                parent, 0, 0, nullptr);
    SendMessage(control, WM_SETFONT, GetStockObject(ANSI_VAR_FONT), FALSE);
    return control;
  };
  make("BUTTON", "&Speed", BS_GROUPBOX, 5, 5, 190, 160);
  make("BUTTON", "&OK", BS_DEFPUSHBUTTON, 15, 25, 70, 24);
  HWND pressed = make("BUTTON", "&Cancel", BS_PUSHBUTTON, 95, 25, 70, 24);
  // Holds the button in its pressed look with no mouse involved, so it stays that way for the
  // picture.
  SendMessage(pressed, BM_SETSTATE, TRUE, 0);
  HWND checked = make("BUTTON", "&Random", BS_AUTOCHECKBOX, 15, 55, 100, 16);
  SendMessage(checked, BM_SETCHECK, 1, 0);
  make("BUTTON", "&Wrap long lines", BS_AUTOCHECKBOX, 15, 73, 160, 16);
  HWND radio = make("BUTTON", "C&entre", BS_AUTORADIOBUTTON, 15, 91, 100, 16);
  SendMessage(radio, BM_SETCHECK, 1, 0);
  make("BUTTON", "&Tile", BS_AUTORADIOBUTTON, 15, 109, 100, 16);
  HWND off = make("BUTTON", "Disabled", BS_AUTOCHECKBOX, 15, 127, 100, 16);
  EnableWindow(off, FALSE);
  make("STATIC", "Faster", SS_LEFT, 205, 10, 60, 14);
  make("STATIC", "Slower", SS_RIGHT, 270, 10, 60, 14);
  make("STATIC", "&Centred text that wraps inside", SS_CENTER, 205, 28, 120, 30);
  make("STATIC", "", SS_BLACKFRAME, 205, 64, 30, 20);
  make("STATIC", "", SS_GRAYRECT, 240, 64, 30, 20);
  make("STATIC", "", SS_WHITEFRAME, 275, 64, 30, 20);
  HWND edit = make("EDIT", "c:\\windows\\system", WS_BORDER | ES_AUTOHSCROLL, 205, 92, 150, 22);
  // Start and end are packed into lParam in the Win16 manner. Characters 3 up to but not including
  // 10 of the path are "windows".
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(3, 10));
  // An edit shows its selection only while it has the focus.
  SetFocus(edit);
  make("EDIT", "plain", ES_AUTOHSCROLL, 205, 120, 150, 22);
}

TEST_F(ButtonTest, PanelOfBothLooksDrawsTheirEdgesAndGlyphs) {
  // The flat look comes first, before CTL3D is registered, and the same panel is then built again
  // for the 3D pass.
  for (bool three_d : {false, true}) {
    SCOPED_TRACE(three_d);
    if (three_d) {
      ASSERT_TRUE(Ctl3dRegister(1));
      // The parent is subclassed before MakePanel adds its children.
      ASSERT_TRUE(Ctl3dSubclassDlgEx(parent_, CTL3D_ALL));
    }
    MakePanel(parent_);
    InvalidateRect(parent_, nullptr, TRUE);
    PumpUntilIdle();
    if (const char* dir = std::getenv("WIN16_TEST_SNAPSHOTS")) {
      win16::testing::WriteScreenPng(std::string(dir) + (three_d ? "/panel_3d.png" : "/panel_flat.png"));
    }
    // The edit field's outer top-left edge: shadow with CTL3D, black without.
    EXPECT_EQ(ScreenPixel(210, 92), three_d ? GetSysColor(COLOR_BTNSHADOW) : RGB(0, 0, 0));
    // The edit starts at y 92 and is 22 high, so 113 is its bottom row.
    EXPECT_EQ(ScreenPixel(210, 113), three_d ? GetSysColor(COLOR_BTNHIGHLIGHT) : RGB(0, 0, 0));
    // Default push button: two black pixels of border; a raised face inside.
    EXPECT_EQ(ScreenPixel(40, 25), RGB(0, 0, 0));
    EXPECT_EQ(ScreenPixel(40, 26), RGB(0, 0, 0));
    // The button's top row is y 25. Rows 25 and 26 are the border, so the lit edge of the face
    // begins at 27.
    EXPECT_EQ(ScreenPixel(40, 27), GetSysColor(COLOR_BTNHIGHLIGHT));
    // The checked box's inside is white and holds black mark pixels.
    int black = 0;
    for (int y = 57; y < 69; ++y) {
      // Adds 1 for each black pixel in a 10 by 12 area inside the box. A count is used so that the
      // test does not depend on the exact shape of the mark.
      for (int x = 17; x < 27; ++x) black += ScreenPixel(x, y) == RGB(0, 0, 0);
    }
    EXPECT_GT(black, 6);
    EXPECT_EQ(ScreenPixel(15, 58), three_d ? GetSysColor(COLOR_BTNSHADOW) : RGB(0, 0, 0));
    // The white frame: highlight-coloured with CTL3D, window-coloured without.
    EXPECT_EQ(ScreenPixel(280, 64), GetSysColor(three_d ? COLOR_BTNHIGHLIGHT : COLOR_WINDOW));
    if (three_d) {
      Ctl3dUnregister(1);
    }
    // Asks for the first child again each time round, because a destroyed window cannot lead to
    // its sibling. The loop ends with an empty parent, ready for the second look.
    for (HWND child = GetWindow(parent_, GW_CHILD); child != 0; child = GetWindow(parent_, GW_CHILD)) {
      DestroyWindow(child);
    }
  }
}

}  // namespace
