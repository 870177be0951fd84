/*
 * Turns a script file into timed events, and typed text into key events. Peek pulls lines through
 * ReadLine into line_, hands them to ParseScriptLine, reports and skips the bad ones and holds the
 * first good event in next_ until Pop clears it. Times are not compared here, so events come out
 * in file order. A typed text stays whole in its event; KeyEventsForText splits it into presses
 * and releases.
 */
#include "display/headless/input_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/ansi_code_page.h"

namespace win16::display {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Takes the next word off the front of `rest` but leaves the blank after it in place, which the
// type verb relies on. At the end of the line the word is empty, which the callers treat as a
// missing argument.
std::string_view NextWord(std::string_view* rest) {
  size_t start = 0;
  while (start < rest->size() && IsBlank((*rest)[start])) ++start;
  size_t end = start;
  while (end < rest->size() && !IsBlank((*rest)[end])) ++end;
  std::string_view word = rest->substr(start, end - start);
  rest->remove_prefix(end);
  return word;
}

// A decimal number of at most `max` (optionally negative); false for
// anything else.
bool ParseNumber(std::string_view word, bool allow_negative, int64_t max, int64_t* value) {
  bool negative = false;
  if (allow_negative && !word.empty() && word[0] == '-') {
    negative = true;
    word.remove_prefix(1);
  }
  // Ten digits hold UINT32_MAX (4294967295) and cannot overflow int64_t, so the range test can
  // wait until the loop is done. A lone "-" is empty by now and fails.
  if (word.empty() || word.size() > 10) return false;
  int64_t result = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + (c - '0');
  }
  if (result > max) return false;
  *value = negative ? -result : result;
  return true;
}

bool ParseButton(std::string_view word, MouseButton* button) {
  if (word == "left") *button = MouseButton::kLeft;
  else if (word == "right") *button = MouseButton::kRight;
  else if (word == "middle") *button = MouseButton::kMiddle;
  else return false;
  return true;
}

// The Windows virtual key of the key that types `code` on a US keyboard.
int VirtualKeyOf(char32_t code) {
  // 'a' and 'A' both give 0x41: no Shift key is pressed, and the text carried by the press tells
  // them apart.
  if (code >= 'a' && code <= 'z') return static_cast<int>(code - 'a' + 'A');
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || code == ' ') {
    return static_cast<int>(code);
  }
  return 0xFF;
}

}  // namespace

std::vector<Event> KeyEventsForText(std::string_view text) {
  std::vector<Event> events;
  for (size_t i = 0; i < text.size();) {
    char32_t code = 0xFFFD;
    size_t length = host::DecodeUtf8(text.data() + i, text.size() - i, &code);
    std::string typed;
    if (length == 0) {
      // Stepping over a single byte keeps the loop moving and lets decoding resume at the next
      // one.
      length = 1;
      code = 0xFFFD;
    }
    host::AppendUtf8(code, typed);
    i += length;
    Event press;
    press.type = Event::Type::kKeyDown;
    press.virtual_key = VirtualKeyOf(code);
    press.text = typed;
    Event release = press;
    release.type = Event::Type::kKeyUp;
    // The release drops its text so that the character is carried only once.
    release.text.reset();
    events.push_back(press);
    events.push_back(release);
  }
  return events;
}

