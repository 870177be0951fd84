// EDIT (single line) on the headless screen: typing, selection by keys
// and mouse, the limit, case conversion, the clipboard, notifications,
// buffer limits, scrolling, and what a key press repaints.
#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "controls_test_fixture.h"

namespace {

using namespace controlstest;

// Types, selects, pastes and drags in single-line EDIT controls, then reads back the text, the
// selection and the codes sent to the parent. Edit() creates a control, gives it the focus and
// clears the record, so each test starts from silence. Input takes two routes: Key() works through
// the keyboard and so depends on the focus, while Type() sends WM_CHAR straight to the given
// window. Text() and Sel() read the state back through messages, with positions counted in bytes.
// Code page settings are scoped objects that must outlive the control they apply to.
class EditTest : public ControlPanelTest {
 protected:
  HWND Edit(DWORD style = WS_BORDER | ES_AUTOHSCROLL, const char* text = "", int w = 200) {
    HWND edit = CreateWindow("EDIT", text, WS_CHILD | WS_VISIBLE | style, 10, 10,
                             static_cast<INT>(w), 24, parent_, static_cast<HMENU>(102), 0,
                             nullptr);
    EXPECT_NE(edit, 0);
    SetFocus(edit);
    PumpUntilIdle();
    // Drops the codes caused by creation and SetFocus, so a test sees only what it provokes
    // itself. As the focus goes to the newest control, Key() acts on that one when a test makes
    // several.
    ClearRecord();
    return edit;
  }

  static void Type(HWND edit, const std::string& text) {
    // The cast to BYTE prevents sign extension: where char is signed, 0xE9 would otherwise arrive
    // as a negative value widened to WPARAM. A multibyte character goes out as one WM_CHAR for
    // each of its bytes.
    for (char c : text) SendMessage(edit, WM_CHAR, static_cast<WPARAM>(static_cast<BYTE>(c)), 1);
  }
  static std::string Text(HWND edit) {
    char buffer[512] = {};
    GetWindowText(edit, buffer, sizeof buffer);
    return buffer;
  }
  static std::pair<int, int> Sel(HWND edit) {
    // EM_GETSEL packs the start into the low word and the end into the high word; an empty
    // selection has both equal to the caret.
    LRESULT sel = SendMessage(edit, EM_GETSEL, 0, 0);
    return {LOWORD(sel), HIWORD(sel)};
  }
};

TEST_F(EditTest, TypedKeysEnterTextAndNotify) {
  HWND edit = Edit();
  for (int key : {'A', 'B', 'C'}) Key(key);
  Key('D', VK_SHIFT);
  EXPECT_EQ(Text(edit), "abcD");
  EXPECT_EQ(Sel(edit), std::make_pair(4, 4));
  int changes = 0, updates = 0;
  // Counting the codes leaves their order open and ignores others; four letters must give four of
  // each.
  for (WORD code : Codes()) {
    changes += code == EN_CHANGE;
    updates += code == EN_UPDATE;
  }
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(updates, 4);
  EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
  // From "abcD", Backspace takes the "D", then Home and Delete take the "a", which leaves "bc".
  Key(VK_BACK);
  Key(VK_HOME);
  Key(VK_DELETE);
  EXPECT_EQ(Text(edit), "bc");
}

TEST_F(EditTest, KeyPressRepaintsOnlyTheControl) {
  HWND edit = Edit();
  ClearRecord();
  Key('A');
  // Selecting the letter repaints as well, so the zero paints of the parent cover a selection
  // change besides a text change.
  Key(VK_LEFT, VK_SHIFT);
  EXPECT_EQ(Text(edit), "a");
  EXPECT_EQ(ParentPaints(), 0);
}

TEST_F(EditTest, KeyboardSelection) {
  struct Case {
    std::vector<std::pair<int, int>> keys;  // key, modifier
    std::pair<int, int> selection;
  } cases[] = {
      {{{VK_LEFT, VK_SHIFT}, {VK_LEFT, VK_SHIFT}}, {9, 11}},
      {{{VK_HOME, VK_SHIFT}}, {0, 11}},
      {{{VK_HOME, 0}, {VK_END, VK_SHIFT}}, {0, 11}},
      {{{VK_LEFT, VK_CONTROL}}, {6, 6}},
      {{{VK_HOME, 0}, {VK_RIGHT, VK_CONTROL}}, {6, 6}},
      {{{VK_LEFT, VK_SHIFT}, {VK_LEFT, 0}}, {10, 10}},
  };
  for (const Case& c : cases) {
    HWND edit = Edit(WS_BORDER | ES_AUTOHSCROLL, "hello world");
    // Every case starts with the caret at 11, the end of "hello world"; 6 is where "world" begins.
    // In the last case Shift+Left selects 10 to 11, and the plain Left then only collapses that to
    // 10 instead of moving on to 9.
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(11, 11));
    for (auto [key, modifier] : c.keys) Key(key, modifier);
    EXPECT_EQ(Sel(edit), c.selection);
    DestroyWindow(edit);
  }
}

