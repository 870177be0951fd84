// The whole program on a headless Wayland desktop (sway, two outputs): the
// saver covers both outputs from the overlay layer and ends on input or a
// signal; the setup dialog is a window of the compositor's.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "png_reader.h"
#include "started_programs.h"
#include "sway.h"

namespace {

constexpr uint32_t kRedDesktop = 0xC83232, kGreenDesktop = 0x32C832;
constexpr uint32_t kBackground = 0x000080, kYellow = 0xFFFF00;
constexpr int kStillRunning = 1000;
// X keysyms.
constexpr uint32_t kKeyA = 0x61, kKeyB = 0x62, kKeyD = 0x64, kKeyT = 0x74;
constexpr uint32_t kEscape = 0xFF1B, kReturn = 0xFF0D, kAlt = 0xFFE9, kShift = 0xFFE1, kTab = 0xFF09;

class WaylandProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    bool missing = false;
    sway_ = testsupport::Sway::Start(PELORIN_SCR, kRedDesktop, kGreenDesktop, &why, &missing);
    if (sway_ == nullptr && missing) GTEST_SKIP() << why;
    ASSERT_NE(sway_, nullptr) << why;
    const testsupport::UnprivilegedArea& dir = sway_->dir();
    dir.Write("quotes/hello.txt", "Hello on Wayland\n");
    dir.MakeDir("windows");
    dir.HandOver("windows");
    WriteSettings("ClearScreen=Yes\r\n");
    // The pointer rests on the first output before anything is shown.
    sway_->vnc().Pointer(100, 100);
  }

  void WriteSettings(const std::string& extra) {
    const testsupport::UnprivilegedArea& dir = sway_->dir();
    dir.HandOver(dir.Write("windows/control.ini",
                         "[Screen Saver.Pelorin]\r\nDelay=50\r\nQuoteDirectory=" + dir / "quotes" +
                             "\r\nBackgroundColor=0,0,128\r\nTextColor=255,255,0\r\n"
                             "Font=Arial,-40,0,0,0,700,0,0,0,0,3,2,1,34\r\n" + extra));
  }

  pid_t Start(const std::string& mode, std::vector<std::string> extra = {}) {
    const testsupport::UnprivilegedArea& dir = sway_->dir();
    extra.push_back("WIN16_DISPLAY=wayland");
    extra.push_back("WIN16_WINDIR=" + dir / "windows");
    // WAYLAND_DEBUG traces the program's protocol into "errors".
    if (const char* trace = getenv("WAYLAND_DEBUG")) extra.push_back(std::string("WAYLAND_DEBUG=") + trace);
    pid_ = sway_->Spawn({sway_->program(), mode}, extra, dir / "errors");
    return pid_;
  }
  // Waits for a window titled `title` in sway's tree, and for `also` in
  // the tree when given (what sway learns of the window after its first
  // frame, such as its decoration mode); the tree.
  std::string WaitForWindow(const std::string& title, double seconds = 10,
                            const std::string& also = "") {
    std::string tree;
    for (double end = testsupport::MonotonicSeconds() + seconds;
         testsupport::MonotonicSeconds() < end; usleep(100000)) {
      tree = sway_->Output({"swaymsg", "-t", "get_tree", "-r"});
      if (tree.find("\"name\": \"" + title + "\"") != std::string::npos &&
          tree.find(also) != std::string::npos)
        return tree;
    }
    ADD_FAILURE() << "no window \"" << title << "\"" << (also.empty() ? "" : " with " + also)
                  << ": " << tree << Errors();
    return "";
  }
  // Where sway shows the surface of the window titled `title` (on the
  // first output): its container's rectangle plus the window's within it.
  static bool SurfaceOrigin(const std::string& tree, const std::string& title, int* x, int* y) {
    size_t name = tree.find("\"name\": \"" + title + "\"");
    size_t rect = tree.rfind("\"rect\": {", name);
    size_t window = tree.rfind("\"window_rect\": {", name);
    if (name == std::string::npos || rect == std::string::npos || window == std::string::npos)
      return false;
    auto field = [&](size_t from, const char* key) {
      size_t at = tree.find(std::string("\"") + key + "\": ", from);
      return at == std::string::npos ? 0 : std::atoi(tree.c_str() + at + std::strlen(key) + 4);
    };
    *x = field(rect, "x") + field(window, "x");
    *y = field(rect, "y") + field(window, "y");
    return true;
  }
  // Waits up to 3 s until sway's node of the window titled `title` is
  // focused (or not) and urgent (or not) as asked.
  bool WaitForFlags(const std::string& title, bool focused, bool urgent) {
    for (double end = testsupport::MonotonicSeconds() + 3; testsupport::MonotonicSeconds() < end;
         usleep(100000)) {
      std::string tree = sway_->Output({"swaymsg", "-t", "get_tree", "-r"});
      size_t name = tree.find("\"name\": \"" + title + "\"");
      if (name == std::string::npos) continue;
      // The node's own fields come before its name (its children after).
      auto flag = [&](const char* key) {
        size_t at = tree.rfind(std::string("\"") + key + "\": ", name);
        return at != std::string::npos && tree.compare(at + std::strlen(key) + 4, 4, "true") == 0;
      };
      if (flag("focused") == focused && flag("urgent") == urgent) return true;
    }
    return false;
  }
  // Waits up to 5 s until no window is titled `title`; false when one still is.
  bool WaitUntilGone(const std::string& title) {
    for (double end = testsupport::MonotonicSeconds() + 5; testsupport::MonotonicSeconds() < end;
         usleep(100000)) {
      std::string tree = sway_->Output({"swaymsg", "-t", "get_tree", "-r"});
      if (tree.find("\"name\": \"" + title + "\"") == std::string::npos) return true;
    }
    return false;
  }
  // Starts the setup mode and waits until its dialog is shown.
  void StartSetup() {
    Start("/c");
    ASSERT_NE(WaitForWindow("Pelorin Setup"), "");
    usleep(300000);
  }
  void PressAlt(uint32_t keysym) {
    sway_->vnc().Key(kAlt, true);
    sway_->vnc().Tap(keysym);
    sway_->vnc().Key(kAlt, false);
  }
  // Types `text` (ASCII) with the virtual keyboard.
  void Type(const std::string& text) {
    for (char c : text) sway_->vnc().Tap(static_cast<uint8_t>(c));
  }
  // The files of the programs' rendezvous.
  size_t Listed() const {
    size_t count = 0;
    std::string rendezvous = sway_->runtime_dir() + "/win16-windows";
    if (DIR* dir = opendir(rendezvous.c_str())) {
      while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
      closedir(dir);
    }
    return count;
  }
  std::string Errors() const { return sway_->dir().Read("errors"); }
  // Waits up to 5 s for the line `line` in the desktop user's file `name`.
  bool WaitForLine(const std::string& name, const std::string& line) {
    for (double end = testsupport::MonotonicSeconds() + 5; testsupport::MonotonicSeconds() < end;
         usleep(50000)) {
      if (("\n" + sway_->dir().Read(name)).find("\n" + line + "\n") != std::string::npos) return true;
    }
    return false;
  }
  // The caret rectangles (x, y, width, height) the program sent its text
  // input, as its protocol trace (WAYLAND_DEBUG=client) shows them.
  std::vector<std::array<int, 4>> CaretRectangles() const {
    std::vector<std::array<int, 4>> rectangles;
    std::string trace = Errors();
    const std::string request = ".set_cursor_rectangle(";
    for (size_t at = trace.find(request); at != std::string::npos;
         at = trace.find(request, at + 1)) {
      std::array<int, 4> r{};
      if (std::sscanf(trace.c_str() + at + request.size(), "%d, %d, %d, %d", &r[0], &r[1], &r[2],
                      &r[3]) == 4)
        rectangles.push_back(r);
    }
    return rectangles;
  }
  // A typed directory as the setup stores it: in lower case.
  static std::string AsStored(std::string path) {
    for (char& c : path) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return path;
  }

  static int WaitForExitOf(pid_t pid, double seconds) {
    for (double end = testsupport::MonotonicSeconds() + seconds;
         testsupport::MonotonicSeconds() < end; usleep(5000)) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      }
    }
    return kStillRunning;
  }
  int WaitForExit(double seconds) { return WaitForExitOf(pid_, seconds); }

  // Waits until the first output's top left shows `first` and the
  // second's shows `second`; the two screenshots in first_ and second_.
  bool WaitForOutputs(uint32_t first, uint32_t second, double seconds = 10) {
    for (double end = testsupport::MonotonicSeconds() + seconds;
         testsupport::MonotonicSeconds() < end; usleep(50000)) {
      if (sway_->Screenshot("HEADLESS-1", &first_) && sway_->Screenshot("HEADLESS-2", &second_) &&
          first_.At(2, 2) == first && second_.At(2, 2) == second)
        return true;
    }
    return false;
  }
  // Waits up to 5 s until the first output shows `rgb` at (x, y); its
  // last screenshot in first_.
  bool WaitForPixel(int x, int y, uint32_t rgb) {
    for (double end = testsupport::MonotonicSeconds() + 5; testsupport::MonotonicSeconds() < end;
         usleep(50000)) {
      if (sway_->Screenshot("HEADLESS-1", &first_) && first_.At(x, y) == rgb) return true;
    }
    return false;
  }
  static int Count(const testsupport::PngImage& image, uint32_t rgb) {
    int count = 0;
    for (uint32_t pixel : image.rgb) count += pixel == rgb;
    return count;
  }
  static bool AllOf(const testsupport::PngImage& image, uint32_t rgb) {
    return Count(image, rgb) == image.width * image.height;
  }

  std::unique_ptr<testsupport::Sway> sway_;
  pid_t pid_ = -1;
  testsupport::PngImage first_, second_;
};

