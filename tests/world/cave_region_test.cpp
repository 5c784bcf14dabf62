#include <gtest/gtest.h>

#include <string>

#include "tests/support/helpers.h"
#include "tests/world/cave_checks.h"
#include "world/cave.h"
#include "world/random.h"

using test::IsMarker;
using test::Marker;
using test::SameCave;

namespace {

Room& Slot(Cave& cave, int x, int y) { return cave.rooms[x + Cave::kColumns * y]; }

// Marks every slot of the block from (left, top) to (right, bottom) but the one left empty;
// slot (x, y) gets the tag 100 x + y.
void FillBlock(Cave& cave, int left, int top, int right, int bottom, int empty_x, int empty_y) {
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (x != empty_x || y != empty_y) Slot(cave, x, y) = Marker(100 * x + y);
    }
  }
}

}  // namespace

TEST(CaveRegion, SideGrowsWithTheRowAndAMissingRegionIsReported) {
  const struct {
    int row;
    int side;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {4, 2}, {5, 3}, {6, 3}, {8, 3}, {9, 4}, {13, 4}, {14, 5}};
  const Cave cave;
  for (const auto& c : cases) {
    test::StderrCapture capture;
    const Rect region = cave.FindRegion(10, c.row);
    EXPECT_EQ(capture.text(),
              "Unable to find region starting on row " + std::to_string(c.row) + "\n");
    EXPECT_EQ(region.top, c.row);
    EXPECT_EQ(region.bottom, c.row + c.side - 1) << "row " << c.row;
    EXPECT_EQ(region.left, 0);
    EXPECT_EQ(region.right, 0);
  }
}

TEST(CaveRegion, FindRegionTakesTheFirstColumnHoldingARoom) {
  Cave cave;
  // Side 3 from row 5: columns from x - 3 = 4 are tried; a room in the region's last row counts,
  // one below it does not.
  Slot(cave, 6, 8) = Marker(1);
  Slot(cave, 7, 7) = Marker(2);
  const Rect region = cave.FindRegion(7, 5);
  EXPECT_EQ(region.left, 7);
  EXPECT_EQ(region.right, 9);
  EXPECT_EQ(region.top, 5);
  EXPECT_EQ(region.bottom, 7);
  // The scan starts a whole side to the left of x, and no further.
  Cave wide;
  Slot(wide, 3, 6) = Marker(6);
  Slot(wide, 4, 6) = Marker(7);
  EXPECT_EQ(wide.FindRegion(7, 5).left, 4);

  // Entrance and exit: the first grown room in the rows just above and below, as an offset.
  EXPECT_EQ(cave.FindEntrance(region), -1);
  EXPECT_EQ(cave.FindExit(region), -1) << "(6, 8) lies left of the region";
  Slot(cave, 9, 4) = Marker(3);
  Slot(cave, 8, 8) = Marker(4);
  Slot(cave, 9, 8) = Marker(5);
  EXPECT_EQ(cave.FindEntrance(region), 2);
  EXPECT_EQ(cave.FindExit(region), 1);
  // Rows outside the grid hold no rooms.
  EXPECT_EQ(cave.FindEntrance(Rect(0, 0, 19, 0)), -1);
  EXPECT_EQ(cave.FindExit(Rect(0, 15, 19, 19)), -1);
}

TEST(CaveRegion, SlidesInASmallRegion) {
  const Rect region(9, 2, 10, 3);
  Cave solved;
  FillBlock(solved, 9, 2, 10, 3, 9, 2);

  for (const Direction refused : {kSouth, kEast}) {
    Cave cave = solved;
    EXPECT_FALSE(cave.ShiftRegion(region, refused)) << int(refused);
    EXPECT_TRUE(SameCave(cave, solved)) << int(refused);
  }

  Cave cave = solved;
  EXPECT_TRUE(cave.ShiftRegion(region, kNorth));
  EXPECT_TRUE(IsMarker(Slot(cave, 9, 2), 903));
  EXPECT_TRUE(Slot(cave, 9, 3).blank);

  cave = solved;
  EXPECT_TRUE(cave.ShiftRegion(region, kWest));
  EXPECT_TRUE(IsMarker(Slot(cave, 9, 2), 1002));
  EXPECT_TRUE(Slot(cave, 10, 2).blank);
}

