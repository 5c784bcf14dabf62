/*
 * Tests the cave's grid of rooms: its empty starting state, the closed-side mask that GetTile
 * reports, how FixAllExits and FixExits seal doors, and how SwapRooms moves a room and refuses
 * moves off the grid. A door is sealed when it faces nothing, an empty slot or a side with no
 * door. Rooms are built in place in cave.rooms through Slot with Generate and Open calls, so each
 * test creates only the neighbours it checks.
 */
#include "world/cave.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/world/cave_checks.h"

using test::Door;
using test::DoorOn;

namespace {

// Row-major: slot (x, y) is element x + kColumns * y. It is returned by reference so that the
// chained Generate and Open calls change the cave itself.
Room& Slot(Cave& cave, int x, int y) { return cave.rooms[x + Cave::kColumns * y]; }

}  // namespace

TEST(Cave, StartsWithEverySlotEmpty) {
  const Cave cave;
  ASSERT_EQ(cave.rooms.size(), 400u);
  for (const Room& room : cave.rooms) EXPECT_TRUE(room.blank);
  // A default-constructed cave's generator equals one seeded with 5489, the default seed of
  // std::mt19937.
  EXPECT_EQ(cave.rng, std::mt19937(5489));
  EXPECT_EQ(cave.map.file, "map.png");
  EXPECT_EQ(cave.map.columns, 4);
  EXPECT_EQ(cave.map.tile_width, 16);
  EXPECT_EQ(cave.map.tile_height, 16);
}

TEST(Cave, GetTileGivesTheClosedSides) {
  Cave cave;
  Slot(cave, 3, 3).Generate(1).OpenNorth().OpenSouth();
  Slot(cave, 4, 3).Generate(2).OpenNorth().OpenSouth().OpenEast().OpenWest();
  Slot(cave, 5, 3).Generate(3);
  Slot(cave, 6, 3).Generate(4).OpenWest();

  // The mask has one bit per closed side. From these four cases east is 8 and west is 2, while
  // north and south take 1 and 4 between them. A room open north and south gives 2 + 8, and one
  // open only west gives 15 - 2.
  EXPECT_EQ(cave.GetTile(3, 3), 2 + 8);
  EXPECT_EQ(cave.GetTile(4, 3), 0);
  EXPECT_EQ(cave.GetTile(5, 3), 15);
  EXPECT_EQ(cave.GetTile(6, 3), 1 + 4 + 8);
  Slot(cave, 4, 3).SealNorth();
  Slot(cave, 4, 3).SealWest();
  EXPECT_EQ(cave.GetTile(4, 3), 0) << "seal stones are not rock";

  // Outside the grid and empty slots are closed all round.
  for (const auto& [x, y] : {std::pair{-1, 5}, {20, 0}, {0, 20}, {5, -1}, {7, 7}}) {
    EXPECT_EQ(cave.GetTile(x, y), 15) << x << ", " << y;
  }
}

TEST(Cave, FixAllExitsSealsDoorsThatLeadNowhere) {
  Cave cave;
  Room& mouth = Slot(cave, 10, 0).Generate(1).OpenNorth().OpenSouth();
  Room& deepest = Slot(cave, 10, 19).Generate(2).OpenNorth().OpenSouth();
  Room& east_edge = Slot(cave, 19, 7).Generate(3).OpenEast().OpenWest();
  Room& west_edge = Slot(cave, 0, 7).Generate(4).OpenWest().OpenEast();
  // Facing a room whose facing side has no door.
  Room& lonely = Slot(cave, 5, 5).Generate(5).OpenEast();
  Slot(cave, 6, 5).Generate(6).OpenNorth();

  // Every door whose far side is off the grid, an empty slot or a neighbour without the facing
  // door becomes kSealed. The mouth's north door is the exception and stays open, though it leads
  // off row 0. Sides that never had a door stay kNone.
  cave.FixAllExits();

  EXPECT_EQ(DoorOn(mouth, kNorth), Door::kOpen) << "the way out stays open";
  EXPECT_EQ(DoorOn(mouth, kSouth), Door::kSealed);
  EXPECT_EQ(DoorOn(deepest, kNorth), Door::kSealed);
  EXPECT_EQ(DoorOn(deepest, kSouth), Door::kSealed);
  EXPECT_EQ(DoorOn(east_edge, kEast), Door::kSealed);
  EXPECT_EQ(DoorOn(east_edge, kWest), Door::kSealed);
  EXPECT_EQ(DoorOn(west_edge, kWest), Door::kSealed);
  EXPECT_EQ(DoorOn(west_edge, kEast), Door::kSealed);
  EXPECT_EQ(DoorOn(lonely, kEast), Door::kSealed);
  EXPECT_EQ(DoorOn(lonely, kNorth), Door::kNone);
}

