// The dialog manager: templates to windows, the modal loop, DefDlgProc,
// the item functions, and dialogs that go away at awkward moments.
#include <ctl3d.h>

#include <cstdlib>
#include <cstring>

#include "dialog_test_fixture.h"

namespace dialogtest {
namespace {

using win16::testing::Press;

// A child that answers WM_GETDLGCODE with its class's code and keeps a
// check state, standing for any control.
template <UINT kCode>
LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // The template argument is the whole difference between the classes made from this procedure.
    // DLGC_STATIC marks a label whose mnemonic passes on to the next tab stop; 0 asks for no keys,
    // so the dialog keeps arrows and Tab for itself.
    case WM_GETDLGCODE: return kCode;
    // The check state lives in the window's extra word at offset 0, which exists because
    // RegisterPlain reserves two extra bytes.
    case BM_SETCHECK: SetWindowWord(window, 0, wparam); return 0;
    case BM_GETCHECK: return GetWindowWord(window, 0);
    default: return DefWindowProc(window, message, wparam, lparam);
  }
}

// A push button that only knows its style: BM_SETSTYLE makes it the
// default (BS_DEFPUSHBUTTON) or not.
LRESULT CALLBACK PushProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The style is read afresh for each message, so a BM_SETSTYLE shows in the next WM_GETDLGCODE
  // answer.
  DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
  switch (message) {
    case WM_GETDLGCODE:
      // The button type is the low four bits of the style, so they are masked out before the
      // comparison; the other bits, such as WS_TABSTOP, must not affect it.
      return DLGC_BUTTON | ((style & 0xF) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON
                                                              : DLGC_UNDEFPUSHBUTTON);
    case BM_SETSTYLE:
      // Replaces the type bits and keeps the rest, so a button that gains or loses the default
      // look is still a visible tab stop.
      SetWindowLong(window, GWL_STYLE, static_cast<LONG>((style & ~0xFu) | (wparam & 0xF)));
      return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
  }
}

// Asks the control through WM_GETDLGCODE, as a dialog manager would, so the answer follows
// whatever BM_SETSTYLE last stored in PushProc's style.
bool IsDefault(HWND dialog, int id) {
  return (SendDlgItemMessage(dialog, static_cast<INT>(id), WM_GETDLGCODE, 0, 0) &
          DLGC_DEFPUSHBUTTON) != 0;
}

void RegisterPlain(const char* name, WNDPROC proc) {
  WNDCLASS window_class{};
  window_class.lpfnWndProc = proc;
  // Room for the one 16-bit word in which PlainProc keeps the check state.
  window_class.cbWndExtra = 2;
  window_class.lpszClassName = name;
  // A failed ASSERT here returns from this helper alone; SetUp carries on with its next line,
  // though the test is marked as failed.
  ASSERT_NE(RegisterClass(&window_class), 0);
}

// In Setup a group runs from one WS_GROUP to the next: 101 stands alone, 102 to 105 belong
// together, and 106 opens the next group. The usable tab stops are 101, 102, IDOK and IDCANCEL,
// since 106 is hidden and 107 disabled. The expected values in the keyboard tests come from this
// layout, so a changed style or a new control shifts them.
const char kScript[] =
    "#include <windows.h>\n"
    "Setup DIALOG 20, 10, 160, 90\n"
    "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
    "CAPTION \"Set up\"\n"
    "FONT 8, \"Helv\"\n"
    "BEGIN\n"
    "  CONTROL \"&Name:\", 100, \"Label\", 0, 4, 6, 30, 8\n"
    "  CONTROL \"\", 101, \"Field\", WS_TABSTOP | WS_GROUP, 40, 4, 60, 12\n"
    "  CONTROL \"&One\", 102, \"Field\", WS_TABSTOP | WS_GROUP, 4, 24, 40, 10\n"
    "  CONTROL \"&Two\", 103, \"Field\", 0, 4, 36, 40, 10\n"
    "  CONTROL \"T&hree\", 104, \"Field\", WS_DISABLED, 4, 48, 40, 10\n"
    "  CONTROL \"&Four\", 105, \"Field\", 0, 4, 60, 40, 10\n"
    "  CONTROL \"Hidden\", 106, \"Field\", WS_TABSTOP | WS_GROUP | NOT WS_VISIBLE, 60, 24, 40, 10\n"
    "  CONTROL \"Off\", 107, \"Field\", WS_TABSTOP | WS_DISABLED, 60, 36, 40, 10\n"
    "  CONTROL \"OK\", IDOK, \"Push\", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 110, 50, 40, 14\n"
    "  CONTROL \"Cancel\", IDCANCEL, \"Push\", WS_TABSTOP, 110, 70, 40, 14\n"
    "END\n"
    "Broken DIALOG 0, 0, 50, 50\n"
    "STYLE WS_POPUP\n"
    "BEGIN\n"
    "  CONTROL \"\", 1, \"Field\", WS_TABSTOP, 0, 0, 10, 10\n"
    "  CONTROL \"\", 2, \"NoSuchClass\", 0, 0, 0, 10, 10\n"
    "END\n"
    "OddFont DIALOG 0, 0, 40, 16\n"
    "STYLE WS_POPUP\n"
    "FONT 8, \"NoSuchFaceAnywhere\"\n"
    "BEGIN\n"
    "END\n"
    "Own DIALOG 0, 0, 50, 30\n"
    "STYLE WS_POPUP | WS_VISIBLE\n"
    "CLASS \"OwnDialogClass\"\n"
    "BEGIN\n"
    "END\n";

