/*
 * Paints rectangles for one window into the pixels of the top-level that holds it. A Canvas works
 * out surface, origin and visible clip once, when it is made; Fill then shifts local coordinates
 * by the origin and cuts them to the clip. The drawn area is collected and reported as damage when
 * the Canvas is destroyed, so its lifetime decides when the display hears of it.
 */
#include "user/draw.h"

#include <algorithm>

namespace win16::user {

Canvas::Canvas(Window& window, Part part) {
  Window* top = TopLevelOf(&window);
  if (top == nullptr || top->top_level == nullptr) return;
  surface_ = top->top_level->Pixels();
  if (surface_ == nullptr) return;
  top_level_ = top->top_level.get();
  IntRect outer = RectInTopLevel(window);
  IntRect area = part == Part::kClient ? window.client.Offset(outer.left, outer.top) : outer;
  clip_ = VisibleInTopLevel(window).Intersect(area);
  origin_x_ = area.left;
  origin_y_ = area.top;
}

Canvas::~Canvas() {
  if (top_level_ != nullptr && !drawn_.IsEmpty()) top_level_->Damage(drawn_);
}

void Canvas::Limit(const IntRect& local_limit) {
  clip_ = clip_.Intersect(local_limit.Offset(origin_x_, origin_y_));
}

void Canvas::Fill(const IntRect& rect, uint32_t pixel) {
  if (empty()) return;
  IntRect area = rect.Offset(origin_x_, origin_y_).Intersect(clip_);
  if (area.IsEmpty()) return;
  for (int y = area.top; y < area.bottom; ++y) {
    std::fill_n(surface_->Row(y) + area.left, area.Width(), pixel);
  }
  drawn_ = drawn_.Union(area);
}

// Right and bottom lie outside the rectangle: for {0, 0, 10, 5} the last row is y = 4 and the last
// column x = 9.
void Canvas::Frame(const IntRect& rect, uint32_t pixel) {
  Fill({rect.left, rect.top, rect.right, rect.top + 1}, pixel);
  Fill({rect.left, rect.bottom - 1, rect.right, rect.bottom}, pixel);
  Fill({rect.left, rect.top, rect.left + 1, rect.bottom}, pixel);
  Fill({rect.right - 1, rect.top, rect.right, rect.bottom}, pixel);
}

uint32_t SysPixel(int color_index) {
  return pixels::PixelFromColorRef(GetSysColor(static_cast<INT>(color_index)));
}

}  // namespace win16::user
