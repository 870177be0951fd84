#include "user/draw.h"

#include <algorithm>
#include <cmath>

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

void Canvas::Frame(const IntRect& rect, uint32_t pixel) {
  Fill({rect.left, rect.top, rect.right, rect.top + 1}, pixel);
  Fill({rect.left, rect.bottom - 1, rect.right, rect.bottom}, pixel);
  Fill({rect.left, rect.top, rect.left + 1, rect.bottom}, pixel);
  Fill({rect.right - 1, rect.top, rect.right, rect.bottom}, pixel);
}

void Canvas::Blend(int x, int y, uint32_t pixel, int alpha) {
  if (empty() || alpha <= 0) return;
  x += origin_x_;
  y += origin_y_;
  if (x < clip_.left || x >= clip_.right || y < clip_.top || y >= clip_.bottom) return;
  uint32_t& target = surface_->Row(y)[x];
  alpha = std::min(alpha, 255);
  auto mix = [alpha](uint32_t a, uint32_t b, int shift) {
    uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    return ((cb * static_cast<uint32_t>(alpha) + ca * static_cast<uint32_t>(255 - alpha) + 127) /
            255)
           << shift;
  };
  target = mix(target, pixel, 16) | mix(target, pixel, 8) | mix(target, pixel, 0);
  drawn_ = drawn_.Union({x, y, x + 1, y + 1});
}

uint32_t SysPixel(int color_index) {
  return gdi::PixelFromColorRef(GetSysColor(static_cast<INT>(color_index)));
}

namespace {

struct Sample {
  bool set = false;
  uint32_t pixel = 0;
};

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay;
  double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
  t = std::clamp(t, 0.0, 1.0);
  double ex = ax + t * dx - px, ey = ay + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

double Distance(double px, double py, double cx, double cy) {
  return std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
}

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// The colour of the icon at a point of its 32 x 32 square.
Sample IconAt(BoxIcon icon, double x, double y) {
  Sample s;
  auto paint = [&s](uint32_t pixel) {
    s.set = true;
    s.pixel = pixel;
  };
  double r = Distance(x, y, 16, 16);
  switch (icon) {
    case BoxIcon::kStop:
      if (r <= 15.5) paint(0x800000);
      if (r <= 14.2) paint(0xFF0000);
      if (r <= 11.5 && (SegmentDistance(x, y, 10.5, 10.5, 21.5, 21.5) <= 2.3 ||
                        SegmentDistance(x, y, 21.5, 10.5, 10.5, 21.5) <= 2.3)) {
        paint(kWhite);
      }
      break;
    case BoxIcon::kInformation:
    case BoxIcon::kQuestion:
      if (r <= 15.5) paint(0x000080);
      if (r <= 14.2) paint(0x0000FF);
      if (icon == BoxIcon::kInformation) {
        bool dot = Distance(x, y, 16, 8.5) <= 2.4;
        bool stem = x >= 14 && x <= 18 && y >= 12.5 && y <= 24.5;
        bool cap = x >= 12 && x <= 18 && y >= 12.5 && y <= 14.5;
        bool base = x >= 12 && x <= 20 && y >= 22.5 && y <= 24.5;
        if (dot || stem || cap || base) paint(kWhite);
      } else {
        double a = Distance(x, y, 16, 11.5);
        bool arc = a >= 3.0 && a <= 6.6 && !(x < 16 && y > 11.5);
        bool stem = SegmentDistance(x, y, 16, 16.5, 16, 19.5) <= 1.9;
        bool dot = Distance(x, y, 16, 24) <= 2.2;
        if (arc || stem || dot) paint(kWhite);
      }
      break;
    case BoxIcon::kExclamation: {
      // A yellow warning triangle with a black mark.
      auto side = [x, y](double ax, double ay, double bx, double by) {
        return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
      };
      bool inside = side(16, 2, 30.5, 29.5) >= 0 && side(30.5, 29.5, 1.5, 29.5) >= 0 &&
                    side(1.5, 29.5, 16, 2) >= 0;
      if (!inside) break;
      double edge = std::min({SegmentDistance(x, y, 16, 2, 30.5, 29.5),
                              SegmentDistance(x, y, 30.5, 29.5, 1.5, 29.5),
                              SegmentDistance(x, y, 1.5, 29.5, 16, 2)});
      paint(edge <= 1.3 ? kBlack : 0xFFFF00);
      if (SegmentDistance(x, y, 16, 10.5, 16, 20) <= 1.8 || Distance(x, y, 16, 24.5) <= 1.9) {
        paint(kBlack);
      }
      break;
    }
    case BoxIcon::kNone:
      break;
  }
  return s;
}

}  // namespace

