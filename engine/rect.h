// A box of four doubles: the heroine's collision box in pixels, or a block of cave slots
// whose right and bottom edges belong to it. Built from (left, top, right, bottom).
#pragma once

class Graphics;

class Rect {
 public:
  Rect() = default;
  Rect(double left, double top, double right, double bottom);

  // Overlap with a common interior: boxes that only touch do not intersect.
  bool intersect(const Rect& other) const;
  // Edges included.
  bool contains(double x, double y) const;
  // Draws the box shifted by (-x, -y), as seen from a camera at (x, y).
  void draw(Graphics& graphics, int x, int y, unsigned int colour, bool filled) const;

  double top = 0.0;
  double left = 0.0;
  double right = 0.0;
  double bottom = 0.0;
};
