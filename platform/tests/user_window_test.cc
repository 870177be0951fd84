// Windows: creation and destruction order, destruction inside handlers,
// classes, window data, the tree, FindWindow.
#include "user_test_fixture.h"

#include <cstring>
#include <string>

#include "user/manager_class.h"

namespace usertest {
namespace {

using Pairs = std::vector<std::pair<HWND, UINT>>;

// These tests mostly act on a window and then compare the shared log with an exact list. Windows
// of the "Test" class use RecordingProc, which logs a message before passing it to DefWindowProc;
// Picked() and Of() then select the messages of interest. The log is cleared just before the step
// under test, since creation alone already fills it.
class WindowTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    Register("Test");
  }
};

TEST_F(WindowTest, CreationSendsItsMessagesInWindowsOrder) {
  HWND parent = CreateWindow("Test", "Parent", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150, 0, 0, 0,
                             nullptr);
  ASSERT_NE(parent, 0);
  // WM_SHOWWINDOW is among the messages picked but not in this list, so the comparison also proves
  // that a window created without WS_VISIBLE is not told of any showing.
  const Pairs creation = {{parent, WM_NCCREATE}, {parent, WM_NCCALCSIZE}, {parent, WM_CREATE},
                          {parent, WM_SIZE},     {parent, WM_MOVE}};
  EXPECT_EQ(Picked({WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
            creation);
  char title[16];
  // The result is the length without the terminator, 6 for "Parent".
  EXPECT_EQ(GetWindowText(parent, title, sizeof title), 6);
  EXPECT_STREQ(title, "Parent") << "DefWindowProc keeps the title from WM_NCCREATE";
  EXPECT_FALSE(IsWindowVisible(parent));

  Log().clear();
  // For a child the menu argument carries its id, which GWW_ID gives back below.
  HWND child = CreateWindow("Test", "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, parent,
                            static_cast<HMENU>(7), 0, nullptr);
  ASSERT_NE(child, 0);
  // The parent hears of the child after the child has its size and place but before the child is
  // shown.
  const Pairs child_creation = {{child, WM_NCCREATE}, {child, WM_NCCALCSIZE},
                                {child, WM_CREATE},   {child, WM_SIZE},
                                {child, WM_MOVE},     {parent, WM_PARENTNOTIFY},
                                {child, WM_SHOWWINDOW}};
  EXPECT_EQ(Picked({WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY,
                    WM_SHOWWINDOW}),
            child_creation);
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_EQ(GetWindowWord(child, GWW_ID), 7);

  // The first showing of a top-level activates it and gives it the focus.
  Log().clear();
  ShowWindow(parent, SW_SHOW);
  const Pairs showing = {{parent, WM_SHOWWINDOW}, {parent, WM_ACTIVATEAPP},
                         {parent, WM_ACTIVATE}, {parent, WM_SETFOCUS}};
  EXPECT_EQ(Picked({WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS}), showing);
  EXPECT_EQ(Of(WM_ACTIVATEAPP)[0].wparam, TRUE);
  EXPECT_EQ(Of(WM_ACTIVATE)[0].wparam, WA_ACTIVE);
  EXPECT_EQ(GetActiveWindow(), parent);
  EXPECT_EQ(GetFocus(), parent);
  // The child had WS_VISIBLE from the start, but a window counts as visible only when its parents
  // are shown as well.
  EXPECT_TRUE(IsWindowVisible(child));
}

// Refuses creation at one of two points, chosen by the window's title: FALSE from WM_NCCREATE or
// -1 from WM_CREATE. It reads the title from the CREATESTRUCT, so windows of this class need a
// title that is not null.
LRESULT CALLBACK RefusingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Log().push_back({window, message, wparam, lparam});
  if (message == WM_NCCREATE && std::strcmp(reinterpret_cast<CREATESTRUCT*>(lparam)->lpszName,
                                            "no-nc") == 0) {
    return FALSE;
  }
  if (message == WM_CREATE &&
      std::strcmp(reinterpret_cast<CREATESTRUCT*>(lparam)->lpszName, "no-create") == 0) {
    return -1;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

TEST_F(WindowTest, RefusedCreationDestroysTheWindowAndGivesZero) {
  Register("Refusing", RefusingProc);
  for (const char* title : {"no-nc", "no-create"}) {
    SCOPED_TRACE(title);
    Log().clear();
    EXPECT_EQ(CreateWindow("Refusing", title, WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0,
                           nullptr),
              0);
    ASSERT_FALSE(Log().empty());
    // CreateWindow gave 0, so the handle the window had for a short while can be had only from the
    // log.
    HWND made = Log().front().window;
    EXPECT_FALSE(IsWindow(made));
    // Even a window refused at WM_NCCREATE gets its WM_NCDESTROY, so a procedure can free there
    // what it set up.
    EXPECT_EQ(Picked({WM_NCDESTROY}).size(), 1u);
    // WS_VISIBLE was asked for, but the refusal comes before any showing.
    EXPECT_TRUE(Of(WM_SHOWWINDOW).empty());
  }
  EXPECT_TRUE(win16::testing::TopLevelWindows().empty());
}

TEST_F(WindowTest, DestructionGoesParentFirstThenChildrenFirst) {
  HWND parent = Popup(0, 0, 100, 100);
  HWND first = CreateWindow("Test", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent, 0, 0, nullptr);
  HWND grandchild =
      CreateWindow("Test", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, first, 0, 0, nullptr);
  // Created without WS_VISIBLE, to show that a hidden child is told of the destruction like the
  // others.
  HWND second = CreateWindow("Test", "", WS_CHILD, 50, 50, 50, 50, parent, 0, 0, nullptr);
  HWND owned = CreateWindow("Test", "", WS_POPUP, 0, 0, 10, 10, parent, 0, 0, nullptr);
  ASSERT_NE(owned, 0);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), parent);
  Log().clear();

  ASSERT_TRUE(DestroyWindow(parent));
  // The owned popup goes completely before its owner gets a message. WM_DESTROY then runs down the
  // tree, each parent before its children, while WM_NCDESTROY runs back up, so a parent can still
  // reach its children in WM_DESTROY and has outlived them by WM_NCDESTROY.
  const Pairs order = {{owned, WM_DESTROY},       {owned, WM_NCDESTROY},
                       {parent, WM_DESTROY},      {first, WM_DESTROY},
                       {grandchild, WM_DESTROY},  {second, WM_DESTROY},
                       {grandchild, WM_NCDESTROY}, {first, WM_NCDESTROY},
                       {second, WM_NCDESTROY},    {parent, WM_NCDESTROY}};
  EXPECT_EQ(Picked({WM_DESTROY, WM_NCDESTROY}), order);
  for (HWND window : {parent, first, grandchild, second, owned}) EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(GetActiveWindow(), 0);
  EXPECT_EQ(GetFocus(), 0);
}

// Destroys itself from inside its handlers and then goes on using its
// handle, as careless programs do.
LRESULT CALLBACK SelfDestroyingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Log().push_back({window, message, wparam, lparam});
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_TIMER:
    case WM_USER:
      // From here on the handle is dead while the procedure is still running for it. The calls
      // that follow must do nothing, and neither may the dispatcher that called the procedure
      // touch the window afterwards.
      DestroyWindow(window);
      SendMessage(window, WM_USER + 1, 0, 0);
      SetWindowText(window, "gone");
      InvalidateRect(window, nullptr, TRUE);
      return DefWindowProc(window, message, wparam, lparam);
    case WM_DESTROY:
      // The window is already being destroyed, so this inner call must not start a second round;
      // the test counts a single WM_DESTROY.
      DestroyWindow(window);  // again, from inside its own destruction
      // Posted while the window is going: it must not be delivered later, which the test checks
      // through WM_USER + 2.
      PostMessage(window, WM_USER + 2, 0, 0);
      return 0;
    default:
      return DefWindowProc(window, message, wparam, lparam);
  }
}

