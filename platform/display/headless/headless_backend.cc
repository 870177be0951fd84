/*
 * Runs a program against a screen held in memory, with input from a script or from Inject, and
 * writes snapshots of that screen to files. WaitEvent drives it: it writes due snapshots, hands
 * out due input, and otherwise sleeps, or jumps a virtual clock, to the next moment that matters.
 * z_order_ lists the top-levels from bottom to top without owning them; composition, hit testing
 * and raising all work on it. NowMs is more than a getter, since it ends the process once the
 * timeout is reached. Both ways of ending, EndRun and ProgramEnding, set ended_ before they write
 * the last snapshots.
 */
#include "display/headless/headless_backend.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/headless/screen_files.h"
#include "host/ansi_code_page.h"

namespace win16::display {
namespace {

constexpr int kLargestScreenSide = 16384;
// Every time of a run stops here (about 24.8 days): USER's deadlines,
// now plus up to 2^31 - 1 ms, then still fit 32 bits, so the clock never
// wraps back to the start and a late timeout or event still comes.
constexpr uint32_t kLastMs = 0x7FFFFFFF;

// Takes decimal digits alone: no sign, space or suffix. The cap of 10 characters keeps the 64-bit
// sum from overflowing, and the range check then refuses 4294967296 and above. `value` is
// untouched on failure.
bool ParseUnsigned(const std::string& text, uint32_t* value) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<uint64_t>(c - '0');
  }
  if (result > UINT32_MAX) return false;
  *value = static_cast<uint32_t>(result);
  return true;
}

// A variable that is set but empty counts as not set.
const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

void ParseScreen(const char* text, HeadlessOptions* options) {
  std::string value = text;
  size_t x = value.find_first_of("xX");
  uint32_t width = 0, height = 0;
  // The npos test must come first, because x + 1 would wrap to 0. "640x" fails as well: its second
  // half is empty, which ParseUnsigned refuses. On failure the size already in `options` stays.
  if (x == std::string::npos || !ParseUnsigned(value.substr(0, x), &width) ||
      !ParseUnsigned(value.substr(x + 1), &height) || width < 1 || height < 1 ||
      width > kLargestScreenSide || height > kLargestScreenSide) {
    std::fprintf(stderr, "WIN16_SCREEN: \"%s\" is not WIDTHxHEIGHT (1 to %d); using %dx%d\n",
                 text, kLargestScreenSide, options->width, options->height);
    return;
  }
  options->width = static_cast<int>(width);
  options->height = static_cast<int>(height);
}

void ParseSnapshots(const char* text, HeadlessOptions* options) {
  std::string value = text;
  size_t start = 0;
  // The last item ends at value.size(), which puts start one past it and ends the loop. Empty
  // items, as in "a.png,,b.png", are passed over.
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    if (comma == std::string::npos) comma = value.size();
    std::string item = value.substr(start, comma - start);
    start = comma + 1;
    if (item.empty()) continue;
    HeadlessSnapshot snapshot;
    // The last '@' counts, and only when a number follows it: "a@b@500" is file a@b at 500 ms,
    // while "a@b" is a file of that whole name, written when the run ends.
    size_t at = item.rfind('@');
    uint32_t ms = 0;
    if (at != std::string::npos && ParseUnsigned(item.substr(at + 1), &ms)) {
      snapshot.path = item.substr(0, at);
      snapshot.at_ms = std::min(ms, kLastMs);
    } else {
      snapshot.path = item;
    }
    if (snapshot.path.empty()) {
      std::fprintf(stderr, "WIN16_SNAPSHOT: \"%s\" names no file; skipped\n", item.c_str());
      continue;
    }
    options->snapshots.push_back(snapshot);
  }
}

}  // namespace

