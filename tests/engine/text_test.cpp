// Bitmap text and framed boxes, checked by which image pixel lands on which screen pixel.
#include "engine/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/box.h"
#include "tests/support/graphics_fixture.h"

namespace {

using test::Coordinate;
using test::GraphicsTest;

constexpr uint32_t kBlack = 0x000000FF;

struct Glyph {
  int screen_x, screen_y;  // where the cell lands
  int cell_x, cell_y;      // which cell of the font image
};

// One call of Text::draw and the glyphs it must produce, in order; the first and last glyphs also
// mark where drawing must stop.
struct TextCase {
  const char* label;
  std::string text;
  int glyph_width;
  int x, y;
  Text::Alignment alignment;
  std::vector<Glyph> glyphs;
};

class TextDraw : public GraphicsTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextDraw, PutsEachByteInItsCell) {
  const TextCase& c = GetParam();
  const int gw = c.glyph_width;
  const int gh = 16;
  // A font image of 16 cells by 6 rows of the glyph size. The cases put printable byte b in cell b
  // - 32, so 'A', 65, is cell 33: column 1, row 2, or (8,32) at 8 by 16.
  test::WriteCoordinatePng(content.content_path("font.png"), 16 * gw, 6 * gh);
  Text("font.png", gw, gh).draw(*graphics, c.text, c.x, c.y, c.alignment);

  for (const Glyph& g : c.glyphs) {
    // Both the first and last pixel of each glyph are checked, so a cell drawn at the wrong size
    // or offset fails.
    EXPECT_EQ(pixel(g.screen_x, g.screen_y), Coordinate(g.cell_x, g.cell_y))
        << "glyph at " << g.screen_x << "," << g.screen_y;
    EXPECT_EQ(pixel(g.screen_x + gw - 1, g.screen_y + gh - 1),
              Coordinate(g.cell_x + gw - 1, g.cell_y + gh - 1))
        << "glyph at " << g.screen_x << "," << g.screen_y;
  }
  // Nothing just before the first glyph nor just after the last one.
  const Glyph& first = c.glyphs.front();
  const Glyph& last = c.glyphs.back();
  EXPECT_EQ(pixel(first.screen_x - 1, first.screen_y), kBlack);
  EXPECT_EQ(pixel(last.screen_x + gw, last.screen_y), kBlack);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextDraw,
    ::testing::Values(
        TextCase{"LetterA", "A", 8, 80, 48, Text::kAlignLeft, {{80, 48, 8, 32}}},
        TextCase{"Tilde", "~", 8, 80, 48, Text::kAlignLeft, {{80, 48, 112, 80}}},
        TextCase{"OutsideTheFont",
                 "\x7f\xff\t!",
                 8,
                 80,
                 48,
                 Text::kAlignLeft,
                 {{80, 48, 0, 0}, {88, 48, 0, 0}, {96, 48, 0, 0}, {104, 48, 8, 0}}},
        TextCase{"LineBreakLeft",
                 "ab\ncd",
                 8,
                 80,
                 48,
                 Text::kAlignLeft,
                 {{80, 48, 8, 64},
                  {88, 48, 16, 64},
                  {96, 48, 0, 0},
                  {80, 64, 24, 64},
                  {88, 64, 32, 64}}},
        TextCase{"LineBreakCentred",
                 "ab\ncd",
                 8,
                 100,
                 48,
                 Text::kAlignCenter,
                 {{80, 48, 8, 64},
                  {88, 48, 16, 64},
                  {96, 48, 0, 0},
                  {104, 48, 24, 64},
                  {112, 48, 32, 64}}},
        TextCase{"PressSpaceCentred",
                 "Press space",
                 8,
                 256,
                 392,
                 Text::kAlignCenter,
                 {{212, 392, 0, 48}, {292, 392, 40, 64}}},
        TextCase{"OddWidthCentresOnHalfRoundedDown",
                 "abcd",
                 7,
                 100,
                 48,
                 Text::kAlignCenter,
                 {{88, 48, 7, 64}, {109, 48, 28, 64}}},
        TextCase{"Right", "ab", 8, 100, 48, Text::kAlignRight, {{84, 48, 8, 64}, {92, 48, 16, 64}}},
        // Values outside the named ones start at x, and a line break stays on the line.
        TextCase{"UnnamedAlignmentFour",
                 "ab\ncd",
                 8,
                 100,
                 48,
                 static_cast<Text::Alignment>(4),
                 {{100, 48, 8, 64},
                  {108, 48, 16, 64},
                  {116, 48, 0, 0},
                  {124, 48, 24, 64},
                  {132, 48, 32, 64}}},
        TextCase{"UnnamedAlignmentMinusOne",
                 "ab",
                 8,
                 100,
                 48,
                 static_cast<Text::Alignment>(-1),
                 {{100, 48, 8, 64}, {108, 48, 16, 64}}}),
    [](const auto& info) { return std::string(info.param.label); });

