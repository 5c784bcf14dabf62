// A compass direction in one byte: the way a room slides, the heroine faces or she leaves a room.
#pragma once

#include <cstdint>

enum Direction : uint8_t { kNorth = 0, kEast = 1, kSouth = 2, kWest = 3 };

// North and south, east and west. Any other value is no direction and stays as it is.
inline Direction Opposite(Direction d) {
  static constexpr Direction kOpposite[4] = {kSouth, kWest, kNorth, kEast};
  return d <= kWest ? kOpposite[d] : d;
}
