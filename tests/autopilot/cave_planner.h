// What the autopilot works out from a cave: the slides that put a puzzle region back into its
// grown arrangement, the rooms to pass through open doors, and the cells to walk in a room.
#pragma once

#include <optional>
#include <vector>

#include "tests/autopilot/grid_search.h"
#include "tests/autopilot/solved_layout.h"
#include "world/cave.h"
#include "world/direction.h"
#include "world/room.h"

class CavePlanner {
 public:
  using Cell = GridSearch::Cell;

  // The slides, as the puzzle's direction presses, that give every slot of the region a room
  // with the doors of its grown arrangement.
  static std::optional<std::vector<Direction>> RegionSlides(const Cave& cave,
                                                            const SolvedLayout::Region& region);

  // The slots from one room to another, each step through a dug and unsealed door on both sides.
  static std::vector<Cell> Rooms(const Cave& cave, Cell from, Cell to);
  static bool DoorsOpen(const Cave& cave, Cell from, Cell to);

  // The ground cells from a cell to the nearest goal, four-neighbour steps on ground only.
  static std::vector<Cell> Walk(const Room& room, Cell from, const GridSearch::IsGoal& is_goal);

  // The two border cells of a side's door.
  static std::vector<Cell> DoorCells(Direction side);
  // The way from one slot to its neighbour.
  static Direction Towards(Cell from, Cell to);
};
