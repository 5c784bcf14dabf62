// Drawing a room, checked by the pixels read back from a real offscreen renderer.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "tests/support/graphics_fixture.h"
#include "tests/world/room_fixtures.h"
#include "world/room.h"

namespace {

constexpr uint32_t kBlack = 0x000000FF;

// Tile n of the test sheet is one flat, opaque colour that names it.
uint32_t TileColour(int n) { return (static_cast<uint32_t>(4 * n) << 24) | 0xC840FF; }

uint32_t Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }

class RoomDrawTest : public test::GraphicsTest {
 protected:
  void SetUp() override {
    test::GraphicsTest::SetUp();
    test::WritePng(content.content_path("tiles.png"), 128, 112,
                   [](int x, int y) { return TileColour(x / 16 + 8 * (y / 16)); });
  }

  // Whether the corners and the middle of the 16 x 16 square at (x, y) show colour.
  ::testing::AssertionResult ShowsSquare(int x, int y, uint32_t colour) const {
    for (const auto& [px, py] :
         {std::pair{x, y}, {x + 15, y}, {x, y + 15}, {x + 15, y + 15}, {x + 7, y + 8}}) {
      if (pixel(px, py) != colour) {
        return ::testing::AssertionFailure()
               << "pixel " << px << "," << py << " is " << std::hex << pixel(px, py);
      }
    }
    return ::testing::AssertionSuccess();
  }
};

}  // namespace

TEST_F(RoomDrawTest, DrawsOnlySeenCellsAndDimsThoseOutOfTheLight) {
  Room room = test::FilledRoom(Room::kGround);
  room.SetTile(5, 3, Room::kWall);
  room.PickAllSprites();
  room.SetVisible(4, 3, true);  // seen and lit
  room.SetVisible(5, 3, true);  // seen, lit once, now dark
  room.SetVisible(5, 3, false);
  room.Draw(*graphics, 0, 0);

  EXPECT_TRUE(ShowsSquare(64, 48, TileColour(4)));
  const uint32_t dimmed = pixel(80, 48);
  EXPECT_TRUE(ShowsSquare(80, 48, dimmed));
  for (const int shift : {24, 16, 8}) {
    const uint32_t full = Channel(TileColour(8), shift);
    // One rectangle of alpha 128 leaves about half; two would leave a quarter.
    EXPECT_NEAR(Channel(dimmed, shift), full / 2.0, 2.0) << shift;
  }
  EXPECT_TRUE(ShowsSquare(96, 48, kBlack));  // never seen
  EXPECT_TRUE(ShowsSquare(80, 64, kBlack));
  EXPECT_EQ(pixel(64, 47), kBlack);
}

// On a white background, so that unseen cells show it and a dimming rectangle that is too
// large or left behind by the offsets shows as grey beside its cell.
TEST_F(RoomDrawTest, TheDimmingCoversExactlyItsCellWhereverTheRoomIsDrawn) {
  constexpr uint32_t kWhite = 0xFFFFFFFF;
  Room room = test::FilledRoom(Room::kGround);
  room.SetTile(5, 3, Room::kWall);
  room.PickAllSprites();
  room.SetVisible(5, 3, true);
  room.SetVisible(5, 3, false);
  for (const auto& [xoff, yoff] : {std::pair{0, 0}, {8, -16}, {-3, 5}}) {
    graphics->clear(kWhite);
    room.Draw(*graphics, xoff, yoff);
    const int left = 80 - xoff;
    const int top = 48 - yoff;
    const uint32_t dimmed = pixel(left, top);
    EXPECT_NEAR(Channel(dimmed, 24), Channel(TileColour(8), 24) / 2.0, 2.0) << xoff;
    for (int y = top - 8; y < top + 24; ++y) {
      for (int x = left - 8; x < left + 24; ++x) {
        const bool inside = x >= left && x < left + 16 && y >= top && y < top + 16;
        ASSERT_EQ(pixel(x, y), inside ? dimmed : kWhite) << x << "," << y << " offset " << xoff;
      }
    }
  }
}

TEST_F(RoomDrawTest, AnUnseenRoomDrawsNothing) {
  Room room = test::FilledRoom(Room::kGround);
  room.PickAllSprites();
  room.Draw(*graphics, 0, 0);
  for (int y = 0; y < 480; y += 37) {
    for (int x = 0; x < 512; x += 41) ASSERT_EQ(pixel(x, y), kBlack) << x << "," << y;
  }
}

TEST_F(RoomDrawTest, OffsetsMoveTheRoomTheOtherWay) {
  Room room = test::FilledRoom(Room::kGround);
  room.SetTile(31, 0, Room::kTome);
  room.SetTile(1, 0, Room::kOrb);
  room.PickAllSprites();
  room.Reveal();
  room.Draw(*graphics, 16, 0);
  EXPECT_TRUE(ShowsSquare(480, 0, TileColour(3)));  // column 31
  EXPECT_TRUE(ShowsSquare(0, 0, TileColour(1)));    // column 1; column 0 is off the screen
  EXPECT_TRUE(ShowsSquare(496, 0, kBlack));

  graphics->clear();
  room.Draw(*graphics, -8, -32);
  EXPECT_TRUE(ShowsSquare(24, 32, TileColour(1)));
  EXPECT_EQ(pixel(7, 32), kBlack);
}
