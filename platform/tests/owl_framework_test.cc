// ObjectWindows: response tables, the application's Run, and windows
// whose objects live and die with them, on the headless display.
#include <owl/owl.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>


namespace {

// What test windows saw, in order.
std::vector<std::string>& Log() {
  // Built on first use and shared by all tests of this file, so each one has to clear it before
  // comparing.
  static std::vector<std::string> log;
  return log;
}

// ---------------------------------------------------------------------------
// Response tables

class TBaseWindow : public TWindow {
 public:
  TBaseWindow() : TWindow(nullptr, "base") {}
  void BaseTimer(RTMessage) { Log().push_back("base timer"); }
  void BaseSize(RTMessage m) {
    Log().push_back("base size " + std::to_string(m.LP.Lo) + "x" + std::to_string(m.LP.Hi));
  }
  void BaseApply(RTMessage m) { Log().push_back("base apply " + std::to_string(m.LP.Hi)); }
  void BaseCommand(RTMessage m) { Log().push_back("base command " + std::to_string(m.WParam)); }
  virtual void Moved(RTMessage) { Log().push_back("base moved"); }
  // Stands in for the default handling. The result 42 marks a message that no table entry claimed,
  // as the handlers leave 0 or set 7.
  void DefWndProc(RTMessage m) override {
    Log().push_back("default " + std::to_string(m.Message));
    m.Result = 42;
  }
  DECLARE_RESPONSE_TABLE(TBaseWindow);
};

// Command 108 has an entry of its own beside one for WM_COMMAND as a whole. The specific entry
// must win: 108 reaches BaseApply, while 110 reaches BaseCommand.
DEFINE_RESPONSE_TABLE(TBaseWindow, TWindow)
  EV_MESSAGE(WM_TIMER, BaseTimer)
  EV_MESSAGE(WM_SIZE, BaseSize)
  EV_MESSAGE(WM_MOVE, Moved)
  EV_COMMAND(108, BaseApply)
  EV_MESSAGE(WM_COMMAND, BaseCommand)
END_RESPONSE_TABLE

class TDerivedWindow : public TBaseWindow {
 public:
  void DerivedTimer(RTMessage m) {
    Log().push_back("derived timer");
    m.Result = 7;
  }
  void DerivedOk(RTMessage) { Log().push_back("derived ok"); }
  // The derived table has no entry for WM_MOVE. This override is reached through the base table,
  // whose entry has to make a virtual call.
  void Moved(RTMessage) override { Log().push_back("derived moved"); }
  DECLARE_RESPONSE_TABLE(TDerivedWindow);
};

DEFINE_RESPONSE_TABLE(TDerivedWindow, TBaseWindow)
  EV_MESSAGE(WM_TIMER, DerivedTimer)
  EV_COMMAND(IDOK, DerivedOk)
  EV_MESSAGE(WM_SIZE, BaseSize)  // a base class's handler in the derived table
END_RESPONSE_TABLE

// No table of its own: its base class's answers.
class TPlainWindow : public TDerivedWindow {};

TEST(OwlResponseTable, DerivedTableFirstThenBaseThenDefWndProc) {
  TDerivedWindow derived;
  TBaseWindow base;
  TPlainWindow plain;
  // Every case names the one log entry and the result it must leave. IDOK is 1, so the base
  // window, which lacks an entry for it, logs "base command 1". The derived window finds 108 only
  // in its base table, where the 3 in the high word of LPARAM is logged. WM_USER + 5 is 1024 + 5,
  // hence "default 1029".
  const struct {
    TWindowsObject* receiver;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    const char* seen;
    LRESULT result;
  } kCases[] = {
      {&derived, WM_TIMER, 1, 0, "derived timer", 7},
      {&base, WM_TIMER, 1, 0, "base timer", 0},
      {&plain, WM_TIMER, 1, 0, "derived timer", 7},
      {&derived, WM_SIZE, 0, MAKELPARAM(640, 480), "base size 640x480", 0},
      {&derived, WM_MOVE, 0, 0, "derived moved", 0},  // virtual handler of the base table
      {&derived, WM_COMMAND, IDOK, 0, "derived ok", 0},
      {&derived, WM_COMMAND, 108, MAKELPARAM(0x55, 3), "base apply 3", 0},
      {&base, WM_COMMAND, IDOK, 0, "base command 1", 0},
      {&derived, WM_COMMAND, 110, 0, "base command 110", 0},
      {&derived, WM_PAINT, 0, 0, "default 15", 42},
      {&base, WM_USER + 5, 0, 0, "default 1029", 42},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.seen);
    Log().clear();
    // No window is needed: the message carries handle 0 and is handed straight to the object, so
    // only the table lookup is tested.
    TMessage m = MakeTMessage(0, c.message, c.wparam, c.lparam);
    c.receiver->DispatchAMessage(m);
    // Comparing the whole log also proves that a single handler ran, and that a derived handler
    // did not pass the message on to the base.
    EXPECT_EQ(Log(), std::vector<std::string>{c.seen});
    EXPECT_EQ(m.Result, c.result);
  }
  // WPARAM is split into two bytes and LPARAM into two words, the low part being Lo in both.
  TMessage split = MakeTMessage(0, WM_USER, 0xABCD, static_cast<LPARAM>(0x12345678));
  EXPECT_EQ(split.WP.Lo, 0xCD);
  EXPECT_EQ(split.WP.Hi, 0xAB);
  EXPECT_EQ(split.LP.Lo, 0x5678);
  EXPECT_EQ(split.LP.Hi, 0x1234);
}

