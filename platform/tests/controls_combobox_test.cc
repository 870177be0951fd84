// The COMBOBOX control: selection into the edit field, the dropped-down
// list, its notifications, with a popup standing in for its dialog; and a
// snapshot of the list controls in both looks.
#include <windows.h>
#include <ctl3d.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "controls_test_fixture.h"

namespace {

using namespace controlstest;

// Drives COMBOBOX controls with messages and with injected mouse and key input, then compares the
// selection, the field's text and the order of the notifications. Combo makes the control on the
// fixture's parent; a test calls ClearRecord after its set-up, so that only the codes of the
// action under test are compared. Click points are worked out from the item heights the control
// reports, not from fixed row positions. The last test builds two whole panels instead and checks
// single screen pixels.
constexpr int kComboId = 1136;
constexpr HINSTANCE kInstance = 1;

class ComboBoxTest : public ControlPanelTest {
 protected:
  // The indexes in the tests depend on the style. With CBS_SORT the items are Arial 0, Courier 1,
  // Helv 2, Times 3; without it they keep the order added: Courier 0, Arial 1, Times 2, Helv 3.
  // The height includes the list, so a drop-down's own window ends up smaller than asked.
  HWND Combo(DWORD style, int height = 120) {
    HWND combo = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, 20, 20,
                              150, height, parent_, kComboId, 0, nullptr);
    EXPECT_NE(combo, 0);
    for (const char* text : {"Courier", "Arial", "Times", "Helv"}) {
      SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    PumpUntilIdle();
    return combo;
  }

  static std::vector<WORD> Notifications(HWND combo) { return CodesFrom(combo, kComboId); }

  static std::string TextOf(HWND window) {
    // Zeroed, so a failed read gives an empty string; text beyond 63 characters is cut.
    char buffer[64] = {};
    GetWindowText(window, buffer, sizeof(buffer));
    return buffer;
  }
};

TEST_F(ComboBoxTest, SimpleComboPutsTheClickedItemInItsEditField) {
  HWND combo = Combo(CBS_SIMPLE | CBS_SORT);
  ClearRecord();
  // Index -1 asks for the height of the selection field, index 0 for that of a list item.
  const int field = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT,
                                                 static_cast<WPARAM>(-1), 0)) + 6;
  // item + item / 2 reaches the middle of the second row: with a height of 16, 24 pixels below the
  // top of the first.
  const int item = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
  // The list lies under the field; sorted, its second item is "Courier".
  Click(60, 20 + field + 2 + item + item / 2);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(TextOf(combo), "Courier");
  std::vector<WORD> codes = Notifications(combo);
  // The click may also bring the focus to the control, which is not what this test is about.
  std::erase(codes, static_cast<WORD>(CBN_SETFOCUS));
  EXPECT_EQ(codes, (std::vector<WORD>{CBN_SELENDOK, CBN_SELCHANGE}));

  // The program's own selection fills the field too, without notifying.
  ClearRecord();
  // Starting at -1 searches from the first item. "ti" matches the beginning of "Times" without
  // regard to case, and the answer is its sorted index 3.
  EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>("ti")),
            3);
  EXPECT_EQ(TextOf(combo), "Times");
  EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 0, 0), 0);
  EXPECT_EQ(TextOf(combo), "Arial");
  EXPECT_TRUE(Notifications(combo).empty());
  char text[16] = {};
  // The result is the length without the NUL, 4 for "Helv".
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_STREQ(text, "Helv");
  // Only indexes 0 to 3 exist.
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 9, 0), CB_ERR);
  // The exact search needs the whole string but still ignores case.
  EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>("helv")),
            2);
}