// With nothing to draw, the graphics object is left holding no textures.
TEST_F(GraphicsTest, EmptyTextMakesNoBlit) {
  test::WriteCoordinatePng(content.content_path("font.png"), 128, 96);
  Text("font.png", 8, 16).draw(*graphics, "", 80, 48, Text::kAlignCenter);
  EXPECT_TRUE(graphics->textures.empty());
}

TEST_F(GraphicsTest, TextInAMissingFontDrawsNothingAndReportsOnce) {
  test::StderrCapture err;
  // Two draws of a missing font must report one load failure and leave the screen black.
  const Text text("gone.png", 8, 16);
  text.draw(*graphics, "Hello", 10, 10, Text::kAlignLeft);
  text.draw(*graphics, "Hello", 10, 10, Text::kAlignLeft);
  EXPECT_TRUE(test::IsOneLoadFailure(err.text(), "gone.png"));
  EXPECT_EQ(pixel(10, 10), kBlack);
}

struct Piece {
  int x, y, w, h;          // destination on screen
  int source_x, source_y;  // top-left of the piece in the frame image
};

// A frame image of 3 x 3 pieces of 8 x 8, every pixel naming itself.
class BoxDraw : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    test::WriteCoordinatePng(content.content_path("box.png"), 24, 24);
  }

  // Checks the first and last pixel of a piece's destination against the piece's own.
  void ExpectPiece(const Piece& p) {
    // Pieces of zero or negative size draw nothing, so there is no pixel to check.
    if (p.w <= 0 || p.h <= 0) return;
    EXPECT_EQ(pixel(p.x, p.y), Coordinate(p.source_x, p.source_y)) << p.x << "," << p.y;
    // Each source piece is 8 by 8, so the destination's last pixel shows the piece's last pixel,
    // however far it is stretched.
    EXPECT_EQ(pixel(p.x + p.w - 1, p.y + p.h - 1), Coordinate(p.source_x + 7, p.source_y + 7))
        << p.x << "," << p.y;
  }

  // Pieces of 8 by 8 cut from box.png.
  const Box box{"box.png", 8, 8};
};

TEST_F(BoxDraw, NinePiecesFillTheMessageFrameExactly) {
  // A 384 by 128 frame at (64,32) keeps its corners at 8 by 8 and stretches its edges to 384 - 16
  // = 368 and 128 - 16 = 112. Its right and bottom pieces start at 440 and 152.
  box.draw(*graphics, 64, 32, 384, 128);
  const Piece pieces[] = {
      {64, 32, 8, 8, 0, 0},     {440, 32, 8, 8, 16, 0},   {64, 152, 8, 8, 0, 16},
      {440, 152, 8, 8, 16, 16}, {72, 32, 368, 8, 8, 0},   {72, 152, 368, 8, 8, 16},
      {64, 40, 8, 112, 0, 8},   {440, 40, 8, 112, 16, 8}, {72, 40, 368, 112, 8, 8},
  };
  for (const Piece& p : pieces) ExpectPiece(p);
  // One pixel past each side of the frame stays black.
  EXPECT_EQ(pixel(63, 32), kBlack);
  EXPECT_EQ(pixel(448, 32), kBlack);
  EXPECT_EQ(pixel(64, 31), kBlack);
  EXPECT_EQ(pixel(64, 160), kBlack);
}

TEST_F(BoxDraw, AFrameTwoPiecesWideShowsOnlyCornersAndSideEdges) {
  // At 16 wide, the top and bottom edges and the centre have width 0 and draw nothing, while the
  // sides stretch to 40 - 16 = 24.
  box.draw(*graphics, 10, 10, 16, 40);
  const Piece pieces[] = {
      {10, 10, 8, 8, 0, 0},   {18, 10, 8, 8, 16, 0}, {10, 42, 8, 8, 0, 16},
      {18, 42, 8, 8, 16, 16}, {10, 18, 8, 24, 0, 8}, {18, 18, 8, 24, 16, 8},
  };
  for (const Piece& p : pieces) ExpectPiece(p);
  EXPECT_EQ(pixel(26, 10), kBlack);
}

// Narrower and lower than two pieces: the corners overlap, each painting over those before it,
// and the edges and centre, of negative size, draw nothing.
TEST_F(BoxDraw, OverlappingCornersPaintInOrder) {
  // At 12 by 12 the far corners start at 10 + 12 - 8 = 14, so (15,11) is pixel (1,1) of the top
  // right piece, read as (17,1).
  box.draw(*graphics, 10, 10, 12, 12);
  EXPECT_EQ(pixel(13, 13), Coordinate(3, 3)) << "top left alone";
  EXPECT_EQ(pixel(15, 11), Coordinate(17, 1)) << "top right over top left";
  EXPECT_EQ(pixel(11, 15), Coordinate(1, 17)) << "bottom left over top left";
  EXPECT_EQ(pixel(15, 15), Coordinate(17, 17)) << "bottom right over all";
  EXPECT_EQ(pixel(21, 21), Coordinate(23, 23));
  // The frame still ends at 22 in both directions.
  EXPECT_EQ(pixel(22, 10), kBlack);
  EXPECT_EQ(pixel(10, 22), kBlack);
}

}  // namespace