class DialogManagerTest : public DialogTest {
 protected:
  void SetUp() override {
    // Must come first: it resets the screen on which the classes and the owner window are then
    // made, and makes script_ the one ScriptedProc reports to.
    DialogTest::SetUp();
    RegisterPlain("Label", PlainProc<DLGC_STATIC>);
    RegisterPlain("Field", PlainProc<0>);
    RegisterPlain("Push", PushProc);
    WNDCLASS owner_class{};
    owner_class.lpfnWndProc = DefWindowProc;
    owner_class.lpszClassName = "Owner";
    RegisterClass(&owner_class);
    // A bare WS_POPUP has no frame or caption, so the client origin equals the window corner (40,
    // 30), which the placement checks count on.
    owner_ = CreateWindow("Owner", "owner", WS_POPUP | WS_VISIBLE, 40, 30, 500, 400, 0, 0, 0,
                          nullptr);
  }

  // Made anew for each test and enabled at the start; tests that run a modal dialog check that it
  // is enabled again afterwards.
  HWND owner_ = 0;
};

// The base units of 8-point bold Helv as the dialog code must find them.
POINT BaseUnits() {
  // A negative height asks for that character height rather than the height of the whole cell, and
  // bold matters because it widens the average letter.
  HFONT font = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
  HDC dc = GetDC(0);
  HGDIOBJ old = SelectObject(dc, font);
  DWORD extent =
      GetTextExtent(dc, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 52);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  // The font has to leave the device context before DeleteObject, since a selected object must not
  // be deleted.
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  DeleteObject(font);
  // Adding 26, half of 52, rounds the average width to the nearest pixel: an extent of 340 gives
  // 366 / 52 = 7, where plain division would give 6.
  return {static_cast<INT>((LOWORD(extent) + 26) / 52), metrics.tmHeight};
}