TEST_F(WindowTest, AWindowDestroyedInsideItsOwnHandlerIsSafe) {
  Register("SelfDestroying", SelfDestroyingProc);
  struct Case {
    const char* name;
    void (*trigger)(HWND);
  };
  // The four ways a message reaches a procedure: sent directly, taken from the queue, made by a
  // timer, and made from mouse input. The click goes to (15, 15), inside the 40 x 40 window.
  const Case cases[] = {
      {"sent", [](HWND w) { SendMessage(w, WM_USER, 0, 0); }},
      {"posted", [](HWND w) { PostMessage(w, WM_USER, 0, 0); }},
      {"timer", [](HWND w) { SetTimer(w, 1, 10, nullptr); }},
      {"click",
       [](HWND) {
         win16::testing::InjectMouseMove(15, 15);
         win16::testing::InjectButton(win16::testing::MouseButton::kLeft,
                                      win16::testing::Press::kDown);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log().clear();
    HWND window = CreateWindow("SelfDestroying", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, 0, 0, 0,
                               nullptr);
    ASSERT_NE(window, 0);
    c.trigger(window);
    // Sending has finished by now, but the other three need the message loop. 50 ms leaves room
    // for the 10 ms timer.
    win16::testing::RunFor(50);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Picked({WM_DESTROY}).size(), 1u) << "destroyed once";
    EXPECT_EQ(Picked({WM_NCDESTROY}).size(), 1u);
    EXPECT_TRUE(Of(WM_USER + 1).empty()) << "nothing reaches a destroyed window";
    EXPECT_TRUE(Of(WM_USER + 2).empty());
  }
}

TEST_F(WindowTest, ADestroyedWindowTakesNothing) {
  HWND window = Popup(0, 0, 10, 10);
  ASSERT_TRUE(DestroyWindow(window));
  // Clears the messages of the creation and destruction, so the empty log at the end shows that
  // none of the calls below reached the procedure.
  Log().clear();
  EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
  EXPECT_FALSE(DestroyWindow(window));
  EXPECT_FALSE(ShowWindow(window, SW_SHOW));
  EXPECT_EQ(SetTimer(window, 1, 10, nullptr), 0);
  EXPECT_EQ(GetDC(window), 0);
  char text[8] = "x";
  EXPECT_EQ(GetWindowText(window, text, sizeof text), 0);
  EXPECT_EQ(CreateWindow("Test", "", WS_CHILD, 0, 0, 1, 1, window, 0, 0, nullptr), 0)
      << "a destroyed parent";
  EXPECT_TRUE(Log().empty());
  EXPECT_FALSE(DestroyWindow(GetDesktopWindow())) << "the desktop stays";
}

TEST_F(WindowTest, ClassesAreKnownByNameWithoutRegardToCase) {
  WNDCLASS window_class{};
  window_class.lpfnWndProc = RecordingProc;
  // "Test" is registered by SetUp, so this clashes with it in everything but case.
  window_class.lpszClassName = "TEST";
  EXPECT_EQ(RegisterClass(&window_class), 0) << "taken, whatever the case";
  window_class.lpszClassName = "Other";
  window_class.lpfnWndProc = nullptr;
  EXPECT_EQ(RegisterClass(&window_class), 0) << "no procedure";
  window_class.lpfnWndProc = RecordingProc;
  // The procedure is valid again and "Other" was not taken by the failed attempt, so the negative
  // size is the one reason left to refuse.
  window_class.cbWndExtra = -2;
  EXPECT_EQ(RegisterClass(&window_class), 0) << "negative extra bytes";

  HWND window = CreateWindow("tEsT", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
  ASSERT_NE(window, 0);
  char name[16];
  EXPECT_EQ(GetClassName(window, name, sizeof name), 4);
  // The name comes back as it was registered, not as CreateWindow spelled it.
  EXPECT_STREQ(name, "Test");
  EXPECT_EQ(CreateWindow("Missing", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
  EXPECT_FALSE(UnregisterClass("test", 0)) << "its window still exists";
  DestroyWindow(window);
  EXPECT_TRUE(UnregisterClass("test", 0));
  // SetUp's class is gone now, so its name is unknown like any other.
  EXPECT_EQ(CreateWindow("Test", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
}

LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The procedure that SubclassProc passes messages on to. It has to be set before SubclassProc is
// installed, because the next message already goes through it.
WNDPROC g_original = nullptr;
LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // DefWindowProc gives 0 for this message, so 42 shows that the subclass procedure answered.
  if (message == WM_USER) return 42;
  return CallWindowProc(g_original, window, message, wparam, lparam);
}

TEST_F(WindowTest, WindowDataPropertiesAndSubclassing) {
  // Six extra bytes make offset 4 the last that holds a word and offset 2 the last that holds a
  // long.
  Register("Extra", RecordingProc, 0, 0, 6);
  HWND window = CreateWindow("Extra", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
  ASSERT_NE(window, 0);
  EXPECT_EQ(GetWindowWord(window, 0), 0) << "extra bytes start zeroed";
  // The setters return the value they replace, here the initial zero.
  EXPECT_EQ(SetWindowWord(window, 4, 0x1234), 0);
  EXPECT_EQ(GetWindowWord(window, 4), 0x1234);
  EXPECT_EQ(SetWindowLong(window, 0, 0x01020304), 0);
  EXPECT_EQ(GetWindowLong(window, 0), 0x01020304);
  // The long filled bytes 0 to 3 with its low word first, so the word at 2 is its upper half.
  EXPECT_EQ(GetWindowWord(window, 2), 0x0102) << "one array of bytes";
  // A word at 5 would need bytes 5 and 6, and a long at 4 would need 4 to 7. Both are refused
  // whole, so the 0x1234 at offset 4 survives.
  EXPECT_EQ(SetWindowWord(window, 5, 1), 0) << "past the end";
  EXPECT_EQ(GetWindowLong(window, 4), 0);
  EXPECT_EQ(GetWindowWord(window, 4), 0x1234) << "an overrun writes nothing";
  EXPECT_NE(GetWindowLong(window, GWL_STYLE) & WS_POPUP, 0);

  // Property names ignore case too: one entry is set as "Owner", read as "OWNER" and removed as
  // "owner". A property can also be keyed by an integer atom.
  EXPECT_TRUE(SetProp(window, "Owner", 0x55));
  EXPECT_EQ(GetProp(window, "OWNER"), 0x55);
  EXPECT_TRUE(SetProp(window, MAKEINTATOM(9), 0x66));
  EXPECT_EQ(GetProp(window, MAKEINTATOM(9)), 0x66);
  EXPECT_EQ(RemoveProp(window, "owner"), 0x55);
  EXPECT_EQ(GetProp(window, "Owner"), 0);

  // Subclassing with the LONG form: a token that CallWindowProc takes.
  g_original = reinterpret_cast<WNDPROC>(
      static_cast<intptr_t>(GetWindowLong(window, GWL_WNDPROC)));
  // The pointer-sized form deals in real procedure addresses, so it returns RecordingProc itself
  // even though g_original was read as a token.
  EXPECT_EQ(SetWindowLongPtr(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)),
            reinterpret_cast<LONG_PTR>(RecordingProc));
  Log().clear();
  EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 42);
  SendMessage(window, WM_USER + 1, 0, 0);
  EXPECT_EQ(Of(WM_USER + 1).size(), 1u) << "passed on to the original";
  LONG token = GetWindowLong(window, GWL_WNDPROC);
  // The class still holds the original procedure, as subclassing changed just this window. Its
  // token, written back, undoes the subclassing.
  SetWindowLong(window, GWL_WNDPROC, GetClassLong(window, GCL_WNDPROC));
  EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 0) << "the class procedure is back";
  // A number that stands for no procedure is refused with 0 instead of being installed and called
  // later.
  EXPECT_EQ(SetWindowLong(window, GWL_WNDPROC, 0x1234), 0) << "not a token";
  EXPECT_NE(token, 0);
}

TEST_F(WindowTest, TreeAndCoordinates) {
  HWND top = CreateWindow("Test", "Top", WS_OVERLAPPED | WS_VISIBLE, 100, 50, 200, 150, 0, 0, 0,
                          nullptr);
  HWND child = CreateWindow("Test", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 20, 50, 40, top, 0,
                            0, nullptr);
  HWND sibling = CreateWindow("Test", "", WS_CHILD, 0, 0, 5, 5, top, 0, 0, nullptr);
  RECT rect;
  GetWindowRect(top, &rect);
  EXPECT_EQ(rect.left, 100);
  // The rectangle is in screen coordinates with an exclusive bottom: 50 + 150 = 200.
  EXPECT_EQ(rect.bottom, 200);
  GetClientRect(top, &rect);
  // An overlapped window always has a caption and a border.
  EXPECT_EQ(rect.right, 200 - 2);
  // The caption's height already includes a border line, so only the bottom border comes off
  // besides it.
  EXPECT_EQ(rect.bottom, 150 - 1 - GetSystemMetrics(SM_CYCAPTION));
  POINT point{0, 0};
  ClientToScreen(child, &point);
  // The parent's left edge at 100, its border, the child's offset of 10 and the child's own border
  // add up to 112.
  EXPECT_EQ(point.x, 100 + 1 + 10 + 1);
  EXPECT_EQ(point.y, 50 + GetSystemMetrics(SM_CYCAPTION) + 20 + 1);
  ScreenToClient(child, &point);
  EXPECT_EQ(point.x, 0);
  EXPECT_EQ(point.y, 0);
  // Children are listed in the order they were created, so the first child leads and the later one
  // follows it.
  EXPECT_EQ(GetWindow(top, GW_CHILD), child);
  EXPECT_EQ(GetWindow(child, GW_HWNDNEXT), sibling);
  EXPECT_EQ(GetWindow(sibling, GW_HWNDPREV), child);
  EXPECT_TRUE(IsChild(top, child));
  EXPECT_FALSE(IsChild(child, top));
  EXPECT_FALSE(IsWindowVisible(sibling));

  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  EXPECT_EQ(desktop.right, 640);
  EXPECT_EQ(desktop.bottom, 480);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);

  Log().clear();
  // Width and position both change, so both messages come, the size before the move. They carry
  // client values: 300 less two borders is 298, and the client area starts one pixel inside the
  // new left edge, at 111.
  MoveWindow(top, 110, 60, 300, 150, TRUE);
  const Pairs moved = {{top, WM_SIZE}, {top, WM_MOVE}};
  EXPECT_EQ(Picked({WM_SIZE, WM_MOVE}), moved);
  EXPECT_EQ(LOWORD(Of(WM_SIZE)[0].lparam), 300 - 2);
  EXPECT_EQ(LOWORD(Of(WM_MOVE)[0].lparam), 110 + 1);
}

TEST_F(WindowTest, FindWindowNeedsBothToMatch) {
  Register("Other");
  HWND first = CreateWindow("Test", "Alpha", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
  HWND second = CreateWindow("Other", "Beta", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
  // Registers a window of another program with the headless screen; the returned number is used
  // below to ask how often it was activated.
  uint64_t foreign = win16::testing::AddForeignWindow("Remote", "Gamma");
  struct Case {
    const char* class_name;
    const char* title;
    HWND expected;  // 1: another program's window
  };
  // A null class or title matches anything, and both are compared without regard to case. Where
  // both are given, a match in one is not enough, as "Test" with "Beta" shows.
  const Case cases[] = {
      {"Test", "Alpha", first}, {"test", "ALPHA", first}, {"Test", nullptr, first},
      {nullptr, "Beta", second}, {"Test", "Beta", 0},     {"Other", "Alpha", 0},
      {"Nothing", nullptr, 0},   {"Remote", "Gamma", 1},  {nullptr, "Gamma", 1},
      {"Remote", "Alpha", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.class_name ? c.class_name : "(null)") + "/" +
                 (c.title ? c.title : "(null)"));
    HWND found = FindWindow(c.class_name, c.title);
    // The 1 is just a marker in the table: the real handle is not known beforehand, so the test
    // checks that one was found and that it is neither of its own windows.
    if (c.expected == 1) {
      EXPECT_NE(found, 0);
      EXPECT_NE(found, first);
      EXPECT_NE(found, second);
    } else {
      EXPECT_EQ(found, c.expected);
    }
  }
  // The stand-in for another program's window brings it forward.
  HWND remote = FindWindow("Remote", "Gamma");
  EXPECT_EQ(FindWindow(nullptr, "Gamma"), remote) << "one stand-in per window";
  EXPECT_TRUE(IsWindow(remote));
  ShowWindow(remote, SW_SHOWNORMAL);
  SetActiveWindow(remote);
  // ShowWindow and SetActiveWindow each count as one activation.
  EXPECT_EQ(win16::testing::ForeignActivations(foreign), 2);
  char name[16];
  EXPECT_EQ(GetClassName(remote, name, sizeof name), 6);
  EXPECT_STREQ(name, "Remote");
  EXPECT_EQ(SendMessage(remote, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(DestroyWindow(remote));
}

TEST_F(WindowTest, MaximizeMinimizeRestore) {
  HWND window = CreateWindow("Test", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60, 200, 100, 0,
                             0, 0, nullptr);
  Log().clear();
  ShowWindow(window, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(window));
  RECT client;
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  // The client area starts at x = 0 and is the full 640 wide, so the borders are placed outside
  // the screen.
  EXPECT_EQ(origin.x, 0) << "the frame lies beyond the screen's edge";
  EXPECT_EQ(client.right, 640);
  ASSERT_FALSE(Of(WM_SIZE).empty());
  // The last WM_SIZE is the one that counts, as showing may send more than one.
  EXPECT_EQ(Of(WM_SIZE).back().wparam, SIZE_MAXIMIZED);

  ShowWindow(window, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(window));
  // A minimized window keeps its visible state although none of its pixels are on the screen. The
  // middle of the screen, which the maximized window covered, shows the plain desktop.
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(win16::testing::ScreenPixel(320, 240), RGB(0, 128, 128)) << "not on the screen";
  // No other window could take the activation over.
  EXPECT_EQ(GetActiveWindow(), 0);

  ShowWindow(window, SW_RESTORE);
  // The window was maximized before it was minimized, so one restore leads back to the maximized
  // state and a second to the normal one. The old rectangle must have been kept through both: left
  // 50 and bottom 60 + 100 = 160.
  ShowWindow(window, SW_RESTORE);
  EXPECT_FALSE(IsIconic(window));
  EXPECT_FALSE(IsZoomed(window));
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 50);
  EXPECT_EQ(rect.bottom, 160);
  EXPECT_EQ(GetActiveWindow(), window);
}

// A screen saver's window is made empty and hidden, then placed over the
// whole screen, which gives it a new display window of the full-screen
// kind: the window manager must be told the same of it as of one made
// full-screen at once.
TEST_F(WindowTest, AWindowWhoseKindChangesIsAskedForAsOneMadeThatWay) {
  WNDCLASS window_class{};
  window_class.lpfnWndProc = RecordingProc;
  window_class.hIcon = LoadIcon(0, IDI_APPLICATION);
  window_class.lpszClassName = "Saver";
  ASSERT_NE(RegisterClass(&window_class), 0);
  // A system menu gives the close box and WS_MINIMIZEBOX the minimize box. WS_MAXIMIZEBOX is left
  // out so that the request can be seen to follow the style.
  const DWORD style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;
  HWND at_once = CreateWindow("Saver", "", style, 0, 0, 640, 480, 0, 0, 0, nullptr);
  HWND moved = CreateWindow("Saver", "", style, 0, 0, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(at_once, 0);
  ASSERT_NE(moved, 0);
  // Set on both before the move, so the name has to be carried over to the display window that the
  // move creates.
  for (HWND window : {at_once, moved}) win16::user::SetManagerClass(window, "SaverManagerName");
  // 640 x 480 is the whole headless screen, which is what makes the window a full-screen one.
  MoveWindow(moved, 0, 0, 640, 480, FALSE);

  win16::testing::DisplayRequest expected, got;
  // The window made full-screen at once serves as the model, and its icon and icon width are
  // compared with those of the moved one.
  ASSERT_TRUE(win16::testing::DisplayRequestOf(at_once, &expected));
  ASSERT_TRUE(win16::testing::DisplayRequestOf(moved, &got));
  EXPECT_TRUE(expected.full_screen);
  EXPECT_TRUE(got.full_screen) << "a new display window of the new kind";
  EXPECT_EQ(got.class_name, "Saver");
  EXPECT_EQ(got.manager_class, "SaverManagerName");
  EXPECT_TRUE(got.close_box);
  EXPECT_TRUE(got.minimize_box);
  EXPECT_FALSE(got.maximize_box);
  EXPECT_FALSE(got.icon.empty());
  EXPECT_EQ(got.icon_width, expected.icon_width);
  EXPECT_EQ(got.icon, expected.icon);
}

TEST_F(WindowTest, ShowingHidingAndEnabling) {
  HWND first = Popup(0, 0, 50, 50);
  HWND second = Popup(60, 0, 50, 50);
  // The popup shown last takes the activation from the first.
  EXPECT_EQ(GetActiveWindow(), second);
  std::vector<win16::testing::TopLevelInfo> windows = win16::testing::TopLevelWindows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].window, second) << "the active window is in front";
  EXPECT_TRUE(windows[0].visible);
  EXPECT_EQ(windows[0].rect.left, 60);

  Log().clear();
  // The result tells whether the window was visible before, not whether the call worked. The
  // second call changes nothing and so sends no WM_SHOWWINDOW.
  EXPECT_TRUE(ShowWindow(second, SW_HIDE));
  EXPECT_FALSE(ShowWindow(second, SW_HIDE)) << "was hidden already";
  EXPECT_EQ(GetActiveWindow(), first) << "the activation moves on";
  EXPECT_EQ(Of(WM_SHOWWINDOW).size(), 1u);
  EXPECT_EQ(Of(WM_SHOWWINDOW)[0].wparam, FALSE);

  Log().clear();
  // The result is the state before the call, TRUE for disabled. That is why disabling twice gives
  // FALSE and then TRUE.
  EXPECT_FALSE(EnableWindow(first, FALSE));
  EXPECT_TRUE(EnableWindow(first, FALSE)) << "it was disabled";
  EXPECT_FALSE(IsWindowEnabled(first));
  EXPECT_EQ(GetFocus(), 0) << "a disabled window loses the focus";
  EXPECT_EQ(SetFocus(first), 0);
  EXPECT_EQ(GetFocus(), 0);
  EXPECT_TRUE(EnableWindow(first, TRUE));
  // Three calls, but the second changed nothing, so WM_ENABLE was sent for two of them.
  EXPECT_EQ(Of(WM_ENABLE).size(), 2u);

  // The result is the window that held the capture before, here none.
  EXPECT_EQ(SetCapture(first), 0);
  EXPECT_EQ(GetCapture(), first);
  DestroyWindow(first);
  // Destroying the window releases the capture, so the mouse is not left bound to a dead handle.
  EXPECT_EQ(GetCapture(), 0);
}

}  // namespace
}  // namespace usertest

namespace {

TEST(StandardControls, AreRegisteredWhenFirstNamedInAnyCase) {
  // There is no fixture here, so the test resets the screen and its classes by itself.
  win16::testing::ResetHeadlessScreen();
  // The test registers no class at all; naming a standard control, even for a top-level window, is
  // enough to bring it in.
  HWND parent = CreateWindow("BUTTON", "parent", WS_POPUP, 0, 0, 100, 100, 0, 0, 0, nullptr);
  ASSERT_NE(parent, 0);
  for (const char* name : {"button", "Static", "EDIT", "scrollbar", "ListBox", "combobox"}) {
    HWND control = CreateWindow(name, "", WS_CHILD, 0, 0, 10, 10, parent, 0, 0, nullptr);
    EXPECT_NE(control, 0) << name;
  }
  // An unknown name still fails, so the lookup does not accept just anything.
  EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_CHILD, 0, 0, 10, 10, parent, 0, 0, nullptr), 0);
  DestroyWindow(parent);
}

}  // namespace