HeadlessOptions HeadlessOptionsFromEnvironment() {
  HeadlessOptions options;
  if (const char* screen = Env("WIN16_SCREEN")) ParseScreen(screen, &options);
  if (const char* desktop = Env("WIN16_DESKTOP")) options.desktop_path = desktop;
  if (const char* clock = Env("WIN16_CLOCK")) {
    std::string value = clock;
    if (value == "virtual") {
      options.virtual_clock = true;
    } else if (value != "real") {
      std::fprintf(stderr, "WIN16_CLOCK: \"%s\" is neither virtual nor real; using real\n",
                   clock);
    }
  }
  if (const char* input = Env("WIN16_INPUT")) options.input_path = input;
  if (const char* snapshots = Env("WIN16_SNAPSHOT")) ParseSnapshots(snapshots, &options);
  if (const char* timeout = Env("WIN16_TIMEOUT_MS")) {
    uint32_t ms = 0;
    if (ParseUnsigned(timeout, &ms)) {
      options.timeout_ms = std::min(ms, kLastMs);
    } else {
      std::fprintf(stderr, "WIN16_TIMEOUT_MS: \"%s\" is not a number of milliseconds; ignored\n",
                   timeout);
    }
  }
  // Without a timeout, a program that waits for nothing would hang the run, so WaitEvent may then
  // end it; with one, the timeout decides.
  options.end_when_nothing_left = !options.timeout_ms;
  return options;
}

// A top-level's pixels in memory; shown by composition.
class HeadlessTopLevel final : public TopLevel {
 public:
  // The surface is at least 1 by 1 even for an empty rectangle, while rect_ keeps what was asked.
  // A failed allocation shows in ok(), which CreateTopLevel checks before it hands the window out.
  HeadlessTopLevel(HeadlessBackend* backend, uint32_t id, const TopLevelSpec& request)
      : backend_(backend), id_(id), rect_(request.rect), title_(request.title), asked_(request) {
    pixels_ = pixels::Surface::Create(std::max(1, rect_.Width()), std::max(1, rect_.Height()));
  }
  ~HeadlessTopLevel() override {
    if (backend_ != nullptr) backend_->Forget(this);
  }

  bool ok() const { return pixels_ != nullptr; }
  uint32_t Id() const override { return id_; }
  pixels::Surface* Pixels() override { return pixels_.get(); }
  // A move alone keeps the surface, so pointers from Pixels() stay good; a change of size replaces
  // it. If that fails, rect_ keeps its old position too.
  void SetRect(const pixels::IntRect& screen_rect) override {
    if (screen_rect.Width() != rect_.Width() || screen_rect.Height() != rect_.Height()) {
      auto resized = pixels::ResizedCopy(*pixels_, screen_rect.Width(), screen_rect.Height());
      if (resized == nullptr) return;  // keeps the old size: drawing stays in bounds
      pixels_ = std::move(resized);
    }
    rect_ = screen_rect;
  }
  void SetVisible(bool visible) override { visible_ = visible; }
  void SetTitle(const std::string& title) override { title_ = title; }
  void Damage(const pixels::IntRect& /*window_area*/) override {}
  // The screen in memory costs nothing to read: read it at once.
  void CopyScreenUnder() override {
    // ReadScreen skips hidden windows, so a window that is not yet visible gets what lies beneath
    // it and not its own pixels.
    if (backend_ != nullptr) backend_->ReadScreen(rect_, *pixels_, 0, 0);
  }
  void Raise() override {
    if (backend_ != nullptr) backend_->Raise(this);
  }
  void SetManagerClass(const std::string& name) override { asked_.manager_class = name; }

  const pixels::IntRect& rect() const { return rect_; }
  bool visible() const { return visible_; }
  const TopLevelSpec& asked() const { return asked_; }

 private:
  // Lets the backend's destructor clear backend_.
  friend class HeadlessBackend;
  // Null once the backend is gone; each use tests it first.
  HeadlessBackend* backend_;
  uint32_t id_;
  pixels::IntRect rect_;
  std::string title_;
  // What the window was made with, and the manager's class as it was told
  // since: what a window manager would see of it.
  TopLevelSpec asked_;
  bool visible_ = false;
  std::unique_ptr<pixels::Surface> pixels_;
};