TEST_F(DialogManagerTest, TemplateBecomesAWindowWithItsControlsLaidOutInDialogUnits) {
  ScriptModule module(kScript);
  HWND dialog = CreateDialog(module.instance(), "SETUP", owner_, ScriptedProc);  // any case
  ASSERT_NE(dialog, 0);
  POINT base = BaseUnits();
  // Stops the test if the font gave no usable width, as the products below would then compare
  // little more than zeros.
  ASSERT_GT(base.x, 3);

  char text[64];
  GetClassName(dialog, text, sizeof text);
  EXPECT_STREQ(text, "#32770");
  GetWindowText(dialog, text, sizeof text);
  EXPECT_STREQ(text, "Set up");
  EXPECT_FALSE(IsWindowVisible(dialog)) << "no WS_VISIBLE: a modeless dialog stays hidden";
  // The extended style is not in the script; it has to be derived from DS_MODALFRAME.
  EXPECT_TRUE(GetWindowLong(dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);

  RECT client;
  GetClientRect(dialog, &client);
  // The template's size is that of the client area, with frame and caption added outside it. A
  // horizontal unit is a quarter of the base width and a vertical one an eighth of the base
  // height: with a base of 6 by 13 the client area is 160 * 6 / 4 = 240 by 90 * 13 / 8 = 146, the
  // fraction dropped.
  EXPECT_EQ(client.right, 160 * base.x / 4);
  EXPECT_EQ(client.bottom, 90 * base.y / 8);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  RECT outer;
  GetWindowRect(dialog, &outer);
  // Here it is the outer corner that is placed, not the client area: with a base width of 6, left
  // is 40 + 20 * 6 / 4 = 70.
  EXPECT_EQ(outer.left, 40 + 20 * base.x / 4) << "placed from the owner's client origin";
  EXPECT_EQ(outer.top, 30 + 10 * base.y / 8);

  struct Item {
    int id;
    int x, y, cx, cy;
  };
  const Item items[] = {{100, 4, 6, 30, 8}, {101, 40, 4, 60, 12}, {IDOK, 110, 50, 40, 14}};
  HFONT font = static_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
  EXPECT_NE(font, 0);
  for (const Item& item : items) {
    SCOPED_TRACE(item.id);
    HWND control = GetDlgItem(dialog, static_cast<INT>(item.id));
    ASSERT_NE(control, 0);
    RECT r;
    GetWindowRect(control, &r);
    // Both corners are in screen coordinates, so subtracting the client origin gives the position
    // inside the dialog. Position and size are each scaled and truncated on their own, not as the
    // difference of two scaled edges.
    EXPECT_EQ(r.left - origin.x, item.x * base.x / 4);
    EXPECT_EQ(r.top - origin.y, item.y * base.y / 8);
    EXPECT_EQ(r.right - r.left, item.cx * base.x / 4);
    EXPECT_EQ(r.bottom - r.top, item.cy * base.y / 8);
  }
  // Four horizontal units make one base width and sixteen vertical units two base heights, so
  // neither division leaves a remainder.
  RECT units{4, 8, 8, 16};
  MapDialogRect(dialog, &units);
  EXPECT_EQ(units.left, base.x);
  EXPECT_EQ(units.bottom, 2 * base.y);

  ASSERT_FALSE(script_.seen.empty());
  EXPECT_EQ(script_.seen[0].first, WM_INITDIALOG);
  // WM_INITDIALOG carries in wParam the control about to get the focus. Label 100 comes first but
  // has no WS_TABSTOP, so it is 101.
  EXPECT_EQ(script_.seen[0].second, GetDlgItem(dialog, 101)) << "the first tab stop";
  DestroyWindow(dialog);
}

TEST_F(DialogManagerTest, DialogsThatCannotBeMadeFailWithoutLeavingWindows) {
  ScriptModule module(kScript);
  struct Case {
    const char* name;
  };
  // The cases fail at different stages: Missing has no template, Own fails on the dialog's own
  // window, and Broken fails at its second control, when the dialog and its first control have to
  // be taken down again.
  const Case cases[] = {{"Missing"}, {"Broken"}, {"Own"}};  // Own: its class is not registered
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the focus back for each case, so that the check at the end of the loop speaks of this
    // failure and not of the one before.
    SetFocus(owner_);
    EXPECT_EQ(CreateDialog(module.instance(), c.name, owner_, ScriptedProc), 0);
    // DialogBox reports failure as -1 where CreateDialog returns 0, and it must not leave the
    // owner disabled when no dialog came up.
    EXPECT_EQ(DialogBox(module.instance(), c.name, owner_, ScriptedProc), -1);
    EXPECT_EQ(win16::testing::TopLevelWindows().size(), 1u) << "only the owner";
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_EQ(GetFocus(), owner_) << "the keyboard goes back to the owner";
  }
  EXPECT_EQ(DialogBox(0, nullptr, owner_, ScriptedProc), -1);

  // A face the system lacks still maps to a real font with real units.
  HWND odd = CreateDialog(module.instance(), "OddFont", 0, ScriptedProc);
  ASSERT_NE(odd, 0);
  RECT units{0, 0, 4, 8};
  MapDialogRect(odd, &units);
  // The rectangle is one base unit each way, so these bounds rule out zero or tiny metrics without
  // depending on which substitute font is picked.
  EXPECT_GT(units.right, 2);
  EXPECT_GT(units.bottom, 6);
  DestroyWindow(odd);

  // Once the program registers the class, the dialog is of it.
  WNDCLASS own{};
  own.lpfnWndProc = DefDlgProc;
  // A private dialog class must reserve these bytes, because DefDlgProc keeps the dialog's own
  // state in them.
  own.cbWndExtra = DLGWINDOWEXTRA;
  own.lpszClassName = "OwnDialogClass";
  ASSERT_NE(RegisterClass(&own), 0);
  HWND dialog = CreateDialog(module.instance(), "own", 0, ScriptedProc);
  ASSERT_NE(dialog, 0);
  char name[32];
  GetClassName(dialog, name, sizeof name);
  EXPECT_STREQ(name, "OwnDialogClass");
  // Unlike Setup, this template has WS_VISIBLE, so creating the dialog also shows it.
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(FindWindow("OwnDialogClass", nullptr), dialog);
  DestroyWindow(dialog);
}

TEST_F(DialogManagerTest, InitDialogResultDecidesTheFocus) {
  ScriptModule module(kScript);
  for (BOOL answer : {TRUE, FALSE}) {
    SCOPED_TRACE(answer);
    int focus_seen = 0;
    script_.on_message = [answer, &focus_seen](HWND dialog, UINT message, WPARAM,
                                               LPARAM) -> BOOL {
      if (message == WM_INITDIALOG) {
        // Picks a control other than the first tab stop 101, so that the two outcomes can be told
        // apart.
        SetFocus(GetDlgItem(dialog, 102));
        // Posted rather than sent: it is taken once the modal loop runs, after the dialog manager
        // has acted on the value returned here.
        PostMessage(dialog, WM_USER + 50, 0, 0);
        return answer;
      }
      if (message == WM_USER + 50) {
        focus_seen = GetDlgCtrlID(GetFocus());
        EndDialog(dialog, 7);
        return TRUE;
      }
      return FALSE;
    };
    EXPECT_EQ(DialogBox(module.instance(), "Setup", owner_, ScriptedProc), 7);
    // TRUE lets the dialog manager move the focus to 101, over the handler's SetFocus; FALSE
    // leaves it on 102.
    EXPECT_EQ(focus_seen, answer ? 101 : 102);
  }
}

