#include "world/cave.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "world/random.h"

namespace {

// Two bit layouts for the four sides, not to be mixed up.
// The sides of a room that are solid rock, in the order of the map symbols: N1 W2 S4 E8.
namespace closed_side {
constexpr uint8_t kNorth = 1;
constexpr uint8_t kWest = 2;
constexpr uint8_t kSouth = 4;
constexpr uint8_t kEast = 8;
constexpr uint8_t kAll = 15;
}  // namespace closed_side

// The doors that the fixed layout digs into a room, in the order they are dug: N1 S2 E4 W8.
namespace door {
constexpr int kNorth = 1;
constexpr int kSouth = 2;
constexpr int kEast = 4;
constexpr int kWest = 8;
constexpr int kNorthSouth = kNorth | kSouth;
}  // namespace door

constexpr int kShuffleSlides = 1000;
constexpr int kSymbolSize = 16;

enum class Kind { kOrdinary, kControl, kTreasure };

struct FixedRoom {
  int x;
  int y;
  Kind kind;
  int doors;
};

constexpr int kMaxSide = 5;
constexpr int kEmpty = -1;

// A region in its solved arrangement: the doors of each slot, row by row, kEmpty for the hole.
struct Region {
  int left;
  int top;
  int side;
  int doors[kMaxSide][kMaxSide];

  Rect Area() const { return Rect(left, top, left + side - 1, top + side - 1); }
};

constexpr int N = door::kNorth;
constexpr int S = door::kSouth;
constexpr int E = door::kEast;
constexpr int W = door::kWest;
constexpr int X = kEmpty;

constexpr FixedRoom kCaveMouth = {10, 0, Kind::kOrdinary, door::kNorthSouth};
constexpr FixedRoom kTreasureRoom = {7, 19, Kind::kTreasure, door::kNorth};

// Each control room sits above its region; the lantern goes into the third region.
constexpr FixedRoom kControlRooms[4] = {
    {10, 1, Kind::kControl, door::kNorthSouth},
    {9, 4, Kind::kControl, door::kNorthSouth},
    {8, 8, Kind::kControl, door::kNorthSouth},
    {9, 13, Kind::kControl, door::kNorthSouth},
};
constexpr int kLanternRegion = 2;

// Laid out as they stand in the cave, row by row.
// clang-format off
constexpr Region kRegions[4] = {
    {9, 2, 2, {{X,     N | S},
               {S | E, N | W}}},
    {8, 5, 3, {{S,         N | S,     X},
               {N | S | E, N | E | W, S | W},
               {N | S | E, W,         N}}},
    {7, 9, 4, {{S | E,     N | W,     E,         S | W},
               {N | S | E, S | W,     X,         N | S},
               {N,         N | S,     E,         N | S | W},
               {E,         N | E | W, S | E | W, N | W}}},
    {6, 14, 5, {{S,     S | E,     S | E | W, N | S | W, S},
                {N | E, N | W,     N | S,     N | E,     N | S | W},
                {S | E, E | W,     N | W,     S,         N | S},
                {N | S, X,         S | E,     N | S | W, N},
                {N | E, S | E | W, N | W,     N | E,     W}}},
};
// clang-format on

// The dig of a door turns whatever it walks through into floor, the tome included, and a cave
// without its tome cannot be won: the tome goes back in, drawn from the room's own generator.
void KeepTheTome(Room& room) {
  for (const Room::Cell& cell : room.cells) {
    if (cell.tile == Room::kTome) return;
  }
  while (!room.AddTome()) {
  }
  room.PickAllSprites();
}

void GrowRoom(Room& room, uint32_t seed, Kind kind, int doors) {
  switch (kind) {
    case Kind::kOrdinary:
      room.Generate(seed);
      break;
    case Kind::kControl:
      room.GenerateControlRoom(seed);
      break;
    case Kind::kTreasure:
      room.GenerateTreasureRoom(seed);
      break;
  }
  if (doors & door::kNorth) room.OpenNorth();
  if (doors & door::kSouth) room.OpenSouth();
  if (doors & door::kEast) room.OpenEast();
  if (doors & door::kWest) room.OpenWest();
  if (kind == Kind::kTreasure) KeepTheTome(room);
}

uint8_t ClosedSidesOf(const Room& room) {
  return (room.ClosedNorth() ? closed_side::kNorth : 0) |
         (room.ClosedWest() ? closed_side::kWest : 0) |
         (room.ClosedSouth() ? closed_side::kSouth : 0) |
         (room.ClosedEast() ? closed_side::kEast : 0);
}

int RegionSide(int row) {
  if (row >= 14) return 5;
  if (row >= 9) return 4;
  if (row >= 5) return 3;
  if (row >= 2) return 2;
  return 1;
}

// The slot one step from (x, y) in direction d.
void Step(int& x, int& y, Direction d) {
  switch (d) {
    case kNorth:
      --y;
      break;
    case kEast:
      ++x;
      break;
    case kSouth:
      ++y;
      break;
    case kWest:
      --x;
      break;
  }
}

}  // namespace

