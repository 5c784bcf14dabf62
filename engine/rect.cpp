#include "engine/rect.h"

#include "engine/graphics.h"

Rect::Rect(double left, double top, double right, double bottom)
    : top(top), left(left), right(right), bottom(bottom) {}

bool Rect::intersect(const Rect& other) const {
  return other.right > left && right > other.left && other.bottom > top && bottom > other.top;
}

bool Rect::contains(double x, double y) const {
  return left <= x && x <= right && top <= y && y <= bottom;
}

void Rect::draw(Graphics& graphics, int x, int y, unsigned int colour, bool filled) const {
  // Truncation toward zero, so a box half a pixel left of the camera starts at 0, not -1.
  const Graphics::Point first{static_cast<int>(left - x), static_cast<int>(top - y)};
  const Graphics::Point second{static_cast<int>(right - x), static_cast<int>(bottom - y)};
  graphics.draw_rect(first, second, colour, filled);
}