TEST_F(DialogManagerTest, ModalDialogDisablesTheOwnerAndReturnsTheResult) {
  ScriptModule module(kScript);
  struct Case {
    const char* name;
    std::function<void(HWND)> act;
    INT expected;
    UINT command;  // the WM_COMMAND that ended it
  };
  // Escape and the close box both have to arrive as WM_COMMAND with IDCANCEL. The last case shows
  // that DM_SETDEFID may name a control that is no push button: 102 is a Field, and Return still
  // sends its id.
  const Case cases[] = {
      {"escape", [](HWND) { Key(VK_ESCAPE); }, IDCANCEL, IDCANCEL},
      {"enter presses the default button", [](HWND) { Key(VK_RETURN); }, IDOK, IDOK},
      {"close box", [](HWND dialog) { PostMessage(dialog, WM_CLOSE, 0, 0); }, IDCANCEL,
       IDCANCEL},
      {"set default", [](HWND dialog) {
         SendMessage(dialog, DM_SETDEFID, 102, 0);
         Key(VK_RETURN);
       }, 102, 102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the final look at the last recorded message could be met by an earlier case.
    script_.seen.clear();
    bool owner_enabled = true;
    WhileOpen() = [&](HWND dialog) {
      // Read while the dialog is open, as DialogBox enables the owner again before it returns. The
      // variable starts as true, so a callback that never ran would fail the check.
      owner_enabled = IsWindowEnabled(owner_);
      c.act(dialog);
    };
    script_.on_message = [](HWND dialog, UINT message, WPARAM wparam, LPARAM) -> BOOL {
      if (message != WM_COMMAND) return FALSE;
      // The command id becomes the result, so DialogBox's return value tells which command ended
      // the dialog.
      EndDialog(dialog, static_cast<INT>(wparam));
      return TRUE;
    };
    // Set before DialogBox because that call blocks; the modal loop itself dispatches the timer,
    // and OnTimer then runs WhileOpen on the active window.
    SetTimer(0, 0, 50, OnTimer);
    EXPECT_EQ(DialogBox(module.instance(), "Setup", owner_, ScriptedProc), c.expected);
    EXPECT_FALSE(owner_enabled);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_EQ(win16::testing::TopLevelWindows().size(), 1u) << "the dialog is gone";
    ASSERT_FALSE(script_.seen.empty());
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ(script_.seen.back(), (std::pair<UINT, WPARAM>(WM_COMMAND, c.command)));
  }
}

TEST_F(DialogManagerTest, KeyboardMovesThroughTabStopsGroupsAndMnemonics) {
  ScriptModule module(kScript);
  struct Case {
    const char* name;
    int start;  // the control focused first
    std::function<void()> keys;
    int expected;
  };
  // From 102, Tab passes 103 to 105 (no WS_TABSTOP), 106 (hidden) and 107 (disabled) and lands on
  // IDOK. Down from 103 passes the disabled 104 to 105, and from there wraps to 102 because 106
  // starts another group. The bare N works without Alt because a push button takes no characters.
  const Case cases[] = {
      {"tab", 101, [] { Key(VK_TAB); }, 102},
      {"tab skips hidden and disabled", 102, [] { Key(VK_TAB); }, IDOK},
      {"tab", IDOK, [] { Key(VK_TAB); }, IDCANCEL},
      {"tab wraps", IDCANCEL, [] { Key(VK_TAB); }, 101},
      {"shift+tab", 102, [] { Chord(VK_SHIFT, VK_TAB); }, 101},
      {"down within the group skips the disabled one", 103, [] { Key(VK_DOWN); }, 105},
      {"down wraps inside the group", 105, [] { Key(VK_DOWN); }, 102},
      {"up", 102, [] { Key(VK_UP); }, 105},
      {"right stays in a one-control group", 101, [] { Key(VK_RIGHT); }, 101},
      {"static mnemonic goes to the next tab stop", IDOK, [] { Key('N'); }, 101},
      {"alt mnemonic", 101, [] { Chord(VK_MENU, 'T'); }, 103},
      {"mnemonic of a disabled control does nothing", 101, [] { Chord(VK_MENU, 'H'); }, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each case keeps the focus and default button of one from leaking into the
    // next.
    HWND dialog = CreateDialog(module.instance(), "Setup", owner_, ScriptedProc);
    ASSERT_NE(dialog, 0);
    ShowWindow(dialog, SW_SHOW);
    SetFocus(GetDlgItem(dialog, static_cast<INT>(c.start)));
    // Handles whatever showing and focusing queued, so that the key under test starts from a
    // settled dialog.
    Pump(dialog);
    c.keys();
    // Injected keys merely wait in the queue; the focus moves when Pump hands them to
    // IsDialogMessage.
    Pump(dialog);
    EXPECT_EQ(FocusId(), c.expected);
    DestroyWindow(dialog);
  }
}

TEST_F(DialogManagerTest, DefaultButtonHighlightFollowsTheFocus) {
  ScriptModule module(kScript);
  HWND dialog = CreateDialog(module.instance(), "Setup", owner_, ScriptedProc);
  ASSERT_NE(dialog, 0);
  ShowWindow(dialog, SW_SHOW);
  SetFocus(GetDlgItem(dialog, IDOK));
  struct Step {
    int key;
    int focus;
    bool ok_default, cancel_default;
  };
  // The steps build on each other. The first Tab goes from OK to Cancel, which takes over the
  // default style; the second wraps to 101, a Field that is no button, and OK gets the style back.
  const Step steps[] = {
      {VK_TAB, IDCANCEL, false, true},  // a focused push button is the default
      {VK_TAB, 101, true, false},       // elsewhere the dialog's default is back
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.focus);
    Key(step.key);
    Pump(dialog);
    EXPECT_EQ(FocusId(), step.focus);
    EXPECT_EQ(IsDefault(dialog, IDOK), step.ok_default);
    EXPECT_EQ(IsDefault(dialog, IDCANCEL), step.cancel_default);
  }
  DestroyWindow(dialog);
}

TEST_F(DialogManagerTest, ItemFunctionsReachTheControls) {
  ScriptModule module(kScript);
  HWND dialog = CreateDialog(module.instance(), "Setup", owner_, ScriptedProc);
  ASSERT_NE(dialog, 0);
  struct IntCase {
    const char* text;
    BOOL is_signed;
    BOOL ok;
    UINT value;
  };
  // Blanks around a number are accepted and trailing letters are not. The limits are those of 16
  // bits: 65535 is the largest unsigned value, and 40000 fails as signed because it exceeds 32767.
  // A failure gives 0 with the flag FALSE, which is how it differs from a real zero.
  const IntCase ints[] = {
      {"  42 ", FALSE, TRUE, 42},   {"-7", TRUE, TRUE, static_cast<UINT>(-7)},
      {"-7", FALSE, FALSE, 0},      {"65535", FALSE, TRUE, 65535},
      {"65536", FALSE, FALSE, 0},   {"40000", TRUE, FALSE, 0},
      {"12x", FALSE, FALSE, 0},     {"", FALSE, FALSE, 0},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.text);
    SetDlgItemText(dialog, 101, c.text);
    // Neither TRUE nor FALSE, so the check below also fails if the call leaves the flag unwritten.
    BOOL ok = 2;
    EXPECT_EQ(GetDlgItemInt(dialog, 101, &ok, c.is_signed), c.value);
    EXPECT_EQ(ok, c.ok);
  }
  SetDlgItemInt(dialog, 101, static_cast<UINT>(-12), TRUE);
  char text[8];
  // The control holds \"-12\"; a buffer of 3 has room for two characters and the terminator, and
  // the return value counts the characters without it.
  EXPECT_EQ(GetDlgItemText(dialog, 101, text, 3), 2) << "cut to the buffer";
  EXPECT_STREQ(text, "-1");
  // For an id with no control the buffer must still be emptied, or the \"-1\" of the call before
  // would remain in it.
  EXPECT_EQ(GetDlgItemText(dialog, 999, text, sizeof text), 0);
  EXPECT_STREQ(text, "");

  // Checks 103 and clears the rest of the range, the disabled 104 included, through the check
  // messages PlainProc stores.
  CheckRadioButton(dialog, 102, 105, 103);
  for (int id = 102; id <= 105; ++id) {
    EXPECT_EQ(IsDlgButtonChecked(dialog, static_cast<INT>(id)), id == 103 ? 1u : 0u) << id;
  }
  // The result tells whether the control exists, as the call for 999 further down shows.
  EXPECT_TRUE(CheckDlgButton(dialog, 105, BST_CHECKED));
  EXPECT_EQ(SendDlgItemMessage(dialog, 105, BM_GETCHECK, 0, 0), 1);
  EXPECT_FALSE(CheckDlgButton(dialog, 999, BST_CHECKED));
  DestroyWindow(dialog);
}