// ---------------------------------------------------------------------------
// Windows on the headless display

class OwlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win16::testing::ResetHeadlessScreen();
    Log().clear();
  }
  // Disarms a failure that a test may have left set, so that it cannot hit an allocation of the
  // next test.
  void TearDown() override { win16::testing::FailNthGlobalAllocation(0); }
};

// A window that logs its life.  `deleted` is set by the destructor.
class TLoggingWindow : public TWindow {
 public:
  TLoggingWindow(PTWindowsObject parent, LPCSTR title, bool* deleted = nullptr)
      : TWindow(parent, title), deleted_(deleted) {}
  ~TLoggingWindow() override {
    if (deleted_ != nullptr) *deleted_ = true;
  }
  void SetupWindow() override {
    // Logged before the base call, which creates the children, so the parent's entry comes ahead
    // of theirs. The suffix tells whether the handle was already valid at this point.
    Log().push_back(std::string("SetupWindow ") + Title + (HWindow != 0 && IsWindow(HWindow) ? " live" : " dead"));
    TWindow::SetupWindow();
    // Set after the base class has done its part, so the window exists and the creation must still
    // be reported as failed with this code.
    if (fail_setup_ != 0) Status = fail_setup_;
  }
  void WMCreate(RTMessage m) override {
    Log().push_back(std::string("WM_CREATE ") + Title);
    // The base handler is what runs SetupWindow, which is why that entry appears between the two
    // logged here.
    TWindow::WMCreate(m);
    Log().push_back(std::string("WM_CREATE done ") + Title);
  }
  BOOL CanClose() override { return may_close_; }

  int fail_setup_ = 0;
  BOOL may_close_ = TRUE;

 private:
  bool* deleted_;
};

TEST_F(OwlWindowTest, SetupWindowRunsWhileTheWindowIsBeingCreated) {
  bool parent_deleted = false, child_deleted = false;
  auto* parent = new TLoggingWindow(nullptr, "parent", &parent_deleted);
  // Passing the parent to the constructor is enough to link the two; the child has no Create call
  // of its own and is made along with the parent.
  auto* child = new TLoggingWindow(parent, "child", &child_deleted);
  child->Attr.Style = WS_CHILD | WS_VISIBLE;
  child->Attr.X = child->Attr.Y = 0;
  child->Attr.W = child->Attr.H = 20;
  child->Attr.Id = 5;
  ASSERT_TRUE(parent->Create());
  Log().push_back("Create returned");
  // The child's whole sequence lies inside the parent's WM_CREATE, so when Create returns, the
  // entire tree is ready and has been set up.
  EXPECT_EQ(Log(), (std::vector<std::string>{"WM_CREATE parent", "SetupWindow parent live",
                                             "WM_CREATE child", "SetupWindow child live",
                                             "WM_CREATE done child", "WM_CREATE done parent",
                                             "Create returned"}));
  HWND window = parent->HWindow;
  ASSERT_NE(child->HWindow, 0);
  EXPECT_EQ(GetParent(child->HWindow), window);
  EXPECT_EQ(TWindowsObject::FromHandle(window), parent);
  char text[32];
  GetWindowText(window, text, sizeof text);
  EXPECT_STREQ(text, "parent");
  GetClassName(window, text, sizeof text);
  EXPECT_STREQ(text, "OWLWindow");

  // Both handles are copied first, since neither object may be read after the delete.
  HWND child_window = child->HWindow;
  delete parent;  // a live window goes with its object, and so do the children
  EXPECT_TRUE(parent_deleted);
  EXPECT_TRUE(child_deleted);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(IsWindow(child_window));
  EXPECT_EQ(TWindowsObject::FromHandle(window), nullptr);
}

