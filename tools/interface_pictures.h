// Paints the interface pictures: the message frame "box.png", the puzzle's orb "orb.png" and
// the arrow "arrow.png" that marks where the path enters and leaves a puzzle region.
#pragma once

#include "tools/canvas.h"

class InterfacePictures {
 public:
  // 24 x 24: nine 8 x 8 pieces; the edges and the centre are stretched, so they stay uniform.
  Canvas box() const;
  // 128 x 128: a crystal orb in a brass ring, calm and dark in the middle where the map lies.
  Canvas orb() const;
  // 8 x 5, pointing down.
  Canvas arrow() const;
};