TEST_F(EditTest, SetSelGetSelAndReplacement) {
  HWND edit = Edit(WS_BORDER | ES_AUTOHSCROLL, "directory");
  struct Case {
    int start, end;
    std::pair<int, int> got;
  } cases[] = {
      {0, -1, {0, 9}}, {2, 5, {2, 5}}, {5, 2, {2, 5}}, {100, 200, {9, 9}}, {3, 3, {3, 3}},
  };
  // With the nine letters of "directory", an end of -1 selects everything, reversed ends 5 and 2
  // are swapped, and 100 to 200 is clamped to the empty range at 9.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(c.start, c.end));
    EXPECT_EQ(Sel(edit), c.got);
  }
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 3));
  Type(edit, "X");
  EXPECT_EQ(Text(edit), "Xectory") << "typing replaces the selection";
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(1, 1));
  // With an empty selection at 1 the replacement is a plain insertion after the "X".
  SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("YZ"));
  EXPECT_EQ(Text(edit), "XYZectory");
}

TEST_F(EditTest, InputStyles) {
  using win16::testing::CodePage;
  struct Case {
    CodePage mode;
    DWORD style;
    const char* typed;
    const char* result;
  } cases[] = {
      {CodePage::kUtf8, ES_LOWERCASE, "C:\\Saver\\MSG", "c:\\saver\\msg"},
      {CodePage::kWindows1252, ES_UPPERCASE, "abc\xe9", "ABC\xc9"},
      {CodePage::kUtf8, ES_UPPERCASE, "abc\u00E9\u0436", "ABC\u00C9\u0416"},
      {CodePage::kUtf8, ES_LOWERCASE, "/home/anna/Zitate-\u00DCber", "/home/anna/zitate-\u00FCber"},
      {CodePage::kUtf8, ES_OEMCONVERT | ES_LOWERCASE, "AbC", "abc"},
      {CodePage::kUtf8, 0, "AbC", "AbC"},
      {CodePage::kUtf8, ES_READONLY, "AbC\b", ""},
  };
  for (const Case& c : cases) {
    // The code page is set before the control exists and restored after it is destroyed, one case
    // at a time. It decides how case conversion reads bytes: in Windows-1252 0xE9 becomes 0xC9,
    // while in UTF-8 the same letter arrives as C3 A9 and must be converted as a unit to C3 89. In
    // the read-only case neither the letters nor the backspace may have an effect.
    win16::testing::ScopedCodePage mode(c.mode);
    SCOPED_TRACE(c.typed);
    HWND edit = Edit(WS_BORDER | ES_AUTOHSCROLL | c.style);
    Type(edit, c.typed);
    EXPECT_EQ(Text(edit), c.result);
    DestroyWindow(edit);
  }
}

