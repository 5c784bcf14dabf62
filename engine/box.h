// A frame of any size drawn from an image of 3 x 3 equal pieces: the corners at their own size,
// the edges and the centre stretched (not tiled) to fill the rest of the rectangle.
#pragma once

#include <string>

#include "engine/graphics.h"

class Box {
 public:
  Box(const std::string& file, int piece_width, int piece_height);

  // Fills exactly (x, y, w, h); expects w >= 2 x piece_width and h >= 2 x piece_height.
  void draw(Graphics& graphics, int x, int y, int w, int h) const;

  std::string file;
  int piece_width;
  int piece_height;

 private:
  // The piece in column, row of the 3 x 3 grid.
  Graphics::Rect piece(int column, int row) const;
};
