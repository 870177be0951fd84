// Where typed text goes: the caret of the control with the focus, in its
// top-level's pixels, for the display.
#include "user/text_entry.h"

#include <optional>

#include "user/state.h"

namespace win16::user {

void SetTextEntry(HWND window, const RECT* caret) {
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

}  // namespace win16::user
