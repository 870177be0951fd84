// The headless display as the environment drives it: screen size, timed
// input, snapshots, the timeout; bad input files.
#include "user_test_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "display/backend.h"
#include "display/headless/headless_backend.h"
#include "display/headless/input_script.h"
#include "temp_dir.h"

namespace usertest {
namespace {

using win16::display::LineResult;
using win16::display::ParseScriptLine;
using win16::display::ScriptEvent;
using testsupport::ScopedEnv;
using testsupport::TempDir;

TEST(HeadlessScript, LinesParseOrAreRefused) {
  struct Case {
    const char* line;
    LineResult result;
    ScriptEvent::Kind kind;
    uint32_t at;
    int a, b;  // x and y, or the key
  };
  using K = ScriptEvent::Kind;
  // Only kEvent rows have their last four fields compared; the other rows carry kMove and zeros as
  // filler. The rows fix the limits: time 4294967295 is taken and 4294967296 refused, key 255 is
  // taken and 0 and 256 are refused.
  const Case cases[] = {
      {"0 move 10 20", LineResult::kEvent, K::kMove, 0, 10, 20},
      {"150 move -5 7\r", LineResult::kEvent, K::kMove, 150, -5, 7},
      {"  20\tdown   left  ", LineResult::kEvent, K::kDown, 20, 0, 0},
      {"30 up middle", LineResult::kEvent, K::kUp, 30, 0, 0},
      {"40 keydown 18", LineResult::kEvent, K::kKeyDown, 40, 18, 0},
      {"4294967295 keyup 255", LineResult::kEvent, K::kKeyUp, 4294967295u, 255, 0},
      {"50 deactivate", LineResult::kEvent, K::kDeactivate, 50, 0, 0},
      {"60 type  two words ", LineResult::kEvent, K::kType, 60, 0, 0},
      {"60 type", LineResult::kBad, K::kMove, 0, 0, 0},
      {"# 10 move 1 1", LineResult::kNothing, K::kMove, 0, 0, 0},
      {"   ", LineResult::kNothing, K::kMove, 0, 0, 0},
      {"", LineResult::kNothing, K::kMove, 0, 0, 0},
      {"4294967296 move 1 1", LineResult::kBad, K::kMove, 0, 0, 0},
      {"-1 move 1 1", LineResult::kBad, K::kMove, 0, 0, 0},
      {"move 1 1", LineResult::kBad, K::kMove, 0, 0, 0},
      {"10 move 1", LineResult::kBad, K::kMove, 0, 0, 0},
      {"10 move 1 2 3", LineResult::kBad, K::kMove, 0, 0, 0},
      {"10 move 1x 2", LineResult::kBad, K::kMove, 0, 0, 0},
      {"10 down both", LineResult::kBad, K::kMove, 0, 0, 0},
      {"10 keydown 256", LineResult::kBad, K::kMove, 0, 0, 0},
      {"10 keydown 0", LineResult::kBad, K::kMove, 0, 0, 0},
      {"10 keydown A", LineResult::kBad, K::kMove, 0, 0, 0},
      {"10 jump", LineResult::kBad, K::kMove, 0, 0, 0},
      {"\x1a", LineResult::kBad, K::kMove, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptEvent event;
    std::string error;
    ASSERT_EQ(ParseScriptLine(c.line, &event, &error), c.result);
    // A refused line has to say why, since InputScript reports bad lines to the user.
    if (c.result == LineResult::kBad) {
      EXPECT_FALSE(error.empty());
    }
    if (c.result != LineResult::kEvent) continue;
    EXPECT_EQ(event.kind, c.kind);
    EXPECT_EQ(event.at_ms, c.at);
    if (c.kind == K::kMove) {
      EXPECT_EQ(event.x, c.a);
      EXPECT_EQ(event.y, c.b);
    }
    if (c.kind == K::kKeyDown || c.kind == K::kKeyUp) {
      EXPECT_EQ(event.virtual_key, c.a);
    }
    // The row has two blanks after "type" and one at the end: the first separates, the second is
    // kept as text, and the one at the end is dropped.
    if (c.kind == K::kType) {
      EXPECT_EQ(event.text, " two words") << "one blank after the verb is the separator";
    }
  }
}

TEST(HeadlessScript, JunkInTheFileIsSkippedAndReportedInBounds) {
  TempDir dir;
  std::string junk = "10 move 1 2\n";
  // The length is given because a string built from the bare literal would end at the NUL: 9
  // characters, the NUL and 3 more make 13.
  junk += std::string("20 move 3\0 4\n", 13);       // a NUL byte
  junk += std::string(10000, 'x') + "\n";           // a very long line
  junk += "\x1a\xff\xfe binary\n";                 // a DOS end-of-file mark and junk
  junk += "30 keydown 16\r\n";                     // CRLF
  for (int i = 0; i < 100000; ++i) junk += "bad\n";  // many bad lines
  junk += "40 deactivate";                         // no line break at the end
  std::string path = dir.Write("input.txt", junk);

  ::testing::internal::CaptureStderr();
  std::vector<uint32_t> times;
  {
    // The inner block destroys the script before the captured text is fetched, so anything it
    // reports up to its end is included.
    win16::display::InputScript script(path);
    while (const ScriptEvent* event = script.Peek()) {
      // The time is copied before Pop, while the event Peek points to is still the one at the
      // front.
      times.push_back(event->at_ms);
      script.Pop();
    }
  }
  std::string reports = ::testing::internal::GetCapturedStderr();
  // The good lines around the junk all survive, including the one with CRLF and the last one
  // without a line break.
  EXPECT_EQ(times, (std::vector<uint32_t>{10, 30, 40}));
  EXPECT_EQ(std::count(reports.begin(), reports.end(), '\n'), 21) << "20 lines and a total";
  // The NUL line, the long line, the binary line and the 100000 short ones make 100003. The long
  // line has to count once, not once per buffer it fills.
  EXPECT_NE(reports.find("100003 bad lines"), std::string::npos) << reports.substr(0, 300);

  ::testing::internal::CaptureStderr();
  // A missing file acts as an empty script with a report; it does not stop the run.
  win16::display::InputScript missing(dir / "missing.txt");
  EXPECT_EQ(missing.Peek(), nullptr);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot read"), std::string::npos);
}

// The example a reader copies from the README is a script the parser takes.
TEST(HeadlessScript, TheReadmeExampleParsesLineByLine) {
  std::istringstream readme(TempDir::ReadFile(WIN16_README));
  std::string line;
  while (std::getline(readme, line) && line != "<!-- input-script-example -->") {
  }
  // If the marker is not found, getline has failed at the end of the file and the stream tests
  // false.
  ASSERT_TRUE(readme) << "no <!-- input-script-example --> in " << WIN16_README;
  std::set<ScriptEvent::Kind> kinds;
  // The example is the run of lines after the marker that are empty or indented by four blanks;
  // the first other line ends it. The rfind call with position 0 is a test for that prefix, and
  // substr(4) below takes it off.
  while (std::getline(readme, line) && (line.empty() || line.rfind("    ", 0) == 0)) {
    if (line.empty()) continue;
    ScriptEvent event;
    std::string error;
    LineResult result = ParseScriptLine(line.substr(4), &event, &error);
    EXPECT_NE(result, LineResult::kBad) << line << ": " << error;
    if (result == LineResult::kEvent) kinds.insert(event.kind);
  }
  EXPECT_EQ(kinds.size(), 6u) << "the example shows every verb";
}

TEST(HeadlessOptions, TheEnvironmentSetsTheScreen) {
  struct Case {
    const char* screen;
    int width, height;
    bool reported;
  };
  // One bad half discards the whole size: "0x10" gives 640 by 480, not a height of 10. The report
  // has to name WIN16_SCREEN for a bad size and must not name it for a good one.
  const Case cases[] = {
      {"800x600", 800, 600, false}, {"1920X1080", 1920, 1080, false},
      {"0x10", 640, 480, true},     {"abc", 640, 480, true},
      {"99999x2", 640, 480, true},  {"800x", 640, 480, true},
      {"-800x600", 640, 480, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    ScopedEnv screen("WIN16_SCREEN", c.screen);
    // Neither this word nor the "soon" below is a valid setting; they must fall back to the real
    // clock and to no timeout.
    ScopedEnv clock("WIN16_CLOCK", "sometimes");
    ScopedEnv timeout("WIN16_TIMEOUT_MS", "soon");
    ScopedEnv snapshots("WIN16_SNAPSHOT", "a.png@100,,b.png,@5,c@x.png");
    ::testing::internal::CaptureStderr();
    win16::display::HeadlessOptions options = win16::display::HeadlessOptionsFromEnvironment();
    std::string reports = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(options.width, c.width);
    EXPECT_EQ(options.height, c.height);
    EXPECT_EQ(reports.find("WIN16_SCREEN") != std::string::npos, c.reported);
    EXPECT_FALSE(options.virtual_clock);
    EXPECT_FALSE(options.timeout_ms.has_value());
    ASSERT_EQ(options.snapshots.size(), 3u);
    EXPECT_EQ(options.snapshots[0].path, "a.png");
    EXPECT_EQ(options.snapshots[0].at_ms, 100u);
    EXPECT_FALSE(options.snapshots[1].at_ms.has_value());
    EXPECT_EQ(options.snapshots[2].path, "c@x.png");
  }
}

class HeadlessRunTest : public UserTest {};

// When each input message was made, by the clock.
std::vector<LONG>& Times() {
  // Lives as long as the process, since a window procedure has no test object to store into. A
  // test that reads it must clear it first.
  static std::vector<LONG> times;
  return times;
}
LRESULT CALLBACK TimingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MOUSEMOVE || message == WM_KEYDOWN || message == WM_LBUTTONDOWN) {
    // GetMessageTime is the stamp of the message being handled, so a late dispatch does not change
    // what is recorded.
    Times().push_back(GetMessageTime());
  }
  // Passing the message on keeps the log that Of() searches complete.
  return RecordingProc(window, message, wparam, lparam);
}

TEST_F(HeadlessRunTest, ScriptedInputArrivesOnTimeAndSnapshotsAreWritten) {
  TempDir dir;
  std::string input = dir.Write("input.txt",
                                "# a scripted run\n"
                                "100 move 50 60\n"
                                "200 keydown 16\n"
                                "250 down left\n"
                                "300 deactivate\n");
  std::string early = dir / "early.png", last = dir / "last.png";
  // The settings have to be in the environment before the backend is created below, and they stay
  // there until the test ends.
  ScopedEnv screen("WIN16_SCREEN", "320x200");
  ScopedEnv clock("WIN16_CLOCK", "virtual");
  ScopedEnv timeout("WIN16_TIMEOUT_MS", "100000");  // the run goes on after its input
  ScopedEnv input_file("WIN16_INPUT", input.c_str());
  // The first path has a time and is written during the run; the second has none and waits for the
  // program's end.
  std::string snapshots = early + "@150," + last;
  ScopedEnv snapshot("WIN16_SNAPSHOT", snapshots.c_str());
  win16::display::SetBackendForTesting(win16::display::CreateHeadlessBackend());
  Times().clear();
  Register("Test", TimingProc);
  HWND window = Popup(0, 0, 320, 200);
  ASSERT_NE(window, 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
  POINT pointer;
  GetCursorPos(&pointer);
  // Half of the 320 by 200 screen set above.
  EXPECT_EQ(pointer.x, 160) << "the pointer starts at the centre";
  EXPECT_EQ(pointer.y, 100);

  // Runs past the last script line at 300 but stays far below the timeout of 100000.
  EXPECT_TRUE(win16::testing::RunFor(400));
  std::vector<Logged> moves = Of(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].lparam, MAKELPARAM(50, 60));
  ASSERT_EQ(Of(WM_KEYDOWN).size(), 1u);
  ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
  // Key 16 is the Shift key. The script never releases it, so it is still down when the button
  // goes down 50 ms later.
  EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].wparam, MK_LBUTTON | MK_SHIFT);
  ASSERT_EQ(Of(WM_ACTIVATEAPP).size(), 2u);
  // The second activation message is the script's "deactivate".
  EXPECT_EQ(Of(WM_ACTIVATEAPP)[1].wparam, FALSE);
  // Exact times can be expected because the clock is virtual. The deactivation at 300 is absent
  // since TimingProc does not record that message.
  EXPECT_EQ(Times(), (std::vector<LONG>{100, 200, 250}));
  EXPECT_EQ(win16::testing::ClockMs(), 400u);