TEST_F(DialogManagerTest, BackgroundIsWindowColourOrButtonFaceUnderCtl3d) {
  ScriptModule module(kScript);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  for (bool three_d : {false, true}) {
    SCOPED_TRACE(three_d);
    // The first pass leaves behind a handler that paints red; the second dialog must start without
    // it to show its default background.
    script_.on_message = nullptr;
    HWND dialog = CreateDialog(module.instance(), "Setup", owner_, ScriptedProc);
    ASSERT_NE(dialog, 0);
    if (three_d) {
      ASSERT_TRUE(Ctl3dRegister(module.instance()));
      // Subclassed by hand after registering, and before the dialog is shown, so that its first
      // painting already uses the button face colour.
      Ctl3dSubclassDlgEx(dialog, 0xFFFF);
    }
    ShowWindow(dialog, SW_SHOW);
    win16::testing::PumpUntilIdle();
    POINT inside{2, 100};  // a point of the client area no control covers
    ClientToScreen(dialog, &inside);
    EXPECT_EQ(win16::testing::ScreenPixel(inside.x, inside.y),
              GetSysColor(three_d ? COLOR_BTNFACE : COLOR_WINDOW));
    LRESULT brush = SendMessage(dialog, WM_CTLCOLOR, GetDC(dialog),
                                MAKELPARAM(GetDlgItem(dialog, 100), CTLCOLOR_STATIC));
    EXPECT_NE(brush, 0);
    // The procedure's WM_CTLCOLOR brush for the dialog wins.
    script_.on_message = [red](HWND, UINT message, WPARAM, LPARAM lparam) -> BOOL {
      // The high word of lParam says what kind of window asks. Answering for the dialog alone
      // leaves the controls' colours to the default handling.
      return message == WM_CTLCOLOR && HIWORD(lparam) == CTLCOLOR_DLG ? red : FALSE;
    };
    // TRUE asks for the background to be erased, which is what brings the new brush to the screen.
    InvalidateRect(dialog, nullptr, TRUE);
    win16::testing::PumpUntilIdle();
    EXPECT_EQ(win16::testing::ScreenPixel(inside.x, inside.y), RGB(255, 0, 0));
    if (three_d) Ctl3dUnregister(module.instance());
    DestroyWindow(dialog);
  }
  // Deleted after both dialogs are gone, since their background painting uses it.
  DeleteObject(red);
}

