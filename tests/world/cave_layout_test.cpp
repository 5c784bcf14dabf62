#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <queue>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/helpers.h"
#include "tests/world/cave_checks.h"
#include "world/cave.h"

using test::Beside;
using test::ClosedBit;
using test::Door;
using test::DoorOn;

namespace {

constexpr Direction kDirections[4] = {kNorth, kEast, kSouth, kWest};

// The layout written out once more, independently of the game's own tables: each region in its
// solved arrangement, rows top to bottom, "-" for the empty slot.
struct SolvedRegion {
  int left;
  int top;
  std::vector<std::string> rows;
};

const SolvedRegion kSolved[4] = {
    {9, 2, {"- NS", "SE NW"}},
    {8, 5, {"S NS -", "NSE NEW SW", "NSE W N"}},
    {7, 9, {"SE NW E SW", "NSE SW - NS", "N NS E NSW", "E NEW SEW NW"}},
    {6,
     14,
     {"S SE SEW NSW S", "NE NW NS NE NSW", "SE EW NW S NS", "NS - SE NSW N", "NE SEW NW NE W"}},
};

struct FixedSlot {
  int x;
  int y;
  Room::Tile item;  // kVoid for none
  const char* doors;
};

const FixedSlot kFixed[6] = {
    {10, 0, Room::kVoid, "NS"}, {10, 1, Room::kOrb, "NS"}, {9, 4, Room::kOrb, "NS"},
    {8, 8, Room::kOrb, "NS"},   {9, 13, Room::kOrb, "NS"}, {7, 19, Room::kTome, "N"},
};

// The closed-sides mask of a room with these doors.
int MaskOf(const std::string& doors) {
  int mask = 15;
  for (const char side : doors) {
    if (side == 'N') mask &= ~1;
    if (side == 'W') mask &= ~2;
    if (side == 'S') mask &= ~4;
    if (side == 'E') mask &= ~8;
  }
  return mask;
}

int ClosedSides(const Room& room) {
  return room.ClosedNorth() * 1 + room.ClosedWest() * 2 + room.ClosedSouth() * 4 +
         room.ClosedEast() * 8;
}

std::vector<std::string> Words(const std::string& row) {
  std::istringstream in(row);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

const Room& At(const Cave& cave, int x, int y) { return cave.rooms[x + Cave::kColumns * y]; }

int Count(const Room& room, Room::Tile tile) {
  int count = 0;
  for (const Room::Cell& cell : room.cells) count += cell.tile == tile;
  return count;
}

struct Grown {
  std::unique_ptr<Cave> cave = std::make_unique<Cave>();
  std::string diagnostics;
};

Grown Grow(uint32_t seed) {
  Grown grown;
  test::StderrCapture capture;
  grown.cave->GenerateStatic(seed);
  grown.diagnostics = capture.text();
  return grown;
}

// Every door of every grown room agrees with the slot beyond; right after growing, the doors
// between the treasure room and the slot above it may not.
void ExpectDoorsAgree(const Cave& cave, bool but_above_treasure) {
  for (int y = 0; y < Cave::kRows; ++y) {
    for (int x = 0; x < Cave::kColumns; ++x) {
      const Room& room = At(cave, x, y);
      if (room.blank) continue;
      for (const Direction d : kDirections) {
        const Door door = DoorOn(room, d);
        const bool above_treasure =
            x == 7 && ((y == 18 && d == kSouth) || (y == 19 && d == kNorth));
        if (door == Door::kNone || (but_above_treasure && above_treasure)) continue;
        const Room* beyond = Beside(cave, x, y, d);
        if (!beyond) {
          EXPECT_EQ(door, y == 0 && d == kNorth ? Door::kOpen : Door::kSealed);
          continue;
        }
        const bool facing = !beyond->blank && DoorOn(*beyond, Opposite(d)) != Door::kNone;
        EXPECT_EQ(door, facing ? Door::kOpen : Door::kSealed)
            << "slot " << x << ", " << y << " side " << int(d);
      }
    }
  }
}

// Puts each region's rooms back into the solved arrangement (rooms with the same doors are as
// good as each other), then fixes the doors.
void Solve(Cave& cave) {
  for (const SolvedRegion& region : kSolved) {
    const int side = static_cast<int>(region.rows.size());
    std::vector<Room> loose;
    for (int y = region.top; y < region.top + side; ++y) {
      for (int x = region.left; x < region.left + side; ++x) {
        Room& room = cave.rooms[x + Cave::kColumns * y];
        if (!room.blank) loose.push_back(room);
        room = Room();
      }
    }
    for (int r = 0; r < side; ++r) {
      const std::vector<std::string> words = Words(region.rows[r]);
      ASSERT_EQ(static_cast<int>(words.size()), side);
      for (int c = 0; c < side; ++c) {
        if (words[c] == "-") continue;
        bool placed = false;
        for (size_t i = 0; i < loose.size() && !placed; ++i) {
          if (ClosedSides(loose[i]) != MaskOf(words[c])) continue;
          cave.rooms[region.left + c + Cave::kColumns * (region.top + r)] = loose[i];
          loose.erase(loose.begin() + i);
          placed = true;
        }
        ASSERT_TRUE(placed) << "no room with doors " << words[c] << " in region at row "
                            << region.top;
      }
    }
  }
  cave.FixAllExits();
}

// Slots reached from the cave mouth through open doors on both sides.
std::array<bool, 400> Reachable(const Cave& cave) {
  std::array<bool, 400> seen{};
  std::queue<std::pair<int, int>> open;
  open.push({10, 0});
  seen[10] = true;
  while (!open.empty()) {
    const auto [x, y] = open.front();
    open.pop();
    for (const Direction d : kDirections) {
      const Room* beyond = Beside(cave, x, y, d);
      if (!beyond || beyond->blank || DoorOn(At(cave, x, y), d) != Door::kOpen ||
          DoorOn(*beyond, Opposite(d)) != Door::kOpen) {
        continue;
      }
      const int nx = x + (d == kEast) - (d == kWest);
      const int ny = y + (d == kSouth) - (d == kNorth);
      if (!seen[nx + Cave::kColumns * ny]) {
        seen[nx + Cave::kColumns * ny] = true;
        open.push({nx, ny});
      }
    }
  }
  return seen;
}

bool Passable(Room::Tile tile) {
  return tile == Room::kGround || tile == Room::kSeal || tile == Room::kOrb ||
         tile == Room::kTome || tile == Room::kLantern;
}

// The door blocks and the items of a grown room all lie in one 4-connected region of floor,
// an item's own cell and seal stones counted as floor.
bool OneFloor(const Room& room) {
  std::vector<std::pair<int, int>> wanted;
  const int blocks[4][2] = {{16, 0}, {30, 14}, {16, 26}, {0, 14}};
  for (const Direction d : kDirections) {
    if (DoorOn(room, d) == Door::kNone) continue;
    for (int dy = 0; dy < 2; ++dy) {
      for (int dx = 0; dx < 2; ++dx) wanted.push_back({blocks[d][0] + dx, blocks[d][1] + dy});
    }
  }
  for (int y = 0; y < Room::kRows; ++y) {
    for (int x = 0; x < Room::kColumns; ++x) {
      const Room::Tile tile = room.GetTile(x, y);
      if (tile == Room::kOrb || tile == Room::kTome || tile == Room::kLantern)
        wanted.push_back({x, y});
    }
  }
  if (wanted.empty()) return true;
  std::array<bool, Room::kColumns * Room::kRows> reached{};
  std::vector<std::pair<int, int>> stack = {wanted.front()};
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    if (!Passable(room.GetTile(x, y)) || reached[x + Room::kColumns * y]) continue;
    reached[x + Room::kColumns * y] = true;
    stack.insert(stack.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  for (const auto& [x, y] : wanted) {
    if (!reached[x + Room::kColumns * y]) return false;
  }
  return true;
}

// FNV-1a over every cell of every room, each generator's next output, the `blank` flags and
// the diagnostic lines.
uint64_t Fingerprint(const Grown& grown) {
  uint64_t hash = 1469598103934665603ull;
  const auto mix = [&hash](uint64_t value) {
    hash ^= value;
    hash *= 1099511628211ull;
  };
  for (const Room& room : grown.cave->rooms) {
    for (const Room::Cell& cell : room.cells) {
      mix(cell.tile);
      mix(cell.visible);
      mix(cell.seen);
      mix(static_cast<uint32_t>(cell.sprite));
    }
    mix(room.blank);
    std::mt19937 rng = room.rng;
    mix(rng());
  }
  std::mt19937 rng = grown.cave->rng;
  mix(rng());
  for (const char c : grown.diagnostics) mix(static_cast<unsigned char>(c));
  return hash;
}

}  // namespace

// Taken from the first, plain way of growing a cave: the faster ways must not change a single
// cell, seal, generator or line.
TEST(CaveLayout, GrowsTheSameCavesAsEver) {
  EXPECT_EQ(Fingerprint(Grow(1)), 0x848f5749e6eb1ae9u);
  EXPECT_EQ(Fingerprint(Grow(4294967295u)), 0x29e3efdce7538b29u);
}

TEST(CaveLayout, GrowsTheFixedLayout) {
  const Grown grown = Grow(1);
  const Cave& cave = *grown.cave;
  int rooms = 0;
  for (const Room& room : cave.rooms) rooms += !room.blank;
  EXPECT_EQ(rooms, 56);

  for (const FixedSlot& slot : kFixed) {
    const Room& room = At(cave, slot.x, slot.y);
    ASSERT_FALSE(room.blank) << slot.x << ", " << slot.y;
    EXPECT_EQ(cave.GetTile(slot.x, slot.y), MaskOf(slot.doors)) << slot.x << ", " << slot.y;
    if (slot.item != Room::kVoid) {
      EXPECT_EQ(Count(room, slot.item), 1) << slot.x << ", " << slot.y;
    }
  }
  EXPECT_EQ(cave.GetTile(7, 19), 2 + 4 + 8) << "the treasure room's only door is north";

  for (const SolvedRegion& region : kSolved) {
    const int side = static_cast<int>(region.rows.size());
    int empty = 0;
    for (int y = region.top; y < region.top + side; ++y) {
      for (int x = region.left; x < region.left + side; ++x) empty += At(cave, x, y).blank;
    }
    EXPECT_EQ(empty, 1) << "region at row " << region.top;
  }

  // The lantern lies in the room of region 3 that the line names, and nowhere else.
  int x = -1;
  int y = -1;
  ASSERT_EQ(std::sscanf(grown.diagnostics.c_str() + grown.diagnostics.find("Added lantern"),
                        "Added lantern to room %d, %d\n", &x, &y),
            2)
      << grown.diagnostics;
  EXPECT_TRUE(x >= 7 && x <= 10 && y >= 9 && y <= 12) << x << ", " << y;
  int lanterns = 0;
  for (const Room& room : cave.rooms) lanterns += Count(room, Room::kLantern);
  EXPECT_EQ(lanterns, 1);
  EXPECT_EQ(Count(At(cave, x, y), Room::kLantern), 1);
}

TEST(CaveLayout, OneSeedGrowsOneCave) {
  const Grown first = Grow(20261214);
  const Grown second = Grow(20261214);
  EXPECT_TRUE(test::SameCave(*first.cave, *second.cave));
  EXPECT_EQ(first.diagnostics, second.diagnostics);
  EXPECT_NE(first.diagnostics.find("Added lantern to room "), std::string::npos);

  const Grown other = Grow(20261215);
  EXPECT_FALSE(test::SameCave(*first.cave, *other.cave));

  // Growing again into a used cave gives the same cave as growing into a fresh one.
  Cave& again = *other.cave;
  test::StderrCapture quiet;
  again.GenerateStatic(20261214);
  EXPECT_TRUE(test::SameCave(again, *first.cave));
}

TEST(CaveLayout, RegionsAreFoundBeforeAndAfterSlides) {
  const struct {
    int x, row;
    Rect region;
    int entrance, exit;
  } cases[] = {
      {10, 2, Rect(9, 2, 10, 3), 1, 0},
      {9, 5, Rect(8, 5, 10, 7), 1, 0},
      {8, 9, Rect(7, 9, 10, 12), 1, 2},
      {9, 14, Rect(6, 14, 10, 18), 3, 1},
  };
  Grown grown = Grow(3);
  Cave& cave = *grown.cave;
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      const Rect region = cave.FindRegion(c.x, c.row);
      EXPECT_EQ(region.left, c.region.left) << c.row;
      EXPECT_EQ(region.top, c.region.top) << c.row;
      EXPECT_EQ(region.right, c.region.right) << c.row;
      EXPECT_EQ(region.bottom, c.region.bottom) << c.row;
      EXPECT_EQ(cave.FindEntrance(region), c.entrance) << c.row;
      EXPECT_EQ(cave.FindExit(region), c.exit) << c.row;
      for (int i = 0; i < 40; ++i) cave.ShiftRegion(region, kDirections[(i * 7 + c.row) % 4]);
    }
  }
}