  // A PNG file has the letters "PNG" in bytes 1 to 3. For a file that is not there ReadFile gives
  // an empty string, and substr(1, 3) then throws, which fails the test too.
  EXPECT_EQ(TempDir::ReadFile(early).substr(1, 3), "PNG") << "written at 150 ms";
  EXPECT_EQ(TempDir::ReadFile(last), "") << "not before the end";
  // Stands in for the program's exit, which is what writes snapshots without a time.
  win16::display::ProgramEnding(0);
  EXPECT_EQ(TempDir::ReadFile(last).substr(1, 3), "PNG");
}

// "type" gives what a keyboard gives: a key press and release per
// character, and TranslateMessage's WM_CHARs in the ANSI character set.
TEST_F(HeadlessRunTest, TypedTextReachesAnEditControlInEitherCodePage) {
  using win16::testing::CodePage;
  // cases[i] belongs to scripts[i], so both arrays must keep the same order and length. Literals
  // are split after \xDF and \xC3 because a hex escape swallows following hex digits, and "e" and
  // "b" are such digits.
  struct Case {
    CodePage mode;
    std::string typed;
  } cases[] = {
      {CodePage::kUtf8, "Gr\u00FC\u00DFe \u0436\u20AC\u5F15 \U0001F600"},
      {CodePage::kWindows1252, "Gr\xFC\xDF" "e \x80 "},  // no Cyrillic, CJK or emoji in 1252
      // Bytes of no character come as U+FFFD, which 1252 lacks.
      {CodePage::kUtf8, "a\uFFFD\uFFFDb"},
  };
  // In the last script 0x80 is a continuation byte with no lead and 0xC3 a lead byte with no
  // continuation. Each gives one U+FFFD, and the "b" after them must not be eaten.
  const char* scripts[] = {
      "10 type Gr\u00FC\u00DFe \u0436\u20AC\u5F15 \U0001F600\n",
      "10 type Gr\u00FC\u00DFe \u0436\u20AC\u5F15 \U0001F600\n",
      "10 type a\x80\xC3" "b\n",
  };
  Register("Test", RecordingProc);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Set before the window is made and kept until the text is read back, so that typing and
    // GetWindowText use the same character set. In 1252 the euro sign becomes 0x80, and the blank
    // before the dropped emoji stays as the last character.
    win16::testing::ScopedCodePage mode(c.mode);
    SCOPED_TRACE(scripts[i]);
    TempDir dir;
    std::string input = dir.Write("input.txt", scripts[i]);
    ScopedEnv clock("WIN16_CLOCK", "virtual");
    ScopedEnv input_file("WIN16_INPUT", input.c_str());
    ScopedEnv timeout("WIN16_TIMEOUT_MS", "100000");  // the run goes on after its input
    win16::display::SetBackendForTesting(win16::display::CreateHeadlessBackend());
    HWND window = Popup(0, 0, 320, 200);
    ASSERT_NE(window, 0);
    HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 300, 24,
                             window, static_cast<HMENU>(1), 0, nullptr);
    ASSERT_NE(edit, 0);
    // Keys go to the window with the focus; without this the popup would get them and the control
    // would stay empty.
    SetFocus(edit);
    // The script types at 10 ms, so 100 ms leaves time for all the characters.
    EXPECT_TRUE(win16::testing::RunFor(100));
    char text[128] = {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_EQ(std::string(text), c.typed);
    // The window goes before the next round puts another backend in place.
    DestroyWindow(window);
  }
}

