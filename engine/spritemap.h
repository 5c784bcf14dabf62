// A sheet of equal tiles in one named image, numbered row by row from the top-left tile 0.
// Holds only the file name; tiles beyond the sheet are not checked.
#pragma once

#include <string>

#include "engine/graphics.h"

class SpriteMap {
 public:
  // columns must be at least 1.
  SpriteMap(const std::string& file, int columns, int tile_width, int tile_height);

  void draw(Graphics& graphics, int n, int x, int y) const;
  void draw_flip(Graphics& graphics, int n, int x, int y, bool horizontal, bool vertical) const;
  // Turned by angle radians about (centre_x, centre_y), relative to (x, y).
  void draw_rot(Graphics& graphics, int n, int x, int y, float angle, int centre_x,
                int centre_y) const;
  // Tile n at (x, y), as one picture of a batch for Graphics::blit_batch.
  Graphics::Copy placed(int n, int x, int y) const;

  std::string file;
  int columns;
  int tile_width;
  int tile_height;

 private:
  // The region of the sheet that holds tile n.
  Graphics::Rect tile(int n) const;
  Graphics::Rect destination(int x, int y) const;
};
