// The LISTBOX control: its LB_ messages, mouse and keys, notifications,
// owner drawing and the directory listing, with a popup standing in for
// its dialog.
#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls_test_fixture.h"
#include "temp_dir.h"

namespace {

using namespace controlstest;

// Drives a LISTBOX through window messages and injected mouse and key input, then checks its
// answers, its scroll position and what its parent was sent. The fixture creates the list inside
// the recording parent, whose client area starts at the screen's origin, so the list's position
// also serves for screen clicks. Notifications and owner-draw structures reach the tests through
// the shared records ParentProc fills, so a test clears these before the step it measures. Row
// arithmetic rests on the list being 100 pixels high and on the item height it reports.
constexpr int kListId = 300;
constexpr UINT kOwnerItemHeight = 20;

class ListBoxTest : public ControlPanelTest {
 protected:
  void SetUp() override {
    ControlPanelTest::SetUp();
    // Has to follow the base SetUp, which resets the answer to 0. Set earlier, it would be lost
    // and owner-drawn lists would keep their own height instead of 20.
    MeasureAnswer() = kOwnerItemHeight;
  }

  // A list box at (20, 20) of 150 x 100 pixels.
  HWND List(DWORD style) {
    HWND list = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | style, 20, 20, 150, 100,
                             parent_, kListId, 0, nullptr);
    // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns
    // a value.
    EXPECT_NE(list, 0);
    PumpUntilIdle();
    return list;
  }

  static LRESULT Add(HWND list, const char* text) {
    return SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }

  static std::string Text(HWND list, int index) {
    char buffer[256] = {};
    // LB_GETTEXT is given no buffer size, so an item must fit in 255 characters and its
    // terminator.
    const LRESULT length = SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index),
                                       reinterpret_cast<LPARAM>(buffer));
    // A negative length is LB_ERR; the marker tells a bad index from an item with empty text.
    return length < 0 ? "<err>" : std::string(buffer, static_cast<size_t>(length));
  }

  static std::vector<std::string> Texts(HWND list) {
    std::vector<std::string> texts;
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) texts.push_back(Text(list, i));
    return texts;
  }

  // The notification codes the parent got from `list`.
  static std::vector<WORD> Notifications(HWND list) { return CodesFrom(list, kListId); }

  int ItemHeight(HWND list) { return static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0)); }
};

