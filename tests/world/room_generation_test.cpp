#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "tests/support/helpers.h"
#include "world/room.h"

namespace {

std::array<int, 10> CountTiles(const Room& room) {
  std::array<int, 10> counts{};
  for (const Room::Cell& cell : room.cells) ++counts[cell.tile];
  return counts;
}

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
  for (const GrowthCase& c : cases) {
    Room room;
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
    EXPECT_FALSE(room.blank) << c.name;
  }
}
