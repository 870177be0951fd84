// The headless input script: any bytes as a file, read event by event,
// and each of its lines parsed alone.
#include <cstdint>
#include <string>
#include <string_view>

#include "display/headless/input_script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzzsupport::WriteFile("input.txt", data, size);
  {
    win16::display::InputScript script(path);
    for (int i = 0; i < 100000 && script.Peek() != nullptr; ++i) {
      const win16::display::ScriptEvent* event = script.Peek();
      if (event->kind == win16::display::ScriptEvent::Kind::kKeyDown) {
        FUZZ_CHECK(event->virtual_key >= 1 && event->virtual_key <= 255);
      }
      script.Pop();
    }
  }
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    size_t end = text.find('\n');
    win16::display::ScriptEvent event;
    std::string error;
    win16::display::ParseScriptLine(text.substr(0, end), &event, &error);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return 0;
}