TEST_F(ListBoxTest, SortedAndUnsortedAddInsertDelete) {
  HWND sorted = List(LBS_SORT);
  for (const char* text : {"pear", "Apple", "fig", "apple"}) Add(sorted, text);
  EXPECT_EQ(Texts(sorted), (std::vector<std::string>{"Apple", "apple", "fig", "pear"}));
  // The answer is the place the sort chose, not the end: "Apple" and "apple" hold 0 and 1, so
  // "banana" gets 2.
  EXPECT_EQ(Add(sorted, "banana"), 2);

  HWND plain = List(0);
  for (const char* text : {"pear", "Apple", "fig"}) Add(plain, text);
  EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("kiwi")), 1);
  // Index -1 appends even where an insert elsewhere names its place: four items stand at 0 to 3,
  // so "end" gets 4.
  EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>("end")),
            4);
  EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
  EXPECT_EQ(Texts(plain), (std::vector<std::string>{"pear", "kiwi", "Apple", "fig", "end"}));
  // LB_DELETESTRING answers with the number of items left, 5 - 1 = 4, which makes index 4 invalid
  // for the next delete.
  EXPECT_EQ(SendMessage(plain, LB_DELETESTRING, 0, 0), 4);
  EXPECT_EQ(SendMessage(plain, LB_DELETESTRING, 4, 0), LB_ERR);
  // With "pear" gone, index 1 is "Apple", five characters long.
  EXPECT_EQ(SendMessage(plain, LB_GETTEXTLEN, 1, 0), 5);
  EXPECT_EQ(SendMessage(plain, LB_GETTEXTLEN, 7, 0), LB_ERR);
  EXPECT_EQ(Text(plain, 9), "<err>");
  EXPECT_EQ(SendMessage(plain, LB_RESETCONTENT, 0, 0), LB_OKAY);
  EXPECT_EQ(SendMessage(plain, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessage(plain, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, FindAndSelect) {
  HWND list = List(0);
  for (const char* text : {"alpha", "beta", "Alphabet", "gamma"}) Add(list, text);
  struct Case {
    UINT message;
    // The search begins at the item after this one, and -1 begins it at item 0. From 0, "ALP"
    // passes over "alpha" and finds "Alphabet" at 2; the out-of-range 57 still finds "gamma".
    int start;
    const char* text;
    LRESULT expected;
  } const cases[] = {
      {LB_FINDSTRING, -1, "alp", 0},      {LB_FINDSTRING, 0, "ALP", 2},
      {LB_FINDSTRING, 2, "alp", 0},  // wraps round
      {LB_FINDSTRING, -1, "delta", LB_ERR}, {LB_FINDSTRINGEXACT, -1, "ALPHABET", 2},
      {LB_FINDSTRINGEXACT, -1, "alp", LB_ERR}, {LB_FINDSTRING, 57, "gam", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SendMessage(list, c.message, static_cast<WPARAM>(c.start),
                          reinterpret_cast<LPARAM>(c.text)),
              c.expected);
  }
  EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>("b")),
            1);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 3, 0), 3);
  // Four items end at index 3. The refused call must leave the earlier selection in place, as the
  // next line checks.
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 4, 0), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
  // Inserting before the selection and deleting it move it along.
  SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("first"));
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 4);
  // Item 4 is now the selected "gamma" itself, so deleting it leaves no selection instead of
  // passing it to a neighbour.
  SendMessage(list, LB_DELETESTRING, 4, 0);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_SETITEMDATA, 1, 0x12345678), LB_OKAY);
  EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1, 0), 0x12345678);
  EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 9, 0), LB_ERR);
  EXPECT_TRUE(Notifications(list).empty()) << "messages from the program notify nothing";
}

TEST_F(ListBoxTest, ClicksAndKeysSelectAndNotifyOnlyWithNotify) {
  for (const bool notify : {true, false}) {
    SCOPED_TRACE(notify);
    // The record is shared by both passes and filtered by window handle, so the first list's codes
    // must not be left for the second.
    ClearRecord();
    HWND list = List(notify ? LBS_NOTIFY : 0);
    for (const char* text : {"one", "two", "three", "four", "five", "six", "seven", "eight",
                             "nine", "ten", "eleven", "twelve"}) {
      Add(list, text);
    }
    const int h = ItemHeight(list);
    const int rows = 100 / h;
    // The middle of the third row, index 2: with rows of 16 pixels, y is 20 + 32 + 8 = 60.
    Click(40, 20 + h * 2 + h / 2);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    Click(40, 20 + h * 2 + h / 2);  // a second click: a double click
    // Each key starts from the selection the one before it left, so the order matters. Page Down
    // from item 0 goes to the last whole row in view. A letter takes the next item starting with
    // it: "two", "three", "ten", then "eleven" for E.
    struct Case {
      int key;
      LRESULT selected;
    } const keys[] = {{VK_DOWN, 3},        {VK_UP, 2},           {VK_END, 11},
                      {VK_HOME, 0},        {VK_NEXT, rows - 1},  {VK_PRIOR, 0},
                      {'T', 1},            {'T', 2},             {'T', 9},
                      {'E', 10}};
    for (const Case& c : keys) {
      SCOPED_TRACE(c.key);
      Key(c.key);
      EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), c.selected);
    }
    std::vector<WORD> codes = Notifications(list);
    if (!notify) {
      EXPECT_TRUE(codes.empty());
      continue;
    }
    // Focus, the click, the double click, one change per key.
    std::erase(codes, static_cast<WORD>(LBN_SETFOCUS));
    // Each of the ten keys moves the selection, giving 2 + 10 = 12 codes. It is fatal because the
    // lines below index into the vector.
    ASSERT_EQ(codes.size(), 2u + std::size(keys));
    EXPECT_EQ(codes[0], LBN_SELCHANGE);
    EXPECT_EQ(codes[1], LBN_DBLCLK);
    for (size_t i = 2; i < codes.size(); ++i) EXPECT_EQ(codes[i], LBN_SELCHANGE);
    DestroyWindow(list);
  }
}