TEST(CaveLayout, DoorsAfterGrowing) {
  const Grown grown = Grow(11);
  const Cave& cave = *grown.cave;
  EXPECT_EQ(DoorOn(At(cave, 10, 0), kNorth), Door::kOpen);
  EXPECT_EQ(DoorOn(At(cave, 10, 0), kSouth), Door::kOpen);
  EXPECT_EQ(DoorOn(At(cave, 10, 1), kNorth), Door::kOpen);
  EXPECT_EQ(DoorOn(At(cave, 7, 19), kNorth), Door::kOpen);
  ExpectDoorsAgree(cave, true);
}

// The treasure room is grown after the last slide, so the door above it stays sealed until
// the next slide anywhere.
TEST(CaveLayout, TheDoorAboveTheTreasureRoomOpensWithTheNextSlide) {
  for (uint32_t seed = 1; seed < 60; ++seed) {
    Grown grown = Grow(seed);
    Cave& cave = *grown.cave;
    const Room& above = At(cave, 7, 18);
    if (above.blank || DoorOn(above, kSouth) == Door::kNone) continue;
    EXPECT_EQ(DoorOn(above, kSouth), Door::kSealed) << seed;
    EXPECT_EQ(DoorOn(At(cave, 7, 19), kNorth), Door::kOpen) << seed;
    bool moved = false;
    for (const Direction d : kDirections) moved = moved || cave.ShiftRegion(Rect(9, 2, 10, 3), d);
    ASSERT_TRUE(moved);
    EXPECT_EQ(DoorOn(At(cave, 7, 18), kSouth), Door::kOpen) << seed;
    ExpectDoorsAgree(cave, false);
    return;
  }
  FAIL() << "no seed put a room with a south door above the treasure room";
}

