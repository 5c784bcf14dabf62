// Paints "map.png": 4 columns of 16 x 16 map symbols. Tiles 32 to 47 show a room by its
// closed sides (1 north, 2 west, 4 south, 8 east): bright passages lead out of the open ones,
// and tile 47 is an empty slot.
#pragma once

#include "tools/canvas.h"

class MapSheet {
 public:
  static constexpr int kTile = 16;
  static constexpr int kColumns = 4;
  static constexpr int kRows = 12;
  static constexpr int kBase = 32;

  Canvas paint() const;

 private:
  void paint_room(Canvas& sheet, int ox, int oy, int closed) const;
  void paint_empty(Canvas& sheet, int ox, int oy) const;
};
