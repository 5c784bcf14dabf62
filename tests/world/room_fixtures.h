// Small rooms drawn as text for the room tests.
#pragma once

#include <string>
#include <vector>

#include "world/room.h"

namespace test {

// A room whose every cell holds the tile t.
inline Room FilledRoom(Room::Tile t) {
  Room room;
  for (Room::Cell& cell : room.cells) cell.tile = t;
  return room;
}

// Writes a picture into the room with its top-left corner at (x, y): '#' rock, '.' floor,
// 'o' hole, '~' water, 'k' kept, ' ' void, 'O' orb, 'T' tome, 'L' lantern, 'S' seal.
inline void Paint(Room& room, int x, int y, const std::vector<std::string>& rows) {
  const std::string symbols = ".#o~ kOTLS";
  for (size_t j = 0; j < rows.size(); ++j) {
    for (size_t i = 0; i < rows[j].size(); ++i) {
      room.SetTile(x + static_cast<int>(i), y + static_cast<int>(j),
                   static_cast<Room::Tile>(symbols.find(rows[j][i])));
    }
  }
}

inline int CountTile(const Room& room, Room::Tile t) {
  int count = 0;
  for (const Room::Cell& cell : room.cells) count += cell.tile == t;
  return count;
}

// Every member of every cell alike.
inline bool SameCells(const Room& a, const Room& b) {
  for (size_t i = 0; i < a.cells.size(); ++i) {
    const Room::Cell& p = a.cells[i];
    const Room::Cell& q = b.cells[i];
    if (p.tile != q.tile || p.visible != q.visible || p.seen != q.seen || p.sprite != q.sprite) {
      return false;
    }
  }
  return true;
}

}  // namespace test
