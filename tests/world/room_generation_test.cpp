/*
 * Checks room generation two ways. Whole generators are held to fixed tile counts, exact stderr
 * diagnostics and a running hash over many seeds. Each building step (random fill, smoothing,
 * border framing, flood fill, region keeping, holes and spice) is tried on small grids painted
 * with the fixture helpers. Each test builds its own Room, so no state is shared between tests
 * beyond each room's cells and generator. Several tests compare a room's rng with a separately
 * advanced mt19937, which fixes exactly how many draws a step may take.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/helpers.h"
#include "tests/world/room_fixtures.h"
#include "world/random.h"
#include "world/room.h"

namespace {

// Tallies cells by tile value; a tile value must lie in 0 to 9 to index the array.
std::array<int, 10> CountTiles(const Room& room) {
  std::array<int, 10> counts{};
  for (const Room::Cell& cell : room.cells) ++counts[cell.tile];
  return counts;
}

// One generator run, with the exact stderr text and the tile counts it must leave behind.
struct GrowthCase {
  const char* name;
  std::function<void(Room&)> grow;
  std::string diagnostics;
  int ground, wall, hole, water, orb, tome;
};

}  // namespace

TEST(RoomGeneration, GrowsThePublishedRooms) {
  const GrowthCase cases[] = {
      {"Generate(1)", [](Room& r) { r.Generate(1); }, "", 454, 438, 4, 0, 0, 0},
      {"Generate(0)", [](Room& r) { r.Generate(0); },
       "Opening too small: 425.\nOpening too small: 393.\n", 506, 362, 0, 28, 0, 0},
      {"Generate(2)", [](Room& r) { r.Generate(2); },
       "Opening too small: 374.\nCouldn't find opening.\n", 539, 322, 11, 24, 0, 0},
      {"GenerateControlRoom(1)", [](Room& r) { r.GenerateControlRoom(1); },
       "Opening too small: 103.\nOpening too small: 155.\n", 306, 589, 0, 0, 1, 0},
      {"GenerateControlRoom(2)", [](Room& r) { r.GenerateControlRoom(2); },
       "Opening too small: 150.\nCouldn't find opening.\n", 282, 613, 0, 0, 1, 0},
      {"GenerateTreasureRoom(5)", [](Room& r) { r.GenerateTreasureRoom(5); },
       "Opening too small: 445.\nOpening too small: 375.\n", 497, 381, 0, 17, 0, 1},
  };
  // Each case grows a fresh default Room, so no case inherits another's cells or generator state.
  for (const GrowthCase& c : cases) {
    Room room;
    // The capture has to exist before grow runs, or the messages printed during generation are
    // missed.
    test::StderrCapture capture;
    c.grow(room);
    EXPECT_EQ(capture.text(), c.diagnostics) << c.name;
    const std::array<int, 10> counts = CountTiles(room);
    EXPECT_EQ(counts[Room::kGround], c.ground) << c.name;
    EXPECT_EQ(counts[Room::kWall], c.wall) << c.name;
    EXPECT_EQ(counts[Room::kHole], c.hole) << c.name;
    EXPECT_EQ(counts[Room::kWater], c.water) << c.name;
    EXPECT_EQ(counts[Room::kOrb], c.orb) << c.name;
    EXPECT_EQ(counts[Room::kTome], c.tome) << c.name;
    // A default Room starts blank; every generator must clear that flag.
    EXPECT_FALSE(room.blank) << c.name;
  }
}

// With no rock inside the grid, the counts come from the outside: at (0, 0) the 3 x 3 box has 3 +
// 3 - 1 = 5 cells off the grid, the 5 x 5 box has 25 - 9 = 16, and the box around (-5, -5) is
// wholly outside.
TEST(RoomGeneration, WallsNearCountsRockAndTheOutside) {
  const Room room = test::FilledRoom(Room::kGround);
  EXPECT_EQ(room.WallsNear(0, 0, 1), 5);
  EXPECT_EQ(room.WallsNear(0, 0, 2), 16);
  EXPECT_EQ(room.WallsNear(5, 5, 1), 0);
  EXPECT_EQ(room.WallsNear(-5, -5, 1), 9);
  EXPECT_EQ(room.WallsNear(5, 5, -1), 0);
  EXPECT_EQ(room.WallsNear(5, 5, 0), 0);
  Room mixed = room;
  test::Paint(mixed, 4, 4, {"#o~", "T.S", " k#"});
  // All eight neighbours of (5, 5) are something other than ground (rock, hole, water, tome, seal,
  // void, kept), and every one of them counts.
  EXPECT_EQ(mixed.WallsNear(5, 5, 1), 8);
  EXPECT_EQ(mixed.WallsNear(5, 5, 0), 0);
}

TEST(RoomGeneration, SmoothingJudgesTheOldGridAndForgetsFlags) {
  Room room = test::FilledRoom(Room::kGround);
  room.Reveal();
  for (Room::Cell& cell : room.cells) cell.sprite = 4;
  Room filled = room;
  // Only the corners have five outside cells near them; edge cells have three and stay ground, so
  // four walls result.
  room.Smooth(false);
  EXPECT_EQ(test::CountTile(room, Room::kWall), 4);
  for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 27}, {31, 27}}) {
    EXPECT_EQ(room.GetTile(x, y), Room::kWall);
  }
  // With the flag, a cell whose 5 x 5 box is wholly inside the grid and holds no wall also turns
  // to rock. Because every cell is judged on the grid as it was before smoothing, the whole 28 x
  // 24 block turns at once, where in-place updates would have stopped at the first new wall.
  filled.Smooth(true);
  EXPECT_EQ(test::CountTile(filled, Room::kWall), 676);  // four corners and 28 x 24 inside
  for (int y = 2; y <= 25; ++y) {
    for (int x = 2; x <= 29; ++x) EXPECT_EQ(filled.GetTile(x, y), Room::kWall);
  }
  EXPECT_EQ(filled.GetTile(1, 1), Room::kGround);
  // Smoothing rebuilds every cell, so visible, seen and sprite come back at their defaults
  // whatever they held before.
  for (const Room* smoothed : {&room, &filled}) {
    for (const Room::Cell& cell : smoothed->cells) {
      EXPECT_FALSE(cell.visible);
      EXPECT_FALSE(cell.seen);
      EXPECT_EQ(cell.sprite, 0);
    }
  }
}

TEST(RoomGeneration, FillRandomDrawsOneFloatPerCell) {
  Room room;
  room.rng.seed(42);
  std::mt19937 expected(42);
  room.FillRandom(0.45f);
  for (const Room::Cell& cell : room.cells) {
    // Each cell takes exactly one draw, in cell order, and turns to rock when that draw is below
    // the fixed cut.
    EXPECT_EQ(cell.tile, expected() < 1932735168u ? Room::kWall : Room::kGround);
  }
  // Equal generators prove that FillRandom made no draws beyond one per cell.
  EXPECT_EQ(room.rng, expected);
}

TEST(RoomGeneration, FillBordersFramesTheRoom) {
  Room room = test::FilledRoom(Room::kGround);
  room.FillBorders(1, 6);
  // The first argument thickens the east and west edges and the second the north and south, so
  // columns 1 to 30 and rows 6 to 21 stay open: 30 * 16 cells.
  EXPECT_EQ(test::CountTile(room, Room::kGround), 30 * 16);
  EXPECT_EQ(room.GetTile(1, 6), Room::kGround);
  EXPECT_EQ(room.GetTile(1, 5), Room::kWall);
  EXPECT_EQ(room.GetTile(30, 22), Room::kWall);
  Room untouched = test::FilledRoom(Room::kGround);
  // A zero or negative thickness draws nothing, and a thickness that reaches or passes the grid's
  // size walls every cell.
  untouched.FillBorders(0, -3);
  EXPECT_EQ(test::CountTile(untouched, Room::kGround), 896);
  untouched.FillBorders(32, 28);
  EXPECT_EQ(test::CountTile(untouched, Room::kWall), 896);
  Room beyond = test::FilledRoom(Room::kGround);
  beyond.FillBorders(40, 3);
  beyond.FillBorders(3, 1000);
  EXPECT_EQ(test::CountTile(beyond, Room::kWall), 896);
}

TEST(RoomGeneration, FloodFillFollowsSharedEdgesOnly) {
  Room room = test::FilledRoom(Room::kWall);
  test::Paint(room, 3, 3, {"..#", "..#", "##."});
  room.SetTile(31, 10, Room::kGround);
  room.SetTile(0, 11, Room::kGround);
  // A start off the grid, or a start cell not holding the source tile, converts nothing and
  // returns 0.
  EXPECT_EQ(room.FloodFill(-1, 3, Room::kGround, Room::kKept), 0);
  EXPECT_EQ(room.FloodFill(5, 3, Room::kGround, Room::kKept), 0);  // rock, not floor
  EXPECT_EQ(room.FloodFill(3, 3, Room::kGround, Room::kKept), 4);
  EXPECT_EQ(room.GetTile(5, 5), Room::kGround);  // only touches at a corner
  // (31, 10) and (0, 11) are neighbours in cell order but not on the grid, so the fill converts
  // just the one cell.
  EXPECT_EQ(room.FloodFill(31, 10, Room::kGround, Room::kKept), 1);
  EXPECT_EQ(room.GetTile(0, 11), Room::kGround);  // no wrap across the row's end
  // All rock is one joined region, so it converts every cell except the five painted floor cells
  // and the two set ones.
  EXPECT_EQ(room.FloodFill(16, 20, Room::kWall, Room::kHole), 896 - 7);
}

// KeepOnlyBiggest returns true when the floor region it finds holds at least the given number of
// cells. Other floor becomes rock, and on success the kept region reads as ground again.
TEST(RoomGeneration, KeepOnlyBiggestKeepsTheRegionUnderTheMiddle) {
  {
    Room room = test::FilledRoom(Room::kWall);
    test::Paint(room, 15, 15, {"...."});
    // The six-cell pocket is larger but lies away from the search, and it is walled over.
    test::Paint(room, 2, 2, {"......"});  // a larger pocket elsewhere
    test::StderrCapture capture;
    EXPECT_TRUE(room.KeepOnlyBiggest(4));
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(test::CountTile(room, Room::kGround), 4);
    EXPECT_EQ(room.GetTile(16, 15), Room::kGround);
    EXPECT_EQ(room.GetTile(2, 2), Room::kWall);
  }
  {
    Room room = test::FilledRoom(Room::kGround);
    for (int y = 14; y < Room::kRows; ++y) room.SetTile(16, y, Room::kWall);
    const Room before = room;
    test::StderrCapture capture;
    // Column 16 is rock from row 14 to the bottom, so no start is found; the call fails and leaves
    // every cell as it was.
    EXPECT_FALSE(room.KeepOnlyBiggest(1));
    EXPECT_EQ(capture.text(), "Couldn't find opening.\n");
    EXPECT_TRUE(test::SameCells(room, before));
  }
  {
    Room room = test::FilledRoom(Room::kWall);
    // A void cell at (16, 20) ends the search before the floor at (16, 22) is reached.
    room.SetTile(16, 20, Room::kVoid);
    room.SetTile(16, 22, Room::kGround);
    test::StderrCapture capture;
    EXPECT_FALSE(room.KeepOnlyBiggest(1));
    EXPECT_EQ(capture.text(), "Couldn't find opening.\n");
  }
  {
    // 447 floor cells joined to the start: rows 1 to 14 of columns 1 to 30, and 27 more.
    Room room = test::FilledRoom(Room::kWall);
    for (int y = 1; y <= 14; ++y) {
      for (int x = 1; x <= 30; ++x) room.SetTile(x, y, Room::kGround);
    }
    for (int x = 1; x <= 27; ++x) room.SetTile(x, 15, Room::kGround);
    test::StderrCapture capture;
    // 420 + 27 = 447 cells, one short of the minimum. The message reports the count, and the
    // region stays marked kept instead of going back to ground.
    EXPECT_FALSE(room.KeepOnlyBiggest(448));
    EXPECT_EQ(capture.text(), "Opening too small: 447.\n");
    EXPECT_EQ(test::CountTile(room, Room::kKept), 447);
    EXPECT_EQ(test::CountTile(room, Room::kGround), 0);
  }
}

TEST(RoomGeneration, KeepOnlyBiggestSearchesDownColumn16) {
  Room room = test::FilledRoom(Room::kWall);
  // The search skips the rock at (16, 14) and fills from the first floor below it.
  test::Paint(room, 16, 14, {"#", ".", "."});
  EXPECT_TRUE(room.KeepOnlyBiggest(2));
  EXPECT_EQ(room.GetTile(16, 15), Room::kGround);
  EXPECT_EQ(room.GetTile(16, 16), Room::kGround);
}

namespace {

// Islands of rock on open floor, in a 4 x 2 box each, alternately of 7 and 8 cells.
struct Island {
  int x, y, size;
};

// Boxes start every 6 columns from first_x and every 4 rows from row 2, leaving a two-cell lane of
// floor between them. The parity of x / 6 + y / 4 makes alternate boxes lack their bottom-right
// cell (7 rock instead of 8).
std::vector<Island> PaintIslands(Room& room, int first_x) {
  std::vector<Island> islands;
  for (int y = 2; y + 1 <= 25; y += 4) {
    for (int x = first_x; x + 3 <= 29; x += 6) {
      const bool small = (x / 6 + y / 4) % 2 == 0;
      test::Paint(room, x, y, {"####", small ? "###." : "####"});
      islands.push_back({x, y, small ? 7 : 8});
    }
  }
  return islands;
}

// Counts tile t within the island's 4 x 2 box.
int CountInBox(const Room& room, const Island& island, Room::Tile t) {
  int count = 0;
  for (int y = island.y; y < island.y + 2; ++y) {
    for (int x = island.x; x < island.x + 4; ++x) count += room.GetTile(x, y) == t;
  }
  return count;
}

}  // namespace

TEST(RoomGeneration, HolesReplaceOnlySmallIslands) {
  Room room = test::FilledRoom(Room::kGround);
  const std::vector<Island> islands = PaintIslands(room, 2);
  // AddHole turns a whole rock region into holes only when it has at most 7 cells, so each 7-cell
  // island is either all hole or untouched.
  for (int round = 0; round < 5; ++round) room.AddHole();
  int holes = 0;
  for (const Island& island : islands) {
    const int in_box = CountInBox(room, island, Room::kHole);
    if (island.size == 8) {
      EXPECT_EQ(in_box, 0) << island.x << "," << island.y;
    } else {
      EXPECT_TRUE(in_box == 0 || in_box == 7) << island.x << "," << island.y;
    }
    holes += in_box;
  }
  EXPECT_GT(holes, 0);
  // Every hole lies inside some island box, so no floor or other tile became a hole.
  EXPECT_EQ(test::CountTile(room, Room::kHole), holes);
}

TEST(RoomGeneration, SpiceFloodsTheFirstIslandHitAndStops) {
  Room room = test::FilledRoom(Room::kGround);
  room.FillBorders(1, 1);
  // Column 2 is joined to the rock ring. The islands start at column 4, so a floor lane at column
  // 3 keeps them apart from it.
  for (int y = 1; y <= 26; ++y) room.SetTile(2, y, Room::kWall);  // joined to the ring
  const std::vector<Island> islands = PaintIslands(room, 4);
  room.AddSpice(Room::kWater);
  int flooded = 0;
  for (const Island& island : islands) {
    const int in_box = CountInBox(room, island, Room::kWater);
    // Water fills an island wholly or not at all, and only one island is flooded per call.
    EXPECT_TRUE(in_box == 0 || in_box == island.size);
    flooded += in_box > 0;
  }
  EXPECT_EQ(flooded, 1);
  EXPECT_FALSE(room.AnyBorderIs(Room::kWater));
  for (int y = 1; y <= 26; ++y) EXPECT_EQ(room.GetTile(2, y), Room::kWall);
}

TEST(RoomGeneration, SpiceWithoutIslandsChangesNothing) {
  Room room = test::FilledRoom(Room::kGround);
  // Every rock cell here belongs to the border frame, so no island exists to flood.
  room.FillBorders(3, 3);
  const Room before = room;
  room.AddSpice(Room::kWater);
  EXPECT_TRUE(test::SameCells(room, before));
  std::mt19937 expected = before.rng;
  // A fruitless AddSpice makes exactly 19 tries, each drawing a column in 2 to 29 and then a row
  // in 2 to 25.
  for (int attempt = 0; attempt < 19; ++attempt) {
    UniformInt(expected, 2, 29);
    UniformInt(expected, 2, 25);
  }
  EXPECT_EQ(room.rng, expected);
}

TEST(RoomGeneration, OneSeedGrowsOneRoom) {
  for (const uint32_t seed : {0u, 2u, 77u}) {  // 0 and 2 need repeated attempts
    Room first;
    Room second;
    // Generating with another seed first shows that Generate rebuilds the room from its seed
    // alone.
    second.Generate(seed + 1);  // a room's past does not matter
    test::StderrCapture quiet;
    first.Generate(seed);
    second.Generate(seed);
    EXPECT_TRUE(test::SameCells(first, second)) << seed;
    EXPECT_EQ(first.rng, second.rng) << seed;
  }
}

TEST(RoomGeneration, OrdinaryRoomsAreClosedAndConnected) {
  test::StderrCapture quiet;
  for (uint32_t seed = 10; seed < 30; ++seed) {
    Room room;
    room.Generate(seed);
    // Ordinary rooms come out closed on all four sides.
    EXPECT_TRUE(room.ClosedNorth() && room.ClosedSouth() && room.ClosedEast() && room.ClosedWest())
        << seed;
    const int floor = test::CountTile(room, Room::kGround);
    EXPECT_GE(floor, 448) << seed;
    // No kept or void cell survives generation.
    EXPECT_EQ(test::CountTile(room, Room::kKept) + test::CountTile(room, Room::kVoid), 0);
    Room filled = room;
    // Finds the first floor down column 16 from row 14; the loop has no bound and relies on there
    // being floor below. Filling from that cell must reach every floor cell, so the floor is one
    // region.
    int start = 14;
    while (filled.GetTile(16, start) != Room::kGround) ++start;
    EXPECT_EQ(filled.FloodFill(16, start, Room::kGround, Room::kKept), floor) << seed;
    Room fresh = room;
    // Picking sprites again changes nothing, so generation already left every sprite picked.
    fresh.PickAllSprites();
    EXPECT_TRUE(test::SameCells(room, fresh)) << seed;
    for (const Room::Cell& cell : room.cells) EXPECT_FALSE(cell.seen || cell.visible);
  }
}

TEST(RoomGeneration, ControlRoomsKeepTheirRockBands) {
  test::StderrCapture quiet;
  for (uint32_t seed = 10; seed < 20; ++seed) {
    Room room;
    room.GenerateControlRoom(seed);
    EXPECT_EQ(test::CountTile(room, Room::kOrb), 1) << seed;
    // Apart from the single orb, every cell is ground or rock.
    EXPECT_EQ(test::CountTile(room, Room::kGround) + test::CountTile(room, Room::kWall) + 1, 896);
    for (int y = 0; y < Room::kRows; ++y) {
      for (int x = 0; x < Room::kColumns; ++x) {
        // This is the same frame that FillBorders(1, 6) draws: rows 0 to 5 and 22 to 27, plus the
        // outer columns.
        if (y <= 5 || y >= 22 || x == 0 || x == 31) {
          EXPECT_EQ(room.GetTile(x, y), Room::kWall) << x << "," << y;
        }
      }
    }
  }
}

TEST(RoomGeneration, TreasureRoomIsTheOrdinaryRoomWithATome) {
  test::StderrCapture quiet;
  // Seed 4294967295 is the largest uint32_t.
  for (const uint32_t seed : {5u, 4294967295u}) {
    Room treasure;
    treasure.GenerateTreasureRoom(seed);
    Room expected;
    expected.Generate(seed);
    // A treasure room equals an ordinary room with a tome added and sprites picked again, down to
    // the generator's state.
    ASSERT_TRUE(expected.AddTome());
    expected.PickAllSprites();
    EXPECT_TRUE(test::SameCells(treasure, expected)) << seed;
    EXPECT_EQ(treasure.rng, expected.rng) << seed;
    EXPECT_EQ(test::CountTile(treasure, Room::kTome), 1);
  }
}

namespace {

// The 64-bit FNV offset basis and prime.
constexpr uint64_t kFnvBasis = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

uint64_t FingerprintText(const std::string& text) {
  uint64_t hash = kFnvBasis;
  // Hashes the text byte by byte, with each char read as unsigned so that bytes above 127 hash the
  // same on every platform.
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * kFnvPrime;
  return hash;
}

// FNV-1a over every tile and sprite of the room and the generator's next output.
uint64_t Fingerprint(Room room, uint64_t hash) {
  // Feeds a 32-bit value into the hash one byte at a time, lowest byte first.
  const auto mix = [&hash](uint32_t value) {
    for (int byte = 0; byte < 4; ++byte) {
      hash = (hash ^ ((value >> (8 * byte)) & 0xFF)) * kFnvPrime;
    }
  };
  for (const Room::Cell& cell : room.cells) {
    mix(cell.tile);
    mix(static_cast<uint32_t>(cell.sprite));
  }
  // The room is taken by value, so this draw advances only the copy's generator; mixing it in
  // makes a changed number of draws show even when the cells match.
  mix(static_cast<uint32_t>(room.rng()));
  return hash;
}

}  // namespace

TEST(RoomGeneration, ManySeedsGrowTheRoomsTheyAlwaysGrew) {
  // Recorded from the first, step-by-step build of generation: any change that moves a single
  // cell, sprite or draw of these 300 rooms shows here, where the published figures may not.
  test::StderrCapture quiet;
  // One hash runs through all 300 rooms in order, so the result also depends on seed and generator
  // order.
  uint64_t hash = kFnvBasis;
  for (uint32_t seed = 0; seed < 100; ++seed) {
    Room room;
    // The same Room is reused by the three generators of each seed.
    hash = Fingerprint(room.Generate(seed).OpenNorth().OpenSouth().OpenEast().OpenWest(), hash);
    hash = Fingerprint(room.GenerateControlRoom(seed).OpenEast().OpenWest(), hash);
    hash = Fingerprint(room.GenerateTreasureRoom(seed).OpenNorth(), hash);
  }
  const std::string diagnostics = quiet.text();
  EXPECT_EQ(hash, 13181834260590969701ull);
  // The diagnostics are hashed as well, so a change in any message, or in how often one appears,
  // also shows.
  EXPECT_EQ(FingerprintText(diagnostics), 15828159918472568790ull);
}

namespace {

// AddHole done the plain way: fill every rock region hit, and turn back the large ones.
void FillAndTurnBack(Room& room) {
  // Draws the same 49 column and row pairs as AddHole would. A cell that is not rock costs its
  // draws but does nothing.
  for (int attempt = 0; attempt < 49; ++attempt) {
    const int x = UniformInt(room.rng, 2, 29);
    const int y = UniformInt(room.rng, 2, 25);
    if (room.GetTile(x, y) != Room::kWall) continue;
    // The fill goes ahead first and is undone when it took more than 7 cells. Undoing turns every
    // hole joined to the region back into rock, including holes that were there before.
    if (room.FloodFill(x, y, Room::kWall, Room::kHole) > 7) {
      room.FloodFill(x, y, Room::kHole, Room::kWall);
    }
  }
}

}  // namespace

TEST(RoomGeneration, AddHoleMatchesFillingAndTurningBack) {
  Room islands = test::FilledRoom(Room::kGround);
  PaintIslands(islands, 2);
  Room noise;
  noise.FillRandom(0.45f);
  Room noise_with_holes = noise;  // holes touching rock: turning back takes them too
  for (int i = 0; i < 40; ++i) noise_with_holes.SetTile(i % 32, (7 * i) % 28, Room::kHole);
  Room big_rock_beside_a_hole = test::FilledRoom(Room::kWall);
  // Two holes at the corner beside a room that is all rock, so the rock region is too large and
  // must be turned back.
  test::Paint(big_rock_beside_a_hole, 0, 0, {"o", "o"});
  // Each starting room is copied into the loop variable, so the originals stay unchanged.
  for (Room room : {islands, noise, noise_with_holes, big_rock_beside_a_hole}) {
    Room plain = room;
    for (int round = 0; round < 5; ++round) {
      room.AddHole();
      FillAndTurnBack(plain);
      ASSERT_TRUE(test::SameCells(room, plain)) << round;
      // Equal generators prove that AddHole makes the same draws as the plain version, round by
      // round.
      ASSERT_EQ(room.rng, plain.rng);
    }
  }
}