Cave::Cave() : rooms(kColumns * kRows), map("map.png", 4, kSymbolSize, kSymbolSize) {}

bool Cave::Inside(int x, int y) { return x >= 0 && x < kColumns && y >= 0 && y < kRows; }

bool Cave::Grown(int x, int y) const { return Inside(x, y) && !At(x, y).blank; }

Room& Cave::At(int x, int y) { return rooms[x + kColumns * y]; }

const Room& Cave::At(int x, int y) const { return rooms[x + kColumns * y]; }

int Cave::GetTile(int x, int y) const {
  return Grown(x, y) ? ClosedSidesOf(At(x, y)) : closed_side::kAll;
}

Cave::SlotValues Cave::ClosedSides() const {
  SlotValues closed{};
  for (size_t i = 0; i < closed.size(); ++i) closed[i] = ClosedSidesOf(rooms[i]);
  return closed;
}

void Cave::FixAllExits() { FixAllExits(ClosedSides()); }

void Cave::FixAllExits(const SlotValues& closed) {
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) FixExits(x, y, closed);
  }
}

void Cave::FixExits(int x, int y) {
  if (Inside(x, y)) FixExits(x, y, ClosedSides());
}

// The steps of FixAllExits for one slot, with the rooms' closed sides looked up, not scanned.
void Cave::FixExits(int x, int y, const SlotValues& closed) {
  const auto mask = [&](int cx, int cy) -> int {
    return Grown(cx, cy) ? closed[cx + kColumns * cy] : closed_side::kAll;
  };
  Room& room = At(x, y);
  const int own = closed[x + kColumns * y];
  if (y > 0 && !(own & closed_side::kNorth)) {
    if (mask(x, y - 1) & closed_side::kSouth) {
      room.SealNorth();
    } else {
      room.UnsealNorth();
    }
  }
  if (!(own & closed_side::kSouth)) {
    if (mask(x, y + 1) & closed_side::kNorth) {
      room.SealSouth();
    } else {
      room.UnsealSouth();
    }
  }
  if (!(own & closed_side::kEast)) {
    if (mask(x + 1, y) & closed_side::kWest) {
      room.SealEast();
    } else {
      room.UnsealEast();
    }
  }
  if (!(own & closed_side::kWest)) {
    if (mask(x - 1, y) & closed_side::kEast) {
      room.SealWest();
    } else {
      room.UnsealWest();
    }
  }
}

// After an exchange only the slot and its four neighbours see a different room beside them.
void Cave::FixAround(Slot slot, const SlotValues& closed) {
  FixExits(slot.x, slot.y, closed);
  for (const Direction d : {kNorth, kEast, kSouth, kWest}) {
    Slot next = slot;
    Step(next.x, next.y, d);
    if (Inside(next.x, next.y)) FixExits(next.x, next.y, closed);
  }
}

void Cave::SwapRooms(int x, int y, Direction d) {
  if (d > kWest) return;
  int x2 = x;
  int y2 = y;
  Step(x2, y2, d);
  SwapRooms(x, y, x2, y2);
}

void Cave::SwapRooms(int x1, int y1, int x2, int y2) {
  if (!Inside(x1, y1) || !Inside(x2, y2)) return;
  std::swap(At(x1, y1), At(x2, y2));
  FixAllExits();
}

void Cave::DrawTiles(Graphics& graphics, const Rect& area, int x, int y, int base) const {
  std::vector<Graphics::Copy> symbols;
  for (int i = 0; area.bottom - area.top >= i; ++i) {
    for (int j = 0; area.right - area.left >= j; ++j) {
      const int mask = GetTile(static_cast<int>(area.left + j), static_cast<int>(area.top + i));
      symbols.push_back(map.placed(base + mask, x + kSymbolSize * j, y + kSymbolSize * i));
    }
  }
  graphics.blit_batch(map.file, symbols);
}

Rect Cave::FindRegion(int x, int row) const {
  const int side = RegionSide(row);
  Rect region;
  region.top = row;
  region.bottom = row + side - 1;
  for (int c = x - side; c < kColumns; ++c) {
    for (int r = row; r < row + side; ++r) {
      if (Grown(c, r)) {
        region.left = c;
        region.right = c + side - 1;
        return region;
      }
    }
  }
  std::fprintf(stderr, "Unable to find region starting on row %d\n", row);
  std::fflush(stderr);
  return region;
}

int Cave::RowStartOfGrownRoom(const Rect& region, int row) const {
  for (int i = static_cast<int>(region.left); i <= region.right; ++i) {
    if (Grown(i, row)) return static_cast<int>(i - region.left);
  }
  return -1;
}