// The message on the first output, the second black, and each kind of
// input ends the saver; the pointer's entry into the new surface does not.
TEST_F(WaylandProgramTest, TheSaverCoversBothOutputsAndInputEndsIt) {
  struct Case {
    const char* name;
    void (*input)(testsupport::VncClient&);
  };
  const Case cases[] = {
      {"a pointer move", [](testsupport::VncClient& vnc) { vnc.Pointer(110, 105); }},
      {"a key", [](testsupport::VncClient& vnc) { vnc.Tap(kKeyA); }},
      {"a button", [](testsupport::VncClient& vnc) { vnc.Click(100, 100); }},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sway_->vnc().Pointer(100, 100);
    usleep(50000);
    Start("/s");
    ASSERT_TRUE(WaitForOutputs(kBackground, 0x000000)) << Errors();
    // A second for the line to come and for the pointer's entry to be
    // taken wrongly for a move.
    usleep(1000000);
    ASSERT_EQ(WaitForExit(0), kStillRunning) << "ended without input: " << Errors();
    ASSERT_TRUE(sway_->Screenshot("HEADLESS-1", &first_) && sway_->Screenshot("HEADLESS-2", &second_));
    EXPECT_GT(Count(first_, kYellow), 200) << "the message is on the first output";
    EXPECT_TRUE(AllOf(second_, 0x000000)) << "the second output is black";
    if (first) {
      sway_->KeepScreenshot("HEADLESS-1", "wayland-saver-first-output");
      sway_->KeepScreenshot("HEADLESS-2", "wayland-saver-second-output");
      first = false;
    }
    // The pointer entered the saver where it rested, which was no move,
    // and is hidden there.
    int drawn = 0;
    for (int y = 95; y < 130; ++y) {
      for (int x = 95; x < 130; ++x) drawn += first_.At(x, y) != kBackground;
    }
    EXPECT_EQ(drawn, 0) << "no pointer is drawn over the saver";
    c.input(sway_->vnc());
    EXPECT_EQ(WaitForExit(5), 0) << Errors().substr(Errors().size() > 6000 ? Errors().size() - 6000 : 0);
    ASSERT_TRUE(WaitForOutputs(kRedDesktop, kGreenDesktop)) << "the desktop is back";
  }
}