TEST(CaveRegion, ASlideAndItsOppositeRestoreTheArrangement) {
  const Rect region(3, 3, 5, 5);
  Cave start;
  FillBlock(start, 3, 3, 5, 5, 4, 4);
  for (const Direction d : {kNorth, kEast, kSouth, kWest}) {
    Cave cave = start;
    ASSERT_TRUE(cave.ShiftRegion(region, d)) << int(d);
    EXPECT_FALSE(SameCave(cave, start));
    EXPECT_TRUE(cave.ShiftRegion(region, Opposite(d))) << int(d);
    // The doorless markers were sealed all round by the first slide; only the places count.
    for (int y = 3; y <= 5; ++y) {
      for (int x = 3; x <= 5; ++x) {
        if (x == 4 && y == 4) {
          EXPECT_TRUE(Slot(cave, x, y).blank);
        } else {
          EXPECT_TRUE(IsMarker(Slot(cave, x, y), 100 * x + y)) << x << ", " << y;
        }
      }
    }
  }
}

TEST(CaveRegion, NothingSlidesWithoutAnEmptySlot) {
  const Rect region(3, 3, 4, 4);
  Cave full;
  FillBlock(full, 3, 3, 4, 4, -1, -1);
  Cave cave = full;
  for (const Direction d : {kNorth, kEast, kSouth, kWest})
    EXPECT_FALSE(cave.ShiftRegion(region, d));
  EXPECT_TRUE(SameCave(cave, full));

  cave.ShuffleRegion(region);
  full.rng.discard(1000);
  EXPECT_TRUE(SameCave(cave, full)) << "only the 1000 draws were made";
}

TEST(CaveRegion, TheEmptyRegionAndNonDirectionsRefuseEverything) {
  Cave cave;
  const Cave before = cave;
  for (const Direction d : {kNorth, kEast, kSouth, kWest})
    EXPECT_FALSE(cave.ShiftRegion(Rect(), d));
  FillBlock(cave, 3, 3, 5, 5, 4, 4);
  const Cave filled = cave;
  EXPECT_FALSE(cave.ShiftRegion(Rect(3, 3, 5, 5), static_cast<Direction>(4)));
  EXPECT_TRUE(SameCave(cave, filled));
  EXPECT_FALSE(SameCave(cave, before));
}

TEST(CaveRegion, RegionsReachingPastTheGridSlideOnlyInsideIt) {
  Cave cave;
  FillBlock(cave, 17, 17, 19, 19, 19, 19);
  const Rect region(17, 17, 21, 21);  // as found for a region that starts on row 17
  const Cave before = cave;
  // The rooms that would slide in from the east and the south lie outside the grid.
  EXPECT_FALSE(cave.ShiftRegion(region, kWest));
  EXPECT_FALSE(cave.ShiftRegion(region, kNorth));
  EXPECT_TRUE(SameCave(cave, before));
  EXPECT_TRUE(cave.ShiftRegion(region, kEast));
  EXPECT_TRUE(Slot(cave, 18, 19).blank);
}

// The shuffle must leave exactly what 1000 single slides with the same draws leave, doors
// included, also when the doors did not agree before it began.
TEST(CaveRegion, ShuffleIsAThousandSlides) {
  Cave grown;
  test::StderrCapture quiet;
  grown.GenerateStatic(7);
  Slot(grown, 10, 0).SealNorth();
  Slot(grown, 3, 3).Generate(3).OpenEast().OpenSouth();
  for (const Rect& region : {Rect(9, 2, 10, 3), Rect(6, 14, 10, 18)}) {
    Cave shuffled = grown;
    shuffled.ShuffleRegion(region);
    Cave stepped = grown;
    int moved = 0;
    for (int i = 0; i < 1000; ++i) {
      moved += stepped.ShiftRegion(region, static_cast<Direction>(UniformInt(stepped.rng, 0, 3)));
    }
    EXPECT_GT(moved, 100);
    EXPECT_TRUE(SameCave(shuffled, stepped));
  }
}