int Cave::FindEntrance(const Rect& region) const {
  return RowStartOfGrownRoom(region, static_cast<int>(region.top - 1));
}

int Cave::FindExit(const Rect& region) const {
  return RowStartOfGrownRoom(region, static_cast<int>(region.bottom + 1));
}

bool Cave::FindSlide(const Rect& region, Direction d, Slot& empty, Slot& mover) const {
  if (d > kWest) return false;
  for (int r = static_cast<int>(region.top); r <= region.bottom; ++r) {
    for (int c = static_cast<int>(region.left); c <= region.right; ++c) {
      if (!Inside(c, r) || !At(c, r).blank) continue;
      if ((d == kSouth && r == region.top) || (d == kNorth && r == region.bottom) ||
          (d == kEast && c == region.left) || (d == kWest && c == region.right)) {
        return false;
      }
      empty = {c, r};
      mover = empty;
      Step(mover.x, mover.y, Opposite(d));
      return Inside(mover.x, mover.y);
    }
  }
  return false;
}

bool Cave::ShiftRegion(const Rect& region, Direction d) {
  Slot empty{};
  Slot mover{};
  if (!FindSlide(region, d, empty, mover)) return false;
  SwapRooms(empty.x, empty.y, mover.x, mover.y);
  return true;
}

// The same slides as ShiftRegion. Rooms keep their closed sides when they move, so those are
// looked up once; and once every door has been fixed, a slide can only change the doors of
// the two slots it touches and of their neighbours.
void Cave::ShuffleRegion(const Rect& region) {
  SlotValues closed = ClosedSides();
  bool all_fixed = false;
  for (int i = 0; i < kShuffleSlides; ++i) {
    const Direction d = static_cast<Direction>(UniformInt(rng, 0, 3));
    Slot empty{};
    Slot mover{};
    if (!FindSlide(region, d, empty, mover)) continue;
    const int a = empty.x + kColumns * empty.y;
    const int b = mover.x + kColumns * mover.y;
    std::swap(rooms[a], rooms[b]);
    std::swap(closed[a], closed[b]);
    if (all_fixed) {
      FixAround(empty, closed);
      FixAround(mover, closed);
    } else {
      FixAllExits(closed);
      all_fixed = true;
    }
  }
}

void Cave::GenerateStatic(uint32_t seed) {
  // A cave grown before, or touched since it was built, starts again from empty slots.
  for (Room& room : rooms) room = Room();
  rng.seed(seed);
  GrowRoom(At(kCaveMouth.x, kCaveMouth.y), rng(), kCaveMouth.kind, kCaveMouth.doors);
  for (int i = 0; i < 4; ++i) {
    const FixedRoom& control = kControlRooms[i];
    GrowRoom(At(control.x, control.y), rng(), control.kind, control.doors);
    const Region& region = kRegions[i];
    for (int r = 0; r < region.side; ++r) {
      for (int c = 0; c < region.side; ++c) {
        const int doors = region.doors[r][c];
        if (doors == kEmpty) continue;
        GrowRoom(At(region.left + c, region.top + r), rng(), Kind::kOrdinary, doors);
      }
    }
    ShuffleRegion(region.Area());
    if (i == kLanternRegion) AddLanternToRegion(region.Area());
  }
  GrowRoom(At(kTreasureRoom.x, kTreasureRoom.y), rng(), kTreasureRoom.kind, kTreasureRoom.doors);
}

// The lantern needs a floor cell where items go; without one the draws would never end.
bool Cave::CanTakeLantern(const Rect& region) const {
  for (int r = static_cast<int>(region.top); r <= region.bottom; ++r) {
    for (int c = static_cast<int>(region.left); c <= region.right; ++c) {
      if (!Grown(c, r)) continue;
      for (int y = Room::kItemArea.top; y <= Room::kItemArea.bottom; ++y) {
        for (int x = Room::kItemArea.left; x <= Room::kItemArea.right; ++x) {
          if (At(c, r).GetTile(x, y) == Room::kGround) return true;
        }
      }
    }
  }
  return false;
}

void Cave::AddLanternToRegion(const Rect& region) {
  if (!CanTakeLantern(region)) return;
  for (;;) {
    const int x = UniformInt(rng, static_cast<int>(region.left), static_cast<int>(region.right));
    const int y = UniformInt(rng, static_cast<int>(region.top), static_cast<int>(region.bottom));
    if (!Grown(x, y) || !At(x, y).AddLantern()) continue;
    std::fprintf(stderr, "Added lantern to room %d, %d\n", x, y);
    std::fflush(stderr);
    return;
  }
}

void Cave::PlaceRegion(const Rect& region) {
  for (int r = static_cast<int>(region.top); r <= region.bottom; ++r) {
    for (int c = static_cast<int>(region.left); c <= region.right; ++c) {
      if (Inside(c, r)) GrowRoom(At(c, r), rng(), Kind::kOrdinary, 0);
    }
  }
}