void DrawBoxIcon(Canvas& canvas, int x, int y, BoxIcon icon) {
  if (icon == BoxIcon::kNone) return;
  constexpr int kSub = 4;
  for (int py = 0; py < 32; ++py) {
    for (int px = 0; px < 32; ++px) {
      int count = 0;
      uint32_t r = 0, g = 0, b = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          Sample s = IconAt(icon, px + (sx + 0.5) / kSub, py + (sy + 0.5) / kSub);
          if (!s.set) continue;
          ++count;
          r += (s.pixel >> 16) & 0xFF;
          g += (s.pixel >> 8) & 0xFF;
          b += s.pixel & 0xFF;
        }
      }
      if (count == 0) continue;
      uint32_t n = static_cast<uint32_t>(count);
      uint32_t pixel = ((r / n) << 16) | ((g / n) << 8) | (b / n);
      canvas.Blend(x + px, y + py, pixel, count * 255 / (kSub * kSub));
    }
  }
}

void DrawPushButton(Canvas& canvas, const IntRect& rect, bool pressed, bool is_default) {
  if (rect.Width() < 6 || rect.Height() < 6) return;
  uint32_t black = SysPixel(COLOR_WINDOWFRAME);
  uint32_t face = SysPixel(COLOR_BTNFACE);
  uint32_t shadow = SysPixel(COLOR_BTNSHADOW);
  uint32_t light = SysPixel(COLOR_BTNHIGHLIGHT);
  const IntRect& r = rect;
  // Rounded corners: the border leaves the corner pixels out.
  canvas.Fill({r.left + 1, r.top, r.right - 1, r.top + 1}, black);
  canvas.Fill({r.left + 1, r.bottom - 1, r.right - 1, r.bottom}, black);
  canvas.Fill({r.left, r.top + 1, r.left + 1, r.bottom - 1}, black);
  canvas.Fill({r.right - 1, r.top + 1, r.right, r.bottom - 1}, black);
  IntRect inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (is_default) {
    canvas.Frame(inner, black);
    inner = {inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
  }
  canvas.Fill(inner, face);
  if (pressed) {
    canvas.Fill({inner.left, inner.top, inner.right, inner.top + 1}, shadow);
    canvas.Fill({inner.left, inner.top, inner.left + 1, inner.bottom}, shadow);
  } else {
    canvas.Fill({inner.left, inner.top, inner.right - 1, inner.top + 1}, light);
    canvas.Fill({inner.left, inner.top, inner.left + 1, inner.bottom - 1}, light);
    canvas.Fill({inner.left + 1, inner.bottom - 2, inner.right, inner.bottom}, shadow);
    canvas.Fill({inner.right - 2, inner.top + 1, inner.right, inner.bottom}, shadow);
  }
}

void DrawFocusFrame(Canvas& canvas, const IntRect& rect) {
  uint32_t black = SysPixel(COLOR_WINDOWTEXT);
  for (int x = rect.left; x < rect.right; x += 2) {
    canvas.Fill({x, rect.top, x + 1, rect.top + 1}, black);
    canvas.Fill({x, rect.bottom - 1, x + 1, rect.bottom}, black);
  }
  for (int y = rect.top; y < rect.bottom; y += 2) {
    canvas.Fill({rect.left, y, rect.left + 1, y + 1}, black);
    canvas.Fill({rect.right - 1, y, rect.right, y + 1}, black);
  }
}

}  // namespace win16::user
