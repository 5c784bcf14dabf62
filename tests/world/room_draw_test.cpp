// Drawing a room, checked by the pixels read back from a real offscreen renderer.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/graphics_fixture.h"
#include "tests/world/room_cell_by_cell.h"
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

// The batched drawing against the cell-by-cell one, over whole frames read back.
namespace {

// Offsets the game uses and odd ones, negative ones and one leaving a sliver on the screen.
const std::pair<int, int> kOffsets[] = {{0, 0}, {16, 0}, {-8, -32}, {3, -5}, {-7, 13}, {500, 470}};

// Every texel a colour of its own, some of them translucent or clear: a texel taken from the
// wrong place or blended another way shows.
uint32_t SheetTexel(int x, int y) {
  const uint32_t alphas[] = {0xFF, 0x80, 0x00, 0xC8};
  return (static_cast<uint32_t>(2 * x) << 24) | (static_cast<uint32_t>(2 * y) << 16) | 0x5500 |
         alphas[(x ^ y) & 3];
}

// Grown rooms of every kind, lit from a few places in turn so that some cells are lit, some
// remembered and some never seen; and one explored throughout.
std::vector<Room> LitRooms() {
  test::StderrCapture quiet;  // generation reports rooms it grows again
  std::vector<Room> rooms;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    Room room;
    if (seed % 4 == 0) {
      room.GenerateControlRoom(seed).OpenEast().OpenWest();
    } else if (seed % 4 == 1) {
      room.GenerateTreasureRoom(seed).OpenNorth().OpenSouth();
    } else {
      room.Generate(seed).OpenNorth().OpenSouth().OpenEast().OpenWest();
    }
    for (int light = 0; light < 3; ++light) {
      room.CalculateVisibility((seed * 7 + light * 11) % Room::kColumns,
                               (seed * 5 + light * 9) % Room::kRows, 4 + 3 * light);
    }
    rooms.push_back(room);
  }
  Room explored = Room().Generate(99).OpenNorth();
  explored.Reveal();
  explored.CalculateVisibility(17, 1, 13);
  rooms.push_back(explored);
  return rooms;
}

class RoomBatchedDrawTest : public test::RendererTest {
 protected:
  static constexpr uint32_t kBackground = 0x336699FF;

  std::vector<uint32_t> DrawnCellByCell(const Room& room, int xoff, int yoff) {
    graphics->clear(kBackground);
    test::DrawCellByCell(room, *graphics, xoff, yoff);
    return Frame();
  }

  std::vector<uint32_t> DrawnBatched(const Room& room, int xoff, int yoff) {
    graphics->clear(kBackground);
    room.Draw(*graphics, xoff, yoff);
    return Frame();
  }
};

}  // namespace

TEST_P(RoomBatchedDrawTest, GivesThePixelsOfTheCellByCellDrawing) {
  test::WritePng(content.content_path("tiles.png"), 128, 112, SheetTexel);
  const std::vector<Room> rooms = LitRooms();
  constexpr size_t kOffsetCount = sizeof(kOffsets) / sizeof(kOffsets[0]);
  // Each room at two of the offsets, in turn: the cell-by-cell frames are the slow part.
  for (size_t r = 0; r < rooms.size(); ++r) {
    for (const size_t turn : {r, r + kOffsetCount / 2}) {
      const auto [xoff, yoff] = kOffsets[turn % kOffsetCount];
      const std::vector<uint32_t> expected = DrawnCellByCell(rooms[r], xoff, yoff);
      ASSERT_TRUE(SameFrames(DrawnBatched(rooms[r], xoff, yoff), expected))
          << "room " << r << " offset " << xoff << "," << yoff;
    }
  }
}

TEST_P(RoomBatchedDrawTest, WithoutATileSheetOnlyTheDimmingIsDrawn) {
  Room room = LitRooms().front();
  test::StderrCapture diagnostics;
  for (const auto& [xoff, yoff] : {std::pair{0, 0}, {-7, 13}}) {
    const std::vector<uint32_t> expected = DrawnCellByCell(room, xoff, yoff);
    ASSERT_TRUE(SameFrames(DrawnBatched(room, xoff, yoff), expected)) << xoff << "," << yoff;
  }
  EXPECT_TRUE(test::IsOneLoadFailure(diagnostics.text(), "tiles.png"));
  // The background shows, and the dimmed background over the remembered cells, nothing else.
  const std::set<uint32_t> colours = [&] {
    const std::vector<uint32_t> frame = DrawnBatched(room, 0, 0);
    return std::set<uint32_t>(frame.begin(), frame.end());
  }();
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours.count(kBackground), 1u);
}

// A broken sheet, too small for the room's pictures and of odd size: each cell keeps to its own
// square, whatever it shows there.
TEST_P(RoomBatchedDrawTest, ATileSheetSmallerThanItsGridStaysInsideTheCells) {
  test::WritePng(content.content_path("tiles.png"), 37, 21, SheetTexel);
  Room room = Room().Generate(5);
  room.Reveal();
  for (int y = 0; y < Room::kRows; ++y) {
    for (int x = 0; x < Room::kColumns; ++x) {
      room.cells[x + Room::kColumns * y].seen = (x + y) % 2 == 0;
      room.cells[x + Room::kColumns * y].visible = x % 3 != 0;
    }
  }
  const int xoff = -5;
  const int yoff = 3;
  const std::vector<uint32_t> frame = DrawnBatched(room, xoff, yoff);
  const int scale = GetParam().scale;
  const int width = 512 * scale;
  for (size_t i = 0; i < frame.size(); ++i) {
    // Logical pixel (x, y), and where it lies in the room.
    const int x = static_cast<int>(i % width) / scale;
    const int y = static_cast<int>(i / width) / scale;
    const int rx = x + xoff;
    const int ry = y + yoff;
    const bool in_room = rx >= 0 && ry >= 0 && rx < Room::kColumns * Room::kCellSize &&
                         ry < Room::kRows * Room::kCellSize;
    if (in_room && room.GetCell(rx / Room::kCellSize, ry / Room::kCellSize).seen) continue;
    ASSERT_EQ(frame[i], kBackground) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Renderers, RoomBatchedDrawTest, test::kRenderers, test::RendererName);
