// Sprites, sprite sheets and backdrops, checked by which image pixel lands on which screen pixel.
#include "engine/sprite.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/backdrop.h"
#include "engine/spritemap.h"
#include "tests/support/graphics_fixture.h"

namespace {

using test::Coordinate;
using test::GraphicsTest;

// The colour a pixel reads back as where nothing was drawn.
constexpr uint32_t kBlack = 0x000000FF;

// Region (0,0) of 8 by 5 drawn at (100,50) puts its last pixel (7,4) at (107,54), and one pixel
// past it in either direction stays untouched.
TEST_F(GraphicsTest, SpriteDrawsItsRegionAtItsOwnSize) {
  test::WriteCoordinatePng(content.content_path("arrow.png"), 16, 16);
  const Sprite arrow("arrow.png", 0, 0, 8, 5);
  arrow.draw(*graphics, 100, 50);
  EXPECT_EQ(pixel(100, 50), Coordinate(0, 0));
  EXPECT_EQ(pixel(107, 54), Coordinate(7, 4));
  EXPECT_EQ(pixel(108, 50), kBlack);
  EXPECT_EQ(pixel(100, 55), kBlack);

  // An offset region draws from its own corner, so image pixel (3,4) lands at the screen point
  // given.
  const Sprite inner("arrow.png", 3, 4, 2, 2);
  inner.draw(*graphics, 10, 10);
  EXPECT_EQ(pixel(10, 10), Coordinate(3, 4));
  EXPECT_EQ(pixel(11, 11), Coordinate(4, 5));
}

TEST_F(GraphicsTest, SpriteMirrorsAndTurnsInPlace) {
  test::WriteCoordinatePng(content.content_path("orb.png"), 16, 16);
  const Sprite sprite("orb.png", 2, 2, 4, 4);
  // Mirrored both ways, the 4 by 4 region at (2,2) shows its last pixel, (5,5), at the top left.
  sprite.draw_flip(*graphics, 20, 20, true, true);
  EXPECT_EQ(pixel(20, 20), Coordinate(5, 5));
  EXPECT_EQ(pixel(23, 23), Coordinate(2, 2));

  // A half turn about its middle looks like both mirrors at once.
  sprite.draw_rot(*graphics, 40, 20, static_cast<float>(M_PI), 2, 2);
  // Turning by pi about (2,2), the region's middle, keeps it on the same 4 by 4 square.
  EXPECT_EQ(pixel(40, 20), Coordinate(5, 5));
  EXPECT_EQ(pixel(43, 23), Coordinate(2, 2));
}

// source_x and source_y are where tile n starts in the sheet: column n % columns times the width,
// and row n / columns times the height. For example, tile 7 of 3 columns of 10 by 12 starts at
// (10,24).
struct TileCase {
  int columns, tile_width, tile_height, n;
  int source_x, source_y;
};

class SpriteMapTile : public GraphicsTest, public ::testing::WithParamInterface<TileCase> {};

TEST_P(SpriteMapTile, DrawsTheNumberedTileAtTileSize) {
  const TileCase& c = GetParam();
  test::WriteCoordinatePng(content.content_path("sheet.png"), 128, 192);
  const SpriteMap sheet("sheet.png", c.columns, c.tile_width, c.tile_height);
  sheet.draw(*graphics, c.n, 200, 100);

  // The last screen pixel the tile covers; one past it in each direction must stay black.
  const int right = 200 + c.tile_width - 1;
  const int bottom = 100 + c.tile_height - 1;
  EXPECT_EQ(pixel(200, 100), Coordinate(c.source_x, c.source_y));
  EXPECT_EQ(pixel(right, bottom),
            Coordinate(c.source_x + c.tile_width - 1, c.source_y + c.tile_height - 1));
  EXPECT_EQ(pixel(right + 1, 100), kBlack);
  EXPECT_EQ(pixel(200, bottom + 1), kBlack);
}

INSTANTIATE_TEST_SUITE_P(Sheets, SpriteMapTile,
                         ::testing::Values(TileCase{4, 16, 24, 5, 16, 24},    // the heroine
                                           TileCase{4, 16, 16, 47, 48, 176},  // the map
                                           TileCase{8, 16, 16, 41, 16, 80},   // the room tiles
                                           TileCase{8, 16, 16, 0, 0, 0},
                                           TileCase{8, 16, 16, 8, 0, 16},
                                           TileCase{3, 10, 12, 7, 10, 24}));

TEST_F(GraphicsTest, SpriteMapMirrorsAndTurnsOneTile) {
  test::WriteCoordinatePng(content.content_path("sheet.png"), 64, 64);
  const SpriteMap sheet("sheet.png", 4, 16, 16);
  // Tile 5 of four columns starts at (16,16); mirrored left to right, its first screen column
  // shows source column 31 and its 16th shows column 16.
  sheet.draw_flip(*graphics, 5, 100, 100, true, false);
  EXPECT_EQ(pixel(100, 100), Coordinate(31, 16));
  EXPECT_EQ(pixel(115, 100), Coordinate(16, 16));
  EXPECT_EQ(pixel(116, 100), kBlack);

  // A half turn about (8,8), the tile's middle, puts the tile's last pixel (31,31) at its top
  // left.
  sheet.draw_rot(*graphics, 5, 200, 100, static_cast<float>(M_PI), 8, 8);
  EXPECT_EQ(pixel(200, 100), Coordinate(31, 31));
  EXPECT_EQ(pixel(215, 115), Coordinate(16, 16));
}

TEST_F(GraphicsTest, BackdropFillsTheLogicalScreenWhateverItsSize) {
  // A 2 by 2 image is stretched over the 512 by 480 logical screen, so each image pixel covers 256
  // by 240: red reaches (255,239) and green starts at column 256.
  test::WritePng(content.content_path("title.png"), 2, 2,
                 [](int x, int y) { return x == 0 && y == 0 ? 0xFF0000FFu : 0x00FF00FFu; });
  Backdrop backdrop("title.png");
  backdrop.update();
  backdrop.draw(*graphics);
  EXPECT_EQ(pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(pixel(255, 239), 0xFF0000FFu);
  EXPECT_EQ(pixel(256, 239), 0x00FF00FFu);
  EXPECT_EQ(pixel(511, 479), 0x00FF00FFu);
}

TEST_F(GraphicsTest, DrawablesOfAMissingImageDrawNothingAndReportOnce) {
  test::StderrCapture err;
  // A sprite, a sheet and a backdrop of the same missing image are drawn for three frames; they
  // must leave one load failure on stderr and the screen black.
  const Sprite sprite("gone.png", 0, 0, 8, 8);
  const SpriteMap sheet("gone.png", 4, 8, 8);
  const Backdrop backdrop("gone.png");
  for (int frame = 0; frame < 3; ++frame) {
    sprite.draw(*graphics, 10, 10);
    sheet.draw(*graphics, 1, 30, 10);
    backdrop.draw(*graphics);
  }
  EXPECT_TRUE(test::IsOneLoadFailure(err.text(), "gone.png"));
  EXPECT_EQ(pixel(12, 12), kBlack);
  EXPECT_EQ(pixel(32, 12), kBlack);
}

}  // namespace
