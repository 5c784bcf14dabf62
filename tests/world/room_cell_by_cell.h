// The room drawn with one blit per seen cell and one rectangle per dimmed cell: the plain way
// that the room's batched drawing must match pixel for pixel, and the figure the frame
// benchmark compares it with. Header only.
#pragma once

#include "engine/graphics.h"
#include "world/room.h"

namespace test {

inline void DrawCellByCell(const Room& room, Graphics& g, int xoff, int yoff) {
  constexpr unsigned kDimming = 0x00000080;  // black at half strength
  constexpr int kSize = Room::kCellSize;
  for (int y = 0; y < Room::kRows; ++y) {
    for (int x = 0; x < Room::kColumns; ++x) {
      const Room::Cell cell = room.GetCell(x, y);
      if (!cell.seen) continue;
      const Graphics::Point corner{kSize * x - xoff, kSize * y - yoff};
      room.tiles.draw(g, cell.sprite, corner.x, corner.y);
      if (!cell.visible) g.draw_rect(corner, {corner.x + kSize, corner.y + kSize}, kDimming, true);
    }
  }
}

}  // namespace test
