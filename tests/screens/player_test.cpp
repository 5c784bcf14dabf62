/*
 * Checks the player's movement, collision and drawing against rooms of 16-pixel cells that are all
 * ground unless a test sets a tile. Move sets a facing and starts walking. Update steps 75 pixels
 * a second and advances walk_timer, refusing any step whose collision box would touch a non-ground
 * cell. SpriteNumber combines the facing with the walk frame. The Interact and draw tests show how
 * her position maps to cells and to the 16 by 24 frames of the character sheet.
 */
#include "screens/player.h"

#include <gtest/gtest.h>

#include "tests/support/graphics_fixture.h"
#include "tests/support/helpers.h"
#include "tests/world/room_fixtures.h"

namespace {

Room OpenRoom() { return test::FilledRoom(Room::kGround); }

TEST(Player, StartsStandingAndFacingSouth) {
  const Player player(272, 16);
  EXPECT_EQ(player.x, 272.0);
  EXPECT_EQ(player.y, 16.0);
  EXPECT_EQ(player.facing, kSouth);
  EXPECT_EQ(player.state, Player::kStanding);
  EXPECT_EQ(player.walk_timer, 0);
  EXPECT_FALSE(player.has_tome);
  EXPECT_FALSE(player.has_lantern);
  // The sprite is 4 * facing + walk frame; south is 2, and standing shows frame 0.
  EXPECT_EQ(player.SpriteNumber(), 8);
}

TEST(Player, BoxesAroundHerFeet) {
  const Player player(100, 50);
  const Rect feet = player.CollisionBox();
  // The collision box runs 4 pixels either side of x and from 2 above to 4 below y. The draw box
  // reaches 8 pixels each way.
  EXPECT_EQ(feet.left, 96);
  EXPECT_EQ(feet.top, 48);
  EXPECT_EQ(feet.right, 104);
  EXPECT_EQ(feet.bottom, 54);
  const Rect picture = player.DrawBox();
  EXPECT_EQ(picture.left, 92);
  EXPECT_EQ(picture.top, 42);
  EXPECT_EQ(picture.right, 108);
  EXPECT_EQ(picture.bottom, 58);
}

TEST(Player, WalksSeventyFivePixelsASecondInHerFacing) {
  const Room room = OpenRoom();
  struct Case {
    Direction facing;
    double x, y;
  } cases[] = {{kNorth, 100, 97}, {kEast, 103, 100}, {kSouth, 100, 103}, {kWest, 97, 100}};
  for (const Case& c : cases) {
    Player player(100, 100);
    player.Move(c.facing);
    // 40 ms at 75 pixels a second is 3 pixels.
    player.Update(room, 40);
    EXPECT_DOUBLE_EQ(player.x, c.x) << int(c.facing);
    EXPECT_DOUBLE_EQ(player.y, c.y) << int(c.facing);
    EXPECT_EQ(player.walk_timer, 40);
    EXPECT_EQ(player.SpriteNumber(), 4 * c.facing);
  }
}

TEST(Player, NoTimeMeansNoStepAndTheTimerStays) {
  const Room room = OpenRoom();
  Player player(100, 100);
  player.Move(kEast);
  player.Update(room, 0);
  EXPECT_EQ(player.x, 100.0);
  EXPECT_EQ(player.walk_timer, 0);
  EXPECT_EQ(player.state, Player::kWalking);
}

TEST(Player, WalkTimerWrapsAtHalfASecondAndPicksTheFrame) {
  const Room room = OpenRoom();
  Player player(100, 100);
  player.Move(kWest);
  player.walk_timer = 480;
  // The walk frame is walk_timer / 125, so 480 gives 3 and 250 gives 2. 480 + 30 wraps past 500 to
  // 10, which is frame 0. A standing player shows frame 0 whatever the timer.
  EXPECT_EQ(player.SpriteNumber(), 12 + 3);
  player.Update(room, 30);
  EXPECT_EQ(player.walk_timer, 10);
  EXPECT_EQ(player.SpriteNumber(), 12);
  player.walk_timer = 250;
  EXPECT_EQ(player.SpriteNumber(), 14);
  player.Stop();
  EXPECT_EQ(player.SpriteNumber(), 12);
}

TEST(Player, AStepOntoAnythingButGroundIsTakenBackWhole) {
  const Room::Tile blockers[] = {Room::kWall, Room::kHole, Room::kWater,   Room::kVoid, Room::kKept,
                                 Room::kOrb,  Room::kTome, Room::kLantern, Room::kSeal};
  for (Room::Tile tile : blockers) {
    Room room = OpenRoom();
    room.SetTile(7, 6, tile);
    Player player(106, 100);  // box from 102 to 110 across: column 6
    player.Move(kEast);
    player.walk_timer = 130;
    player.Update(room, 40);  // its right edge would reach 113, in column 7
    // Neither the position nor walk_timer changes. She stays walking, with the frame from 130 /
    // 125 = 1.
    EXPECT_EQ(player.x, 106.0) << int(tile);
    EXPECT_EQ(player.state, Player::kWalking);
    EXPECT_EQ(player.walk_timer, 130);
    EXPECT_EQ(player.SpriteNumber(), 4 + 1);
  }
}

// Taken back by subtracting the step, a position a rounding error short of a cell edge came
// back on the edge itself, with her box on the rock she had been refused.
TEST(Player, ARefusedStepLeavesHerExactlyWhereSheStood) {
  Room room = OpenRoom();
  for (int column = 0; column < Room::kColumns; ++column) room.SetTile(column, 2, Room::kWall);
  // Her box bottom is y + 4, so this sits a hair above 32, the top of row 2. Steps of 48 to 60 ms
  // are 3.6 to 4.5 pixels.
  const double just_short = 27.999999999999996;  // box bottom just short of row 2
  for (const unsigned int elapsed_ms : {48u, 55u, 57u, 60u}) {
    Player player(272, 16);
    player.y = just_short;
    player.Move(kSouth);
    player.Update(room, elapsed_ms);
    // Equality must be exact, since landing back on 28 would put the box on the wall.
    EXPECT_EQ(player.y, just_short) << elapsed_ms << " ms";
    EXPECT_FALSE(player.Collision(room)) << elapsed_ms << " ms";
  }
}

TEST(Player, AStepOutOfTheGridEndsHalfWayIntoTheBorderBand) {
  const Room room = OpenRoom();
  const struct {
    Direction facing;
    double x, y;            // the box's leading edge 1.5 pixels from the border
    double band_x, band_y;  // where the shortened step leaves her feet
  } cases[] = {{kNorth, 100, 3.5, 100, 2.5},
               {kEast, 506.5, 100, 507.5, 100},
               {kSouth, 100, 442.5, 100, 443.5},
               {kWest, 5.5, 100, 4.5, 100}};
  for (const auto& c : cases) {
    Player player(0, 0);
    player.x = c.x;
    player.y = c.y;
    player.Move(c.facing);
    player.Update(room, 40);  // 3 pixels would take the box out of the grid
    // The step shrinks to 1 pixel, leaving the leading edge half a pixel inside the 512 by 448
    // grid, and the walk timer still advances.
    EXPECT_EQ(player.x, c.band_x) << int(c.facing);
    EXPECT_EQ(player.y, c.band_y) << int(c.facing);
    EXPECT_EQ(player.walk_timer, 40) << int(c.facing);
    player.Update(room, 40);  // already there: no step out, and none back
    EXPECT_EQ(player.x, c.band_x) << int(c.facing);
    EXPECT_EQ(player.y, c.band_y) << int(c.facing);
    EXPECT_EQ(player.walk_timer, 40) << int(c.facing);
  }
}

TEST(Player, ALongFrameJumpsOverWhatItNeverTouches) {
  Room room = OpenRoom();
  for (int y = 0; y < 28; ++y) room.SetTile(10, y, Room::kWall);
  Player player(150, 100);
  player.Move(kEast);
  player.Update(room, 400);  // 30 pixels: the box lands beyond the wall column
  // From 150 the box ends at 176 to 184, just past the wall column's 160 to 175, so only where the
  // box ends up is checked.
  EXPECT_DOUBLE_EQ(player.x, 180.0);
}

TEST(Player, StopAndSetPositionHaltHerButKeepTheFacing) {
  const Room room = OpenRoom();
  Player player(100, 100);
  player.Move(kNorth);
  player.Stop();
  player.Update(room, 100);
  EXPECT_EQ(player.y, 100.0);

  player.Move(kWest);
  player.SetPosition(200, 150);
  player.Update(room, 100);
  EXPECT_EQ(player.x, 200.0);
  EXPECT_EQ(player.y, 150.0);
  EXPECT_EQ(player.facing, kWest);
  // SetPosition clears the walk that Move started, so the next Update leaves her where she was
  // put.
  EXPECT_EQ(player.state, Player::kStanding);
}

TEST(Player, InteractReadsTheCellAheadOfHerFeet) {
  Room room = OpenRoom();
  room.SetTileSprite(5, 5, Room::kOrb, 1);      // north of cell (5, 6)
  room.SetTileSprite(6, 6, Room::kWater, 40);   // east
  room.SetTileSprite(5, 7, Room::kHole, 24);    // south
  room.SetTileSprite(4, 6, Room::kLantern, 2);  // west
  // Feet at 88 and 100 fall in column 88 / 16 = 5 and row 100 / 16 = 6.
  Player player(88, 100);                       // cell (5, 6)
  const struct {
    Direction facing;
    Room::Tile tile;
    int sprite;
  } cases[] = {{kNorth, Room::kOrb, 1},
               {kEast, Room::kWater, 40},
               {kSouth, Room::kHole, 24},
               {kWest, Room::kLantern, 2}};
  for (const auto& c : cases) {
    player.facing = c.facing;
    const Room::Cell cell = player.Interact(room);
    EXPECT_EQ(cell.tile, c.tile) << int(c.facing);
    EXPECT_EQ(cell.sprite, c.sprite) << int(c.facing);
  }

  Player at_edge(3, 100);  // column 0
  at_edge.facing = kWest;
  // The cell west of column 0 lies outside the grid and reads as kVoid.
  EXPECT_EQ(at_edge.Interact(room).tile, Room::kVoid);
}

TEST(Player, MoveIfPossibleAndCollisionTestTheBox) {
  Room room = OpenRoom();
  room.SetTile(7, 6, Room::kWall);
  Player player(106, 100);
  EXPECT_FALSE(player.Collision(room));
  // Five pixels east puts the box's right edge at 115, in the wall column 7, so the refused move
  // returns false and leaves x alone.
  EXPECT_FALSE(player.MoveIfPossible(room, 5, 0));
  EXPECT_EQ(player.x, 106.0);
  EXPECT_TRUE(player.MoveIfPossible(room, 0, -20));
  EXPECT_EQ(player.y, 80.0);
  EXPECT_EQ(player.state, Player::kStanding);
  player.x = 112;
  player.y = 100;
  // At x 112 the box spans 108 to 116 and reaches column 7.
  EXPECT_TRUE(player.Collision(room));
}

using PlayerDraw = test::GraphicsTest;

TEST_F(PlayerDraw, DrawsHerFrameWithTheFeetSixteenPixelsBelowItsTop) {
  test::WriteCoordinatePng(content.content_path("char.png"), 64, 96);
  const Player player(272, 16);
  player.Draw(*graphics, 0, 0);
  // The frame's top-left is at x - 8 and y - 16. Sheet frames are 16 by 24, four to a row, so
  // frame 8 starts at (0, 48).
  EXPECT_EQ(pixel(264, 0), test::Coordinate(0, 48));  // frame 8: column 0, row 2
  EXPECT_EQ(pixel(279, 23), test::Coordinate(15, 71));
  EXPECT_EQ(pixel(263, 0), 0x000000FFu);

  graphics->clear();
  Player walking(0, 0);
  walking.x = 100.7;
  walking.y = 50.9;
  walking.Move(kEast);
  walking.walk_timer = 260;  // frame 4 + 2
  walking.Draw(*graphics, 10, 20);
  // The draw offset is subtracted and fractions are dropped: 100.7 - 8 - 10 gives 82 and 50.9 - 16
  // - 20 gives 14, which is where frame 6 starts at (32, 24).
  EXPECT_EQ(pixel(82, 14), test::Coordinate(32, 24));
}

}  // namespace