TEST_F(DialogManagerTest, DialogsGoingAwayAtAwkwardMomentsAreSafe) {
  ScriptModule module(kScript);
  struct Case {
    const char* name;
    std::function<BOOL(HWND, UINT, WPARAM)> on_message;
    INT expected;
  };
  const Case cases[] = {
      {"destroyed in its own handler",
       [](HWND dialog, UINT message, WPARAM) -> BOOL {
         // No EndDialog supplies a result here, so the modal loop has to notice that its window is
         // gone and return 0.
         if (message == WM_COMMAND) DestroyWindow(dialog);
         return message == WM_COMMAND;
       },
       0},
      {"ended while a control has the capture",
       [](HWND dialog, UINT message, WPARAM) -> BOOL {
         if (message != WM_COMMAND) return FALSE;
         // The dialog's child holds the mouse capture when the dialog ends; the GetCapture check
         // below requires that it is released.
         SetCapture(GetDlgItem(dialog, 101));
         EndDialog(dialog, 3);
         return TRUE;
       },
       3},
      {"ended during WM_INITDIALOG",
       [](HWND dialog, UINT message, WPARAM) -> BOOL {
         // The end comes before the modal loop has started, so DialogBox must remember the 9 and
         // return it without waiting for input.
         if (message == WM_INITDIALOG) EndDialog(dialog, 9);
         return FALSE;
       },
       9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND made = 0;
    // Wraps the case's handler to note the dialog's handle, which the checks after DialogBox then
    // use once the window no longer exists.
    script_.on_message = [&](HWND dialog, UINT message, WPARAM wparam, LPARAM) {
      made = dialog;
      return c.on_message(dialog, message, wparam);
    };
    WhileOpen() = [](HWND) { Key(VK_ESCAPE); };
    SetTimer(0, 0, 50, OnTimer);
    EXPECT_EQ(DialogBox(module.instance(), "Setup", owner_, ScriptedProc), c.expected);
    EXPECT_FALSE(IsWindow(made));
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(SendMessage(made, WM_COMMAND, IDOK, 0), 0) << "a message to the dead dialog";
    EXPECT_FALSE(EndDialog(made, 1));
    EXPECT_TRUE(IsWindowEnabled(owner_));
    // Takes what is still queued, so that leftovers do not reach the next case's dialog.
    win16::testing::PumpUntilIdle();
  }
}

// The standard controls inside a dialog: the keyboard reaches them, and
// a snapshot shows the whole.
TEST_F(DialogManagerTest, StandardControlsAnswerTheDialogKeyboard) {
  ScriptModule module(
      "#include <windows.h>\n"
      "Controls DIALOG 10, 10, 180, 112\n"
      "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE\n"
      "CAPTION \"Controls\"\n"
      "FONT 8, \"Helv\"\n"
      "BEGIN\n"
      "  LTEXT \"&Name:\", -1, 6, 8, 30, 8\n"
      "  EDITTEXT 101, 40, 6, 80, 12, ES_AUTOHSCROLL\n"
      "  GROUPBOX \"Kind\", -1, 6, 24, 80, 64\n"
      "  RADIOBUTTON \"&First\", 102, 12, 36, 60, 10, WS_GROUP | WS_TABSTOP\n"
      "  RADIOBUTTON \"&Second\", 103, 12, 50, 60, 10\n"
      "  AUTORADIOBUTTON \"&Third\", 107, 12, 62, 60, 10\n"
      "  AUTORADIOBUTTON \"Fo&urth\", 108, 12, 74, 60, 10\n"
      "  CHECKBOX \"&Check\", 104, 96, 30, 60, 10, WS_GROUP | WS_TABSTOP\n"
      "  SCROLLBAR 105, 96, 50, 76, 10, WS_TABSTOP\n"
      "  DEFPUSHBUTTON \"OK\", IDOK, 40, 92, 40, 14, WS_GROUP\n"
      "  PUSHBUTTON \"&Apply\", 106, 90, 92, 40, 14\n"
      "END\n");
  ASSERT_TRUE(Ctl3dRegister(module.instance()));
  // Needs the registration above and has to precede CreateDialog, because it applies to dialogs
  // made from then on.
  ASSERT_TRUE(Ctl3dAutoSubclass(module.instance()));
  script_.on_message = [](HWND dialog, UINT message, WPARAM wparam, LPARAM) -> BOOL {
    // A plain CHECKBOX reports the click but does not change its own mark, so the handler flips
    // it. The auto radio buttons 107 and 108 do without such help.
    if (message == WM_COMMAND && wparam == 104) {
      CheckDlgButton(dialog, 104, !IsDlgButtonChecked(dialog, 104));
    }
    return FALSE;
  };
  HWND dialog = CreateDialog(module.instance(), "Controls", owner_, ScriptedProc);
  ASSERT_NE(dialog, 0);
  SetDlgItemText(dialog, 101, "Some text");
  CheckRadioButton(dialog, 102, 103, 102);
  Pump(dialog);
  EXPECT_EQ(FocusId(), 101) << "WM_INITDIALOG's TRUE: the first tab stop";

  struct Step {
    const char* name;
    std::function<void()> keys;
    int focus;
    UINT checked_104;
    int last_command;
  };
  // Each step starts where the last one ended. Alt+C twice takes 104 from clear to checked and
  // back. Alt+N expects 101 as the last command because an edit control tells its parent when it
  // gains the focus. Down goes from 107 to 108, the next button in the group that 102 opens.
  const Step steps[] = {
      {"mnemonic checks the check box", [] { Chord(VK_MENU, 'C'); }, 104, 1, 104},
      {"again clears it", [] { Chord(VK_MENU, 'C'); }, 104, 0, 104},
      {"static label leads to the edit", [] { Chord(VK_MENU, 'N'); }, 101, 0, 101},
      {"alt mnemonic clicks an auto radio button", [] { Chord(VK_MENU, 'T'); }, 107, 0, 107},
      {"down arrow checks the next auto radio button", [] { Key(VK_DOWN); }, 108, 0, 108},
      {"enter on a focused push button presses it", [] { Chord(VK_MENU, 'A'); Key(VK_RETURN); },
       106, 0, 106},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.keys();
    Pump(dialog);
    EXPECT_EQ(FocusId(), step.focus);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 104), step.checked_104);
    if (step.focus == 107 || step.focus == 108) {
      EXPECT_EQ(IsDlgButtonChecked(dialog, static_cast<INT>(step.focus)), 1u);
      // Checking 108 has to clear 107, as auto radio buttons of one group exclude each other.
      if (step.focus == 108) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, 107), 0u) << "cleared";
      }
    }
    ASSERT_FALSE(script_.seen.empty());
    EXPECT_EQ(script_.seen.back().second, step.last_command);
  }
  win16::testing::PumpUntilIdle();
  testsupport::TempDir dir;
  // When set, it names the directory that receives the picture; otherwise the picture goes to the
  // temporary one.
  const char* keep = std::getenv("WIN16_TEST_SNAPSHOTS");  // to look at it
  EXPECT_TRUE(win16::testing::WriteScreenPng((keep != nullptr ? std::string(keep) : dir.path()) +
                                             "/dialog_controls.png"));
  DestroyWindow(dialog);
  Ctl3dUnregister(module.instance());
}