TEST_F(WaylandProgramTest, TerminationSignalsEndTheSaverWithStatusZero) {
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    Start("/s");
    ASSERT_TRUE(WaitForOutputs(kBackground, 0x000000)) << Errors();
    kill(pid_, signal_number);
    EXPECT_EQ(WaitForExit(2), 0) << Errors();
  }
}

// The saver wakes once a timer tick (Delay=50: 20 a second), not again
// for the compositor's answers to each frame.  Voluntary context switches
// count its sleeps; the wall clock bounds the ticks it can have taken (a
// loaded machine gives fewer of both, never more).
TEST_F(WaylandProgramTest, TheSaverWakesOnceATick) {
  Start("/s");
  ASSERT_TRUE(WaitForOutputs(kBackground, 0x000000)) << Errors();
  usleep(500000);
  auto switches = [this] {
    std::string status = testsupport::TempDir::ReadFile("/proc/" + std::to_string(pid_) + "/status");
    size_t at = status.find("voluntary_ctxt_switches:");
    return at == std::string::npos ? -1L : std::atol(status.c_str() + at + 24);
  };
  long before = switches();
  double start = testsupport::MonotonicSeconds();
  usleep(2000000);
  long after = switches();
  double ticks = (testsupport::MonotonicSeconds() - start) * 20;
  ASSERT_GE(before, 0) << "the saver's status";
  EXPECT_LE(after - before, ticks * 1.1 + 4) << "wakeups in " << ticks << " ticks";
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitForExit(2), 0) << Errors();
}

// ClearScreen=No: each output keeps its own desktop, frozen, the message
// over the first.
TEST_F(WaylandProgramTest, TheFrozenDesktopShowsOnEachOutput) {
  WriteSettings("ClearScreen=No\r\n");
  Start("/s");
  // Wait for the message: only then is the saver surely shown.
  bool shown = false;
  for (double end = testsupport::MonotonicSeconds() + 10;
       !shown && testsupport::MonotonicSeconds() < end; usleep(50000)) {
    shown = sway_->Screenshot("HEADLESS-1", &first_) && Count(first_, kYellow) > 200;
  }
  ASSERT_TRUE(shown) << Errors();
  ASSERT_TRUE(sway_->Screenshot("HEADLESS-2", &second_));
  sway_->KeepScreenshot("HEADLESS-1", "wayland-frozen-first-output");
  EXPECT_EQ(first_.At(2, 2), kRedDesktop);
  EXPECT_TRUE(AllOf(second_, kGreenDesktop)) << "the second output shows its own desktop";
  EXPECT_EQ(WaitForExit(0), kStillRunning);
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitForExit(2), 0) << Errors();
}

// Without the overlay layer each output gets a full-screen window, and
// standard error says why.
TEST_F(WaylandProgramTest, WithoutTheOverlayLayerFullScreenWindowsCoverTheOutputs) {
  Start("/s", {"WIN16_WAYLAND_LAYER_SHELL=0"});
  ASSERT_TRUE(WaitForOutputs(kBackground, 0x000000)) << Errors();
  EXPECT_NE(Errors().find("offers no overlay layer"), std::string::npos) << Errors();
  usleep(500000);
  sway_->vnc().Tap(kKeyA);
  EXPECT_EQ(WaitForExit(5), 0) << Errors();
}