TEST(Cave, DoorsFollowTheRoomsThatMoveBesideThem) {
  Cave cave;
  Slot(cave, 5, 5).Generate(1).OpenEast();
  Slot(cave, 7, 5).Generate(2).OpenWest();
  cave.FixAllExits();
  ASSERT_EQ(DoorOn(Slot(cave, 5, 5), kEast), Door::kSealed);

  // Moving the room at (7, 5) west puts it beside (5, 5), and the facing doors on both rooms are
  // unsealed. Moving it back seals them again, so SwapRooms refixes the slots it touches.
  cave.SwapRooms(7, 5, kWest);
  EXPECT_TRUE(Slot(cave, 7, 5).blank);
  EXPECT_EQ(DoorOn(Slot(cave, 5, 5), kEast), Door::kOpen);
  EXPECT_EQ(DoorOn(Slot(cave, 6, 5), kWest), Door::kOpen);

  cave.SwapRooms(6, 5, 7, 5);
  EXPECT_EQ(DoorOn(Slot(cave, 5, 5), kEast), Door::kSealed);
  EXPECT_EQ(DoorOn(Slot(cave, 7, 5), kWest), Door::kSealed);
}

TEST(Cave, FixExitsMendsOneSlot) {
  Cave cave;
  Slot(cave, 5, 5).Generate(1).OpenEast().OpenSouth();
  Slot(cave, 6, 5).Generate(2).OpenWest();
  // FixExits mends only the given slot. Its east door faces a west door and stays open, its south
  // door faces an empty slot and is sealed.
  cave.FixExits(5, 5);
  EXPECT_EQ(DoorOn(Slot(cave, 5, 5), kEast), Door::kOpen);
  EXPECT_EQ(DoorOn(Slot(cave, 5, 5), kSouth), Door::kSealed);
  EXPECT_EQ(DoorOn(Slot(cave, 6, 5), kWest), Door::kOpen) << "its neighbour was not touched";
}

TEST(Cave, SwapRoomsCarriesTheWholeRoom) {
  Cave cave;
  Room& room = Slot(cave, 5, 5).Generate(1).OpenEast();
  room.SetVisible(20, 10, true);
  const Room before = room;
  cave.SwapRooms(5, 5, kSouth);
  EXPECT_TRUE(Slot(cave, 5, 5).blank);
  // The door beyond now faces the grid's empty slot and is sealed; the rest came along whole.
  Room moved = Slot(cave, 5, 6);
  EXPECT_EQ(DoorOn(moved, kEast), Door::kSealed);
  // The seal that the move added is undone on both copies, so SameRoom compares everything else,
  // the cells' seen flags included.
  moved.UnsealEast();
  Room expected = before;
  expected.UnsealEast();
  EXPECT_TRUE(test::SameRoom(moved, expected));
  EXPECT_TRUE(moved.GetCell(20, 10).seen);
}

TEST(Cave, SwapRoomsRefusesWhatIsNoMove) {
  Cave cave;
  Slot(cave, 5, 0).Generate(1).OpenSouth();
  Slot(cave, 0, 0).Generate(2).OpenSouth();
  const Cave before = cave;

  // Direction values beyond the four sides, moves north or west out of the corner and targets off
  // the grid must each leave the cave exactly as the copy taken before them.
  cave.SwapRooms(5, 0, static_cast<Direction>(4));
  cave.SwapRooms(5, 0, static_cast<Direction>(255));
  cave.SwapRooms(0, 0, kNorth);
  cave.SwapRooms(0, 0, kWest);
  cave.SwapRooms(5, 0, -1, 0);
  cave.SwapRooms(19, 19, 20, 19);
  // Not even the doors are fixed: the south doors facing empty slots stay open.
  EXPECT_TRUE(test::SameCave(cave, before));
}