// An open drop-down list keeps Escape and Return for itself: Escape
// closes the list and puts back the item chosen before it opened, Return
// closes it on the highlighted item; the dialog's buttons hear neither.
// With the list closed, Escape cancels the dialog as ever.
TEST_F(DialogManagerTest, OpenDropDownListKeepsEscapeAndReturn) {
  ScriptModule module(
      "#include <windows.h>\n"
      "Drops DIALOG 10, 10, 140, 80\n"
      "STYLE WS_POPUP | WS_VISIBLE\n"
      "FONT 8, \"Helv\"\n"
      "BEGIN\n"
      "  CONTROL \"\", 201, \"COMBOBOX\", CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_TABSTOP | "
      "WS_CHILD | WS_VISIBLE, 4, 4, 60, 50\n"
      "  CONTROL \"\", 202, \"COMBOBOX\", CBS_DROPDOWN | CBS_HASSTRINGS | WS_TABSTOP | "
      "WS_CHILD | WS_VISIBLE, 70, 4, 60, 50\n"
      "  DEFPUSHBUTTON \"OK\", IDOK, 20, 60, 40, 14, WS_GROUP\n"
      "  PUSHBUTTON \"Cancel\", IDCANCEL, 70, 60, 40, 14\n"
      "END\n");
  // 201 has no edit field, while 202 has one as a child window; both must treat the two keys
  // alike.
  for (int id : {201, 202}) {
    SCOPED_TRACE(id == 201 ? "drop-down list" : "drop-down");
    // pressed() looks through everything recorded, so the cancel that ends the first pass must not
    // count in the second.
    script_.seen.clear();
    HWND dialog = CreateDialog(module.instance(), "Drops", owner_, ScriptedProc);
    ASSERT_NE(dialog, 0);
    for (const char* item : {"a:", "b:", "c:"}) {
      SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    SendDlgItemMessage(dialog, id, CB_SETCURSEL, 0, 0);
    SetFocus(GetDlgItem(dialog, id));
    Pump(dialog);
    auto pressed = [&](WPARAM button) {
      for (const auto& [message, wparam] : script_.seen) {
        if (message == WM_COMMAND && wparam == button) return true;
      }
      return false;
    };
    auto dropped = [&] { return SendDlgItemMessage(dialog, id, CB_GETDROPPEDSTATE, 0, 0) != 0; };
    auto selected = [&] { return SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0); };

    // F4 opens the list and Down moves from item 0 to item 1, so Escape has something to put back.
    Key(VK_F4);
    Key(VK_DOWN);
    Pump(dialog);
    // An ASSERT, because with the list closed the Escape that follows would go to the dialog and
    // the checks after it would mean nothing.
    ASSERT_TRUE(dropped());
    Key(VK_ESCAPE);
    Pump(dialog);
    ASSERT_TRUE(IsWindow(dialog));
    EXPECT_FALSE(dropped());
    EXPECT_FALSE(pressed(IDCANCEL)) << "Escape only closed the list";
    EXPECT_EQ(selected(), 0) << "the item chosen before the list opened";

    // Alt+Down is the other way to open the list. Two Downs then lead from the restored item 0 to
    // item 2, which Return keeps.
    Chord(VK_MENU, VK_DOWN);
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RETURN);
    Pump(dialog);
    EXPECT_FALSE(dropped());
    EXPECT_FALSE(pressed(IDOK)) << "Return only closed the list";
    EXPECT_EQ(selected(), 2) << "the highlighted item";
    HWND combo = GetDlgItem(dialog, id);
    // In the drop-down with an edit field the focus may sit in that child rather than in the combo
    // box itself.
    EXPECT_TRUE(GetFocus() == combo || IsChild(combo, GetFocus()));

    Key(VK_ESCAPE);
    Pump(dialog);
    // No handler is set in this test, so the command is recorded but closes nothing, and the
    // dialog is destroyed by hand.
    EXPECT_TRUE(pressed(IDCANCEL)) << "with the list closed, Escape cancels";
    DestroyWindow(dialog);
  }
}