LineResult ParseScriptLine(std::string_view line, ScriptEvent* event, std::string* error) {
  while (!line.empty() && (IsBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
  size_t first = 0;
  while (first < line.size() && IsBlank(line[first])) ++first;
  if (first == line.size() || line[first] == '#') return LineResult::kNothing;

  std::string_view rest = line;
  int64_t number = 0;
  if (!ParseNumber(NextWord(&rest), false, UINT32_MAX, &number)) {
    *error = "a time in milliseconds must come first";
    return LineResult::kBad;
  }
  // Filled here and copied out only on success, so a bad line leaves `event` untouched.
  ScriptEvent parsed;
  parsed.at_ms = static_cast<uint32_t>(number);
  std::string_view verb = NextWord(&rest);
  if (verb == "move") {
    int64_t x = 0, y = 0;
    if (!ParseNumber(NextWord(&rest), true, 1000000, &x) ||
        !ParseNumber(NextWord(&rest), true, 1000000, &y)) {
      *error = "move needs X and Y";
      return LineResult::kBad;
    }
    parsed.kind = ScriptEvent::Kind::kMove;
    parsed.x = static_cast<int>(x);
    parsed.y = static_cast<int>(y);
  } else if (verb == "down" || verb == "up") {
    if (!ParseButton(NextWord(&rest), &parsed.button)) {
      *error = "a button must be left, right or middle";
      return LineResult::kBad;
    }
    parsed.kind = verb == "down" ? ScriptEvent::Kind::kDown : ScriptEvent::Kind::kUp;
  } else if (verb == "keydown" || verb == "keyup") {
    int64_t key = 0;
    if (!ParseNumber(NextWord(&rest), false, 255, &key) || key == 0) {
      *error = "a virtual-key code must be 1 to 255";
      return LineResult::kBad;
    }
    parsed.kind = verb == "keydown" ? ScriptEvent::Kind::kKeyDown : ScriptEvent::Kind::kKeyUp;
    parsed.virtual_key = static_cast<int>(key);
  } else if (verb == "deactivate") {
    parsed.kind = ScriptEvent::Kind::kDeactivate;
  } else if (verb == "type") {
    if (rest.empty()) {
      *error = "type needs the text to type";
      return LineResult::kBad;
    }
    parsed.kind = ScriptEvent::Kind::kType;
    // Skips just the one blank NextWord left, so "5 type  hi" types " hi". Returning here keeps
    // the check for leftover words from refusing the text.
    parsed.text = std::string(rest.substr(1));
    *event = parsed;
    return LineResult::kEvent;
  } else {
    *error = "unknown event (move, down, up, keydown, keyup, deactivate, type)";
    return LineResult::kBad;
  }
  if (!NextWord(&rest).empty()) {
    *error = "unexpected text after the event";
    return LineResult::kBad;
  }
  *event = parsed;
  return LineResult::kEvent;
}

InputScript::InputScript(const std::string& path) : path_(path) {
  // Opened without blocking and refused unless a regular file: a FIFO
  // would stop the program before it starts, a device would never end.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {
    file_.reset(fdopen(fd, "rb"));
    // Once fdopen succeeds, file_ owns the descriptor and closes it; only after a failure must it
    // be closed by hand.
    if (!file_) close(fd);
  }
  struct stat info;
  if (!file_ || fstat(fd, &info) != 0) {
    std::fprintf(stderr, "WIN16_INPUT: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
    file_.reset();
  } else if (!S_ISREG(info.st_mode)) {
    std::fprintf(stderr, "WIN16_INPUT: %s is not a regular file; no scripted input\n",
                 path.c_str());
    file_.reset();
  } else {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
}

bool InputScript::ReadLine() {
  line_.clear();
  too_long_ = false;
  if (!file_) return false;
  int c = 0;
  bool any = false;
  while ((c = std::getc(file_.get())) != EOF) {
    any = true;
    if (c == '\n') break;
    if (line_.size() < kMaxLine) {
      line_.push_back(static_cast<char>(c));
    } else {
      // The rest of a long line is still read, so the next call starts at a fresh line and not in
      // the middle of this one.
      too_long_ = true;
    }
  }
  // A last line without a line break still counts; only an end with nothing before it stops the
  // reading.
  if (!any) return false;
  ++line_number_;
  return true;
}

void InputScript::Report(const std::string& reason) {
  // Counting goes on past kMaxReports so that Peek can give the total.
  ++bad_lines_;
  if (bad_lines_ <= kMaxReports) {
    std::fprintf(stderr, "WIN16_INPUT: %s line %ld skipped: %s\n", path_.c_str(), line_number_,
                 reason.c_str());
  }
}

// The result points into next_ and holds until Pop; calling again before that returns the same
// event without reading.
const ScriptEvent* InputScript::Peek() {
  while (!next_) {
    if (!ReadLine()) {
      if (bad_lines_ > kMaxReports) {
        std::fprintf(stderr, "WIN16_INPUT: %s: %d bad lines skipped in all\n", path_.c_str(),
                     bad_lines_);
        bad_lines_ = kMaxReports;  // report the total once
      }
      // With the file closed, later calls return null at once.
      file_.reset();
      return nullptr;
    }
    if (too_long_) {
      Report("line too long");
      continue;
    }
    if (line_.find('\0') != std::string::npos) {
      Report("NUL byte in the line");
      continue;
    }
    ScriptEvent event;
    std::string error;
    switch (ParseScriptLine(line_, &event, &error)) {
      case LineResult::kEvent:
        next_ = event;
        break;
      case LineResult::kNothing:
        break;
      case LineResult::kBad:
        Report(error);
        break;
    }
  }
  return &*next_;
}

}  // namespace win16::display
