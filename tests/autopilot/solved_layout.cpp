/*
 * Holds the four puzzle regions' solved door layouts as static data and turns a region's door
 * letters into the closed-side masks that SlidingPuzzle::Solve takes as its wanted arrangement.
 */
#include "tests/autopilot/solved_layout.h"

#include "tests/autopilot/sliding_puzzle.h"

const std::vector<SolvedLayout::Region>& SolvedLayout::Regions() {
  // clang-format off
  static const std::vector<Region> regions = {
      {9, 2, 2, 10, {"-",  "NS",
                     "SE", "NW"}},
      {8, 5, 3, 9, {"S",   "NS",  "-",
                    "NSE", "NEW", "SW",
                    "NSE", "W",   "N"}},
      {7, 9, 4, 8, {"SE",  "NW",  "E",   "SW",
                    "NSE", "SW",  "-",   "NS",
                    "N",   "NS",  "E",   "NSW",
                    "E",   "NEW", "SEW", "NW"}},
      {6, 14, 5, 9, {"S",  "SE",  "SEW", "NSW", "S",
                     "NE", "NW",  "NS",  "NE",  "NSW",
                     "SE", "EW",  "NW",  "S",   "NS",
                     "NS", "-",   "SE",  "NSW", "N",
                     "NE", "SEW", "NW",  "NE",  "W"}},
  };
  // clang-format on
  return regions;
}

std::vector<int> SolvedLayout::Masks(const Region& region) {
  std::vector<int> masks;
  for (const std::string& doors : region.doors) {
    if (doors == "-") {
      // The empty slot becomes kEmpty so the masks go straight to Solve and the gap lands in the
      // same slot.
      masks.push_back(SlidingPuzzle::kEmpty);
      continue;
    }
    // Starts with all four sides closed and takes off the bit of each side with a door: "NSE"
    // gives 15 - 1 - 4 - 8 = 2, only west closed.
    int mask = 15;
    if (doors.find('N') != std::string::npos) mask -= 1;
    if (doors.find('W') != std::string::npos) mask -= 2;
    if (doors.find('S') != std::string::npos) mask -= 4;
    if (doors.find('E') != std::string::npos) mask -= 8;
    masks.push_back(mask);
  }
  return masks;
}