// Keys typed ahead, before the program took the earlier ones, go where
// the focus is when they are taken, with what they type: after a
// mnemonic, into the control it chose; after a key that closed the
// dialog, to the window that has the focus then.
TEST_F(DialogManagerTest, KeysTypedAheadGoToTheControlEarlierKeysFocused) {
  // The expected text below holds characters beyond ASCII, so the code page has to be UTF-8 while
  // they are typed and read back.
  win16::testing::ScopedCodePage utf8(win16::testing::CodePage::kUtf8);
  ScriptModule module(
      "#include <windows.h>\n"
      "Fields DIALOG 10, 10, 120, 40\n"
      "STYLE WS_POPUP | WS_VISIBLE\n"
      "FONT 8, \"Helv\"\n"
      "BEGIN\n"
      "  LTEXT \"&First:\", -1, 4, 4, 30, 8\n"
      "  EDITTEXT 101, 40, 4, 70, 12\n"
      "  LTEXT \"&Second:\", -1, 4, 22, 30, 8\n"
      "  EDITTEXT 102, 40, 22, 70, 12\n"
      "END\n");
  script_.on_message = [](HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    // The dialog is modeless, so it is closed with DestroyWindow; EndDialog belongs to dialogs run
    // by DialogBox.
    if (message == WM_COMMAND && wparam == IDCANCEL) DestroyWindow(dialog);
    return FALSE;
  };
  // Static because the window procedure below must be a plain function pointer and so cannot
  // capture; cleared because a static outlives one run of the test.
  static std::string owner_chars;
  owner_chars.clear();
  SetWindowLongPtr(owner_, GWL_WNDPROC,
                   reinterpret_cast<LONG_PTR>(
                       +[](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
                         if (message == WM_CHAR) owner_chars += static_cast<char>(wparam);
                         return DefWindowProc(window, message, wparam, lparam);
                       }));
  HWND dialog = CreateDialog(module.instance(), "Fields", owner_, ScriptedProc);
  ASSERT_NE(dialog, 0);
  Pump(dialog);
  ASSERT_EQ(FocusId(), 101);
  // Everything down to the next Pump is injected while the focus is still on 101, so the target
  // must be settled when a key is taken. Alt+S moves to 102, which gets the 2, the two non-ASCII
  // characters and the 5; Alt+F goes back to 101, which gets the 7.
  Chord(VK_MENU, 'S');
  Key('2');
  win16::testing::InjectKeyTyping('U', "\u00FC");
  win16::testing::InjectKey('U', Press::kUp);
  win16::testing::InjectCharacters("\u0436");
  Key('5');
  Chord(VK_MENU, 'F');
  Key('7');
  Pump(dialog);
  char text[16] = {};
  GetDlgItemText(dialog, 101, text, sizeof text);
  EXPECT_STREQ(text, "7");
  GetDlgItemText(dialog, 102, text, sizeof text);
  EXPECT_STREQ(text, "2\u00FC\u04365");

  // Escape becomes IDCANCEL and destroys the dialog while the 9 is still queued. Pump then goes on
  // with a dead handle, so IsDialogMessage must decline the key for it to be translated and reach
  // the owner.
  Key(VK_ESCAPE);
  Key('9');
  Pump(dialog);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(GetFocus(), owner_);
  EXPECT_EQ(owner_chars, "9") << "the key behind the one that closed the dialog";
}

}  // namespace
}  // namespace dialogtest