// A wait that nothing could end (a real clock, no script, no timeout)
// ends at once when another thread or a signal handler wakes it.
TEST(HeadlessWake, WakeEndsAWaitForNothing) {
  win16::display::HeadlessOptions options;
  win16::display::HeadlessBackend backend(options);
  // The pause makes it likely that the main thread is already waiting when Wake is called.
  std::thread waker([&backend] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    backend.Wake();
  });
  win16::display::Event event;
  uint32_t start = backend.NowMs();
  // No deadline is passed, so only the wake can end this wait; false means that no event was
  // stored.
  EXPECT_FALSE(backend.WaitEvent(std::nullopt, &event));
  // The unsigned difference stays right even if the millisecond count wraps. The bound is generous
  // so that a busy machine does not fail the test.
  EXPECT_LT(backend.NowMs() - start, 2000u);
  // The thread holds a reference to the backend, so it must end before the backend is destroyed;
  // destroying a std::thread that was not joined would also terminate the process.
  waker.join();
}

TEST_F(HeadlessRunTest, TheTimeoutEndsTheRunWithStatus124AndItsSnapshots) {
  TempDir dir;
  std::string at_end = dir / "end.png", too_late = dir / "late.png";
  std::string snapshots = at_end + "," + too_late + "@5000";
  // Runs in the child process of EXPECT_EXIT, so its environment and backend never reach the
  // parent. The files it leaves are what the parent can check besides status and stderr.
  auto run = [&] {
    ScopedEnv clock("WIN16_CLOCK", "virtual");
    ScopedEnv timeout("WIN16_TIMEOUT_MS", "300");
    ScopedEnv snapshot("WIN16_SNAPSHOT", snapshots.c_str());
    win16::display::SetBackendForTesting(win16::display::CreateHeadlessBackend());
    MSG message;
    while (GetMessage(&message, 0, 0, 0)) DispatchMessage(&message);  // waits for ever
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(124), "");
  // A snapshot without a time is written even when the timeout ends the run. The one for 5000 lies
  // beyond the 300 ms limit and is left out.
  EXPECT_EQ(TempDir::ReadFile(at_end).substr(1, 3), "PNG");
  EXPECT_EQ(TempDir::ReadFile(too_late), "") << "its time never came";
}

