// Rectangles.
#include <windows.h>

#include <algorithm>

void SetRect(LPRECT rect, INT left, INT top, INT right, INT bottom) {
  if (rect != nullptr) *rect = {left, top, right, bottom};
}

void SetRectEmpty(LPRECT rect) { SetRect(rect, 0, 0, 0, 0); }

void CopyRect(LPRECT to, LPCRECT from) {
  // If either pointer is null, the target keeps its old value.
  if (to != nullptr && from != nullptr) *to = *from;
}

BOOL IsRectEmpty(LPCRECT rect) {
  // Null counts as empty, as does a rectangle with reversed edges; UnionRect depends on this to
  // avoid reading a null source.
  return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL PtInRect(LPCRECT rect, POINT point) {
  // Left and top belong to the rectangle, right and bottom do not.
  return rect != nullptr && point.x >= rect->left && point.x < rect->right &&
         point.y >= rect->top && point.y < rect->bottom;
}

void OffsetRect(LPRECT rect, INT dx, INT dy) {
  if (rect == nullptr) return;
  rect->left = static_cast<INT>(rect->left + dx);
  rect->right = static_cast<INT>(rect->right + dx);
  rect->top = static_cast<INT>(rect->top + dy);
  rect->bottom = static_cast<INT>(rect->bottom + dy);
}

void InflateRect(LPRECT rect, INT dx, INT dy) {
  if (rect == nullptr) return;
  // Each side moves, so the width changes by twice `dx`: 10 to 20 with 3 becomes 7 to 23. With -6
  // it becomes 16 to 14, which IsRectEmpty calls empty.
  rect->left = static_cast<INT>(rect->left - dx);
  rect->right = static_cast<INT>(rect->right + dx);
  rect->top = static_cast<INT>(rect->top - dy);
  rect->bottom = static_cast<INT>(rect->bottom + dy);
}

BOOL IntersectRect(LPRECT result, LPCRECT a, LPCRECT b) {
  if (result == nullptr) return FALSE;
  if (a == nullptr || b == nullptr) {
    SetRectEmpty(result);
    return FALSE;
  }
  // Built in a local first, so `result` may be the same rectangle as `a` or `b`. Rectangles that
  // only touch have no common area.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(result);
    return FALSE;
  }
  *result = r;
  return TRUE;
}

BOOL UnionRect(LPRECT result, LPCRECT a, LPCRECT b) {
  if (result == nullptr) return FALSE;
  // An empty source adds nothing, wherever it lies; the other one is copied unchanged.
  bool a_empty = IsRectEmpty(a), b_empty = IsRectEmpty(b);
  if (a_empty && b_empty) {
    SetRectEmpty(result);
    return FALSE;
  }
  if (a_empty) {
    *result = *b;
  } else if (b_empty) {
    *result = *a;
  } else {
    *result = {std::min(a->left, b->left), std::min(a->top, b->top),
               std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}

BOOL EqualRect(LPCRECT a, LPCRECT b) {
  // Compares coordinates only, so two empty rectangles at different places differ; null equals
  // nothing, not even null.
  return a != nullptr && b != nullptr && a->left == b->left && a->top == b->top &&
         a->right == b->right && a->bottom == b->bottom;
}
