/*
 * Turns the arguments and one environment value into a request for a host window, or into an error
 * text. The argument scan only records what it finds; the choice between the sources comes after
 * it, so the order of different options does not matter. An id that fails to parse ends in an
 * error, not in a fall back to the next source.
 */
#include "entry/host_options.h"

#include <string_view>

namespace win16::entry {
namespace {

constexpr uint32_t kLargestXid = 0x1FFFFFFF;

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  // The base is checked last, so 'a' is 10 in base 16 but -1 in base 10.
  return value < base ? value : -1;
}

}  // namespace

std::optional<uint32_t> ParseWindowId(const std::string& text) {
  std::string_view digits = text;
  int base = 10;
  // A bare "0x" stays decimal and fails at its 'x'.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    // Checked after each digit, so the value stays below 2^29 before the next multiplication and
    // no length of text can overflow 64 bits.
    if (value > kLargestXid) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return static_cast<uint32_t>(value);
}

HostOptions FindHostOptions(int argc, const char* const* argv, const char* environment_window) {
  HostOptions options;
  bool root = false;
  std::optional<std::string> given_id;
  for (int i = 1; i < argc && argv != nullptr; ++i) {
    std::string_view word = argv[i] != nullptr ? argv[i] : "";
    // Hosts write options with one dash or two (xscreensaver: --root).
    if (word.size() > 2 && word[0] == '-' && word[1] == '-') word.remove_prefix(1);
    if (word == "-root") root = true;
    if (word != "-window-id") continue;
    if (i + 1 >= argc || argv[i + 1] == nullptr) {
      options.error = "-window-id: the window id is missing (a decimal or 0x hexadecimal number)";
      return options;
    }
    // Steps over the id so that it is not read as an option itself; a repeated option replaces the
    // earlier id.
    given_id = argv[++i];
  }
  auto take_window = [&options](const std::string& text, const std::string& source) {
    std::optional<uint32_t> id = ParseWindowId(text);
    if (!id) {
      options.error = source + ": \"" + text +
                      "\" is not a window id (a decimal or 0x hexadecimal number, not 0)";
      return;
    }
    options.request.kind = display::HostRequest::Kind::kWindow;
    options.request.window = *id;
    options.request.named_by = source + " " + text;
  };
  // An empty id argument still counts as given and is an error, while an empty variable is passed
  // over.
  if (given_id) {
    take_window(*given_id, "-window-id");
  } else if (environment_window != nullptr && *environment_window != '\0') {
    take_window(environment_window, "XSCREENSAVER_WINDOW");
  } else if (root) {
    options.request.kind = display::HostRequest::Kind::kRoot;
    options.request.named_by = "-root";
  }
  return options;
}

}  // namespace win16::entry