namespace {

TEST(WindowExtraBytes, HoldWholePointers) {
  win16::testing::ResetHeadlessScreen();
  WNDCLASS window_class{};
  window_class.lpfnWndProc = DefWindowProc;
  // Room for one pointer and one word: with 8-byte pointers that is 10 bytes, the pointer in 0 to
  // 7 and the word in 8 and 9.
  window_class.cbWndExtra = static_cast<INT>(sizeof(void*) + 2);
  window_class.lpszClassName = "PointerBytes";
  ASSERT_NE(RegisterClass(&window_class), 0);
  HWND window = CreateWindow("PointerBytes", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  ASSERT_NE(window, 0);
  int anchor = 0;
  // The address of a local is a real pointer of full width, so a store that kept only 32 bits of a
  // 64-bit address would normally show.
  auto value = reinterpret_cast<LONG_PTR>(&anchor);
  EXPECT_EQ(SetWindowLongPtr(window, 0, value), 0);
  EXPECT_EQ(GetWindowLongPtr(window, 0), value);
  SetWindowWord(window, sizeof(void*), 0x1234);
  EXPECT_EQ(GetWindowLongPtr(window, 0), value) << "the next bytes are separate";
  // Two bytes are left at this offset, too few for a pointer, so the read gives 0 and not the
  // 0x1234 stored there.
  EXPECT_EQ(GetWindowLongPtr(window, sizeof(void*)), 0) << "past the extra bytes reads nothing";
  DestroyWindow(window);
}

}  // namespace
