#include "engine/rect.h"

Rect::Rect(double left, double top, double right, double bottom)
    : top(top), left(left), right(right), bottom(bottom) {}

bool Rect::intersect(const Rect& other) const {
  return other.right > left && right > other.left && other.bottom > top && bottom > other.top;
}

bool Rect::contains(double x, double y) const {
  return left <= x && x <= right && top <= y && y <= bottom;
}
