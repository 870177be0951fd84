// Where typed text goes: the caret of the control with the focus, in its
// top-level's pixels, for the display; and what an input method is
// composing there, for the control to show.
#include "user/text_entry.h"

#include <optional>
#include <string>

#include "host/ansi_code_page.h"
#include "user/state.h"

namespace win16::user {
namespace {

std::string& Composing() {
  static std::string text;
  return text;
}
// A new display (or test) composes nothing yet.
[[maybe_unused]] const bool kResets = ResetsWith([](Reset) { Composing().clear(); });

}  // namespace

void SetTextEntry(HWND window, const RECT* caret) {
  // What was composed for a window that no longer takes text is dropped.
  if (caret == nullptr) Composing().clear();
  Window* record = Raw(window);
  Window* top = record != nullptr ? TopLevelOf(record) : nullptr;
  if (top == nullptr || top->top_level == nullptr) return;
  std::optional<IntRect> in_top_level;
  if (caret != nullptr) {
    IntRect at = RectInTopLevel(*record);
    in_top_level = IntRect{caret->left, caret->top, caret->right, caret->bottom}.Offset(
        at.left + record->client.left, at.top + record->client.top);
  }
  top->top_level->SetTextEntry(in_top_level);
}

const std::string& Composition() { return Composing(); }

void SetComposition(const std::string& utf8) {
  std::string text = host::AnsiFromUtf8(utf8);
  if (text == Composing()) return;
  Composing() = std::move(text);
  if (HWND focus = GetFocus()) InvalidateRect(focus, nullptr, FALSE);
}

}  // namespace win16::user
