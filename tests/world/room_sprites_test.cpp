/*
 * Checks how sprites are picked from tiles. Rock, holes and water add a value for each edge
 * neighbour of the same kind to a base, other tiles take fixed values, and cells off the grid
 * count as matching.
 */
#include <gtest/gtest.h>

#include "tests/world/room_fixtures.h"
#include "world/room.h"

TEST(RoomSprites, JoinNeighboursOfTheSameKind) {
  struct Case {
    const char* name;
    Room::Tile fill;
    std::vector<std::string> picture;  // painted at (9, 9); the cell judged is (10, 10)
    int sprite;
  };
  // These cases fit weights of west 1, south 2, east 4 and north 8 on bases 8, 24 and 40. For
  // example, a north-south rock run is 8 + 8 + 2. For holes, a void neighbour counts as the same
  // kind.
  const Case cases[] = {
      {"lone rock", Room::kGround, {"...", ".#.", "..."}, 8},
      {"rock run west to east", Room::kGround, {"...", "###", "..."}, 8 + 5},
      {"rock run north to south", Room::kGround, {".#.", ".#.", ".#."}, 8 + 10},
      {"rock joined all round", Room::kGround, {".#.", "###", ".#."}, 8 + 15},
      {"hole with a hole east", Room::kGround, {"...", ".oo", "..."}, 24 + 4},
      {"hole beside void", Room::kGround, {"...", ".o.", ". ."}, 24 + 2},
      {"hole with hole south and north", Room::kGround, {".o.", ".o.", ".o."}, 24 + 10},
      {"water never joins rock", Room::kWall, {"###", "#~#", "###"}, 40},
      {"water west and north", Room::kWall, {"#~#", "~~#", "###"}, 40 + 9},
      {"ground", Room::kWall, {"###", "#.#", "###"}, 4},
      {"orb", Room::kGround, {"...", ".O.", "..."}, 1},
      {"lantern", Room::kGround, {"...", ".L.", "..."}, 2},
      {"tome", Room::kGround, {"...", ".T.", "..."}, 3},
      {"seal", Room::kGround, {"SSS", "SSS", "SSS"}, 8},
      {"kept", Room::kGround, {"kkk", "kkk", "kkk"}, 0},
      {"void", Room::kGround, {"   ", "   ", "   "}, 0},
  };
  // Every case is judged at (10, 10), the middle of the 3 x 3 picture.
  for (const Case& c : cases) {
    Room room = test::FilledRoom(c.fill);
    test::Paint(room, 9, 9, c.picture);
    room.PickAllSprites();
    EXPECT_EQ(room.GetCell(10, 10).sprite, c.sprite) << c.name;
  }
}

TEST(RoomSprites, TheGridEdgeCountsAsTheSameKind) {
  Room room = test::FilledRoom(Room::kGround);
  test::Paint(room, 0, 0, {"##", "#."});
  test::Paint(room, 30, 26, {"..", ".o"});
  room.PickAllSprites();
  // Rock at (0, 0) has the outside to its north and west and rock to its east and south, so all
  // four weights add up to 15.
  EXPECT_EQ(room.GetCell(0, 0).sprite, 8 + 15);
  EXPECT_EQ(room.GetCell(31, 27).sprite, 24 + 2 + 4);  // outside on the south and east
  EXPECT_TRUE(room.MatchOrOOB(-1, 0, Room::kGround));
  EXPECT_TRUE(room.MatchOrOOB(0, 28, Room::kGround));
  // Inside the grid the tile itself must match; (1, 1) is ground.
  EXPECT_FALSE(room.MatchOrOOB(1, 1, Room::kWall));
}

TEST(RoomSprites, ChoiceReadsTilesOnly) {
  Room room = test::FilledRoom(Room::kWall);
  for (Room::Cell& cell : room.cells) cell.sprite = 99;
  // PickSprite writes only the cell asked for and reads only tiles, so the stale sprites around it
  // neither change nor matter.
  room.PickSprite(5, 5);
  EXPECT_EQ(room.GetCell(5, 5).sprite, 8 + 15);
  EXPECT_EQ(room.GetCell(5, 6).sprite, 99);
}