// The size is clamped again here because options need not come from ParseScreen. The pointer
// starts mid-screen, computed from width_ and height_, so those two must be declared before it.
// The desktop is filled with one colour first and the desktop file is drawn over that.
HeadlessBackend::HeadlessBackend(HeadlessOptions options)
    : options_(std::move(options)),
      width_(std::clamp(options_.width, 1, kLargestScreenSide)),
      height_(std::clamp(options_.height, 1, kLargestScreenSide)),
      start_(std::chrono::steady_clock::now()),
      pointer_x_(width_ / 2),
      pointer_y_(height_ / 2) {
  desktop_ = pixels::Surface::Create(width_, height_);
  if (desktop_ != nullptr) {
    for (int y = 0; y < height_; ++y) std::fill_n(desktop_->Row(y), width_, options_.desktop_pixel);
    if (!options_.desktop_path.empty()) DrawDesktopFile(options_.desktop_path, *desktop_);
  }
  if (!options_.input_path.empty()) script_ = std::make_unique<InputScript>(options_.input_path);
}

HeadlessBackend::~HeadlessBackend() {
  // Top-levels still alive must not reach back into a dead backend.
  for (HeadlessTopLevel* window : z_order_) window->backend_ = nullptr;
}

std::unique_ptr<TopLevel> HeadlessBackend::CreateTopLevel(const TopLevelSpec& request) {
  auto window = std::make_unique<HeadlessTopLevel>(this, next_id_++, request);
  // The failed window's destructor still calls Forget, which does nothing for a window that is not
  // in the list.
  if (!window->ok()) return nullptr;
  z_order_.push_back(window.get());
  return window;
}

// Returns null for an unknown id. The result points into the window itself, so it must not be used
// after the window is destroyed.
const TopLevelSpec* HeadlessBackend::AskedFor(uint32_t top_level_id) const {
  for (const HeadlessTopLevel* window : z_order_) {
    if (window->Id() == top_level_id) return &window->asked();
  }
  return nullptr;
}

void HeadlessBackend::Forget(HeadlessTopLevel* window) {
  z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), window), z_order_.end());
}

// The end of z_order_ is the top: ReadScreen copies it last and TopLevelAt tries it first.
void HeadlessBackend::Raise(HeadlessTopLevel* window) {
  Forget(window);
  z_order_.push_back(window);
}

// Goes from the top window down and returns the first visible hit, or 0 over the bare desktop.
// Right and bottom edges are outside, so adjoining windows never both claim a pixel.
uint32_t HeadlessBackend::TopLevelAt(int x, int y) const {
  for (auto it = z_order_.rbegin(); it != z_order_.rend(); ++it) {
    const pixels::IntRect& r = (*it)->rect();
    if ((*it)->visible() && x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      return (*it)->Id();
    }
  }
  return 0;
}

void HeadlessBackend::ReadScreen(const pixels::IntRect& screen_area, pixels::Surface& into, int x,
                                 int y) {
  // Cut the request to the screen and to `into`.
  pixels::IntRect area = screen_area.Intersect(ScreenRect());
  // Moves the bounds of `into` to screen coordinates to cut there. Reading 100,50-200,150 to (10,
  // 0) of a 50 by 50 surface moves them to 90,50-140,100, which leaves 100,50-140,100; dx is then
  // -90, so screen column 100 lands in column 10.
  area = area.Intersect(into.Bounds().Offset(screen_area.left - x, screen_area.top - y));
  if (area.IsEmpty()) return;
  int dx = x - screen_area.left, dy = y - screen_area.top;
  // `from_rect` is where `from` lies on the screen. `area` is already cut to `into`, so a part of
  // it cannot write outside.
  auto copy = [&](const pixels::Surface& from, const pixels::IntRect& from_rect) {
    pixels::IntRect part = area.Intersect(from_rect);
    if (part.IsEmpty()) return;
    for (int row = part.top; row < part.bottom; ++row) {
      const uint32_t* source = from.Row(row - from_rect.top) + (part.left - from_rect.left);
      std::memcpy(into.Row(row + dy) + part.left + dx, source,
                  static_cast<size_t>(part.Width()) * 4);
    }
  };
  if (desktop_ != nullptr) copy(*desktop_, ScreenRect());
  // Bottom to top, so that higher windows overwrite lower ones.
  for (HeadlessTopLevel* window : z_order_) {
    if (!window->visible()) continue;
    const pixels::Surface* pixels = window->Pixels();
    pixels::IntRect rect = window->rect();
    // Limits the copy to the pixels the surface has, should the rectangle be larger.
    rect.right = rect.left + std::min(rect.Width(), pixels->width());
    rect.bottom = rect.top + std::min(rect.Height(), pixels->height());
    copy(*pixels, rect);
  }
}

