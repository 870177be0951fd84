// The display window of a top-level.
#include "user/top_level.h"

#include <algorithm>

#include "resources/icons.h"
#include "user/frame.h"
#include "user/manager_class.h"
#include "user/state.h"

namespace win16::user {
namespace {

// What the display is asked for the top-level `window` as it is now.
display::TopLevelSpec Request(const Window& window, const std::string& title) {
  display::TopLevelSpec request;
  request.kind = KindFor(window.style, window.ex_style, window.rect);
  request.rect = window.rect;
  request.client = window.client;
  request.title = title;
  request.class_name = window.window_class->name;
  request.manager_class = window.manager_class;
  request.decorations.close = (window.style & WS_SYSMENU) != 0;
  request.decorations.minimize = (window.style & WS_MINIMIZEBOX) != 0;
  request.decorations.maximize = (window.style & WS_MAXIMIZEBOX) != 0;
  // The pixels are copied into the request, width times height of them in one run: a 32 by 32 icon
  // gives 1024 values. When no icon is found, the request's icon fields stay as they were
  // constructed.
  if (const resources::Icon* icon = resources::FindIcon(window.window_class->icon)) {
    request.icon.assign(icon->pixels,
                        icon->pixels + static_cast<ptrdiff_t>(icon->width) * icon->height);
    request.icon_width = icon->width;
  }
  Window* owner = Raw(window.owner);
  // An owner without a display window of its own is passed as 0, the same as no owner.
  request.owner_id = owner != nullptr && owner->top_level ? owner->top_level->Id() : 0;
  return request;
}

}  // namespace

bool MakeDisplayWindow(Window& window, const std::string& title) {
  display::TopLevelSpec request = Request(window, title);
  window.top_level = Display().CreateTopLevel(request);
  // The kind asked for is kept beside the display window, because TopLevelKindChanges later
  // compares it with what the style and rectangle give by then.
  window.top_level_kind = request.kind;
  return window.top_level != nullptr;
}

bool TopLevelKindChanges(const Window& window) {
  // A visible window keeps its display window whatever its kind has become; only a hidden one may
  // be replaced.
  if (window.top_level == nullptr || (window.style & WS_VISIBLE) != 0) return false;
  return KindFor(window.style, window.ex_style, window.rect) != window.top_level_kind;
}

bool MatchTopLevelKind(Window& window) {
  if (!TopLevelKindChanges(window)) return false;
  display::TopLevelSpec request = Request(window, window.title);
  // The replacement is made while the old display window still exists, so a failure here leaves
  // the record as it was.
  std::unique_ptr<display::TopLevel> replacement = Display().CreateTopLevel(request);
  if (replacement == nullptr) return false;
  // What was drawn while hidden carries over where both sizes have it.
  pixels::Surface* from = window.top_level->Pixels();
  pixels::Surface* to = replacement->Pixels();
  if (from != nullptr && to != nullptr) {
    // Only the overlap is copied: from 300 by 200 to 640 by 480, that is 300 pixels in each of 200
    // rows.
    int width = std::min(from->width(), to->width());
    int height = std::min(from->height(), to->height());
    for (int y = 0; y < height; ++y) std::copy(from->Row(y), from->Row(y) + width, to->Row(y));
  }
  // This destroys the old display window, so it has to come after the copy that reads its pixels.
  window.top_level = std::move(replacement);
  window.top_level_kind = request.kind;
  return true;
}

void SetManagerClass(HWND window, const std::string& name) {
  Window* w = Raw(window);
  if (w == nullptr || w->top_level == nullptr) return;
  w->manager_class = name;
  w->top_level->SetManagerClass(name);
}

}  // namespace win16::user
