/*
 * Checks the planner on generated caves. For several seeds, every region's slides are applied with
 * Cave::ShiftRegion and the tiles are compared with the wanted masks. After that, a room route
 * from {10,0} to {7,19} must pass the listed slots, and each inner room must be walkable from its
 * entry door to its exit door. A second test checks DoorsOpen both ways, towards a blank slot, and
 * after a seal.
 */
#include "tests/autopilot/cave_planner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/autopilot/sliding_puzzle.h"
#include "tests/support/helpers.h"

namespace {

using Cell = CavePlanner::Cell;

// Corners are inclusive: left 3 and side 3 give columns 3 to 5.
Rect RegionRect(const SolvedLayout::Region& region) {
  return Rect(region.left, region.top, region.left + region.side - 1, region.top + region.side - 1);
}

std::unique_ptr<Cave> GrownCave(uint32_t seed) {
  auto cave = std::make_unique<Cave>();
  // The capture lasts only for generation, so later output still reaches the error stream.
  test::StderrCapture quiet;  // generation reports its retries
  cave->GenerateStatic(seed);
  return cave;
}

// Every region slid back into its grown arrangement leaves one way of open doors from the cave
// mouth down to the tome, passable on foot in every room along it.
TEST(CavePlanner, SolvedRegionsOpenAWayFromTheMouthToTheTreasure) {
  // Fixed seeds generate the same caves on every run, so a failure names a seed that reproduces
  // it.
  for (const uint32_t seed : {1u, 2u, 3u, 20260101u}) {
    const std::unique_ptr<Cave> cave = GrownCave(seed);
    for (const SolvedLayout::Region& region : SolvedLayout::Regions()) {
      const auto slides = CavePlanner::RegionSlides(*cave, region);
      ASSERT_TRUE(slides.has_value()) << "seed " << seed << " region at row " << region.top;
      for (const Direction slide : *slides) {
        // Slides are applied in the order given, and each one must be accepted, or the masks
        // compared below would not follow.
        ASSERT_TRUE(cave->ShiftRegion(RegionRect(region), slide));
      }
      const std::vector<int> wanted = SolvedLayout::Masks(region);
      for (int i = 0; i < region.side * region.side; ++i) {
        const int x = region.left + i % region.side;
        const int y = region.top + i / region.side;
        // The empty slot is skipped because the wanted masks hold kEmpty there, not a tile.
        if (wanted[i] != SlidingPuzzle::kEmpty) {
          EXPECT_EQ(cave->GetTile(x, y), wanted[i]) << x << ", " << y;
        }
      }
    }

    const std::vector<Cell> route = CavePlanner::Rooms(*cave, {10, 0}, {7, 19});
    ASSERT_FALSE(route.empty()) << "seed " << seed;
    for (const Cell control : {Cell{10, 1}, Cell{9, 4}, Cell{8, 8}, Cell{9, 13}}) {
      EXPECT_NE(std::find(route.begin(), route.end(), control), route.end());
    }
    // The first and last rooms are skipped. Each inner room is walked from the door facing the
    // previous slot to the first cell of the door facing the next. Example: if route[i - 1] is
    // north of route[i], the walk starts at DoorCells(kNorth)[0].
    for (size_t i = 1; i + 1 < route.size(); ++i) {
      // A copy, so clearing the lantern leaves the cave's room unchanged.
      Room room = cave->rooms[route[i].x + Cave::kColumns * route[i].y];
      room.ClearItem(Room::kLantern);  // picked up on the way
      const Cell door_in = CavePlanner::DoorCells(CavePlanner::Towards(route[i], route[i - 1]))[0];
      const Direction out = CavePlanner::Towards(route[i], route[i + 1]);
      const std::vector<Cell> doors_out = CavePlanner::DoorCells(out);
      const auto walk = CavePlanner::Walk(room, door_in, [&](Cell c) { return c == doors_out[0]; });
      EXPECT_FALSE(walk.empty()) << "seed " << seed << " room " << route[i].x << ", " << route[i].y;
    }
  }
}

TEST(CavePlanner, ASealedOrMissingDoorClosesTheWay) {
  const std::unique_ptr<Cave> cave = GrownCave(7);
  // The mouth and control room 1 share a dug door that nothing seals.
  EXPECT_TRUE(CavePlanner::DoorsOpen(*cave, {10, 0}, {10, 1}));
  EXPECT_TRUE(CavePlanner::DoorsOpen(*cave, {10, 1}, {10, 0}));
  EXPECT_FALSE(CavePlanner::DoorsOpen(*cave, {10, 0}, {11, 0}));  // an empty slot
  // Slot {10,1}: sealing its north door closes the way even though the mouth's side stays dug.
  cave->rooms[10 + Cave::kColumns * 1].SealNorth();
  EXPECT_FALSE(CavePlanner::DoorsOpen(*cave, {10, 0}, {10, 1}));
}

}  // namespace
