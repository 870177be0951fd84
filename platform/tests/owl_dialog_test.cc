// ObjectWindows dialogs: TDialog run modally and modelessly through its
// response table, TScrollBar bound to a dialog's control, ExecDialog.
#include <owl/owl.h>
#include <owl/dialog.h>
#include <owl/scrollba.h>

#include "dialog_test_fixture.h"

namespace dialogtest {
namespace {

// Options gives the response table a button 200, which the mnemonic A also reaches, and a scroll
// bar 300 for TScrollBar to bind to. Classed names a window class that must be registered before
// the dialog can be made. The tests ask for "options" as well as "Options", so the lookup has to
// ignore case.
const char kScript[] =
    "#include <windows.h>\n"
    "Options DIALOG 10, 10, 120, 70\n"
    "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION\n"
    "CAPTION \"Options\"\n"
    "FONT 8, \"Helv\"\n"
    "BEGIN\n"
    "  SCROLLBAR 300, 4, 4, 100, 10, WS_TABSTOP\n"
    "  PUSHBUTTON \"&Apply\", 200, 4, 20, 40, 14, WS_TABSTOP\n"
    "  DEFPUSHBUTTON \"OK\", IDOK, 4, 40, 40, 14, WS_TABSTOP\n"
    "  PUSHBUTTON \"Cancel\", IDCANCEL, 60, 40, 40, 14, WS_TABSTOP\n"
    "END\n"
    "Classed DIALOG 10, 10, 120, 70\n"
    "STYLE DS_MODALFRAME | WS_CAPTION | WS_SYSMENU\n"
    "CLASS \"OwnDialogClass\"\n"
    "CAPTION \"Classed\"\n"
    "BEGIN\n"
    "  DEFPUSHBUTTON \"OK\", IDOK, 4, 40, 40, 14, WS_TABSTOP\n"
    "  PUSHBUTTON \"Cancel\", IDCANCEL, 60, 40, 40, 14, WS_TABSTOP\n"
    "END\n";

class TTestApp : public TApplication {
 public:
  explicit TTestApp(HINSTANCE instance)
      : TApplication("Test", instance, 0, command_line_, SW_SHOWNORMAL) {}
  // Collecting the codes lets a test compare both which errors were reported and in what order,
  // and keeps a message box from stopping the run.
  void Error(int code) override { errors.push_back(code); }
  std::vector<int> errors;

 private:
  char command_line_[1] = {0};
};

// Records what reaches it; may refuse to close.
class TOptionsDialog : public TDialog {
 public:
  TOptionsDialog(LPCSTR name, bool* deleted, int bar_id = 300)
      : TDialog(nullptr, name), deleted_(deleted) {
    // The bar is a child object tied to a control by its id, and its parent owns it, so the
    // destructor does not delete it. An id that the template lacks, such as 999, makes creation
    // fail.
    bar = new TScrollBar(this, bar_id);
  }
  ~TOptionsDialog() override {
    if (deleted_ != nullptr) *deleted_ = true;
  }
  void SetupWindow() override {
    // The base call goes first because it ties the child objects to their controls. The range is
    // set before the position, since a position is pulled into the range in force.
    TDialog::SetupWindow();
    controls_at_setup = GetDlgItem(HWindow, 200) != 0;
    bar->SetRange(0, 50);
    bar->SetPosition(20);
  }
  // Refuses as often as `refusals` says, then agrees.
  BOOL CanClose() override { return refusals-- <= 0; }
  void Apply(RTMessage) { ++applies; }

  PTScrollBar bar;
  bool controls_at_setup = false;
  // CanClose lowers this on every call, even when it agrees. With 1, the first call refuses and
  // leaves 0, and the next one agrees.
  int refusals = 0;
  int applies = 0;
  DECLARE_RESPONSE_TABLE(TOptionsDialog);

