// The cave's map symbols, checked by which tile of the sheet lands where on the screen.
#include <gtest/gtest.h>

#include "tests/support/graphics_fixture.h"
#include "world/cave.h"

namespace {

using test::Coordinate;

// The pixel expected wherever no symbol was drawn.
constexpr uint32_t kBlack = 0x000000FF;

class CaveMap : public test::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    // Each pixel of the 64 by 192 sheet encodes its own coordinate, so a pixel read back tells
    // which sheet pixel landed there; 16-pixel symbols give 4 across and 12 down.
    test::WriteCoordinatePng(content.content_path("map.png"), 64, 192);  // 48 symbols
  }

  // The top-left and bottom-right pixels of symbol n of the sheet drawn at (x, y).
  void ExpectSymbol(int x, int y, int n) {
    // Symbol n sits at column n % 4 and row n / 4; for example, n = 42 gives (32, 160).
    const int sx = (n % 4) * 16;
    const int sy = (n / 4) * 16;
    EXPECT_EQ(pixel(x, y), Coordinate(sx, sy)) << "symbol at " << x << ", " << y;
    EXPECT_EQ(pixel(x + 15, y + 15), Coordinate(sx + 15, sy + 15))
        << "symbol at " << x << ", " << y;
  }
};

// The rectangle includes both edges, so (9, 2) to (10, 3) draws 2 by 2 symbols 16 pixels apart.
// Each symbol is the base plus the slot's closed-sides mask: north and south open gives 2 + 8 =
// 10, all open gives 0, and blank gives 15.
TEST_F(CaveMap, DrawsOneSymbolPerSlotBothEdgesIncluded) {
  Cave cave;
  cave.rooms[9 + 20 * 2].Generate(1).OpenNorth().OpenSouth();
  cave.rooms[10 + 20 * 3].Generate(2).OpenNorth().OpenSouth().OpenEast().OpenWest();
  cave.DrawTiles(*graphics, Rect(9, 2, 10, 3), 100, 50, 32);
  ExpectSymbol(100, 50, 32 + 10);
  ExpectSymbol(116, 50, 32 + 15);
  ExpectSymbol(100, 66, 32 + 15);
  ExpectSymbol(116, 66, 32 + 0);
  EXPECT_EQ(pixel(132, 50), kBlack);
  EXPECT_EQ(pixel(100, 82), kBlack);
  EXPECT_EQ(pixel(99, 49), kBlack);
}

// Column and row 20 lie past the grid yet are still drawn closed (16 + 15), and nothing lies
// beyond them.
TEST_F(CaveMap, SlotsOutsideTheGridAreClosed) {
  const Cave cave;
  cave.DrawTiles(*graphics, Rect(0, 0, 20, 20), 0, 0, 16);
  ExpectSymbol(0, 0, 31);
  ExpectSymbol(320, 0, 31);
  ExpectSymbol(320, 320, 31);
  EXPECT_EQ(pixel(336, 100), kBlack);
  EXPECT_EQ(pixel(100, 336), kBlack);
}

// With left past right, or top past bottom, no slot is drawn.
TEST_F(CaveMap, AnInvertedAreaDrawsNothing) {
  const Cave cave;
  cave.DrawTiles(*graphics, Rect(10, 2, 9, 3), 100, 50, 32);
  cave.DrawTiles(*graphics, Rect(9, 3, 10, 2), 100, 50, 32);
  for (int y = 40; y < 100; y += 3) {
    for (int x = 90; x < 140; x += 3) ASSERT_EQ(pixel(x, y), kBlack) << x << ", " << y;
  }
}

}  // namespace