std::unique_ptr<pixels::Surface> HeadlessBackend::ComposeScreen() {
  auto screen = pixels::Surface::Create(width_, height_);
  if (screen != nullptr) ReadScreen(ScreenRect(), *screen, 0, 0);
  return screen;
}

// May not return: at the timeout it ends the process. The ended_ test stops a loop, since EndRun
// writes snapshots and that asks for the time again under a real clock.
uint32_t HeadlessBackend::NowMs() {
  uint32_t now = virtual_now_;
  if (!options_.virtual_clock) {
    auto elapsed = std::chrono::steady_clock::now() - start_;
    now = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  }
  if (options_.timeout_ms && now >= *options_.timeout_ms && !ended_) EndByTimeout();
  return now;
}

// Does nothing under a real clock. The sum is 64-bit so it cannot wrap, and it stops at the
// timeout: from 100 with a timeout of 500, advancing 1000 gives 500, writes the snapshots due by
// then and ends the run.
void HeadlessBackend::AdvanceClock(uint32_t ms) {
  if (!options_.virtual_clock) return;
  uint64_t target = std::min<uint64_t>(uint64_t{virtual_now_} + ms, kLastMs);
  if (options_.timeout_ms && target >= *options_.timeout_ms) target = *options_.timeout_ms;
  virtual_now_ = static_cast<uint32_t>(target);
  WriteDueSnapshots(false);
  NowMs();  // ends the run when the timeout came
}

void HeadlessBackend::CursorPos(int* x, int* y) {
  *x = pointer_x_;
  *y = pointer_y_;
}

// Injected events carry no time: NextDue hands them out at once, in order, before anything from
// the script.
void HeadlessBackend::Inject(const Event& event) { injected_.push_back(event); }

std::optional<uint32_t> HeadlessBackend::NextScriptTime() {
  if (script_ == nullptr) return std::nullopt;
  const ScriptEvent* next = script_->Peek();
  if (next == nullptr) return std::nullopt;
  // The clock stops at kLastMs, so a later time in the script is brought back to it; otherwise the
  // event would never fall due.
  return std::min(next->at_ms, kLastMs);
}

// Takes one event, injected before scripted, and returns false when none is due. Scripted events
// are removed only once their time has come.
bool HeadlessBackend::NextDue(Event* event) {
  Event result;
  if (!injected_.empty()) {
    result = injected_.front();
    injected_.pop_front();
  } else {
    std::optional<uint32_t> at = NextScriptTime();
    if (!at || *at > NowMs()) return false;
    const ScriptEvent& next = *script_->Peek();
    switch (next.kind) {
      case ScriptEvent::Kind::kMove:
        result.type = Event::Type::kMouseMove;
        result.x = next.x;
        result.y = next.y;
        break;
      case ScriptEvent::Kind::kDown:
      case ScriptEvent::Kind::kUp:
        result.type = next.kind == ScriptEvent::Kind::kDown ? Event::Type::kButtonDown
                                                            : Event::Type::kButtonUp;
        result.button = next.button;
        break;
      case ScriptEvent::Kind::kKeyDown:
      case ScriptEvent::Kind::kKeyUp:
        result.type = next.kind == ScriptEvent::Kind::kKeyDown ? Event::Type::kKeyDown
                                                               : Event::Type::kKeyUp;
        result.virtual_key = next.virtual_key;
        break;
      case ScriptEvent::Kind::kDeactivate:
        result.type = Event::Type::kDeactivate;
        break;
      case ScriptEvent::Kind::kType: {
        std::vector<Event> keys = KeyEventsForText(next.text);
        if (keys.empty()) break;
        result = keys.front();
        // Text becomes several key events. The first is returned now and the others queue in
        // injected_, which is empty in this branch, so they come before the script's next entry.
        injected_.insert(injected_.end(), keys.begin() + 1, keys.end());
        break;
      }
    }
    // Pop comes after the last use of `next`, which refers to the script's entry.
    script_->Pop();
  }
  switch (result.type) {
    case Event::Type::kMouseMove:
      // The pointer stays on the screen: on one 640 wide, a move to x = 700 gives 639. Button
      // events take the position of the last move, whatever x and y they came with, and both kinds
      // go to the window under the pointer.
      pointer_x_ = std::clamp(result.x, 0, width_ - 1);
      pointer_y_ = std::clamp(result.y, 0, height_ - 1);
      [[fallthrough]];
    case Event::Type::kButtonDown:
    case Event::Type::kButtonUp:
      result.x = pointer_x_;
      result.y = pointer_y_;
      result.window_id = TopLevelAt(pointer_x_, pointer_y_);
      break;
    default:
      break;
  }
  *event = result;
  return true;
}