// Without a timeout a run ends once nothing it was given is left to come.
// Under the virtual clock a timer of the program does not keep it going
// (it would spin a core); its last tick is the one at the last snapshot.
std::string& TickFile() {
  // A timer callback gets no pointer of the caller's, so the path is passed through this static.
  // It is set before the child process starts, which thereby has it too.
  static std::string path;
  return path;
}
void CALLBACK WriteTickTime(HWND, UINT, UINT, DWORD time) {
  // Mode "w" empties the file at each tick, so only the last time remains.
  if (FILE* file = std::fopen(TickFile().c_str(), "w")) {
    std::fprintf(file, "%lu", static_cast<unsigned long>(time));
    std::fclose(file);
  }
}

TEST_F(HeadlessRunTest, WithoutATimeoutTheRunEndsWhenNothingIsLeftToCome) {
  struct Case {
    const char* clock;
    bool timer;
    const char* ticks;  // the time of the last tick written
  };
  // The input comes at 100 and the last snapshot at 250. A 10 ms timer ticks at 250 too, which is
  // the last tick expected; without a timer no file is written and reading it gives an empty
  // string.
  const Case cases[] = {
      {"virtual", true, "250"},
      {"virtual", false, ""},
      {"real", false, ""},  // nothing can ever come: no wait for ever
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clock) + (c.timer ? " with a timer" : ""));
    TempDir dir;
    std::string input = dir.Write("input.txt", "100 move 5 5\n");
    std::string snapshots = dir / "mid.png" + "@250," + dir / "end.png";
    TickFile() = dir / "ticks.txt";
    auto run = [&] {
      ScopedEnv clock("WIN16_CLOCK", c.clock);
      // A null value means the variable is unset for this run, whatever the caller's environment
      // holds.
      ScopedEnv timeout("WIN16_TIMEOUT_MS", nullptr);
      ScopedEnv input_file("WIN16_INPUT", input.c_str());
      ScopedEnv snapshot("WIN16_SNAPSHOT", snapshots.c_str());
      win16::display::SetBackendForTesting(win16::display::CreateHeadlessBackend());
      // A timer without a window: its message carries the callback, and DispatchMessage in the
      // loop below calls it.
      if (c.timer) SetTimer(0, 1, 10, WriteTickTime);
      MSG message;
      while (GetMessage(&message, 0, 0, 0)) DispatchMessage(&message);
    };
    // The status is the same as for a timeout, so the text on stderr is what tells the two endings
    // apart.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(124), "is left to come");
    EXPECT_EQ(TempDir::ReadFile(dir / "ticks.txt"), c.ticks);
    EXPECT_EQ(TempDir::ReadFile(dir / "mid.png").substr(1, 3), "PNG");
    EXPECT_EQ(TempDir::ReadFile(dir / "end.png").substr(1, 3), "PNG");
  }
}