TEST_F(ListBoxTest, ScrollsToKeepTheSelectionInViewAndByItsScrollBar) {
  HWND list = List(WS_VSCROLL | LBS_NOTIFY);
  for (int i = 0; i < 30; ++i) Add(list, ("item " + std::to_string(i)).c_str());
  PumpUntilIdle();
  const int h = ItemHeight(list);
  const int rows = 100 / h;
  SendMessage(list, LB_SETCURSEL, 20, 0);
  // The list scrolls just far enough to make item 20 the last whole row. With rows of 16 pixels
  // six fit, so the top is 20 - 6 + 1 = 15.
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 20 - rows + 1);
  SendMessage(list, LB_SETTOPINDEX, 0, 0);
  // The scroll bar's lower arrow, at the bottom right inside the list.
  const int bar_x = 20 + 150 - GetSystemMetrics(SM_CXVSCROLL) / 2;
  Click(bar_x, 20 + 100 - 4);
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
  Click(bar_x, 20 + 4);
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
  // The call succeeds, but the top stops where the last item fills the last whole row: 30 - 6 = 24
  // with six rows.
  EXPECT_EQ(SendMessage(list, LB_SETTOPINDEX, 29, 0), LB_OKAY);
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 30 - rows) << "no empty rows at the end";
  // A click on an item below the scrolled top picks that item.
  Click(40, 20 + h / 2);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 30 - rows);
}

TEST_F(ListBoxTest, OwnerDrawMeasuresOnceAndDrawsEachVisibleItem) {
  // WM_MEASUREITEM comes while the list is being created, so the record is cleared before that and
  // not after.
  ClearRecord();
  HWND list = List(LBS_OWNERDRAWFIXED);  // no LBS_HASSTRINGS: the "strings" are item data
  ASSERT_EQ(Of(WM_MEASUREITEM).size(), 1u);
  EXPECT_EQ(ItemHeight(list), static_cast<int>(kOwnerItemHeight));
  for (LPARAM data : {0x100, 0x200, 0x300, 0x400, 0x500, 0x600, 0x700}) {
    SendMessage(list, LB_ADDSTRING, 0, data);
  }
  // Without strings the search compares the item data itself, and 0x300 is the third value added.
  EXPECT_EQ(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), 0x300), 2);
  SendMessage(list, LB_SETCURSEL, 1, 0);
  Drawn().clear();
  InvalidateRect(list, nullptr, TRUE);
  PumpUntilIdle();
  // 100 pixels hold five rows of 20; the sixth (partly) is not shown.
  ASSERT_EQ(Drawn().size(), 5u);
  for (size_t i = 0; i < Drawn().size(); ++i) {
    SCOPED_TRACE(i);
    const DRAWITEMSTRUCT& d = Drawn()[i];
    EXPECT_EQ(d.CtlType, ODT_LISTBOX);
    EXPECT_EQ(d.CtlID, kListId);
    EXPECT_EQ(d.itemID, i);
    EXPECT_EQ(d.itemAction, ODA_DRAWENTIRE);
    // The list doesn't have the focus yet, so the selected item carries ODS_SELECTED alone.
    EXPECT_EQ(d.itemState, i == 1 ? ODS_SELECTED : 0u);
    EXPECT_EQ(d.hwndItem, list);
    EXPECT_NE(d.hDC, 0);
    EXPECT_EQ(d.rcItem.top, static_cast<INT>(i * kOwnerItemHeight));
    EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, static_cast<INT>(kOwnerItemHeight));
    const DWORD data = d.itemData;  // packed: not bound by reference
    EXPECT_EQ(data, 0x100u * (i + 1));
  }
  // A new selection redraws the two items that changed, with ODA_SELECT.
  Drawn().clear();
  SetFocus(list);
  // Taking the focus can itself draw an item; clearing again leaves only what the key causes.
  Drawn().clear();
  Key(VK_DOWN);
  std::vector<std::pair<unsigned, unsigned>> seen;  // (item, action)
  for (const DRAWITEMSTRUCT& d : Drawn()) seen.emplace_back(d.itemID, d.itemAction);
  ASSERT_GE(seen.size(), 2u);
  // The item losing the selection is drawn first, then the one gaining it, which has the focus as
  // well.
  EXPECT_EQ(seen[0], std::make_pair(1u, unsigned{ODA_SELECT}));
  EXPECT_EQ(seen[1], std::make_pair(2u, unsigned{ODA_SELECT}));
  EXPECT_EQ(Drawn()[1].itemState & (ODS_SELECTED | ODS_FOCUS),
            static_cast<UINT>(ODS_SELECTED | ODS_FOCUS));
}

