// One fixed region of a named image, drawn at its own size wherever it is asked to be.
// Holds only the file name: the texture comes from Graphics' cache on every draw.
#pragma once

#include <string>

#include "engine/graphics.h"

class Sprite {
 public:
  Sprite(const std::string& file, int x, int y, int w, int h);

  virtual void draw(Graphics& graphics, int x, int y) const;
  virtual void draw_flip(Graphics& graphics, int x, int y, bool horizontal, bool vertical) const;
  // Turned by angle radians about (centre_x, centre_y), relative to (x, y).
  virtual void draw_rot(Graphics& graphics, int x, int y, float angle, int centre_x,
                        int centre_y) const;

  Graphics::Rect source;  // its w and h are also the size it is drawn at
  std::string file;

 private:
  Graphics::Rect destination(int x, int y) const;
};