// In UTF-8 mode a character comes as the WM_CHARs of its bytes; the caret,
// deletion and selection take it whole.
TEST_F(EditTest, Utf8CharactersAreTypedMovedAndDeletedWhole) {
  win16::testing::ScopedCodePage mode(win16::testing::CodePage::kUtf8);
  HWND edit = Edit();
  const std::string word = "a\u00FC\u5F15\U0001F600b";  // 1, 2, 3, 4 and 1 bytes
  Type(edit, word);
  EXPECT_EQ(Text(edit), word);
  int changes = 0;
  for (WORD code : Codes()) changes += code == EN_CHANGE;
  EXPECT_EQ(changes, 5) << "one change a character, not a byte";
  // Byte offsets of the character boundaries from the end backwards: 11 - 1 = 10, - 4 = 6, - 3 =
  // 3, - 2 = 1, - 1 = 0. The loop starts at 1 because typing has already left the caret at 11.
  const std::vector<int> stops = {11, 10, 6, 3, 1, 0};
  for (size_t i = 1; i < stops.size(); ++i) {
    Key(VK_LEFT);
    EXPECT_EQ(Sel(edit), std::make_pair(stops[i], stops[i]));
  }
  // Two steps to the right cover the one-byte "a" and the two-byte letter, so the selection ends
  // at 3.
  Key(VK_RIGHT, VK_SHIFT);
  Key(VK_RIGHT, VK_SHIFT);
  EXPECT_EQ(Sel(edit), std::make_pair(0, 3));
  Key(VK_END);
  Key(VK_BACK);
  Key(VK_BACK);
  EXPECT_EQ(Text(edit), "a\u00FC\u5F15");
  Key(VK_HOME);
  Key(VK_RIGHT);
  Key(VK_DELETE);
  EXPECT_EQ(Text(edit), "a\u5F15");
  // A selection set inside a character starts at the character.
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(2, 3));
  // The remaining text is "a" and a three-byte character at 1 to 4. Both 2 and 3 lie inside it, so
  // both ends move back to 1 and the selection is empty.
  EXPECT_EQ(Sel(edit), std::make_pair(1, 1));
  DestroyWindow(edit);
}

TEST_F(EditTest, Utf8LimitAndBrokenBytesKeepTheTextValid) {
  win16::testing::ScopedCodePage mode(win16::testing::CodePage::kUtf8);
  HWND edit = Edit();
  // The limit counts bytes: "ab" uses 2, and the three-byte character would make 5.
  SendMessage(edit, EM_LIMITTEXT, 4, 0);
  Type(edit, "ab\u5F15");
  EXPECT_EQ(Text(edit), "ab") << "a character that does not fit whole is left out";
  DestroyWindow(edit);
  edit = Edit();
  // A lone 1252 letter, a stray continuation byte, a lead byte cut short
  // by an ASCII letter, an overlong form: each byte shown as Windows-1252.
  Type(edit, "\xE9" "\x80" "\xC3" "x" "\xC0\xAF");
  // 0xE9 0x80 could begin a three-byte character, but 0xC3 does not continue it, so both bytes
  // fall back singly, 0x80 as the euro sign. The "x" that breaks off 0xC3 is itself kept.
  EXPECT_EQ(Text(edit), "\u00E9\u20AC\u00C3x\u00C0\u00AF");
  DestroyWindow(edit);
  edit = Edit(WS_BORDER, "", 40);  // no ES_AUTOHSCROLL: the width limits
  SendMessage(edit, EM_REPLACESEL, 0,
              reinterpret_cast<LPARAM>("\u5F15\u5F15\u5F15\u5F15\u5F15\u5F15\u5F15\u5F15"));
  const std::string fitted = Text(edit);
  EXPECT_FALSE(fitted.empty());
  // All eight characters would take 8 * 3 = 24 bytes, so fewer shows that the width cut the text,
  // and a multiple of 3 shows that no character was split.
  EXPECT_LT(fitted.size(), 24u);
  EXPECT_EQ(fitted.size() % 3, 0u) << "cut between characters";
  DestroyWindow(edit);
}

