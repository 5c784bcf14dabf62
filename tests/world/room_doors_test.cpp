/*
 * Tests Room's doors, its digging walk and item placement on generated rooms and on rooms filled
 * by hand. Opening a side makes a 2 x 2 floor block at the middle of that side and joins it to the
 * rest of the floor. The tests check that the floor stays one region, that no kKept marks remain
 * and that the sprites match the tiles. Sealing turns a door's two border cells into seal stones,
 * and unsealing restores them. Items are tried at random spots in a fixed window, and placement
 * gives up after 99 attempts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/world/room_fixtures.h"
#include "world/random.h"
#include "world/room.h"

namespace {

// Generation is seeded, so one seed always gives the same room. TomeTakesATileAndLanternItsPicture
// relies on this to rebuild the room it compares against.
Room Generated(uint32_t seed) {
  Room room;
  room.Generate(seed);
  return room;
}

// Whether every floor cell of the room is one 4-connected region holding (x, y).
bool FloorIsOneRegionThrough(Room room, int x, int y) {
  // The room is taken by value because FloodFill rewrites the floor it reaches as kKept. The count
  // it returns equals the floor count only when no floor lies outside the region of (x, y).
  const int floor = test::CountTile(room, Room::kGround);
  return room.FloodFill(x, y, Room::kGround, Room::kKept) == floor;
}

// If re-picking every sprite on a copy changes no cell, the room's own sprites already match its
// tiles after its last change.
bool SpritesAreFresh(const Room& room) {
  Room fresh = room;
  fresh.PickAllSprites();
  return test::SameCells(room, fresh);
}

// One side under test: how to open it, and the four cells of its corridor mouth that must then be
// floor. block[0] is the border cell where the flood fill starts.
struct Door {
  const char* name;
  std::function<void(Room&)> open;
  std::vector<std::pair<int, int>> block;
};

}  // namespace

TEST(RoomDoors, OpeningDigsACorridorToTheFloor) {
  const Door doors[] = {
      {"north", [](Room& r) { r.OpenNorth(); }, {{16, 0}, {17, 0}, {16, 1}, {17, 1}}},
      {"south", [](Room& r) { r.OpenSouth(); }, {{16, 26}, {17, 26}, {16, 27}, {17, 27}}},
      {"east", [](Room& r) { r.OpenEast(); }, {{30, 14}, {31, 14}, {30, 15}, {31, 15}}},
      {"west", [](Room& r) { r.OpenWest(); }, {{0, 14}, {1, 14}, {0, 15}, {1, 15}}},
  };
  // Four seeds give four layouts for the corridor to join.
  for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
    for (const Door& door : doors) {
      Room room = Generated(seed);
      door.open(room);
      for (const auto& [x, y] : door.block) {
        EXPECT_EQ(room.GetTile(x, y), Room::kGround) << door.name << " " << seed;
      }
      // Any kKept mark left over from the dig would count neither as floor nor as rock.
      EXPECT_EQ(test::CountTile(room, Room::kKept), 0) << door.name << " " << seed;
      EXPECT_TRUE(FloorIsOneRegionThrough(room, door.block[0].first, door.block[0].second))
          << door.name << " " << seed;
      EXPECT_TRUE(SpritesAreFresh(room)) << door.name << " " << seed;
    }
  }
}

TEST(RoomDoors, OpenedSidesStayClosedElsewhere) {
  Room room = Generated(3);
  // Opening west and north adds floor only at rows 14 and 15 of column 0 and at two cells of row
  // 0. The Closed queries then report only the two unopened sides.
  room.OpenWest().OpenNorth();
  int column_zero_floor = 0;
  for (int y = 0; y < Room::kRows; ++y) column_zero_floor += room.GetTile(0, y) == Room::kGround;
  EXPECT_EQ(column_zero_floor, 2);
  EXPECT_EQ(room.GetTile(0, 14), Room::kGround);
  EXPECT_EQ(room.GetTile(0, 15), Room::kGround);
  int row_zero_floor = 0;
  for (int x = 0; x < Room::kColumns; ++x) row_zero_floor += room.GetTile(x, 0) == Room::kGround;
  EXPECT_EQ(row_zero_floor, 2);
  EXPECT_FALSE(room.ClosedWest());
  EXPECT_FALSE(room.ClosedNorth());
  EXPECT_TRUE(room.ClosedSouth());
  EXPECT_TRUE(room.ClosedEast());
}

TEST(RoomDoors, SealsComeAndGo) {
  struct Side {
    const char* name;
    std::function<void(Room&)> open, seal, unseal;
    std::function<bool(const Room&)> closed;
    std::pair<int, int> first, second;
  };
  const Side sides[] = {
      {"north",
       [](Room& r) { r.OpenNorth(); },
       [](Room& r) { r.SealNorth(); },
       [](Room& r) { r.UnsealNorth(); },
       [](const Room& r) { return r.ClosedNorth(); },
       {16, 0},
       {17, 0}},
      {"south",
       [](Room& r) { r.OpenSouth(); },
       [](Room& r) { r.SealSouth(); },
       [](Room& r) { r.UnsealSouth(); },
       [](const Room& r) { return r.ClosedSouth(); },
       {16, 27},
       {17, 27}},
      {"east",
       [](Room& r) { r.OpenEast(); },
       [](Room& r) { r.SealEast(); },
       [](Room& r) { r.UnsealEast(); },
       [](const Room& r) { return r.ClosedEast(); },
       {31, 14},
       {31, 15}},
      {"west",
       [](Room& r) { r.OpenWest(); },
       [](Room& r) { r.SealWest(); },
       [](Room& r) { r.UnsealWest(); },
       [](const Room& r) { return r.ClosedWest(); },
       {0, 14},
       {0, 15}},
  };
  // A generated room starts closed on every side. A sealed side still counts as a door, and
  // unsealing must give back the opened cells exactly, tiles and sprites alike.
  for (const Side& side : sides) {
    Room room = Generated(1);
    EXPECT_TRUE(side.closed(room)) << side.name;
    side.open(room);
    const Room open = room;
    side.seal(room);
    for (const auto& [x, y] : {side.first, side.second}) {
      EXPECT_EQ(room.GetTile(x, y), Room::kSeal) << side.name;
      EXPECT_EQ(room.GetCell(x, y).sprite, 8) << side.name;
    }
    EXPECT_FALSE(side.closed(room)) << side.name;  // a sealed door is still a door
    side.unseal(room);
    EXPECT_TRUE(test::SameCells(room, open)) << side.name;
    EXPECT_EQ(room.GetCell(side.first.first, side.first.second).sprite, 4) << side.name;
  }
}

TEST(RoomDoors, SealingTouchesOnlyTheBorderCells) {
  Room room = Generated(1);
  room.OpenWest();
  const Room open = room;
  // Exactly the two border cells change. The corridor cell behind them at (1, 14) stays floor.
  room.SealWest();
  for (int y = 0; y < Room::kRows; ++y) EXPECT_NE(room.GetTile(0, y), Room::kGround);
  int changed = 0;
  for (size_t i = 0; i < room.cells.size(); ++i) {
    changed += room.cells[i].tile != open.cells[i].tile;
  }
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(room.GetTile(1, 14), Room::kGround);
}

TEST(RoomDigging, FromFloorDrawsNothingButStillCleansUp) {
  Room room = test::FilledRoom(Room::kWall);
  // Paint puts floor around a kKept cell at (6, 6). Starting on floor, FindGround has nothing to
  // dig, so the generator must not advance, yet the kept mark is still turned to floor and the
  // sprites are refreshed.
  test::Paint(room, 5, 5, {"...", ".k.", "..."});
  const std::mt19937 before = room.rng;
  room.FindGround(5, 5);
  EXPECT_EQ(room.rng, before);
  EXPECT_EQ(room.GetTile(6, 6), Room::kGround);
  EXPECT_TRUE(SpritesAreFresh(room));
}

TEST(RoomDigging, TheWalkTurnsWhateverItEntersIntoFloor) {
  // A room of tomes has no floor except (16, 4), so the walk from (16, 1) must turn every cell it
  // enters into floor until it reaches that cell.
  Room room = test::FilledRoom(Room::kTome);
  room.SetTile(16, 4, Room::kGround);
  room.FindGround(16, 1);
  EXPECT_EQ(room.GetTile(16, 1), Room::kGround);
  EXPECT_EQ(test::CountTile(room, Room::kKept), 0);
  // More than three floor cells means at least the start, the target and the two cells between
  // them in column 16.
  EXPECT_GT(test::CountTile(room, Room::kGround), 3);
  EXPECT_TRUE(FloorIsOneRegionThrough(room, 16, 4));
  for (int i = 0; i < Room::kColumns; ++i) {  // the walk never leaves its band
    EXPECT_EQ(room.GetTile(i, 0), Room::kTome);
    EXPECT_EQ(room.GetTile(i, Room::kRows - 1), Room::kTome);
  }
}

TEST(RoomDigging, EndsWhenThereIsNoFloorToReach) {
  // Such walks would wander forever; the dig only cleans up.
  struct Case {
    const char* name;
    Room room;
    int x, y;
  };
  // The two floor cells lie on the outer ring, which the walk never enters, so this room, like
  // solid rock, offers no floor to reach.
  Room rock = test::FilledRoom(Room::kWall);
  Room floor_on_the_ring_only = rock;
  floor_on_the_ring_only.SetTile(0, 0, Room::kGround);
  floor_on_the_ring_only.SetTile(31, 20, Room::kGround);
  const Case cases[] = {
      {"start west of the grid", test::FilledRoom(Room::kGround), -1, 5},
      {"start south of the grid", test::FilledRoom(Room::kGround), 5, 28},
      {"only rock", rock, 16, 1},
      {"floor only on the outer ring", floor_on_the_ring_only, 16, 1},
  };
  for (Case c : cases) {
    // The stray kKept cell shows that each early exit still runs the cleanup. The unchanged
    // generator shows that no walk was drawn.
    c.room.SetTile(3, 3, Room::kKept);
    const std::mt19937 before = c.room.rng;
    c.room.FindGround(c.x, c.y);
    EXPECT_EQ(c.room.rng, before) << c.name;
    EXPECT_EQ(c.room.GetTile(3, 3), Room::kGround) << c.name;
    EXPECT_EQ(test::CountTile(c.room, Room::kKept), 0) << c.name;
    EXPECT_TRUE(SpritesAreFresh(c.room)) << c.name;
  }
  // In solid rock a new north door leaves exactly its four corridor cells as floor.
  Room sealed_in = test::FilledRoom(Room::kWall);
  sealed_in.OpenNorth();
  EXPECT_EQ(test::CountTile(sealed_in, Room::kGround), 4);
}

TEST(RoomDigging, StartsOnTheOuterRingAndWalksIntoTheBand) {
  // A start on the outer ring with floor only in the band's far corner still ends there.
  Room room = test::FilledRoom(Room::kWall);
  room.SetTile(30, 26, Room::kGround);
  room.FindGround(0, 0);
  // The start cell on the ring becomes floor, and the dug path joins it to the lone floor cell.
  EXPECT_EQ(room.GetTile(0, 0), Room::kGround);
  EXPECT_TRUE(FloorIsOneRegionThrough(room, 30, 26));
}

TEST(RoomItems, OrbNeedsFloorAllRound) {
  Room room;
  // The control room holds one orb. It must lie in columns 2..29 and rows 7..20 with no wall among
  // its eight neighbours; WallsNear counts the orb itself as the one wall.
  room.GenerateControlRoom(1);
  int found = 0;
  for (int y = 0; y < Room::kRows; ++y) {
    for (int x = 0; x < Room::kColumns; ++x) {
      if (room.GetTile(x, y) != Room::kOrb) continue;
      ++found;
      EXPECT_GE(x, 2);
      EXPECT_LE(x, 29);
      EXPECT_GE(y, 7);
      EXPECT_LE(y, 20);
      EXPECT_EQ(room.WallsNear(x, y, 1), 1);  // only the orb itself
      EXPECT_EQ(room.GetCell(x, y).sprite, 1);
    }
  }
  EXPECT_EQ(found, 1);
}

TEST(RoomItems, GiveUpAfter99AttemptsLeavingTheRoomAlone) {
  struct Case {
    const char* name;
    Room room;
    std::function<bool(Room&)> add;
  };
  // Floor everywhere but every third column: no 3 x 3 block of floor anywhere.
  Room striped = test::FilledRoom(Room::kGround);
  // A wall in every third column leaves at most two floor columns side by side, so no 3 x 3 block
  // of floor exists.
  for (int y = 0; y < Room::kRows; ++y) {
    for (int x = 0; x < Room::kColumns; x += 3) striped.SetTile(x, y, Room::kWall);
  }
  // No case has a valid spot. The striped room has no 3 x 3 floor block for the orb, and the rooms
  // of rock and of holes have no floor cell for the tome or the lantern.
  const Case cases[] = {
      {"orb", striped, [](Room& r) { return r.AddControlOrb(); }},
      {"tome", test::FilledRoom(Room::kWall), [](Room& r) { return r.AddTome(); }},
      {"lantern", test::FilledRoom(Room::kHole), [](Room& r) { return r.AddLantern(); }},
  };
  for (Case c : cases) {
    const Room before = c.room;
    EXPECT_FALSE(c.add(c.room)) << c.name;
    EXPECT_TRUE(test::SameCells(c.room, before)) << c.name;
    // A failed add leaves the cells as they were but still spends its draws. The test replays them
    // on a copy of the starting generator: 99 attempts, each an x in 2..29 and then a y in 7..20.
    std::mt19937 expected = before.rng;
    for (int attempt = 0; attempt < 99; ++attempt) {
      UniformInt(expected, 2, 29);
      UniformInt(expected, 7, 20);
    }
    EXPECT_EQ(c.room.rng, expected) << c.name;
  }
}

TEST(RoomItems, TomeTakesATileAndLanternItsPicture) {
  Room room = Generated(1);
  Room lit = room;
  // Each add replaces one floor cell of the same generated room, inside the placement window, and
  // gives it the item's sprite. Every other cell keeps its tile and sprite.
  ASSERT_TRUE(room.AddTome());
  ASSERT_TRUE(lit.AddLantern());
  for (const auto& [placed, item, sprite] :
       {std::tuple<const Room*, Room::Tile, int>{&room, Room::kTome, 4},
        std::tuple<const Room*, Room::Tile, int>{&lit, Room::kLantern, 2}}) {
    // Because generation is seeded, Generated(1) rebuilds the room as it was before either add.
    const Room original = Generated(1);
    int changed = 0;
    for (int y = 0; y < Room::kRows; ++y) {
      for (int x = 0; x < Room::kColumns; ++x) {
        const Room::Cell cell = placed->GetCell(x, y);
        if (cell.tile == original.GetTile(x, y)) {
          EXPECT_EQ(cell.sprite, original.GetCell(x, y).sprite);
          continue;
        }
        ++changed;
        EXPECT_EQ(cell.tile, item);
        EXPECT_EQ(original.GetTile(x, y), Room::kGround);
        EXPECT_EQ(cell.sprite, sprite);
        EXPECT_TRUE(x >= 2 && x <= 29 && y >= 7 && y <= 20) << x << "," << y;
      }
    }
    EXPECT_EQ(changed, 1);
  }
}
