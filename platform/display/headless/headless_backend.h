// The headless display: a screen in memory for tests and for machines
// without one, driven by WIN16_ environment variables (see
// HeadlessOptionsFromEnvironment) or, in tests, by direct calls.
//
// The screen shows the desktop (a plain colour or a bitmap file at its
// top-left corner) and over it the pixels of every visible top-level in
// z-order; it is composed only when read.  Time is real or virtual; a
// virtual clock moves only when the program waits, and then jumps to
// whatever comes next.
#ifndef WIN16_DISPLAY_HEADLESS_HEADLESS_BACKEND_H_
#define WIN16_DISPLAY_HEADLESS_HEADLESS_BACKEND_H_

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/backend.h"
#include "display/headless/input_script.h"

namespace win16::display {

struct HeadlessSnapshot {
  std::string path;
  std::optional<uint32_t> at_ms;  // none: when the program ends
  bool written = false;
};

struct HeadlessOptions {
  int width = 640;
  int height = 480;
  // The desktop: the plain colour, under a bitmap file when one is given.
  uint32_t desktop_pixel = 0x008080;  // 0x00RRGGBB: the Windows 3.1 teal
  std::string desktop_path;
  bool virtual_clock = false;
  std::string input_path;  // empty: no scripted input
  std::vector<HeadlessSnapshot> snapshots;
  std::optional<uint32_t> timeout_ms;
  // Without a timeout, the run ends (status 124, as a timeout ends it)
  // when the program waits and nothing it was given is left to come: no
  // scripted input, no timed snapshot.  Under the virtual clock its own
  // timers do not keep it going (they would only spin); under the real
  // clock they do, as on a screen.
  bool end_when_nothing_left = false;
  // Message boxes are written to standard error and answered at once;
  // false lets USER show them on the screen.
  bool answer_message_boxes = true;
};

// WIN16_SCREEN=WxH (each 1 to 16384; default 640x480), WIN16_DESKTOP=FILE,
// WIN16_CLOCK=virtual|real, WIN16_INPUT=FILE,
// WIN16_SNAPSHOT=PATH[@MS],... (a comma separates snapshots, so a path
// cannot hold one), WIN16_TIMEOUT_MS=N; end_when_nothing_left unless a
// timeout is given.  A bad value is reported on standard error and the
// default is used.
HeadlessOptions HeadlessOptionsFromEnvironment();

class HeadlessTopLevel;

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(HeadlessOptions options);
  ~HeadlessBackend() override;

  const char* Name() const override { return "headless"; }
  pixels::IntRect ScreenRect() const override { return {0, 0, width_, height_}; }
  std::unique_ptr<TopLevel> CreateTopLevel(const TopLevelSpec& request) override;
  void ReadScreen(const pixels::IntRect& screen_area, pixels::Surface& into, int x, int y) override;
  void Flush() override {}
  uint32_t NowMs() override;
  bool VirtualClock() const override { return options_.virtual_clock; }
  bool WaitEvent(std::optional<uint32_t> deadline_ms, Event* event) override;
  void SetCursorVisible(bool visible) override { cursor_visible_ = visible; }
  void SetCursorShape(CursorShape shape) override { cursor_shape_ = shape; }
  void CursorPos(int* x, int* y) override;
  std::optional<ForeignWindow> FindForeign(const std::string& class_name,
                                           const std::string& title) override;
  void ActivateForeign(const ForeignWindow& window) override;
  bool ReportMessageBox(const std::string& caption, const std::string& text) override;
  void Beep() override { ++beeps_; }
  void ProgramEnding(int status) override;

  // Test powers.
  // Queues `event` to be delivered now, before scripted input; a move sets
  // the pointer (clamped to the screen); the window is filled in at
  // delivery.
  void Inject(const Event& event);
  // Moves a virtual clock on without delivering anything; due snapshots
  // are written.
  void AdvanceClock(uint32_t ms);
  void SetAnswerMessageBoxes(bool answer) { options_.answer_message_boxes = answer; }
  // The whole screen as it is shown now; null when memory fails.
  std::unique_ptr<pixels::Surface> ComposeScreen();
  bool cursor_visible() const { return cursor_visible_; }
  CursorShape cursor_shape() const { return cursor_shape_; }
  int beeps() const { return beeps_; }
  // A top-level of a pretend other program, for FindWindow; returns its id.
  uint64_t AddForeignWindow(const std::string& class_name, const std::string& title);
  int ForeignActivations(uint64_t id) const;
  // What the top-level `top_level_id` was made with (its manager class as
  // told since); null for none.
  const TopLevelSpec* AskedFor(uint32_t top_level_id) const;

 private:
  friend class HeadlessTopLevel;
  struct Foreign {
    uint64_t id;
    std::string class_name, title;
    int activations = 0;
  };

  void Forget(HeadlessTopLevel* window);
  void Raise(HeadlessTopLevel* window);
  uint32_t TopLevelAt(int x, int y) const;
  // Fills `event` from the next event due now; false when none is.
  bool NextDue(Event* event);
  std::optional<uint32_t> NextScriptTime();
  void WriteDueSnapshots(bool ending);
  void WriteSnapshot(const std::string& path);
  [[noreturn]] void EndByTimeout();
  [[noreturn]] void EndRun();
  bool NothingLeftToCome();
  // Sleeps (or jumps) to `ms`; true when Wake cut the sleep short.
  bool SleepUntil(uint32_t ms);

  HeadlessOptions options_;
  int width_, height_;
  std::unique_ptr<pixels::Surface> desktop_;
  std::vector<HeadlessTopLevel*> z_order_;  // bottom first
  uint32_t next_id_ = 1;
  std::chrono::steady_clock::time_point start_;
  uint32_t virtual_now_ = 0;
  std::unique_ptr<InputScript> script_;
  std::deque<Event> injected_;
  int pointer_x_, pointer_y_;
  bool cursor_visible_ = true;
  CursorShape cursor_shape_ = CursorShape::kArrow;
  int beeps_ = 0;
  std::vector<Foreign> foreign_;
  bool ended_ = false;
};

}  // namespace win16::display

#endif  // WIN16_DISPLAY_HEADLESS_HEADLESS_BACKEND_H_
