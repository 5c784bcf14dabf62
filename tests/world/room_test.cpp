/*
 * Checks Room's basic cell access on its 32 x 28 grid: the default state, reads and writes off the
 * grid, visibility flags, walkability at a pixel and over a box, clearing items, checking the
 * border and whole-value copying. Reads off the grid return a void cell with cleared flags, and
 * writes there are ignored.
 */
#include "world/room.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/world/room_fixtures.h"

namespace {

void ExpectVoidCell(const Room::Cell& cell) {
  EXPECT_EQ(cell.tile, Room::kVoid);
  EXPECT_FALSE(cell.visible);
  EXPECT_FALSE(cell.seen);
  EXPECT_EQ(cell.sprite, 0);
}

}  // namespace

TEST(Room, StartsBlankAndVoid) {
  const Room room;
  EXPECT_TRUE(room.blank);
  for (int y = 0; y < Room::kRows; ++y) {
    for (int x = 0; x < Room::kColumns; ++x) {
      EXPECT_EQ(room.GetTile(x, y), Room::kVoid);
      ExpectVoidCell(room.GetCell(x, y));
    }
  }
  // A default Room's generator equals a default-constructed mt19937.
  std::mt19937 standard;
  EXPECT_EQ(room.rng, standard);
}

TEST(Room, ReadsOutsideTheGridAnswerVoid) {
  Room room = test::FilledRoom(Room::kGround);
  room.Reveal();
  const std::pair<int, int> outside[] = {{-1, 0}, {32, 0}, {0, -1}, {0, 28}, {-100000, 5}};
  for (const auto& [x, y] : outside) {
    EXPECT_EQ(room.GetTile(x, y), Room::kVoid) << x << "," << y;
    // Even after Reveal, a read off the grid gives a cell with no flags set.
    ExpectVoidCell(room.GetCell(x, y));
  }
  EXPECT_EQ(room.GetTile(31, 27), Room::kGround);
}

TEST(Room, SetVisibleRemembersWhatWasSeen) {
  Room room;
  room.SetVisible(3, 4, true);
  EXPECT_TRUE(room.GetCell(3, 4).visible);
  EXPECT_TRUE(room.GetCell(3, 4).seen);
  room.SetVisible(3, 4, false);
  EXPECT_FALSE(room.GetCell(3, 4).visible);
  // Turning visible off leaves seen set.
  EXPECT_TRUE(room.GetCell(3, 4).seen);
  const Room before = room;
  // Off-grid calls must not set seen on any cell, including one they might reach by wrapping.
  room.SetVisible(-1, 4, true);
  room.SetVisible(3, 28, true);
  for (size_t i = 0; i < room.cells.size(); ++i) {
    EXPECT_EQ(room.cells[i].seen, before.cells[i].seen);
  }
}

TEST(Room, SetTileKeepsFlagsAndSetTileSpriteWritesBoth) {
  Room room;
  room.SetVisible(2, 2, true);
  // SetTile changes only the tile, keeping the sprite and both flags.
  room.SetTile(2, 2, Room::kWater);
  EXPECT_EQ(room.GetCell(2, 2).tile, Room::kWater);
  EXPECT_EQ(room.GetCell(2, 2).sprite, 0);
  EXPECT_TRUE(room.GetCell(2, 2).seen);
  room.SetTileSprite(2, 2, Room::kSeal, 8);
  EXPECT_EQ(room.GetCell(2, 2).tile, Room::kSeal);
  EXPECT_EQ(room.GetCell(2, 2).sprite, 8);
  EXPECT_TRUE(room.GetCell(2, 2).visible);

  const Room before = room;
  for (const auto& [x, y] : {std::pair{-1, 0}, {32, 0}, {0, 28}, {-33, 1}}) {
    room.SetTile(x, y, Room::kWall);
    room.SetTileSprite(x, y, Room::kWall, 9);
  }
  EXPECT_TRUE(test::SameCells(room, before));
}

