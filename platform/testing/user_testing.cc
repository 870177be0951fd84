// Test powers over USER and the headless screen.
#include <win16/testing/user.h>

#include "dialog/message_box_watch.h"
#include "display/headless/headless_backend.h"
#include "display/headless/screen_files.h"
#include "user/input.h"
#include "user/queue.h"
#include "user/state.h"
#include "user/timers.h"
#include "user/window.h"

namespace win16::testing {
namespace {

// Every message box shown since the reset (the last 1000).
std::vector<MessageBoxInfo>& Boxes() {
  // Made on first use, so RecordBox can be registered during static initialisation whatever the
  // order, and never deleted, so it outlasts every static object.
  static auto* boxes = new std::vector<MessageBoxInfo>;
  return *boxes;
}

void RecordBox(const std::string& caption, const std::string& text, UINT flags) {
  std::vector<MessageBoxInfo>& boxes = Boxes();
  // The oldest box goes before the new one is added: the list stays in the order shown and never
  // grows past 1000.
  if (boxes.size() >= 1000) boxes.erase(boxes.begin());
  boxes.push_back({caption, text, flags});
}

// The value is not read; its initialiser runs for the effect of registering RecordBox, before main
// and without a call from the test.
[[maybe_unused]] const bool kWatching = [] {
  dialog::WatchMessageBoxes(&RecordBox);
  return true;
}();

// Null when the current backend is not the headless one. The injecting functions then do nothing,
// and the queries answer false or 0.
display::HeadlessBackend* Headless() {
  return dynamic_cast<display::HeadlessBackend*>(&display::TheBackend());
}

void Inject(const display::Event& event) {
  if (display::HeadlessBackend* headless = Headless()) headless->Inject(event);
}

display::MouseButton ToDisplay(MouseButton button) {
  switch (button) {
    case MouseButton::kRight: return display::MouseButton::kRight;
    case MouseButton::kMiddle: return display::MouseButton::kMiddle;
    default: return display::MouseButton::kLeft;
  }
}

// Returns true for WM_QUIT too, which is taken from the queue but not dispatched; a caller that
// must stop there has to look at the message.
bool DispatchOne(MSG* message) {
  if (!user::FindMessage(message, 0, 0, 0, true)) return false;
  if (message->message != WM_QUIT) {
    TranslateMessage(message);
    DispatchMessage(message);
  }
  return true;
}

}  // namespace

void ResetHeadlessScreen(const HeadlessScreenOptions& options) {
  display::HeadlessOptions headless;
  headless.width = options.width;
  headless.height = options.height;
  headless.desktop_pixel = pixels::PixelFromColorRef(options.desktop_color);
  headless.desktop_path = options.desktop_bmp;
  headless.virtual_clock = options.virtual_clock;
  headless.answer_message_boxes = options.answer_message_boxes;
  // USER's state is reset while the old backend is still installed; the new one replaces it last.
  user::ResetForTesting();
  Boxes().clear();
  display::SetBackendForTesting(std::make_unique<display::HeadlessBackend>(headless));
}

void SetMessageBoxesAnswered(bool answered) {
  if (display::HeadlessBackend* headless = Headless()) headless->SetAnswerMessageBoxes(answered);
}

void InjectMouseMove(int x, int y) {
  display::Event event;
  event.type = display::Event::Type::kMouseMove;
  event.x = x;
  event.y = y;
  Inject(event);
}

void InjectButton(MouseButton button, Press press) {
  display::Event event;
  event.type = press == Press::kDown ? display::Event::Type::kButtonDown
                                     : display::Event::Type::kButtonUp;
  event.button = ToDisplay(button);
  Inject(event);
}

void InjectKey(int virtual_key, Press press) {
  display::Event event;
  event.type =
      press == Press::kDown ? display::Event::Type::kKeyDown : display::Event::Type::kKeyUp;
  event.virtual_key = virtual_key;
  Inject(event);
}

// Sends the key press with its text in a single event and no release; a test that needs one adds
// InjectKey with Press::kUp.
void InjectKeyTyping(int virtual_key, const std::string& text) {
  display::Event event;
  event.type = display::Event::Type::kKeyDown;
  event.virtual_key = virtual_key;
  event.text = text;
  Inject(event);
}

void InjectCharacters(const std::string& text) {
  display::Event event;
  event.type = display::Event::Type::kCharacters;
  event.text = text;
  Inject(event);
}

void InjectDeactivate() {
  display::Event event;
  event.type = display::Event::Type::kDeactivate;
  Inject(event);
}

void AdvanceClock(uint32_t ms) {
  if (display::HeadlessBackend* headless = Headless()) headless->AdvanceClock(ms);
}

// Alternates between dispatching what is queued and waiting for the next timer or the end. From
// 1000, RunFor(100) with a timer due at 1030 waits until 1030, dispatches, then waits until 1100.
// Returns false as soon as WM_QUIT turns up, even if time is left.
bool RunFor(uint32_t ms) {
  display::Backend& backend = display::TheBackend();
  uint64_t end = user::Now() + ms;
  MSG message;
  for (;;) {
    // The limit keeps a window that posts to itself without end from holding the loop here: the
    // time is checked again after each batch.
    for (int i = 0; i < 100000 && DispatchOne(&message); ++i) {
      if (message.message == WM_QUIT) return false;
    }
    uint64_t now = user::Now();
    if (now >= end) return true;
    std::optional<uint64_t> due = user::NextTimerDue(0);
    // An overdue timer gives now, not a moment in the past, and a timer due at or after the end
    // gives the end.
    uint64_t until = due && *due < end ? std::max(*due, now) : end;
    backend.Flush();
    display::Event event;
    // A false return means no event came; the loop then just looks at the queue and clock again.
    // An event becomes input that the next round dispatches.
    if (backend.WaitEvent(user::ToDisplayMs(until), &event)) user::ConvertEvent(event);
  }
}

// Does not wait for events or timers as RunFor does. WM_QUIT counts as one message and does not
// stop the loop.
int PumpUntilIdle() {
  MSG message;
  int count = 0;
  while (count < 100000 && DispatchOne(&message)) ++count;
  display::TheBackend().Flush();
  return count;
}

// The cast keeps the low 32 bits, so the value wraps to 0 after about 49.7 days, as GetTickCount
// does.
uint32_t ClockMs() { return static_cast<uint32_t>(user::Now()); }

COLORREF ScreenPixel(int x, int y) {
  auto pixel = pixels::Surface::Create(1, 1);
  if (pixel == nullptr) return 0;
  // The right and bottom edges are exclusive, so x + 1 and y + 1 make a rectangle of one pixel.
  display::TheBackend().ReadScreen({x, y, x + 1, y + 1}, *pixel, 0, 0);
  return pixels::ColorRefFromPixel(pixel->At(0, 0));
}

bool WriteScreenPng(const std::string& host_path) {
  display::HeadlessBackend* headless = Headless();
  if (headless == nullptr) return false;
  auto screen = headless->ComposeScreen();
  return screen != nullptr && display::WriteScreenPng(*screen, host_path);
}

std::vector<TopLevelInfo> TopLevelWindows() {
  std::vector<TopLevelInfo> list;
  for (HWND h : user::S().top_levels) {
    user::Window* w = user::Raw(h);
    // A handle in the list may no longer have a window behind it.
    if (w == nullptr) continue;
    TopLevelInfo info;
    info.window = h;
    info.class_name = w->window_class ? w->window_class->name : "";
    info.title = w->title;
    GetWindowRect(h, &info.rect);
    info.visible = IsWindowVisible(h) != 0;
    list.push_back(info);
  }
  return list;
}

bool DisplayRequestOf(HWND top_level, DisplayRequest* request) {
  user::Window* w = user::Raw(top_level);
  display::HeadlessBackend* headless = Headless();
  if (w == nullptr || w->top_level == nullptr || headless == nullptr) return false;
  // Looked up by the top-level's id in what the backend was asked for. On any false return
  // `request` is left as it was.
  const display::TopLevelSpec* asked = headless->AskedFor(w->top_level->Id());
  if (asked == nullptr) return false;
  request->full_screen = asked->kind == display::TopLevelKind::kFullScreen;
  request->class_name = asked->class_name;
  request->manager_class = asked->manager_class;
  request->close_box = asked->decorations.close;
  request->minimize_box = asked->decorations.minimize;
  request->maximize_box = asked->decorations.maximize;
  request->icon = asked->icon;
  request->icon_width = asked->icon_width;
  return true;
}

std::vector<MessageBoxInfo> MessageBoxesShown() { return Boxes(); }

bool CursorVisible() {
  display::HeadlessBackend* headless = Headless();
  return headless != nullptr && headless->cursor_visible();
}

int Beeps() {
  display::HeadlessBackend* headless = Headless();
  return headless != nullptr ? headless->beeps() : 0;
}

uint64_t AddForeignWindow(const std::string& class_name, const std::string& title) {
  display::HeadlessBackend* headless = Headless();
  return headless != nullptr ? headless->AddForeignWindow(class_name, title) : 0;
}

int ForeignActivations(uint64_t id) {
  display::HeadlessBackend* headless = Headless();
  return headless != nullptr ? headless->ForeignActivations(id) : 0;
}

}  // namespace win16::testing