// The setup dialog is a compositor's window with the title and app id a
// window manager gets on X11; a second copy finds it and ends; a click on
// Cancel ends it.
TEST_F(WaylandProgramTest, TheSetupDialogIsAWindowThatASecondCopyFinds) {
  Start("/c");
  pid_t first = pid_;
  std::string tree;
  for (double end = testsupport::MonotonicSeconds() + 10;
       testsupport::MonotonicSeconds() < end && tree.find("\"Pelorin Setup\"") == std::string::npos;
       usleep(100000)) {
    tree = sway_->Output({"swaymsg", "-t", "get_tree", "-r"});
  }
  ASSERT_NE(tree.find("\"name\": \"Pelorin Setup\""), std::string::npos) << tree << Errors();
  EXPECT_NE(tree.find("\"app_id\": \"PelorinSetup\""), std::string::npos) << tree;
  usleep(300000);
  ASSERT_TRUE(sway_->Screenshot("HEADLESS-1", &first_));
  sway_->KeepScreenshot("HEADLESS-1", "wayland-setup-dialog");
  EXPECT_GT(Count(first_, 0xC0C0C0) + Count(first_, 0xFFFFFF), 20000) << "the dialog is drawn";
  for (const char* mode : {"/s", "/c"}) {
    SCOPED_TRACE(mode);
    Start(mode);
    EXPECT_EQ(WaitForExit(5), 0) << Errors();
  }
  pid_ = first;
  EXPECT_EQ(WaitForExit(0), kStillRunning) << "the first copy's dialog is still open";
  EXPECT_EQ(Listed(), 2u) << "the first copy's list and socket, no more";
  // Cancel's middle, in the dialog's client area (the compositor draws
  // the frame).
  constexpr int kCancelX = 241, kCancelY = 236;
  int x = 0, y = 0;
  ASSERT_TRUE(SurfaceOrigin(sway_->Output({"swaymsg", "-t", "get_tree", "-r"}), "Pelorin Setup",
                            &x, &y));
  sway_->vnc().Pointer(x + kCancelX - 20, y + kCancelY);
  usleep(100000);
  sway_->vnc().Click(x + kCancelX, y + kCancelY);
  EXPECT_EQ(WaitForExit(5), 0) << "Cancel ends the setup mode";
  EXPECT_EQ(Listed(), 0u) << "an ending program takes its files away";
}

// A second /c asks the compositor to bring the first's dialog forward
// (xdg-activation) after another program's window took the focus; the
// compositor's user decides what that does: sway's default
// (focus_on_window_activation urgent) marks the dialog urgent and leaves
// the focus where it is, "focus" (and "smart", on a workspace that is
// shown) gives the dialog the focus.  A copy
// started by a launcher hands on the launcher's token
// (XDG_ACTIVATION_TOKEN) in place of its own: a valid one activates, one
// the compositor never made does not.
TEST_F(WaylandProgramTest, ASecondCopyAsksForTheFirstsDialog) {
  const testsupport::UnprivilegedArea& dir = sway_->dir();
  std::string window = dir.CopyIn(WINDOW_CLIENT, "bin/window_client");
  enum class Token { kOwn, kLaunchers, kBogus };
  struct Case {
    const char* name;
    const char* setting;
    Token token;
    bool focused, urgent;
  };
  const Case cases[] = {
      {"urgent", "urgent", Token::kOwn, false, true},
      {"focus", "focus", Token::kOwn, true, false},
      {"smart: the dialog's workspace is shown", "smart", Token::kOwn, true, false},
      {"focus, a launcher's token", "focus", Token::kLaunchers, true, false},
      {"focus, a token the compositor never made", "focus", Token::kBogus, false, false},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sway_->Output({"swaymsg", "focus_on_window_activation", c.setting});
    pid_t first = Start("/c");
    ASSERT_NE(WaitForWindow("Pelorin Setup"), "");
    std::string log = "window-" + std::to_string(++run) + ".log";
    pid_t other = sway_->Spawn({window, "Another Window"}, {}, dir / log);
    ASSERT_TRUE(WaitForLine(log, "shown")) << dir.Read(log);
    ASSERT_TRUE(WaitForFlags("Another Window", true, false)) << "the other window has the focus";
    ASSERT_TRUE(WaitForFlags("Pelorin Setup", false, false));
    std::vector<std::string> launched;
    if (c.token == Token::kLaunchers) {
      std::string said = dir.Read(log);
      size_t at = said.find("token ");
      ASSERT_NE(at, std::string::npos) << said;
      launched.push_back("XDG_ACTIVATION_TOKEN=" + said.substr(at + 6, said.find('\n', at) - at - 6));
    } else if (c.token == Token::kBogus) {
      launched.push_back("XDG_ACTIVATION_TOKEN=not-a-token");
    }
    Start("/c", launched);
    EXPECT_EQ(WaitForExit(5), 0) << Errors();
    // Where nothing is to change, the time a change would take first.
    if (!c.focused && !c.urgent) usleep(1000000);
    EXPECT_TRUE(WaitForFlags("Pelorin Setup", c.focused, c.urgent))
        << sway_->Output({"swaymsg", "-t", "get_tree", "-r"});
    kill(other, SIGTERM);
    EXPECT_EQ(WaitForExitOf(other, 2), -SIGTERM);
    kill(first, SIGTERM);
    EXPECT_EQ(WaitForExitOf(first, 2), 0);
    ASSERT_TRUE(WaitUntilGone("Pelorin Setup"));
  }
}

// A compositor that goes away ends the saver with a line and status 69.
TEST_F(WaylandProgramTest, ALostCompositorEndsTheSaverWithStatus69) {
  Start("/s");
  ASSERT_TRUE(WaitForOutputs(kBackground, 0x000000)) << Errors();
  sway_->KillCompositor();
  EXPECT_EQ(WaitForExit(5), 69) << Errors();
  EXPECT_NE(Errors().find("the connection to the compositor (WAYLAND_DISPLAY=" +
                          sway_->display_name() + ") was lost; ending with status 69"),
            std::string::npos)
      << Errors();
}