// Returns true when Wake cut the sleep short, false when `ms` was reached. A virtual clock jumps
// there and never goes back.
bool HeadlessBackend::SleepUntil(uint32_t ms) {
  if (options_.virtual_clock) {
    virtual_now_ = std::max(virtual_now_, std::min(ms, kLastMs));
    return wake_.Drain();
  }
  for (;;) {
    uint32_t now = NowMs();
    // The signed difference handles a time already past: 100 - 105 wraps as unsigned but reads as
    // -5 here. Past this test it is positive and fits poll's int timeout.
    if (static_cast<int32_t>(ms - now) <= 0) return false;
    pollfd wake{wake_.fd(), POLLIN, 0};
    // If poll returns early without a wake, as when a signal interrupts it, the loop works out the
    // time left and sleeps again.
    if (poll(&wake, 1, static_cast<int>(ms - now)) > 0 && wake_.Drain()) return true;
  }
}

bool HeadlessBackend::WaitEvent(std::optional<uint32_t> deadline_ms, Event* event) {
  for (;;) {
    // Snapshots come before input, so one timed at the same millisecond as an event shows the
    // screen before the program has seen that event. Input in turn comes before the deadline test,
    // so an event due exactly at the deadline is still delivered.
    WriteDueSnapshots(false);
    if (NextDue(event)) return true;
    uint32_t now = NowMs();
    if (deadline_ms && *deadline_ms <= now) return false;
    // Sleep (or jump) to the first of: the deadline, the next input, the
    // next timed snapshot, the timeout.
    std::optional<uint32_t> wake = deadline_ms;
    auto earliest = [&wake](std::optional<uint32_t> t) {
      if (t && (!wake || *t < *wake)) wake = t;
    };
    earliest(NextScriptTime());
    for (const HeadlessSnapshot& snapshot : options_.snapshots) {
      if (!snapshot.written && snapshot.at_ms && *snapshot.at_ms > now) earliest(snapshot.at_ms);
    }
    earliest(options_.timeout_ms);
    // Under a virtual clock a pending deadline does not keep the run alive, since a program that
    // only sets timers would jump from one to the next without end. Under a real clock the run
    // ends only if there is no time at all to wait for.
    if (options_.end_when_nothing_left && (options_.virtual_clock || !wake) &&
        NothingLeftToCome()) {
      std::fprintf(stderr, "headless display: the program waits and no scripted input or timed "
                   "snapshot is left to come, so the run ends (status 124); WIN16_TIMEOUT_MS=N "
                   "lets it run N ms\n");
      EndRun();
    }
    if (!wake) {
      // Nothing can ever come: wait as an idle program does, for ever.
      std::fprintf(stderr, "headless display: the program waits and nothing is left to come "
                   "(WIN16_TIMEOUT_MS would end it)\n");
      for (;;) {
        // No event can arrive here, but Wake must still get the caller out.
        pollfd woken{wake_.fd(), POLLIN, 0};
        if (poll(&woken, 1, -1) > 0 && wake_.Drain()) return false;
      }
    }
    // Reaching the time does not settle what is due, so the loop checks everything again; only a
    // Wake returns from here.
    if (SleepUntil(std::max(*wake, now))) return false;
  }
}

