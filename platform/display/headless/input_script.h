// The timed input of a headless run (WIN16_INPUT): one event a line,
// "MS VERB ARGS", read lazily so that a file of any length costs one line
// of memory.  "MS type TEXT" types TEXT (UTF-8, everything after the one
// blank that follows the verb, trailing blanks dropped) character by
// character, as key presses and releases that carry their characters.
#ifndef WIN16_DISPLAY_HEADLESS_INPUT_SCRIPT_H_
#define WIN16_DISPLAY_HEADLESS_INPUT_SCRIPT_H_

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/backend.h"

namespace win16::display {

struct ScriptEvent {
  enum class Kind { kMove, kDown, kUp, kKeyDown, kKeyUp, kDeactivate, kType };
  uint32_t at_ms = 0;
  Kind kind = Kind::kMove;
  int x = 0, y = 0;                           // kMove
  MouseButton button = MouseButton::kLeft;    // kDown, kUp
  int virtual_key = 0;                        // kKeyDown, kKeyUp: 1-255
  std::string text;                           // kType: UTF-8
};

// The key events that type `text` (UTF-8): for each character a press
// carrying it and a release, with the virtual key of its key on a US
// keyboard (0xFF for a character without one).  A byte that begins no
// valid character is typed as U+FFFD.
std::vector<Event> KeyEventsForText(std::string_view text);

enum class LineResult { kEvent, kNothing, kBad };

// Parses one line (without its line break).  kNothing for a blank line or
// a comment ('#' first); kBad with a short reason in `error`.
LineResult ParseScriptLine(std::string_view line, ScriptEvent* event, std::string* error);

class InputScript {
 public:
  // Opens `path`; an unreadable file is reported on standard error and
  // gives no events.
  explicit InputScript(const std::string& path);
  InputScript(const InputScript&) = delete;
  InputScript& operator=(const InputScript&) = delete;

  // The next good event of the file, or none at its end.  Bad lines met
  // on the way are reported on standard error (the first 20 of them, then
  // a count at the end) and skipped.
  const ScriptEvent* Peek();
  void Pop() { next_.reset(); }

 private:
  struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
  };
  // Reads one line into line_; false at the end of the file.  Lines
  // longer than kMaxLine are cut (and flagged in too_long_).
  bool ReadLine();
  void Report(const std::string& reason);

  static constexpr size_t kMaxLine = 256;
  static constexpr int kMaxReports = 20;

  std::unique_ptr<FILE, FileCloser> file_;
  std::string path_;
  std::string line_;
  bool too_long_ = false;
  long line_number_ = 0;
  int bad_lines_ = 0;
  std::optional<ScriptEvent> next_;
};

}  // namespace win16::display

#endif  // WIN16_DISPLAY_HEADLESS_INPUT_SCRIPT_H_