// Every WM_DRAWITEM's DC holds the list's font: a whole paint, and the
// items a key or a click selects.
TEST_F(ListBoxTest, OwnerDrawIsHandedTheListsFont) {
  HWND list = List(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY);
  HFONT font = CreateFont(-9, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  ASSERT_NE(font, 0);
  const int height = FontHeight(font);
  // With equal heights, a DC still holding the system font would pass unnoticed.
  ASSERT_NE(height, FontHeight(GetStockObject(SYSTEM_FONT))) << "the fonts must tell apart";
  SendMessage(list, WM_SETFONT, font, FALSE);
  for (const char* text : {"one", "two", "three", "four"}) Add(list, text);
  SendMessage(list, LB_SETCURSEL, 0, 0);
  // ClearRecord doesn't empty this list, so heights from earlier drawing have to be dropped here.
  DrawnFontHeights().clear();
  InvalidateRect(list, nullptr, TRUE);
  PumpUntilIdle();
  SetFocus(list);
  Key(VK_DOWN);
  // Rows keep their measured 20 pixels after WM_SETFONT, so y = 20 + 40 + 10 = 70 lies in the
  // middle of item 2.
  Click(40, 20 + static_cast<int>(kOwnerItemHeight * 2 + kOwnerItemHeight / 2));
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
  // Four items painted, then two redrawn for the key and two for the click, make 8.
  ASSERT_GE(DrawnFontHeights().size(), 8u) << "a paint of four, then two selections";
  for (int drawn : DrawnFontHeights()) EXPECT_EQ(drawn, height);
  // The list goes before its font: WM_SETFONT doesn't hand over ownership, and the font must
  // outlive the control using it.
  DestroyWindow(list);
  DeleteObject(font);
}

TEST_F(ListBoxTest, DirListsFilesDirectoriesAndTheDrive) {
  testsupport::TempDir dir;
  dir.Write("b.txt", "x");
  dir.Write("a.txt", "x");
  dir.Write("c.dat", "x");
  dir.MakeDir("sub");
  HWND list = List(LBS_SORT);
  const std::string pattern = dir.path() + "/*.txt";
  EXPECT_GE(SendMessage(list, LB_DIR, 0, reinterpret_cast<LPARAM>(pattern.c_str())), 0);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"a.txt", "b.txt"}));

  // LB_DIR adds to what the list already holds, so the earlier names are removed first.
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  const std::string all = dir.path() + "/*.*";
  // DDL_EXCLUSIVE leaves out the ordinary files that "*.*" would match, so only the bracketed
  // drive and directories remain.
  SendMessage(list, LB_DIR, DDL_DIRECTORY | DDL_DRIVES | DDL_EXCLUSIVE,
              reinterpret_cast<LPARAM>(all.c_str()));
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"[-c-]", "[..]", "[sub]"}));

  SendMessage(list, LB_RESETCONTENT, 0, 0);
  const std::string none = dir.path() + "/*.zip";
  EXPECT_EQ(SendMessage(list, LB_DIR, 0, reinterpret_cast<LPARAM>(none.c_str())), LB_ERR);
}

}  // namespace