void HeadlessBackend::WriteSnapshot(const std::string& path) {
  auto screen = ComposeScreen();
  if (screen == nullptr || !WriteScreenPng(*screen, path)) {
    std::fprintf(stderr, "WIN16_SNAPSHOT: cannot write %s\n", path.c_str());
  }
}

// Writes each snapshot at most once. One without a time waits for `ending`; one timed later than
// the end is not written, so "a.png@500" yields nothing in a run that ends at 300. A virtual clock
// is read directly because NowMs could end the run.
void HeadlessBackend::WriteDueSnapshots(bool ending) {
  if (options_.snapshots.empty()) return;
  uint32_t now = options_.virtual_clock ? virtual_now_ : NowMs();
  for (HeadlessSnapshot& snapshot : options_.snapshots) {
    if (snapshot.written) continue;
    bool due = snapshot.at_ms ? *snapshot.at_ms <= now : ending;
    if (!due) continue;
    // Marked before the attempt, so a file that cannot be written is reported once and not tried
    // again.
    snapshot.written = true;
    WriteSnapshot(snapshot.path);
  }
}

// Snapshots without a time do not count, as they are written by the ending itself.
bool HeadlessBackend::NothingLeftToCome() {
  if (!injected_.empty() || NextScriptTime()) return false;
  for (const HeadlessSnapshot& snapshot : options_.snapshots) {
    if (!snapshot.written && snapshot.at_ms) return false;
  }
  return true;
}

void HeadlessBackend::EndByTimeout() {
  if (options_.virtual_clock) virtual_now_ = *options_.timeout_ms;
  EndRun();
}

void HeadlessBackend::EndRun() {
  // Set first, so that NowMs, called while the snapshots are written, does not start the ending
  // again.
  ended_ = true;
  WriteDueSnapshots(true);
  // _Exit flushes no stdio buffers and runs no destructors or atexit handlers, so pending output
  // has to be flushed here.
  std::fflush(nullptr);
  std::_Exit(124);
}

// Setting ended_ also keeps the timeout from firing during the rest of the shutdown, which would
// replace the program's own exit status with 124.
void HeadlessBackend::ProgramEnding(int /*status*/) {
  if (ended_) return;
  ended_ = true;
  WriteDueSnapshots(true);
}

// Searches only the windows registered with AddForeignWindow, in the order they were added; the
// first match wins.
std::optional<ForeignWindow> HeadlessBackend::FindForeign(const std::string& class_name,
                                                          const std::string& title) {
  for (const Foreign& window : foreign_) {
    if ((class_name.empty() || window.class_name == class_name) &&
        (title.empty() || window.title == title)) {
      return ForeignWindow{window.id};
    }
  }
  return std::nullopt;
}

// Shows nothing; it counts the call for ForeignActivations to report. An unknown id is ignored.
void HeadlessBackend::ActivateForeign(const ForeignWindow& window) {
  for (Foreign& foreign : foreign_) {
    if (foreign.id == window.id) ++foreign.activations;
  }
}

uint64_t HeadlessBackend::AddForeignWindow(const std::string& class_name,
                                           const std::string& title) {
  // Ids follow the order of adding: 1000, 1001 and so on. They stay unique as long as no entry is
  // removed from the list.
  uint64_t id = 1000 + foreign_.size();
  foreign_.push_back({id, class_name, title});
  return id;
}

int HeadlessBackend::ForeignActivations(uint64_t id) const {
  for (const Foreign& foreign : foreign_) {
    if (foreign.id == id) return foreign.activations;
  }
  return 0;
}

bool HeadlessBackend::ReportMessageBox(const std::string& caption, const std::string& text) {
  if (!options_.answer_message_boxes) return false;
  WriteMessageBoxReport(caption, text);
  return true;
}

std::unique_ptr<Backend> CreateHeadlessBackend() {
  return std::make_unique<HeadlessBackend>(HeadlessOptionsFromEnvironment());
}

}  // namespace win16::display