// Wayland is chosen over a DISPLAY, and found on the session's default
// socket without WAYLAND_DISPLAY.
TEST_F(WaylandProgramTest, TheSessionsCompositorIsChosen) {
  std::string default_socket = sway_->runtime_dir() + "/wayland-0";
  if (sway_->display_name() != "wayland-0") {
    ASSERT_EQ(symlink((sway_->runtime_dir() + "/" + sway_->display_name()).c_str(),
                      default_socket.c_str()), 0);
  }
  struct Case {
    const char* name;
    std::vector<std::string> env;
  };
  const Case cases[] = {
      {"WAYLAND_DISPLAY beside DISPLAY", {"WIN16_DISPLAY", "DISPLAY=:65000"}},
      {"the default socket", {"WIN16_DISPLAY", "WAYLAND_DISPLAY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start("/s", c.env);
    ASSERT_TRUE(WaitForOutputs(kBackground, 0x000000)) << Errors();
    kill(pid_, SIGTERM);
    EXPECT_EQ(WaitForExit(2), 0) << Errors();
  }
}

// Keys drive the setup dialog: Alt+T opens the text dialog, a window of
// its own kept above the setup dialog (floating on sway), Escape closes it;
// Alt+D selects the directory's text, which typing replaces; Return is OK,
// which writes control.ini and ends the setup mode.
TEST_F(WaylandProgramTest, KeysDriveTheSetupDialogToOk) {
  ASSERT_NO_FATAL_FAILURE(StartSetup());
  testsupport::VncClient& vnc = sway_->vnc();
  PressAlt(kKeyT);
  std::string tree = WaitForWindow("Pelorin Text Setup");
  ASSERT_NE(tree, "");
  size_t floating = tree.find("\"floating_nodes\": [\n            {");
  EXPECT_NE(tree.find("Pelorin Text Setup", floating == std::string::npos ? tree.size() : floating),
            std::string::npos)
      << "the owned dialog floats above its owner: " << tree;
  usleep(300000);
  ASSERT_TRUE(sway_->Screenshot("HEADLESS-1", &first_));
  sway_->KeepScreenshot("HEADLESS-1", "wayland-text-dialog");
  vnc.Tap(kEscape);
  EXPECT_TRUE(WaitUntilGone("Pelorin Text Setup"));
  usleep(300000);
  PressAlt(kKeyD);
  Type("/tmp");
  usleep(100000);
  vnc.Tap(kReturn);
  EXPECT_EQ(WaitForExit(5), 0) << Errors();
  std::string ini = sway_->dir().Read("windows/control.ini");
  EXPECT_NE(ini.find("\r\nQuoteDirectory=/tmp\r\n"), std::string::npos) << "the typed directory: " << ini;
  EXPECT_NE(ini.find("WrapLines=Yes"), std::string::npos) << "OK wrote every setting: " << ini;
}

// swayidle starts the saver once the seat is idle; input ends it.
TEST_F(WaylandProgramTest, SwayidleStartsTheSaverAndInputEndsIt) {
  std::optional<std::string> swayidle = testsupport::FindProgram("swayidle");
  if (!swayidle) GTEST_SKIP() << "swayidle is not installed";
  const testsupport::UnprivilegedArea& dir = sway_->dir();
  sway_->Spawn({*swayidle, "-w", "timeout", "1", sway_->program() + " /s"},
               {"WIN16_WINDIR=" + dir / "windows"}, dir / "swayidle.log");
  ASSERT_TRUE(WaitForOutputs(kBackground, 0x000000)) << dir.Read("swayidle.log");
  usleep(300000);
  sway_->vnc().Tap(kKeyA);
  EXPECT_TRUE(WaitForOutputs(kRedDesktop, kGreenDesktop, 5)) << "the key ended the saver";
}

// A drop-down list is a popup of its dialog, where the layer puts it:
// under its combo box.
TEST_F(WaylandProgramTest, ADropDownListOpensUnderItsComboBox) {
  ASSERT_NO_FATAL_FAILURE(StartSetup());
  testsupport::VncClient& vnc = sway_->vnc();
  PressAlt(kKeyB);  // Browse...
  std::string tree = WaitForWindow("Browse Directories");
  int x = 0, y = 0;
  ASSERT_TRUE(SurfaceOrigin(tree, "Browse Directories", &x, &y));
  usleep(300000);
  // The drives box's arrow, and a point of the list that drops from it,
  // below the dialog's bottom edge.
  constexpr int kArrowX = 181, kArrowY = 195, kListX = 78, kListY = 224;
  ASSERT_TRUE(sway_->Screenshot("HEADLESS-1", &first_));
  EXPECT_NE(first_.At(x + kListX, y + kListY), 0xFFFFFFu);
  vnc.Pointer(x + kArrowX - 10, y + kArrowY);
  usleep(50000);
  vnc.Click(x + kArrowX, y + kArrowY);
  EXPECT_TRUE(WaitForPixel(x + kListX, y + kListY, 0xFFFFFFu)) << "the list is under the combo box";
  sway_->KeepScreenshot("HEADLESS-1", "wayland-drop-down");
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitForExit(2), 0) << Errors();
}

// A key held down repeats as the compositor says; the typed directory
// reaches control.ini (the setup keeps paths in lower case).
TEST_F(WaylandProgramTest, AKeyHeldDownRepeats) {
  const testsupport::UnprivilegedArea& dir = sway_->dir();
  // A directory for each count of repeats, so that OK accepts any.
  for (int n = 1; n <= 80; ++n) dir.MakeDir("held/" + std::string(static_cast<size_t>(n), 'r'));
  ASSERT_NO_FATAL_FAILURE(StartSetup());
  PressAlt(kKeyD);
  Type(dir / "held/");
  sway_->vnc().Key(0x72, true);  // r, held for the delay and some repeats
  usleep(1300000);
  sway_->vnc().Key(0x72, false);
  usleep(100000);
  sway_->vnc().Tap(kReturn);
  ASSERT_EQ(WaitForExit(5), 0) << Errors();
  std::string ini = dir.Read("windows/control.ini");
  std::string held = AsStored(dir / "held/");
  size_t at = ini.find("QuoteDirectory=" + held);
  ASSERT_NE(at, std::string::npos) << ini;
  size_t count = ini.find('\r', at) - (at + 15 + held.size());
  EXPECT_GE(count, 5u) << "held 1.3 s: repeats after the 600 ms delay, 25 a second";
  EXPECT_LE(count, 40u);
}

// With a keymap of dead keys and a compose key (us intl, compose on the
// right Alt), a dead acute and e, and Multi_key o e, type "é" and "œ"
// through xkb's compose table (the test's own, so that the machine's
// locale files do not matter); the typed directory reaches control.ini in
// the layer's character set (UTF-8, or Windows-1252 in that mode), as
// typed text does on X11.
TEST_F(WaylandProgramTest, DeadKeysAndComposeSequencesTypeTheirCharacters) {
  constexpr uint32_t kDeadAcute = 0xFE51, kMultiKey = 0xFF20, kKeyE = 0x65, kKeyO = 0x6F;
  const testsupport::UnprivilegedArea& dir = sway_->dir();
  std::string why;
  ASSERT_TRUE(sway_->UseKeyboard("us-intl", "compose:ralt", &why)) << why;
  std::string compose = dir.Write("compose", "<dead_acute> <e> : \"\xC3\xA9\" eacute\n"
                                             "<Multi_key> <o> <e> : \"\xC5\x93\" oe\n");
  struct Case {
    const char* name;
    std::vector<uint32_t> keys;
    const char* code_page;
    // What is typed, in the layer's character set (host names are its
    // bytes too).
    const char* stored;
    const char* snapshot;
  };
  const Case cases[] = {
      {"dead acute, e", {kDeadAcute, kKeyE}, "65001", "\xC3\xA9", "dead-key"},
      {"Multi_key, o, e", {kMultiKey, kKeyO, kKeyE}, "65001", "\xC5\x93", "compose"},
      {"dead acute, e, in Windows-1252", {kDeadAcute, kKeyE}, "1252", "\xE9", "dead-key-1252"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.MakeDir(std::string("typed/") + c.stored);
    Start("/c", {"XCOMPOSEFILE=" + compose, std::string("WIN16_CODEPAGE=") + c.code_page});
    ASSERT_NE(WaitForWindow("Pelorin Setup"), "");
    usleep(300000);
    PressAlt(kKeyD);
    Type(dir / "typed/");
    for (uint32_t key : c.keys) sway_->vnc().Tap(key);
    usleep(200000);
    if (sway_->Screenshot("HEADLESS-1", &first_)) {
      sway_->KeepScreenshot("HEADLESS-1", std::string("wayland-typed-") + c.snapshot);
    }
    sway_->vnc().Tap(kReturn);
    ASSERT_EQ(WaitForExit(5), 0) << Errors();
    std::string ini = dir.Read("windows/control.ini");
    std::string stored = "\r\nQuoteDirectory=" + AsStored(dir / "typed/") + c.stored + "\r\n";
    EXPECT_NE(ini.find(stored), std::string::npos) << ini;
  }
}

// An input method (text-input-v3, relayed by the compositor to the
// tests' own on input-method-v2) is active while the directory's edit
// control has the focus, and only then; what it composes shows at the
// caret, and what it commits is typed into the field and, after OK,
// stored in control.ini as UTF-8 (the composed text is not).
TEST_F(WaylandProgramTest, AnInputMethodTypesIntoTheFocusedEditControl) {
  const testsupport::UnprivilegedArea& dir = sway_->dir();
  const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
  dir.MakeDir("typed/" + japanese);
  std::string method = dir.CopyIn(INPUT_METHOD, "bin/input_method");
  const std::string composing = "\xE3\x81\xAB\xE3\x81\xBB\xE3\x82\x93";  // にほん
  pid_t input_method = sway_->Spawn({method, japanese, composing}, {}, dir / "method.log");
  ASSERT_TRUE(WaitForLine("method.log", "ready")) << dir.Read("method.log");
  // The protocol trace shows where the program says its caret is.
  Start("/c", {"WAYLAND_DEBUG=client"});
  std::string tree = WaitForWindow("Pelorin Setup");
  int x = 0, y = 0;
  ASSERT_TRUE(SurfaceOrigin(tree, "Pelorin Setup", &x, &y));
  usleep(300000);
  PressAlt(kKeyD);
  ASSERT_TRUE(WaitForLine("method.log", "activate")) << dir.Read("method.log");
  EXPECT_TRUE(WaitForLine("method.log", "content_type 0 0")) << "no hint, normal text";
  Type(dir / "typed/");
  usleep(200000);
  std::vector<std::array<int, 4>> typed = CaretRectangles();
  ASSERT_GE(typed.size(), 2u) << "the input method was told where the caret went";
  // What the input method composes shows at the caret, underlined: the
  // caret goes after it.
  kill(input_method, SIGUSR2);
  ASSERT_TRUE(WaitForLine("method.log", "composing")) << dir.Read("method.log");
  usleep(300000);
  ASSERT_TRUE(sway_->Screenshot("HEADLESS-1", &first_));
  sway_->KeepScreenshot("HEADLESS-1", "wayland-input-method-composing");
  std::array<int, 4> before = typed.back(), during = CaretRectangles().back();
  EXPECT_GT(during[0], before[0] + 20) << "the caret is after the composed text";
  int underline = 0;
  for (int dy = before[3] / 2; dy <= before[3] + 2; ++dy) {
    int run = 0;
    for (int dx = before[0] + 1; dx < during[0]; ++dx) run += first_.At(x + dx, y + before[1] + dy) == 0;
    underline = std::max(underline, run);
  }
  EXPECT_GE(underline, during[0] - before[0] - 2) << "a line under the composed text";
  // The commit types the text in its place.
  kill(input_method, SIGUSR1);
  ASSERT_TRUE(WaitForLine("method.log", "committed")) << dir.Read("method.log");
  usleep(300000);
  ASSERT_TRUE(sway_->Screenshot("HEADLESS-1", &first_));
  sway_->KeepScreenshot("HEADLESS-1", "wayland-input-method");
  // The last place of the caret the input method was told is the
  // one-pixel line drawn after the committed text.
  const std::array<int, 4> last = CaretRectangles().back();
  EXPECT_EQ(last[2], 1);
  EXPECT_GT(last[0], before[0]);
  EXPECT_EQ(first_.At(x + last[0], y + last[1] + last[3] / 2), 0x000000u) << "the caret is there";
  EXPECT_EQ(first_.At(x + last[0] + 2, y + last[1] + last[3] / 2), 0xFFFFFFu) << "after the text";
  // To the speed's scroll bar: the field is left, and the input method
  // with it.
  sway_->vnc().Key(kShift, true);
  sway_->vnc().Tap(kTab);
  sway_->vnc().Key(kShift, false);
  EXPECT_TRUE(WaitForLine("method.log", "deactivate")) << dir.Read("method.log");
  sway_->vnc().Tap(kReturn);
  ASSERT_EQ(WaitForExit(5), 0) << Errors();
  std::string ini = dir.Read("windows/control.ini");
  std::string stored = "\r\nQuoteDirectory=" + AsStored(dir / "typed/") + japanese + "\r\n";
  EXPECT_NE(ini.find(stored), std::string::npos) << ini;
}

// A message box is modal over its owner: floating above it, and a click on
// the owner's Cancel does nothing until the box is answered.
TEST_F(WaylandProgramTest, AMessageBoxIsModalOverItsOwner) {
  ASSERT_NO_FATAL_FAILURE(StartSetup());
  int x = 0, y = 0;
  ASSERT_TRUE(SurfaceOrigin(sway_->Output({"swaymsg", "-t", "get_tree", "-r"}), "Pelorin Setup",
                            &x, &y));
  PressAlt(kKeyD);
  Type("/nowhere");
  sway_->vnc().Tap(kReturn);  // OK: the directory does not exist
  std::string tree = WaitForWindow("Pelorin");
  ASSERT_NE(tree, "");
  usleep(300000);
  ASSERT_TRUE(sway_->Screenshot("HEADLESS-1", &first_));
  sway_->KeepScreenshot("HEADLESS-1", "wayland-message-box");
  constexpr int kCancelX = 241, kCancelY = 236;
  sway_->vnc().Pointer(x + kCancelX - 20, y + kCancelY);
  usleep(50000);
  sway_->vnc().Click(x + kCancelX, y + kCancelY);
  EXPECT_EQ(WaitForExit(1), kStillRunning) << "the box is modal";
  sway_->vnc().Tap(kReturn);  // the box's OK
  EXPECT_TRUE(WaitUntilGone("Pelorin"));
  usleep(200000);
  sway_->vnc().Click(x + kCancelX, y + kCancelY);
  EXPECT_EQ(WaitForExit(5), 0) << "Cancel works again once the box is answered";
}

// Losing the keyboard ends the saver: here, full-screen without the
// overlay layer, when the compositor gives the focus to another window.
TEST_F(WaylandProgramTest, LosingTheKeyboardEndsTheSaver) {
  Start("/s", {"WIN16_WAYLAND_LAYER_SHELL=0"});
  pid_t saver = pid_;
  ASSERT_TRUE(WaitForOutputs(kBackground, 0x000000)) << Errors();
  pid_t setup = Start("/c");
  ASSERT_NE(WaitForWindow("Pelorin Setup"), "");
  pid_ = saver;
  ASSERT_EQ(WaitForExit(0), kStillRunning) << "a window shown is not yet the keyboard lost";
  sway_->Output({"swaymsg", "[app_id=\"PelorinSetup\"] focus"});
  EXPECT_EQ(WaitForExit(5), 0) << "the saver ended on losing the keyboard";
  kill(setup, SIGTERM);
  EXPECT_EQ(WaitForExitOf(setup, 2), 0);
}

// With the layer's own frame (WIN16_WAYLAND_DECORATIONS=client) the
// compositor adds none; a drag of the caption is the compositor's move, and
// a double click on the system-menu box closes the window.
TEST_F(WaylandProgramTest, TheLayersOwnFrameMovesAndCloses) {
  Start("/c", {"WIN16_WAYLAND_DECORATIONS=client"});
  std::string tree = WaitForWindow("Pelorin Setup", 10, "\"border\": \"csd\"");
  ASSERT_NE(tree, "") << "the compositor adds no frame";
  int x = 0, y = 0;
  ASSERT_TRUE(SurfaceOrigin(tree, "Pelorin Setup", &x, &y));
  usleep(300000);
  ASSERT_TRUE(sway_->Screenshot("HEADLESS-1", &first_));
  sway_->KeepScreenshot("HEADLESS-1", "wayland-own-frame");
  // The caption's middle, and the system-menu box at its left end.
  constexpr int kCaptionX = 240, kCaptionY = 12, kBoxX = 12, kBoxY = 12;
  EXPECT_EQ(first_.At(x + kCaptionX - 100, y + kCaptionY), 0x000080u) << "the active caption";
  testsupport::VncClient& vnc = sway_->vnc();
  vnc.Pointer(x + kCaptionX - 10, y + kCaptionY);
  usleep(50000);
  vnc.Pointer(x + kCaptionX, y + kCaptionY, 1);
  usleep(200000);
  vnc.Pointer(x + kCaptionX + 50, y + kCaptionY + 25, 1);
  usleep(50000);
  vnc.Pointer(x + kCaptionX + 100, y + kCaptionY + 50, 1);
  usleep(200000);
  vnc.Pointer(x + kCaptionX + 100, y + kCaptionY + 50, 0);
  usleep(300000);
  int moved_x = 0, moved_y = 0;
  ASSERT_TRUE(SurfaceOrigin(sway_->Output({"swaymsg", "-t", "get_tree", "-r"}), "Pelorin Setup",
                            &moved_x, &moved_y));
  EXPECT_EQ(moved_x - x, 100);
  EXPECT_EQ(moved_y - y, 50);
  for (int click = 0; click < 2; ++click) {
    vnc.Pointer(moved_x + kBoxX, moved_y + kBoxY, 1);
    usleep(40000);
    vnc.Pointer(moved_x + kBoxX, moved_y + kBoxY, 0);
    usleep(40000);
  }
  EXPECT_EQ(WaitForExit(5), 0) << "the double click closed the setup";
}

// With the layer's own frame, Alt+Space and a click on the system-menu box
// open the layer's system menu (a popup of the window) under that box, and
// Escape closes the menu alone.
TEST_F(WaylandProgramTest, TheLayersOwnSystemMenuOpensUnderItsBox) {
  Start("/c", {"WIN16_WAYLAND_DECORATIONS=client"});
  std::string tree = WaitForWindow("Pelorin Setup");
  ASSERT_NE(tree, "");
  int x = 0, y = 0;
  ASSERT_TRUE(SurfaceOrigin(tree, "Pelorin Setup", &x, &y));
  usleep(300000);
  testsupport::VncClient& vnc = sway_->vnc();
  // The system-menu box, and a point of the menu that drops from it (in
  // its Close item, between the name and the shortcut, white whether or
  // not the first item is highlighted).
  constexpr int kBoxX = 12, kBoxY = 12, kMenuX = 90, kMenuY = 60;
  ASSERT_TRUE(sway_->Screenshot("HEADLESS-1", &first_));
  uint32_t closed = first_.At(x + kMenuX, y + kMenuY);
  ASSERT_NE(closed, 0xFFFFFFu) << "the dialog under the menu's place";
  struct Case {
    const char* name;
    bool by_key;  // else by a click on the box
  };
  const Case cases[] = {{"key", true}, {"click", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vnc.Pointer(x + 200, y + 100);
    usleep(50000);
    if (c.by_key) {
      PressAlt(' ');
    } else {
      vnc.Click(x + kBoxX, y + kBoxY);
    }
    bool open = WaitForPixel(x + kMenuX, y + kMenuY, 0xFFFFFFu);
    sway_->KeepScreenshot("HEADLESS-1", std::string("wayland-system-menu-") + c.name);
    EXPECT_TRUE(open) << "the menu is under the box";
    vnc.Tap(kEscape);
    EXPECT_TRUE(WaitForPixel(x + kMenuX, y + kMenuY, closed)) << "Escape closed the menu";
    usleep(300000);
    EXPECT_EQ(WaitForExit(0), kStillRunning) << "and not the dialog";
    EXPECT_NE(WaitForWindow("Pelorin Setup", 1), "");
  }
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitForExit(2), 0) << Errors();
}

// On an output of scale 2 the saver draws at the output's own pixels: the
// screen is 1280x720 and the message is centred on it.
TEST_F(WaylandProgramTest, TheSaverDrawsAtTheOutputsOwnPixels) {
  sway_->Output({"swaymsg", "output HEADLESS-1 scale 2"});
  Start("/s");
  ASSERT_TRUE(WaitForOutputs(kBackground, 0x000000)) << Errors();
  usleep(500000);
  ASSERT_TRUE(sway_->Screenshot("HEADLESS-1", &first_));
  sway_->KeepScreenshot("HEADLESS-1", "wayland-scale-2");
  ASSERT_EQ(first_.width, 1280);
  long sum_x = 0, sum_y = 0, count = 0;
  for (int y = 0; y < first_.height; ++y) {
    for (int x = 0; x < first_.width; ++x) {
      if (first_.At(x, y) != kYellow) continue;
      sum_x += x, sum_y += y, ++count;
    }
  }
  ASSERT_GT(count, 200);
  EXPECT_NEAR(sum_x / count, 640, 40) << "the message is centred across";
  EXPECT_NEAR(sum_y / count, 360, 20) << "and down";
  EXPECT_EQ(first_.At(1279, 719), kBackground) << "the whole output is covered";
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitForExit(2), 0);
}

}  // namespace