TEST_F(EditTest, LimitStopsTypingAndPasting) {
  HWND edit = Edit();
  SendMessage(edit, EM_LIMITTEXT, 5, 0);
  Type(edit, "abcdefgh");
  EXPECT_EQ(Text(edit), "abcde");
  const std::vector<WORD> codes = Codes();
  // Five letters fit, and each of "f", "g" and "h" is refused with its own notification.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 3);
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 2));
  SendMessage(edit, WM_COPY, 0, 0);
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(5, 5));
  SendMessage(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(edit), "abcde") << "no room";
  // Selecting the final "e" frees one place, so of the copied "ab" only the "a" goes in.
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(4, 5));
  SendMessage(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(edit), "abcda") << "cut short to the room left";
  // The limit is for input: a program's text is kept whole.
  SetWindowText(edit, "longer than five");
  EXPECT_EQ(Text(edit), "longer than five");
}

TEST_F(EditTest, GetTextKeepsTheBufferLimit) {
  HWND edit = Edit(WS_BORDER, "abcdef");
  char buffer[8];
  // The filler makes a stray write visible: a size of 4 allows "abc" and its null in bytes 0 to 3,
  // and byte 4 must stay as it was.
  memset(buffer, 'z', sizeof buffer);
  EXPECT_EQ(SendMessage(edit, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), 3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], 'z') << "nothing written past the buffer";
  EXPECT_EQ(SendMessage(edit, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
  // A size of 1 has room for the null alone, so the length returned is 0 but the buffer is still
  // terminated.
  EXPECT_EQ(SendMessage(edit, WM_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 6);
}

TEST_F(EditTest, CutCopyPasteByKeysAndMessages) {
  HWND from = Edit(WS_BORDER | ES_AUTOHSCROLL, "copy me");
  SendMessage(from, EM_SETSEL, 0, MAKELONG(0, 4));
  Key('C', VK_CONTROL);
  // End drops the selection and puts the caret last; pasting straight away would have replaced
  // "copy" with itself.
  Key(VK_END);
  Key('V', VK_CONTROL);
  EXPECT_EQ(Text(from), "copy mecopy");
  SendMessage(from, EM_SETSEL, 0, MAKELONG(0, 5));
  Key(VK_DELETE, VK_SHIFT);  // cut
  EXPECT_EQ(Text(from), "mecopy");
  // Creating the second control moves the focus to it, so the keys that follow act on it while the
  // clipboard still holds "copy " from the first.
  HWND to = Edit(WS_BORDER | ES_AUTOHSCROLL, "");
  Key(VK_INSERT, VK_SHIFT);  // paste into another control
  EXPECT_EQ(Text(to), "copy ");
  SendMessage(to, EM_SETSEL, 0, MAKELONG(0, -1));
  Key('X', VK_CONTROL);
  EXPECT_EQ(Text(to), "");
  SendMessage(from, EM_SETSEL, 0, MAKELONG(0, 2));
  // Messages name their window, so the first control can be cut from although the focus is in the
  // second.
  SendMessage(from, WM_CUT, 0, 0);
  SendMessage(to, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(from), "copy");
  EXPECT_EQ(Text(to), "me");
}

TEST_F(EditTest, MouseClickDragAndDoubleClick) {
  HWND edit = Edit(WS_BORDER | ES_AUTOHSCROLL, "alpha beta gamma");
  // Far left and far right of the text.
  InjectMouseMove(12, 20);
  InjectButton(MouseButton::kLeft, Press::kDown);
  PumpUntilIdle();
  EXPECT_EQ(GetCapture(), edit);
  // x 205 is still inside the control, which ends at 210, but beyond the text, so the drag selects
  // all 16 characters.
  InjectMouseMove(205, 20);
  InjectButton(MouseButton::kLeft, Press::kUp);
  PumpUntilIdle();
  EXPECT_EQ(Sel(edit), std::make_pair(0, 16));
  EXPECT_EQ(GetCapture(), 0);
  // A double click in the middle word selects it.
  HDC dc = GetDC(edit);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  // Measures up to the middle of "beta", so the double click falls inside the word, which runs
  // from 6 to 10.
  const int before = LOWORD(GetTextExtent(dc, "alpha be", 8));
  ReleaseDC(edit, dc);
  const int x = 10 + 3 + before;
  // Moves time on so that the drag's press cannot pair with the next one as a double click.
  win16::testing::AdvanceClock(1000);
  for (int i = 0; i < 2; ++i) {
    InjectMouseMove(x, 20);
    InjectButton(MouseButton::kLeft, Press::kDown);
    InjectButton(MouseButton::kLeft, Press::kUp);
  }
  PumpUntilIdle();
  EXPECT_EQ(Sel(edit), std::make_pair(6, 10));
}

TEST_F(EditTest, WithoutAutoScrollTypingStopsAtTheEdge) {
  HWND fixed = Edit(WS_BORDER, "", 60);
  Type(fixed, std::string(50, 'w'));
  const size_t fitted = Text(fixed).size();
  // The exact number depends on the font, so only loose bounds are checked here; the count is then
  // the yardstick for the paste.
  EXPECT_GT(fitted, 2u);
  EXPECT_LT(fitted, 50u);
  // A long paste keeps exactly what fits, as typing does.
  HWND source = Edit(WS_BORDER | ES_AUTOHSCROLL, "", 60);
  // The text is set by the program, which the input limit does not restrict, so the clipboard gets
  // far more than the narrow control can show.
  SetWindowText(source, std::string(20000, 'w').c_str());
  SendMessage(source, EM_SETSEL, 0, MAKELONG(0, -1));
  SendMessage(source, WM_COPY, 0, 0);
  SetWindowText(fixed, "");
  SendMessage(fixed, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(fixed).size(), fitted);
  HWND scrolling = Edit(WS_BORDER | ES_AUTOHSCROLL, "", 60);
  Type(scrolling, std::string(50, 'w'));
  EXPECT_EQ(Text(scrolling).size(), 50u);
}

TEST_F(EditTest, AnswersDialogCodeAndFocusNotifications) {
  HWND edit = Edit();
  EXPECT_EQ(SendMessage(edit, WM_GETDLGCODE, 0, 0),
            DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
  SetFocus(parent_);
  SetFocus(edit);
  // The two codes stand alone because Edit() cleared the record after its own SetFocus.
  EXPECT_EQ(Codes(), (std::vector<WORD>{EN_KILLFOCUS, EN_SETFOCUS}));
}

TEST_F(EditTest, DestroyedWhileItHasTheCapture) {
  HWND edit = Edit(WS_BORDER | ES_AUTOHSCROLL, "text");
  InjectMouseMove(20, 20);
  InjectButton(MouseButton::kLeft, Press::kDown);
  PumpUntilIdle();
  ASSERT_EQ(GetCapture(), edit);
  DestroyWindow(edit);
  EXPECT_EQ(GetCapture(), 0);
  // Moves and releases after the destruction, so that input meant for the old capture is seen to
  // do no harm.
  InjectMouseMove(40, 20);
  InjectButton(MouseButton::kLeft, Press::kUp);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(edit));
}

// A parent that destroys the control when told of a change must not
// leave the control running on freed state.
LRESULT CALLBACK DestroyingParent(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // EN_UPDATE comes before the control has redrawn and sent EN_CHANGE, so it is destroyed with
  // work still to do. The low word of lParam is the control's window.
  if (message == WM_COMMAND && HIWORD(lparam) == EN_UPDATE) {
    DestroyWindow(static_cast<HWND>(LOWORD(lparam)));
  }
  return DefWindowProc(window, message, wparam, lparam);
}

TEST_F(EditTest, DestroyedByItsParentInsideANotification) {
  HWND edit = Edit();
  // The parent's procedure is replaced only after Edit() has finished, so creation and focus still
  // run under the original one.
  SetWindowLongPtr(parent_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(DestroyingParent));
  Type(edit, "a");
  EXPECT_FALSE(IsWindow(edit));
  // Lets anything still queued for the destroyed window come through before the test ends.
  PumpUntilIdle();
}

}  // namespace
