#include <gtest/gtest.h>

#include <memory>

#include "tests/support/helpers.h"
#include "world/cave.h"

namespace {

int CountTomes(const Room& room) {
  int tomes = 0;
  for (const Room::Cell& cell : room.cells) tomes += cell.tile == Room::kTome;
  return tomes;
}

// The dig from the treasure room's north door turns whatever it walks through into floor; in
// the cave of this seed it walks through the tome, and without its tome the game cannot be won.
TEST(CaveTreasure, TheTomeOutlastsTheDigOfTheTreasureRoomsDoor) {
  test::StderrCapture generation_lines;
  auto cave = std::make_unique<Cave>();
  cave->GenerateStatic(317434499u);
  int tomes = 0;
  for (const Room& room : cave->rooms) tomes += CountTomes(room);
  EXPECT_EQ(tomes, 1);
  EXPECT_EQ(CountTomes(cave->rooms[7 + Cave::kColumns * 19]), 1);
}

}  // namespace