// Runs that once never ended.  Each child has an alarm, so a hang fails
// the test (killed by SIGALRM) instead of stopping the whole run.
void CALLBACK IgnoreTick(HWND, UINT, UINT, DWORD) {}

TEST_F(HeadlessRunTest, ATimeoutNearTheEndOfTheClockStillEndsTheRun) {
  TempDir dir;
  // This is 95 ms before 4294967295, the largest time 32 bits can hold and the timeout set below.
  std::string input = dir.Write("input.txt", "4294967200 move 5 5\n");
  auto run = [&] {
    alarm(20);
    ScopedEnv clock("WIN16_CLOCK", "virtual");
    ScopedEnv timeout("WIN16_TIMEOUT_MS", "4294967295");
    ScopedEnv input_file("WIN16_INPUT", input.c_str());
    win16::display::SetBackendForTesting(win16::display::CreateHeadlessBackend());
    // Counted from 0, the last multiple of 60000 that fits in 32 bits is 4294920000. The next
    // would wrap round to 12704, so a wrapped due time must not pass for an early one and keep the
    // run going.
    SetTimer(0, 1, 60000, IgnoreTick);
    MSG message;
    while (GetMessage(&message, 0, 0, 0)) DispatchMessage(&message);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(124), "");
}

TEST_F(HeadlessRunTest, AnInputScriptThatIsNoRegularFileIsRefusedAtOnce) {
  TempDir dir;
  std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe that nobody writes to can block for ever, and /dev/zero never ends, so both
  // have to be refused before anything is read.
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    auto run = [&] {
      alarm(20);
      ScopedEnv clock("WIN16_CLOCK", "virtual");
      ScopedEnv timeout("WIN16_TIMEOUT_MS", nullptr);
      ScopedEnv input_file("WIN16_INPUT", path.c_str());
      win16::display::SetBackendForTesting(win16::display::CreateHeadlessBackend());
      MSG message;
      while (GetMessage(&message, 0, 0, 0)) DispatchMessage(&message);
    };
    // The run goes on without a script; with no snapshot and no timeout either, nothing is left to
    // come and it ends with 124.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(124), "is not a regular file; no scripted input");
  }
}

}  // namespace
}  // namespace usertest
