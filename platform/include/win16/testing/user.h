// Test powers over USER and the headless screen: a fresh screen, input,
// the virtual clock, the screen's pixels, the windows and message boxes.
#ifndef WIN16_TESTING_USER_H_
#define WIN16_TESTING_USER_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace win16::testing {

struct HeadlessScreenOptions {
  int width = 640;
  int height = 480;
  COLORREF desktop_color = RGB(0, 128, 128);
  std::string desktop_bmp;  // a host path; empty: the plain colour only
  bool virtual_clock = true;
  // Message boxes go to standard error and are answered at once; false
  // draws them on the screen and waits for their answer.
  bool answer_message_boxes = true;
};

// Drops every window (without messages), class, timer, queued message,
// key state and recorded message box, and puts a new headless screen in
// place: time 0, the pointer at the centre.
void ResetHeadlessScreen(const HeadlessScreenOptions& options = {});
void SetMessageBoxesAnswered(bool answered);

enum class MouseButton { kLeft, kRight, kMiddle };
enum class Press { kDown, kUp };
// Input the headless screen delivers next, as if it came now.
void InjectMouseMove(int x, int y);
void InjectButton(MouseButton button, Press press);
void InjectKey(int virtual_key, Press press);
// A key press that types `text` (UTF-8), as a keyboard layout or input
// method reports it; its release is InjectKey's.
void InjectKeyTyping(int virtual_key, const std::string& text);
// Text an input method sends without a key (UTF-8).
void InjectCharacters(const std::string& text);
void InjectDeactivate();

// Moves the virtual clock on without taking any message.
void AdvanceClock(uint32_t ms);
// Runs a message loop (GetMessage, TranslateMessage, DispatchMessage)
// while the virtual clock moves `ms` on, jumping from one timer or input
// to the next.  Returns false when WM_QUIT came (it is taken).
bool RunFor(uint32_t ms);
// Dispatches every message there is now, painting and due timers
// included, without moving the clock; returns how many (at most 100000).
int PumpUntilIdle();
uint32_t ClockMs();

// What the screen shows now.
COLORREF ScreenPixel(int x, int y);
bool WriteScreenPng(const std::string& host_path);

struct TopLevelInfo {
  HWND window = 0;
  std::string class_name;
  std::string title;
  RECT rect{};
  bool visible = false;
};
// The top-level windows of the program, front first.
std::vector<TopLevelInfo> TopLevelWindows();

// What the display was asked for a top-level's window, as a window
// manager would see it.
struct DisplayRequest {
  bool full_screen = false;
  std::string class_name;
  std::string manager_class;  // empty: the class's name
  bool close_box = false;
  bool minimize_box = false;
  bool maximize_box = false;
  std::vector<uint32_t> icon;  // 0xAARRGGBB, icon_width a row
  int icon_width = 0;
};
// Of the headless screen's window of `top_level`; false when it has none.
bool DisplayRequestOf(HWND top_level, DisplayRequest* request);

struct MessageBoxInfo {
  std::string caption;
  std::string text;
  UINT flags = 0;
};
// Every message box shown since the reset, in order (the last 1000).
std::vector<MessageBoxInfo> MessageBoxesShown();

bool CursorVisible();
int Beeps();
// A window of a pretend other program, for FindWindow; returns its id.
uint64_t AddForeignWindow(const std::string& class_name, const std::string& title);
// How often that window was brought forward.
int ForeignActivations(uint64_t id);

}  // namespace win16::testing

#endif  // WIN16_TESTING_USER_H_