// Cells are 16 pixels square. The pixel is floored, not truncated, so -0.5 falls in cell -1; huge
// values land off the grid and count as not walkable.
TEST(Room, WalkableTakesTheCellUnderThePixel) {
  Room room = test::FilledRoom(Room::kGround);
  room.SetTile(0, 5, Room::kWall);
  struct Case {
    double px, py;
    bool walkable;
  };
  const Case cases[] = {
      {-0.5, 100.0, false},  // cell -1, not cell 0
      {511.99, 447.99, true}, {512.0, 100.0, false},
      {100.0, 448.0, false},  {15.99, 80.0, false},  // (0, 5) is rock
      {16.0, 80.0, true},     {0.0, 0.0, true},
      {1e300, 0.0, false},    {0.0, -1e300, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(room.Walkable(c.px, c.py), c.walkable) << c.px << "," << c.py;
  }
  room.SetTile(31, 27, Room::kHole);
  // A hole is not walkable.
  EXPECT_FALSE(room.Walkable(511.99, 447.99));
}

TEST(Room, BoxWalkableTestsOnlyTheCorners) {
  Room room = test::FilledRoom(Room::kGround);
  room.SetTile(1, 0, Room::kWall);
  // The box's corners fall in cells 0 and 2; the rock in cell 1 between them is never tested. The
  // third and fourth values act as the right and bottom edges here.
  EXPECT_TRUE(room.BoxWalkable(Rect(10, 2, 40, 6)));
  room.SetTile(2, 0, Room::kWater);
  EXPECT_FALSE(room.BoxWalkable(Rect(10, 2, 40, 6)));
  // A right edge at 512.0 falls in column 32, off the grid, so the box is refused.
  EXPECT_FALSE(room.BoxWalkable(Rect(500, 100, 512.0, 110)));
  EXPECT_TRUE(room.BoxWalkable(Rect(500, 100, 511.5, 110)));
  EXPECT_FALSE(room.BoxWalkable(Rect(-0.5, 100, 10, 110)));
  EXPECT_FALSE(room.BoxWalkable(Rect(100, 440, 110, 448)));
}

TEST(Room, ClearItemTakesTheFirstInRowOrder) {
  Room room = test::FilledRoom(Room::kGround);
  room.PickAllSprites();
  const Room without = room;
  // Without a tome, ClearItem changes nothing.
  room.ClearItem(Room::kTome);
  EXPECT_TRUE(test::SameCells(room, without));

  room.SetTileSprite(3, 9, Room::kTome, 3);
  room.SetTileSprite(20, 8, Room::kTome, 3);
  room.SetVisible(20, 8, true);
  // (20, 8) comes before (3, 9) because row 8 precedes row 9. Only that tome is cleared, to ground
  // with the ground sprite 4, and its seen flag stays set.
  room.ClearItem(Room::kTome);
  EXPECT_EQ(room.GetCell(20, 8).tile, Room::kGround);
  EXPECT_EQ(room.GetCell(20, 8).sprite, 4);
  EXPECT_TRUE(room.GetCell(20, 8).seen);
  EXPECT_EQ(room.GetCell(3, 9).tile, Room::kTome);
}

TEST(Room, AnyBorderIsLooksAtTheOuterRingOnly) {
  Room room = test::FilledRoom(Room::kGround);
  room.SetTile(5, 5, Room::kWater);
  EXPECT_FALSE(room.AnyBorderIs(Room::kWater));
  // One cell on each edge plus a corner; any one of them is enough.
  const std::pair<int, int> ring[] = {{7, 0}, {7, 27}, {0, 13}, {31, 13}, {31, 27}};
  for (const auto& [x, y] : ring) {
    Room edged = room;
    edged.SetTile(x, y, Room::kWater);
    EXPECT_TRUE(edged.AnyBorderIs(Room::kWater)) << x << "," << y;
  }
  // (1, 1) is one cell inside the ring, so it is not looked at.
  room.SetTile(1, 1, Room::kWater);
  EXPECT_FALSE(room.AnyBorderIs(Room::kWater));
}

TEST(Room, RevealAndReplaceAllKept) {
  Room room = test::FilledRoom(Room::kKept);
  room.SetTileSprite(4, 4, Room::kWall, 9);
  room.Reveal();
  room.ReplaceAllKept();
  // ReplaceAllKept turns the 895 kept cells into ground, leaves the rock and its sprite as they
  // were, and keeps the flags that Reveal set.
  EXPECT_EQ(test::CountTile(room, Room::kGround), 895);
  EXPECT_EQ(room.GetCell(4, 4).tile, Room::kWall);
  EXPECT_EQ(room.GetCell(4, 4).sprite, 9);
  for (const Room::Cell& cell : room.cells) {
    EXPECT_TRUE(cell.visible);
    EXPECT_TRUE(cell.seen);
  }
}

TEST(Room, CopiesAndSwapsAsAWholeValue) {
  Room first;
  first.Generate(1);
  first.SetVisible(10, 10, true);
  Room second;
  const Room untouched_second = second;
  Room copy = first;
  copy.SetTile(10, 10, Room::kTome);
  copy.rng();
  EXPECT_NE(first.GetTile(10, 10), Room::kTome);
  // The copy owns its own cells and generator, so changing it leaves the original untouched.
  EXPECT_NE(first.rng, copy.rng);

  const Room untouched_first = first;
  // Swapping exchanges everything: cells, flags, generator and blank.
  std::swap(first, second);
  EXPECT_TRUE(test::SameCells(second, untouched_first));
  EXPECT_EQ(second.rng, untouched_first.rng);
  EXPECT_FALSE(second.blank);
  EXPECT_TRUE(second.GetCell(10, 10).seen);
  EXPECT_TRUE(test::SameCells(first, untouched_second));
  EXPECT_EQ(first.rng, untouched_second.rng);
  EXPECT_TRUE(first.blank);
}