TEST_F(OwlWindowTest, ClosingAsksCanCloseThenDestroysTheWindowAndItsObject) {
  bool deleted = false;
  auto* window = new TLoggingWindow(nullptr, "closing", &deleted);
  ASSERT_TRUE(window->Create());
  HWND handle = window->HWindow;
  window->may_close_ = FALSE;
  SendMessage(handle, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(handle)) << "CanClose said no";
  window->may_close_ = TRUE;
  // SendMessage returns only after the message has been handled, so the window and its object are
  // gone at once, without a message loop. The handle was copied earlier because the object cannot
  // be asked any more.
  SendMessage(handle, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_TRUE(deleted) << "deleted after WM_NCDESTROY";
}

// An application that records its errors instead of showing them.
class TTestApp : public TApplication {
 public:
  // The value 0 stands for the first instance, for which InitApplication runs; any other value
  // must skip it.
  explicit TTestApp(HINSTANCE previous = 0)
      : TApplication("Test", 0, previous, command_line_, SW_SHOWNORMAL) {}
  void Error(int code) override { errors_.push_back(code); }
  void InitApplication() override { ++first_instance_steps_; }
  void InitMainWindow() override {
    // With no function set, MainWindow stays null, which is the case of a program that makes no
    // main window.
    if (make_main_) MainWindow = make_main_(this);
  }

  std::vector<int> errors_;
  int first_instance_steps_ = 0;
  std::function<PTWindowsObject(TTestApp*)> make_main_;

 private:
  // Static because its address goes to the base constructor, which runs before the members of this
  // class are initialized.
  static inline char command_line_[] = "";
};

// A main window that ends the loop itself once it runs.
class TQuittingWindow : public TLoggingWindow {
 public:
  TQuittingWindow(bool* deleted, bool close) : TLoggingWindow(nullptr, "main", deleted), close_(close) {}
  void SetupWindow() override {
    TLoggingWindow::SetupWindow();
    // Posted and not sent, so that WMUser runs only once the application's message loop is taking
    // messages.
    PostMessage(HWindow, WM_USER, 0, 0);
  }
  void WMUser(RTMessage) {
    // Closing takes the window and its object along and must end the loop with code 0.
    // PostQuitMessage ends the loop with 7 and leaves the window standing.
    if (close_) {
      PostMessage(HWindow, WM_CLOSE, 0, 0);
    } else {
      PostQuitMessage(7);
    }
  }
  DECLARE_RESPONSE_TABLE(TQuittingWindow);

 private:
  bool close_;
};

DEFINE_RESPONSE_TABLE(TQuittingWindow, TLoggingWindow)
  EV_MESSAGE(WM_USER, WMUser)
END_RESPONSE_TABLE

TEST_F(OwlWindowTest, RunEndsWithTheQuitCodeAndClosingTheMainWindowEndsTheLoop) {
  {
    // Declared ahead of app and so destroyed after it: a window that goes only with the
    // application can still set the flag.
    bool deleted = false;
    TTestApp app;
    app.make_main_ = [&](TTestApp*) { return new TQuittingWindow(&deleted, /*close=*/false); };
    app.Run();
    EXPECT_EQ(app.Status, 7);
    EXPECT_TRUE(app.errors_.empty());
    EXPECT_EQ(app.first_instance_steps_, 1);
    ASSERT_NE(app.MainWindow, nullptr);
    EXPECT_TRUE(IsWindowVisible(app.MainWindow->HWindow)) << "shown with nCmdShow";
    EXPECT_FALSE(deleted);
  }
  {
    bool deleted = false;
    TTestApp app(/*previous=*/0x55);
    app.make_main_ = [&](TTestApp*) { return new TQuittingWindow(&deleted, /*close=*/true); };
    app.Run();
    EXPECT_EQ(app.Status, 0) << "the quit code is the application's Status";
    EXPECT_TRUE(deleted) << "the main window's object went with its window";
    EXPECT_EQ(app.MainWindow, nullptr);
    EXPECT_EQ(app.first_instance_steps_, 0) << "not the first instance";
  }
}

TEST_F(OwlWindowTest, RunReportsWhyThereIsNoMainWindow) {
  // Run reports two errors when a window object fails: first the cause, then EM_INVALIDMAINWINDOW,
  // which also becomes the Status. Without an object only the second is reported.
  const struct {
    const char* why;
    std::function<PTWindowsObject(TTestApp*)> make;
    bool low_memory;
    std::vector<int> errors;
  } kCases[] = {
      {"no main window object", nullptr, false, {EM_INVALIDMAINWINDOW}},
      {"SetupWindow failed",
       [](TTestApp*) {
         auto* w = new TLoggingWindow(nullptr, "failing");
         // Here the window is created and the failure comes from its setup, so the code set by the
         // object is reported and not EM_INVALIDWINDOW.
         w->fail_setup_ = EM_INVALIDCHILD;
         return w;
       },
       false,
       {EM_INVALIDCHILD, EM_INVALIDMAINWINDOW}},
      {"CreateWindow refused a child without parent",
       [](TTestApp*) {
         auto* w = new TLoggingWindow(nullptr, "orphan");
         // A child window needs a parent, so CreateWindow itself fails and SetupWindow is never
         // reached.
         w->Attr.Style = WS_CHILD;
         return w;
       },
       false,
       {EM_INVALIDWINDOW, EM_INVALIDMAINWINDOW}},
      {"bad object status",
       [](TTestApp*) {
         auto* w = new TLoggingWindow(nullptr, "bad");
         // The object is already bad before any window is made, and its own code must come through
         // unchanged.
         w->Status = EM_INVALIDCLIENT;
         return w;
       },
       false,
       {EM_INVALIDCLIENT, EM_INVALIDMAINWINDOW}},
      {"memory low", [](TTestApp*) { return new TLoggingWindow(nullptr, "low"); }, true,
       {EM_LOWMEMORY, EM_INVALIDMAINWINDOW}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    TTestApp app;
    app.make_main_ = c.make;
    // Armed after the application has been constructed, so the failing allocation falls within
    // Run. It is disarmed right afterwards, or a check that allocates could be hit.
    if (c.low_memory) win16::testing::FailNthGlobalAllocation(1);
    app.Run();
    win16::testing::FailNthGlobalAllocation(0);
    EXPECT_EQ(app.errors_, c.errors);
    EXPECT_EQ(app.Status, EM_INVALIDMAINWINDOW);
    EXPECT_EQ(app.MainWindow, nullptr);
  }
  EXPECT_EQ(EM_LOWMEMORY, -6);
  EXPECT_EQ(EM_INVALIDMAINWINDOW, -3);
}

TEST_F(OwlWindowTest, MakeWindowDeletesTheObjectItCouldNotCreate) {
  TTestApp app;
  bool deleted = false;
  auto* window = new TLoggingWindow(nullptr, "doomed", &deleted);
  // The failure comes after the window has been made, so MakeWindow has a window as well as an
  // object to clear away. It returns null, and the caller must not touch its pointer again.
  window->fail_setup_ = EM_INVALIDWINDOW;
  EXPECT_EQ(app.MakeWindow(window), nullptr);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(app.errors_, std::vector<int>{EM_INVALIDWINDOW});
  EXPECT_EQ(app.MakeWindow(nullptr), nullptr);
  EXPECT_EQ(app.errors_.size(), 1u) << "nothing to report for no object";
}

}  // namespace
