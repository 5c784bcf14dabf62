/*
 * Comparison and inspection helpers for the cave tests. Rooms and caves are compared cell by cell,
 * along with their generators. Marker rooms are told apart only by the seed of their untouched
 * generator. A door is read from a fixed pair of border cells per side. Neighbouring slots are
 * found with direction offsets that run north, east, south, west.
 */
#include "tests/world/cave_checks.h"

namespace test {

namespace {

// The two border cells on one side of a room; a door is only recognised when both hold the same
// tile.
struct DoorCells {
  int x1, y1, x2, y2;
};

// The two border cells that seal stones close, by direction.
constexpr DoorCells kDoorCells[4] = {
    {16, 0, 17, 0}, {31, 14, 31, 15}, {16, 27, 17, 27}, {0, 14, 0, 15}};

}  // namespace

bool SameRoom(const Room& a, const Room& b) {
  for (size_t i = 0; i < a.cells.size(); ++i) {
    const Room::Cell& p = a.cells[i];
    const Room::Cell& q = b.cells[i];
    if (p.tile != q.tile || p.visible != q.visible || p.seen != q.seen || p.sprite != q.sprite) {
      return false;
    }
  }
  // Once every cell matches, the generator states and the blank flags must match too.
  return a.rng == b.rng && a.blank == b.blank;
}

bool SameCave(const Cave& a, const Cave& b) {
  for (size_t i = 0; i < a.rooms.size(); ++i) {
    if (!SameRoom(a.rooms[i], b.rooms[i])) return false;
  }
  return a.rng == b.rng;
}

Room Marker(uint32_t tag) {
  Room room;
  room.blank = false;
  // IsMarker compares against a fresh std::mt19937(tag), so a marker whose generator has drawn
  // even once no longer matches.
  room.rng.seed(tag);
  return room;
}

bool IsMarker(const Room& room, uint32_t tag) {
  return !room.blank && room.rng == std::mt19937(tag);
}

Door DoorOn(const Room& room, Direction d) {
  const DoorCells& c = kDoorCells[d];
  const Room::Tile first = room.GetTile(c.x1, c.y1);
  const Room::Tile second = room.GetTile(c.x2, c.y2);
  // Mixed cells, such as one ground and one seal, count as kOther.
  if (first != second) return Door::kOther;
  switch (first) {
    case Room::kGround:
      return Door::kOpen;
    case Room::kSeal:
      return Door::kSealed;
    case Room::kWall:
      return Door::kNone;
    default:
      return Door::kOther;
  }
}

int ClosedBit(Direction d) {
  // Indexed north, east, south, west, this gives 1, 8, 4, 2, the same bits that the 1 north, 2
  // west, 4 south, 8 east mask uses.
  constexpr int kBits[4] = {1, 8, 4, 2};
  return kBits[d];
}

const Room* Beside(const Cave& cave, int x, int y, Direction d) {
  constexpr int kDx[4] = {0, 1, 0, -1};
  constexpr int kDy[4] = {-1, 0, 1, 0};
  const int nx = x + kDx[d];
  const int ny = y + kDy[d];
  // A step off the grid gives null rather than wrapping into the next row.
  if (nx < 0 || nx >= Cave::kColumns || ny < 0 || ny >= Cave::kRows) return nullptr;
  return &cave.rooms[nx + Cave::kColumns * ny];
}

}  // namespace test
