// A named picture stretched over the whole logical screen, whatever its own size.
#pragma once

#include <string>

#include "engine/graphics.h"

class Backdrop {
 public:
  explicit Backdrop(const std::string& file);

  // A still picture has nothing to advance.
  virtual void update();
  void draw(Graphics& graphics) const;

  std::string file;
};
