/*
 * Checks CalculateVisibility on small rooms: which cells a radius lights, how rock shadows fall,
 * what an origin off the grid still lights, and that seen outlasts visible; a mirror test shows
 * both octants give a shared line the same result. It also checks the ShadowLine and Shadow
 * helpers the field of view uses.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/world/room_fixtures.h"
#include "world/room.h"

namespace {

using Cells = std::set<std::pair<int, int>>;

// Collects the coordinates of every lit cell on the grid.
Cells VisibleCells(const Room& room) {
  Cells lit;
  for (int y = 0; y < Room::kRows; ++y) {
    for (int x = 0; x < Room::kColumns; ++x) {
      if (room.GetCell(x, y).visible) lit.insert({x, y});
    }
  }
  return lit;
}

}  // namespace

TEST(RoomVisibility, SmallRadiiLightOnlyTheOrigin) {
  // A radius of 1 or less lights the origin alone.
  for (const int radius : {1, 0, -4}) {
    Room room = test::FilledRoom(Room::kGround);
    room.CalculateVisibility(10, 10, radius);
    EXPECT_EQ(VisibleCells(room), Cells({{10, 10}})) << radius;
  }
}

TEST(RoomVisibility, OpenRoomLightsTheCircle) {
  struct Case {
    int radius;
    int lit;
  };
  // A cell is lit when dx * dx + dy * dy is below radius * radius. For radius 4, the 7 x 7 box
  // minus its four corners at 18 gives 45.
  for (const Case c : {Case{2, 9}, Case{3, 25}, Case{4, 45}}) {
    Room room = test::FilledRoom(Room::kGround);
    room.CalculateVisibility(10, 10, c.radius);
    const Cells lit = VisibleCells(room);
    EXPECT_EQ(static_cast<int>(lit.size()), c.lit) << c.radius;
    for (const auto& [x, y] : lit) {
      const int dx = x - 10;
      const int dy = y - 10;
      EXPECT_LT(dx * dx + dy * dy, c.radius * c.radius) << x << "," << y;
    }
  }
  Room room = test::FilledRoom(Room::kGround);
  room.CalculateVisibility(10, 10, 4);
  // (13, 12) lies at 9 + 4 = 13 < 16 and is lit; (13, 13) lies at 18 and is not.
  EXPECT_TRUE(room.GetCell(13, 12).visible);
  EXPECT_FALSE(room.GetCell(13, 13).visible);
}

TEST(RoomVisibility, ALoneRockCastsItsShadow) {
  Room room = test::FilledRoom(Room::kGround);
  // A single rock just north of the origin.
  room.SetTile(10, 9, Room::kWall);
  room.CalculateVisibility(10, 10, 13);
  EXPECT_TRUE(room.GetCell(10, 9).visible);  // the rock itself is lit
  // The shadow widens with distance: three cells one row past the rock, five cells two rows past
  // it.
  for (const auto& [x, y] :
       Cells{{9, 8}, {10, 8}, {11, 8}, {8, 7}, {9, 7}, {10, 7}, {11, 7}, {12, 7}}) {
    EXPECT_FALSE(room.GetCell(x, y).visible) << x << "," << y;
  }
  for (const auto& [x, y] : Cells{{8, 8}, {12, 8}, {7, 7}, {13, 7}}) {
    EXPECT_TRUE(room.GetCell(x, y).visible) << x << "," << y;
  }
}

TEST(RoomVisibility, TouchingShadowsLeaveTheSeamLit) {
  Room room = test::FilledRoom(Room::kGround);
  room.SetTile(11, 9, Room::kWall);
  room.SetTile(10, 8, Room::kWall);
  room.CalculateVisibility(10, 10, 8);
  // The two rocks' shadows only touch, so the cells along their seam stay lit.
  EXPECT_TRUE(room.GetCell(11, 8).visible);
  EXPECT_TRUE(room.GetCell(11, 7).visible);
  EXPECT_FALSE(room.GetCell(10, 7).visible);
  EXPECT_FALSE(room.GetCell(12, 7).visible);
}

TEST(RoomVisibility, OriginOutsideTheGridStillLightsWhatIsInReach) {
  Room room = test::FilledRoom(Room::kGround);
  // Reach 3 from (-1, 5) covers columns 0 and 1 for rows 3 to 7. In column 1, dx is 2 and dy * dy
  // must stay below 5, so dy runs from -2 to 2.
  room.CalculateVisibility(-1, 5, 3);
  Cells expected;
  for (int y = 3; y <= 7; ++y) {
    expected.insert({0, y});
    expected.insert({1, y});
  }
  EXPECT_EQ(VisibleCells(room), expected);
}

TEST(RoomVisibility, SeenOutlivesTheLight) {
  Room room = test::FilledRoom(Room::kGround);
  room.CalculateVisibility(5, 5, 3);
  // Each call clears the previous light, but seen stays set.
  room.CalculateVisibility(20, 20, 3);
  EXPECT_FALSE(room.GetCell(5, 5).visible);
  EXPECT_TRUE(room.GetCell(5, 5).seen);
  EXPECT_TRUE(room.GetCell(6, 6).seen);
  EXPECT_TRUE(room.GetCell(20, 20).visible);
  // (10, 10) was never within reach of either origin, so it was never seen.
  EXPECT_FALSE(room.GetCell(10, 10).seen);
}

TEST(RoomVisibility, AxesAndDiagonalsGetOneVerdictFromBothOctants) {
  // Rock scattered over a generated room: a cell that one octant lights and the other shades
  // would show up as lit here but dark from the mirrored origin in a mirrored room.
  Room room;
  room.Generate(7);
  for (int y = 2; y < Room::kRows - 2; y += 3) {
    for (int x = 2; x < Room::kColumns - 2; x += 4) {
      if (room.GetTile(x, y) != Room::kGround) continue;
      room.CalculateVisibility(x, y, 13);
      Room mirrored = test::FilledRoom(Room::kGround);
      for (int j = 0; j < Room::kRows; ++j) {
        for (int i = 0; i < Room::kColumns; ++i) {
          mirrored.SetTile(Room::kColumns - 1 - i, j, room.GetTile(i, j));
        }
      }
      mirrored.CalculateVisibility(Room::kColumns - 1 - x, y, 13);
      for (int j = 0; j < Room::kRows; ++j) {
        for (int i = 0; i < Room::kColumns; ++i) {
          ASSERT_EQ(room.GetCell(i, j).visible, mirrored.GetCell(Room::kColumns - 1 - i, j).visible)
              << "origin " << x << "," << y << " cell " << i << "," << j;
        }
      }
    }
  }
}

TEST(RoomShadowLine, MergesOverlapsAndKeepsTouchingShadowsApart) {
  Room::ShadowLine line;
  EXPECT_FALSE(line.IsShadowed({0.0, 0.1}));
  line.Add({0.0, 0.5});
  // Shadows that only touch at 0.5 are kept apart, so a span across the seam is not shadowed.
  line.Add({0.5, 1.0});  // touches only
  ASSERT_EQ(line.shadows.size(), 2u);
  EXPECT_FALSE(line.IsShadowed({0.4, 0.6}));
  EXPECT_TRUE(line.IsShadowed({0.5, 0.75}));
  line.Add({2.0, 3.0});
  // Spanning the gap between [0.5, 1.0] and [2.0, 3.0] merges them into one shadow running from
  // 0.5 to 3.0.
  line.Add({0.9, 2.5});  // overlaps both neighbours
  ASSERT_EQ(line.shadows.size(), 2u);
  EXPECT_EQ(line.shadows[1].start, 0.5);
  EXPECT_EQ(line.shadows[1].end, 3.0);
  // Only the start of the next shadow moves; its end stays at 0.5.
  line.Add({-0.5, 0.2});  // overlaps the next only
  EXPECT_EQ(line.shadows[0].start, -0.5);
  EXPECT_EQ(line.shadows[0].end, 0.5);
  const Room::Shadow whole{0.0, 1.0};
  // Contains includes both ends of the span.
  EXPECT_TRUE(whole.Contains({0.0, 1.0}));
  EXPECT_FALSE(whole.Contains({0.0, 1.01}));
}
