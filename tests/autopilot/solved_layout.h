// The cave's four puzzle regions as they are grown, before their scramble: the doors of every
// room by slot. The autopilot slides each region back into this arrangement.
#pragma once

#include <string>
#include <vector>

class SolvedLayout {
 public:
  struct Region {
    int left;
    int top;
    int side;
    // The control room with the orb stands in this column of the row above.
    int control_x;
    // Row by row; "N", "E", "S", "W" name the sides with doors, "-" the empty slot.
    std::vector<std::string> doors;
  };

  static const std::vector<Region>& Regions();

  // The closed-sides mask of each slot as the cave reports it (1 north, 2 west, 4 south,
  // 8 east), or SlidingPuzzle::kEmpty for the empty slot.
  static std::vector<int> Masks(const Region& region);
};