TEST_F(ComboBoxTest, EditChangesBecomeEditChangeButSelectionDoesNot) {
  HWND combo = Combo(CBS_SIMPLE);
  HWND edit = GetWindow(combo, GW_CHILD);
  // Finds the edit field among the combo box's children by class name, so their order does not
  // matter. Without one the loop ends at 0, which the assertion below catches.
  while (edit != 0) {
    char name[16] = {};
    GetClassName(edit, name, sizeof(name));
    if (std::string(name) == "EDIT") break;
    edit = GetWindow(edit, GW_HWNDNEXT);
  }
  ASSERT_NE(edit, 0);
  ClearRecord();
  // What the edit field tells its parent when the user types.
  SendMessage(combo, WM_COMMAND, GetDlgCtrlID(edit), MAKELPARAM(edit, EN_CHANGE));
  EXPECT_EQ(Notifications(combo), (std::vector<WORD>{CBN_EDITCHANGE}));
  SetWindowText(combo, "Tim");
  EXPECT_EQ(TextOf(edit), "Tim");

  // Typed into the field as a person would.
  ClearRecord();
  // The combo box hands the focus on to its edit field, so the injected keys arrive there.
  SetFocus(combo);
  EXPECT_EQ(GetFocus(), edit);
  // Selects characters 1 up to but not including 3, the "im" of "Tim". The E key without Shift
  // types "e" over them, which leaves "Te".
  EXPECT_EQ(SendMessage(combo, CB_SETEDITSEL, 0, MAKELPARAM(1, 3)), TRUE);
  EXPECT_EQ(SendMessage(combo, CB_GETEDITSEL, 0, 0), MAKELONG(1, 3));
  win16::testing::InjectKey('E', Press::kDown);
  win16::testing::InjectKey('E', Press::kUp);
  PumpUntilIdle();
  EXPECT_EQ(TextOf(combo), "Te") << "the typed letter replaced the selection";
  std::vector<WORD> codes = Notifications(combo);
  std::erase(codes, static_cast<WORD>(CBN_SETFOCUS));
  // CBN_EDITUPDATE accompanies the typing as well; only CBN_EDITCHANGE is compared here.
  std::erase(codes, static_cast<WORD>(CBN_EDITUPDATE));
  EXPECT_EQ(codes, (std::vector<WORD>{CBN_EDITCHANGE}));
  // A selection the program makes changes the text without CBN_EDITCHANGE.
  ClearRecord();
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(TextOf(combo), "Arial");
  EXPECT_TRUE(Notifications(combo).empty());
}

TEST_F(ComboBoxTest, OwnerDrawnCombosSpeakForTheComboBox) {
  HFONT font = CreateFont(-9, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  // If both fonts had the same height, the check of the drawn font heights below would pass even
  // with the system font in the DC.
  ASSERT_NE(FontHeight(font), FontHeight(GetStockObject(SYSTEM_FONT)));
  for (const DWORD kind : {CBS_SIMPLE, CBS_DROPDOWNLIST}) {
    SCOPED_TRACE(kind);
    ClearRecord();
    // Set before the control is made, because the owner is asked for the item height while the
    // control is being created.
    MeasureAnswer() = 18;
    HWND combo = Combo(kind | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_SORT);
    // The selection field (item -1) and the list's items, both for the combo box.
    ASSERT_EQ(Measured().size(), 2u);
    for (const MEASUREITEMSTRUCT& m : Measured()) {
      EXPECT_EQ(m.CtlType, ODT_COMBOBOX);
      EXPECT_EQ(m.CtlID, kComboId);
    }
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), 18);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 18);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    SendMessage(combo, WM_SETFONT, font, FALSE);
    // The items of a drop-down list are drawn only while the list is open; a simple combo box
    // shows them all the time.
    if (kind == CBS_DROPDOWNLIST) SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // Emptied after the selection and the font are set, so what follows comes from one complete
    // repaint in the final state.
    Drawn().clear();
    DrawnFontHeights().clear();
    // A null window invalidates every window, and with them the dropped list, which is not inside
    // the combo box's own rectangle.
    InvalidateRect(0, nullptr, TRUE);
    PumpUntilIdle();
    ASSERT_FALSE(Drawn().empty());
    bool drew_selected = false;
    for (const DRAWITEMSTRUCT& d : Drawn()) {
      EXPECT_EQ(d.CtlType, ODT_COMBOBOX);
      EXPECT_EQ(d.CtlID, kComboId);
      // The owner reads the item's text from hwndItem with CB_GETLBTEXT.
      EXPECT_EQ(d.hwndItem, combo);
      // Item 1 is "Courier" in sorted order, selected above. It may be drawn several times, so one
      // selected drawing is enough.
      if (d.itemID == 1 && (d.itemState & ODS_SELECTED)) drew_selected = true;
    }
    EXPECT_TRUE(drew_selected);
    // Each DC carries the combo box's font.
    for (int drawn : DrawnFontHeights()) EXPECT_EQ(drawn, FontHeight(font));
    char text[16] = {};
    SendMessage(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Courier");
    // The next round makes its control with the same id in the same place, so this one has to go
    // first.
    DestroyWindow(combo);
  }
  // Deleted only after both combo boxes that used it are destroyed.
  DeleteObject(font);
}

