/*
 * Turns a cave into plans for the autopilot. A puzzle region's rooms are read into a SlidingPuzzle
 * and solved against the masks SolvedLayout wants there, while routes between rooms and across one
 * room come from GridSearch with a step rule built here. DoorsOpen is the rule between rooms,
 * built from DoorCells and Towards. Walk's rule lets a step enter ground tiles and nothing else.
 * Every function is static, and no state is shared between calls.
 */
#include "tests/autopilot/cave_planner.h"

#include "tests/autopilot/sliding_puzzle.h"

std::optional<std::vector<Direction>> CavePlanner::RegionSlides(
    const Cave& cave, const SolvedLayout::Region& region) {
  // Masks are read row by row, so region cell (x, y) lands at index (x - left) + side * (y - top),
  // the order that SolvedLayout::Masks and SlidingPuzzle use.
  std::vector<int> masks;
  for (int y = region.top; y < region.top + region.side; ++y) {
    for (int x = region.left; x < region.left + region.side; ++x) {
      // A blank room becomes the puzzle's empty slot; any other room becomes a piece whose kind is
      // its tile mask from GetTile.
      const bool empty = cave.rooms[x + Cave::kColumns * y].blank;
      masks.push_back(empty ? SlidingPuzzle::kEmpty : cave.GetTile(x, y));
    }
  }
  // nullopt when the region cannot be slid into the wanted masks, for example when its room kinds
  // do not match the wanted kinds in number.
  return SlidingPuzzle(region.side, masks).Solve(SolvedLayout::Masks(region));
}

std::vector<CavePlanner::Cell> CavePlanner::DoorCells(Direction side) {
  switch (side) {
    case kNorth:
      return {{16, 0}, {17, 0}};
    case kSouth:
      return {{16, 27}, {17, 27}};
    case kEast:
      return {{31, 14}, {31, 15}};
    case kWest:
      return {{0, 14}, {0, 15}};
  }
  // Reached only for a value outside the four sides, which gives no door cells.
  return {};
}

// Meant for neighbouring slots. The vertical difference is tested first, and a cell equal to the
// other yields kWest. Example: {10,0} to {10,1} gives kSouth.
Direction CavePlanner::Towards(Cell from, Cell to) {
  if (to.y < from.y) return kNorth;
  if (to.y > from.y) return kSouth;
  return to.x > from.x ? kEast : kWest;
}

bool CavePlanner::DoorsOpen(const Cave& cave, Cell from, Cell to) {
  // One side of a slot counts as open when its room is not blank and both of that side's door
  // cells are ground.
  auto open = [&](Cell slot, Direction side) {
    const Room& room = cave.rooms[slot.x + Cave::kColumns * slot.y];
    if (room.blank) return false;
    for (const Cell door : DoorCells(side)) {
      if (room.GetTile(door.x, door.y) != Room::kGround) return false;
    }
    return true;
  };
  const Direction way = Towards(from, to);
  // Both rooms must be open towards each other. For {10,0} to {10,1}, that is the south door of
  // the first and the north door of the second; a blank `from` skips the check on `to`.
  return open(from, way) && open(to, Opposite(way));
}

std::vector<CavePlanner::Cell> CavePlanner::Rooms(const Cave& cave, Cell from, Cell to) {
  const GridSearch search(Cave::kColumns, Cave::kRows,
                          [&cave](Cell a, Cell b) { return DoorsOpen(cave, a, b); });
  // Includes both end slots; empty when the target cannot be reached.
  return search.Find(from, [to](Cell slot) { return slot == to; });
}

std::vector<CavePlanner::Cell> CavePlanner::Walk(const Room& room, Cell from,
                                                 const GridSearch::IsGoal& is_goal) {
  // Only the tile being entered is checked, so a start cell that is not ground still yields a
  // path.
  const GridSearch search(Room::kColumns, Room::kRows, [&room](Cell, Cell to) {
    return room.GetTile(to.x, to.y) == Room::kGround;
  });
  return search.Find(from, is_goal);
}