 private:
  // Points to a flag of the test, which must outlive the dialog; null means that nobody is
  // watching.
  bool* deleted_;
};

// Only command 200 is answered here. Ok and Cancel have no entry and are left to the tables of the
// base classes.
DEFINE_RESPONSE_TABLE(TOptionsDialog, TDialog)
  EV_COMMAND(200, Apply)
END_RESPONSE_TABLE

class OwlDialogTest : public DialogTest {
 protected:
  OwlDialogTest() : module_(kScript), app_(module_.instance()) {}
  // Must stay ahead of app_: members are initialized in the order of declaration, and app_ is
  // built from this module's instance.
  ScriptModule module_;
  TTestApp app_;
};

TEST_F(OwlDialogTest, ExecuteRoutesCommandsThroughTheResponseTable) {
  struct Case {
    const char* name;
    int refusals;
    std::vector<int> keys;
    int expected;
    int applies;
  };
  // Each case lists keys and the result they must lead to. With 'A' then Enter, the mnemonic
  // applies once and Enter presses the same button again, which makes 2 before Escape ends the
  // dialog. With one refusal, Enter leaves the dialog open and Escape decides the result.
  const Case cases[] = {
      {"enter is Ok", 0, {VK_RETURN}, IDOK, 0},
      {"escape is Cancel", 0, {VK_ESCAPE}, IDCANCEL, 0},
      // Enter presses the focused push button, which the mnemonic focused.
      {"mnemonic command, then Enter on it, then Escape", 0, {'A', VK_RETURN, VK_ESCAPE},
       IDCANCEL, 2},
      {"CanClose refuses Ok", 1, {VK_RETURN, VK_ESCAPE}, IDCANCEL, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool deleted = false;
    auto* dialog = new TOptionsDialog("options", &deleted);
    dialog->refusals = c.refusals;
    PTWindowsObject active = nullptr;
    // Execute returns only when the dialog has ended, so the keys are arranged beforehand: the
    // timer set below fires inside the modal loop and leads to this callback. It captures locals
    // by reference, which is sound because Execute finishes within the same pass of the loop.
    WhileOpen() = [&](HWND now_active) {
      active = TWindowsObject::FromHandle(now_active);
      for (int key : c.keys) Key(key);
    };
    SetTimer(0, 0, 20, OnTimer);
    EXPECT_EQ(dialog->Execute(), c.expected);
    EXPECT_EQ(active, dialog) << "the object had the window";
    EXPECT_TRUE(dialog->controls_at_setup) << "SetupWindow runs once the controls exist";
    EXPECT_EQ(dialog->applies, c.applies);
    // The handle is cleared although the object lives on, so the caller can tell that no window is
    // left before deleting it.
    EXPECT_EQ(dialog->HWindow, 0);
    EXPECT_FALSE(deleted) << "Execute leaves the object to its caller";
    delete dialog;
    EXPECT_TRUE(deleted);
  }
}

// A dialog whose template names a class of the program's: the object
// registers it (a dialog class, with the object's icon) before the
// dialog is made, and keeps its response table.
class TClassedDialog : public TDialog {
 public:
  TClassedDialog() : TDialog(nullptr, "Classed") {}
  LPCSTR GetClassName() override { return "OwnDialogClass"; }
  void GetWindowClass(WNDCLASS& window_class) override {
    // The base class fills in the structure first and only the icon is replaced afterwards.
    // DLGWINDOWEXTRA, checked in the test below, thus comes from the base class.
    TDialog::GetWindowClass(window_class);
    window_class.hIcon = LoadIcon(0, IDI_HAND);
  }
};

TEST_F(OwlDialogTest, ATemplateMayNameTheClassTheObjectRegisters) {
  auto* dialog = new TClassedDialog;
  ASSERT_TRUE(dialog->Create()) << "the class exists before the dialog is made";
  // The handle is copied because the dialog object must not be read once the window has been
  // closed.
  HWND window = dialog->HWindow;
  char name[64];
  GetClassName(window, name, sizeof name);
  EXPECT_STREQ(name, "OwnDialogClass");
  WNDCLASS info{};
  ASSERT_TRUE(GetClassInfo(module_.instance(), "OwnDialogClass", &info));
  EXPECT_EQ(info.cbWndExtra, DLGWINDOWEXTRA);
  EXPECT_EQ(info.hIcon, LoadIcon(0, IDI_HAND));
  EXPECT_EQ(FindWindow("OwnDialogClass", "Classed"), window);
  SendMessage(window, WM_CLOSE, 0, 0);
  // DefDlgProc posts the Cancel command instead of sending it, so the window is still there when
  // SendMessage returns and goes only when the queue is worked off.
  win16::testing::PumpUntilIdle();
  EXPECT_FALSE(IsWindow(window)) << "WM_CLOSE went through DefDlgProc to Cancel";
  // A second one finds the class registered.
  auto* again = new TClassedDialog;
  EXPECT_TRUE(again->Create());
  delete again;
}

TEST_F(OwlDialogTest, ScrollBarKeepsItsPositionInsideTheRange) {
  auto* dialog = new TOptionsDialog("Options", nullptr);
  ASSERT_TRUE(dialog->Create());
  dialog->Show(SW_SHOW);
  EXPECT_EQ(app_.KBHandlerWnd, dialog) << "an active modeless dialog has the keyboard";
  PTScrollBar bar = dialog->bar;
  ASSERT_NE(bar->HWindow, 0);
  EXPECT_EQ(bar->GetPosition(), 20);
  EXPECT_EQ(GetScrollPos(bar->HWindow, SB_CTL), 20) << "the control shows it";
  struct Step {
    WPARAM code;
    int thumb;
    int expected;
  };
  // The steps build on one another, starting at 20. A line moves by 1 and a page by 10, so the
  // third page down would reach 51 and stops at 50. The thumb value -5 travels as the word 0xFFFB
  // and must be read as signed, or it would end at 50 instead of 0. SB_ENDSCROLL moves nothing.
  const Step steps[] = {
      {SB_LINEDOWN, 0, 21},  {SB_PAGEDOWN, 0, 31},       {SB_PAGEDOWN, 0, 41},
      {SB_PAGEDOWN, 0, 50},  {SB_LINEDOWN, 0, 50},       {SB_LINEUP, 0, 49},
      {SB_TOP, 0, 0},        {SB_PAGEUP, 0, 0},          {SB_THUMBTRACK, 33, 33},
      {SB_THUMBPOSITION, 90, 50}, {SB_THUMBPOSITION, -5, 0}, {SB_BOTTOM, 0, 50},
      {SB_ENDSCROLL, 0, 50},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.code);
    SendMessage(dialog->HWindow, WM_HSCROLL, step.code,
                MAKELPARAM(static_cast<WORD>(step.thumb), bar->HWindow));
    EXPECT_EQ(bar->GetPosition(), step.expected);
  }
  bar->SetRange(60, 10);  // reversed: 10..60, the position pulled in
  int low = 0, high = 0;
  bar->GetRange(low, high);
  EXPECT_EQ(low, 10);
  EXPECT_EQ(high, 60);
  EXPECT_EQ(bar->GetPosition(), 50);
  // The position 50 already lay within 10..60 and stayed. Now 5 is raised to the lower bound 10,
  // from which one line of magnitude 3 leads to 13.
  bar->SetPosition(5);
  EXPECT_EQ(bar->GetPosition(), 10);
  bar->LineMagnitude = 3;
  SendMessage(dialog->HWindow, WM_HSCROLL, SB_LINEDOWN, MAKELPARAM(0, bar->HWindow));
  EXPECT_EQ(bar->GetPosition(), 13);

  // Modeless Ok destroys the window and the object with it.
  HWND window = dialog->HWindow;
  SendMessage(window, WM_COMMAND, IDOK, MAKELPARAM(GetDlgItem(window, IDOK), BN_CLICKED));
  EXPECT_FALSE(IsWindow(window));
  // The handle must also be gone from the lookup, or a later window with the same handle could be
  // taken for the deleted object.
  EXPECT_EQ(TWindowsObject::FromHandle(window), nullptr);
}

TEST_F(OwlDialogTest, ExecDialogDeletesTheDialogAndReportsFailures) {
  bool deleted = false;
  WhileOpen() = [](HWND) { Key(VK_RETURN); };
  SetTimer(0, 0, 20, OnTimer);
  EXPECT_EQ(app_.ExecDialog(new TOptionsDialog("Options", &deleted)), IDOK);
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(app_.errors.empty());

  deleted = false;
  // The code is both returned and reported through Error. The error list is not cleared between
  // calls, so the last check finds this code followed by EM_INVALIDCHILD.
  EXPECT_EQ(app_.ExecDialog(new TOptionsDialog("NoSuchDialog", &deleted)), EM_INVALIDWINDOW);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(app_.errors, std::vector<int>{EM_INVALIDWINDOW});

  // A child bound to a control the dialog lacks fails the whole dialog.
  deleted = false;
  EXPECT_EQ(app_.ExecDialog(new TOptionsDialog("Options", &deleted, 999)), EM_INVALIDCHILD);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(app_.errors, (std::vector<int>{EM_INVALIDWINDOW, EM_INVALIDCHILD}));
  // The dialog that failed over its child must not leave a half-made window behind.
  EXPECT_TRUE(win16::testing::TopLevelWindows().empty());
}

}  // namespace
}  // namespace dialogtest