// Winnable by construction: with every region solved, open doors lead from the cave mouth to
// the treasure room, and inside each room every door and item can be reached.
TEST(CaveLayout, EverySolvedCaveLeadsToTheTome) {
  for (uint32_t seed = 100; seed < 120; ++seed) {
    Grown grown = Grow(seed);
    Cave& cave = *grown.cave;
    for (int i = 0; i < 400; ++i) {
      if (!cave.rooms[i].blank) {
        EXPECT_TRUE(OneFloor(cave.rooms[i])) << seed << " slot " << i;
      }
    }
    Solve(cave);
    const std::array<bool, 400> reached = Reachable(cave);
    EXPECT_TRUE(reached[7 + Cave::kColumns * 19]) << seed;
    int rooms = 0;
    for (int i = 0; i < 400; ++i) rooms += reached[i];
    EXPECT_EQ(rooms, 56) << "every room lies on the way down, seed " << seed;
    EXPECT_EQ(DoorOn(At(cave, 10, 0), kNorth), Door::kOpen);
    ExpectDoorsAgree(cave, false);
  }
}

TEST(CaveLayout, PlaceRegionGrowsEverySlotWithoutDoors) {
  Cave cave;
  std::mt19937 seeds = cave.rng;
  test::StderrCapture quiet;
  cave.PlaceRegion(Rect(2, 3, 3, 4));
  for (const auto& [x, y] : {std::pair{2, 3}, {3, 3}, {2, 4}, {3, 4}}) {
    Room expected;
    expected.Generate(static_cast<uint32_t>(seeds()));
    EXPECT_TRUE(test::SameRoom(At(cave, x, y), expected)) << x << ", " << y;
    EXPECT_EQ(cave.GetTile(x, y), 15);
  }
  EXPECT_EQ(cave.rng, seeds);
}

TEST(CaveLayout, TheLanternGoesIntoAGrownRoomOfTheRegion) {
  Cave cave;
  cave.rooms[8 + 20 * 10].Generate(1);
  const Room without = At(cave, 8, 10);
  {
    test::StderrCapture capture;
    cave.AddLanternToRegion(Rect(7, 9, 10, 12));
    EXPECT_EQ(capture.text(), "Added lantern to room 8, 10\n");
  }
  EXPECT_EQ(Count(At(cave, 8, 10), Room::kLantern), 1);
  EXPECT_FALSE(test::SameRoom(At(cave, 8, 10), without));

  // A region where no room can take it draws nothing and says nothing, rather than trying for
  // ever.
  const Cave before = cave;
  test::StderrCapture capture;
  cave.AddLanternToRegion(Rect(0, 0, 3, 3));
  cave.AddLanternToRegion(Rect(10, 9, 7, 12));
  EXPECT_EQ(capture.text(), "");
  EXPECT_TRUE(test::SameCave(cave, before));
}