TEST_F(ComboBoxTest, DropDownListOpensPicksAndCloses) {
  HWND combo = Combo(CBS_DROPDOWNLIST | CBS_SORT);
  RECT rect;
  GetWindowRect(combo, &rect);
  // Combo asked for a height of 120; that room belongs to the dropped list.
  EXPECT_LT(rect.bottom - rect.top, 40) << "the window is the field only";
  ClearRecord();
  // The button at the right end of the field.
  Click(rect.right - 6, (rect.top + rect.bottom) / 2);
  ASSERT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  EXPECT_EQ(GetFocus(), combo);
  const int item = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
  // The third item of the dropped list, under the field: "Helv".
  Click(60, rect.bottom + 1 + 2 * item + item / 2);
  EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(TextOf(combo), "Helv");
  std::vector<WORD> codes = Notifications(combo);
  std::erase(codes, static_cast<WORD>(CBN_SETFOCUS));
  // From an open list CBN_SELCHANGE comes before CBN_SELENDOK; the key on the closed field further
  // down gives them the other way round.
  EXPECT_EQ(codes, (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  // A capture left behind after closing would keep sending the mouse to the combo box.
  EXPECT_EQ(GetCapture(), 0);

  // Pressed on the field, dragged into the list and released on an item.
  InjectMouseMove(60, (rect.top + rect.bottom) / 2);
  // Press, move and release are injected one by one, because Click would not leave room for the
  // drag in between.
  InjectButton(MouseButton::kLeft, Press::kDown);
  PumpUntilIdle();
  ASSERT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  // Half an item below the top of the list is the middle of its first row, so releasing there
  // selects index 0.
  InjectMouseMove(60, rect.bottom + 1 + item / 2);
  PumpUntilIdle();
  InjectButton(MouseButton::kLeft, Press::kUp);
  PumpUntilIdle();
  EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
  // Moves the selection away from 0, so that the unchanged 2 after the outside click means
  // something; Down then goes from 2 to 3.
  SendMessage(combo, CB_SETCURSEL, 2, 0);

  // A click outside the open list closes it and changes nothing.
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  Click(350, 250);
  EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);

  // Keys on the focused field move the selection; F4 opens the list.
  ClearRecord();
  win16::testing::InjectKey(VK_DOWN, Press::kDown);
  win16::testing::InjectKey(VK_DOWN, Press::kUp);
  PumpUntilIdle();
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(Notifications(combo), (std::vector<WORD>{CBN_SELENDOK, CBN_SELCHANGE}));
  win16::testing::InjectKey(VK_F4, Press::kDown);
  win16::testing::InjectKey(VK_F4, Press::kUp);
  PumpUntilIdle();
  EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  // The list is still open here, so destroying the combo box has to take the list and any mouse
  // capture with it.
  DestroyWindow(combo);
  EXPECT_EQ(GetCapture(), 0) << "the list went with its combo box";
}

// The combo box notifications by name, for a failure a person reads.
std::string CodeNames(const std::vector<WORD>& codes) {
  // The position is the notification code, from CBN_SELCHANGE at 1 to CBN_SELENDCANCEL at 10, so
  // the order must not change. A code outside the table is printed as its number: CBN_ERRSPACE,
  // -1, becomes 65535 in a WORD.
  static const char* const kNames[] = {"", "SELCHANGE", "DBLCLK", "SETFOCUS", "KILLFOCUS",
                                       "EDITCHANGE", "EDITUPDATE", "DROPDOWN", "CLOSEUP",
                                       "SELENDOK", "SELENDCANCEL"};
  std::string names;
  for (WORD code : codes) {
    if (!names.empty()) names += ' ';
    names += code < std::size(kNames) ? kNames[code] : std::to_string(code);
  }
  return names;
}

// What each way of closing the list says, in order: a choice ends with
// CBN_SELENDOK, turning away from the list with CBN_SELENDCANCEL, both
// before CBN_CLOSEUP; with the list closed a choice is final at once.
TEST_F(ComboBoxTest, ClosingTheListSaysWhetherTheChoiceStands) {
  using Codes = std::vector<WORD>;
  struct Case {
    const char* action;
    // A plain function pointer takes only lambdas without captures, so whatever an action needs
    // comes in as an argument.
    void (*act)(HWND parent, const RECT& field, int item);
    Codes codes;
  };
  // Static, so that the lambdas in the table can use it without capturing it.
  static const auto kButton = [](const RECT& field) {
    Click(field.right - 6, (field.top + field.bottom) / 2);
  };
  const Case cases[] = {
      {"a click on an item of the open list",
       [](HWND, const RECT& field, int item) {
         kButton(field);
         // The middle of the third row, index 2; each case starts from index 0, so this really
         // changes the selection.
         Click(60, field.bottom + 1 + 2 * item + item / 2);
       },
       {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
      {"Return on the highlighted item",
       [](HWND, const RECT&, int) {
         // F4 opens the list, Down moves the highlight from 0 to 1 and accounts for the one
         // CBN_SELCHANGE, and Return accepts it. The cases that close without moving expect no
         // CBN_SELCHANGE.
         Key(VK_F4);
         Key(VK_DOWN);
         Key(VK_RETURN);
       },
       {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
      {"F4 again", [](HWND, const RECT&, int) { Key(VK_F4); Key(VK_F4); },
       {CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}},
      {"Alt+Up", [](HWND, const RECT&, int) { Key(VK_DOWN, VK_MENU); Key(VK_UP, VK_MENU); },
       {CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}},
      {"a click on the button again",
       [](HWND, const RECT& field, int) { kButton(field); kButton(field); },
       {CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}},
      {"Escape after moving the highlight",
       [](HWND, const RECT&, int) {
         Key(VK_F4);
         Key(VK_DOWN);
         // Down gives one CBN_SELCHANGE, as in the Return case; the second comes with Escape,
         // ahead of CBN_SELENDCANCEL.
         Key(VK_ESCAPE);
       },
       {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}},
      {"a click elsewhere", [](HWND, const RECT&, int) { Key(VK_F4); Click(350, 250); },
       {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}},
      {"the focus moving away",
       [](HWND parent, const RECT&, int) {
         Key(VK_F4);
         // The list closes first and CBN_KILLFOCUS is reported last, after CBN_CLOSEUP.
         SetFocus(parent);
         PumpUntilIdle();
       },
       {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}},
      {"Down on the closed field", [](HWND, const RECT&, int) { Key(VK_DOWN); },
       {CBN_SELENDOK, CBN_SELCHANGE}},
      {"the program opening and closing it",
       [](HWND parent, const RECT&, int) {
         // Finding the control by its id works because only one combo box with kComboId exists at
         // a time.
         HWND combo = GetDlgItem(parent, kComboId);
         SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
         // Closed by the program, the list reports neither CBN_SELENDOK nor CBN_SELENDCANCEL: the
         // user decided nothing.
         SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
         PumpUntilIdle();
       },
       {CBN_DROPDOWN, CBN_CLOSEUP}},
  };
  // Both kinds must give the same codes for every case, so one table serves them.
  for (DWORD kind : {CBS_DROPDOWNLIST, CBS_DROPDOWN}) {
    HWND combo = Combo(kind | CBS_SORT);
    RECT field;
    GetWindowRect(combo, &field);
    const int item = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    for (const Case& test : cases) {
      SCOPED_TRACE(std::string(kind == CBS_DROPDOWN ? "drop-down: " : "drop-down list: ") +
                   test.action);
      // Earlier cases leave the selection at 0, 1 or 2 and may have moved the focus. Both are put
      // back and the messages pumped before the record is cleared, so that none of this counts as
      // part of the action.
      SendMessage(combo, CB_SETCURSEL, 0, 0);
      SetFocus(combo);
      PumpUntilIdle();
      ClearRecord();
      test.act(parent_, field, item);
      Codes codes = Notifications(combo);
      std::erase(codes, static_cast<WORD>(CBN_SETFOCUS));
      // Only the drop-down with an edit field can send the two edit codes; without them the same
      // expectation fits both kinds.
      std::erase(codes, static_cast<WORD>(CBN_EDITCHANGE));
      std::erase(codes, static_cast<WORD>(CBN_EDITUPDATE));
      // Compared as text, so a failure shows names like "DROPDOWN SELENDOK CLOSEUP" instead of
      // numbers.
      EXPECT_EQ(CodeNames(codes), CodeNames(test.codes));
      EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    }
    DestroyWindow(combo);
  }
}

TEST_F(ComboBoxTest, ResetClearsListAndField) {
  // Unsorted, so index 1 is "Arial", the second item added.
  HWND combo = Combo(CBS_DROPDOWN);
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(TextOf(combo), "Arial");
  EXPECT_EQ(SendMessage(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
  // CB_ERR stands for no selection; the field's text has to go along with the items.
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(TextOf(combo), "");
}

// A panel of the controls, flat on the left and with CTL3D on the right,
// checked at the pixels that make the look; written as a PNG where
// WIN16_TEST_SNAPSHOTS says.
TEST_F(ComboBoxTest, PanelLooksLikeWindowsWithAndWithoutCtl3d) {
  // CTL3D's registrations outlive the screen: undone however the test ends.
  struct Registration {
    Registration() { Ctl3dRegister(kInstance); }
    ~Registration() { Ctl3dUnregister(kInstance); }
  } registration;
  int item_height = 0;
  // Column 0 is the flat panel at x 0, column 1 the CTL3D panel at x 320. The control ids repeat,
  // but under different parents.
  for (int column = 0; column < 2; ++column) {
    HWND panel = CreateWindow("Panel", "", WS_POPUP | WS_VISIBLE, column * 320, 0, 320, 480, 0,
                              0, 0, nullptr);
    if (column == 1) Ctl3dSubclassDlgEx(panel, CTL3D_ALL);
    HWND bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 290, 17,
                            panel, 101, 0, nullptr);
    SetScrollRange(bar, SB_CTL, 0, 100, TRUE);
    SetScrollPos(bar, SB_CTL, 30, TRUE);
    HWND list = CreateWindow("LISTBOX", "",
                             WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT,
                             10, 40, 140, 100, panel, 102, 0, nullptr);
    // Numbers from 10 to 21 all have two digits, so the sorted order is also the numeric one and
    // index 2 is "item 12".
    for (int i = 0; i < 12; ++i) {
      SendMessage(list, LB_ADDSTRING, 0,
                  reinterpret_cast<LPARAM>(("item " + std::to_string(i + 10)).c_str()));
    }
    SendMessage(list, LB_SETCURSEL, 2, 0);
    item_height = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    HWND simple = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_SIMPLE |
                                                   CBS_SORT | CBS_DISABLENOSCROLL,
                               160, 40, 140, 100, panel, 103, 0, nullptr);
    HWND drop = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
                             10, 160, 140, 100, panel, 104, 0, nullptr);
    HWND open = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN,
                             160, 160, 140, 80, panel, 105, 0, nullptr);
    for (HWND combo : {simple, drop, open}) {
      for (const char* text : {"Arial", "Courier", "Helv", "Times", "Symbol", "Modern"}) {
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      }
      SendMessage(combo, CB_SETCURSEL, 2, 0);
    }
    if (column == 1) {
      // The focus is set before the other list is opened, because a focus change afterwards could
      // close an open list.
      SetFocus(drop);
      SendMessage(open, CB_SHOWDROPDOWN, TRUE, 0);
    } else {
      SetFocus(bar);
    }
    PumpUntilIdle();
  }
  // Without the variable no file is written; the pixel checks below run either way.
  if (const char* dir = std::getenv("WIN16_TEST_SNAPSHOTS"); dir != nullptr) {
    ASSERT_TRUE(win16::testing::WriteScreenPng(std::string(dir) + "/lists_panel.png"));
  }
  // The list's top, its one-pixel border, two full rows and half of the third: with an item height
  // of 16, 40 + 1 + 32 + 8 = 81.
  const int h = 40 + 1 + 2 * item_height + item_height / 2;  // the selected third row
  for (int column = 0; column < 2; ++column) {
    SCOPED_TRACE(column);
    const int x = column * 320;
    // The bar covers rows 10 to 26, so 18 is its middle. The point lies right of the left arrow
    // and left of the thumb, which stands at 30 of 100.
    EXPECT_EQ(ScreenPixel(x + 10 + 40, 18), GetSysColor(COLOR_SCROLLBAR)) << "the shaft";
    EXPECT_EQ(ScreenPixel(x + 10 + 8, 10), GetSysColor(COLOR_WINDOWFRAME)) << "arrow outline";
    EXPECT_EQ(ScreenPixel(x + 10 + 1, 13), GetSysColor(COLOR_BTNHIGHLIGHT)) << "raised arrow";
    // Well right of the short item text, so the background is read and not a letter.
    EXPECT_EQ(ScreenPixel(x + 110, h), GetSysColor(COLOR_HIGHLIGHT)) << "the selected item";
    // Row 135 is five pixels above the bottom of the list, which ends at 140.
    EXPECT_EQ(ScreenPixel(x + 110, 40 + 95), GetSysColor(COLOR_WINDOW)) << "the white field";
  }
  // The list's edge: black flat, sunken (shadow, then black) with CTL3D.
  EXPECT_EQ(ScreenPixel(10, 90), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(ScreenPixel(11, 90), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(ScreenPixel(320 + 10, 90), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(ScreenPixel(320 + 11, 90), GetSysColor(COLOR_WINDOWFRAME));
  // The list is 140 wide, so offset 139 is its last column, the light right edge of the sunken
  // look.
  EXPECT_EQ(ScreenPixel(320 + 10 + 139, 90), GetSysColor(COLOR_BTNHIGHLIGHT));
}

}  // namespace
