// Pixels, lines, circles, triangles and clipping, checked pixel by pixel against pictures.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphics.h"
#include "tests/support/graphics_fixture.h"

namespace {

using Point = Graphics::Point;
using test::GraphicsTest;

// Colours are packed as RGBA8888, with red in the top byte and alpha in the low byte, the same
// order drawn() reads pixels in; a pixel no shape touched must read exactly kBlack.
constexpr uint32_t kBlack = 0x000000FF;
constexpr uint32_t kRed = 0xFF0000FF;
constexpr int kOrigin = 100;  // shapes are drawn around (100, 100) so negative offsets show
constexpr int kMargin = 2;    // pixels around the picture that must stay black

// One drawing case. For example, CircleRadiusOne has left = top = -1, so its 3 by 3 picture covers
// screen pixels 99 to 101 in both directions.
struct Shape {
  const char* label;
  std::function<void(Graphics&)> draw;  // draws in red, relative to kOrigin
  int left, top;                        // offset of the picture's first character from kOrigin
  std::vector<std::string> picture;     // '#' lit, '.' untouched
};

// Turns an offset from the shape's origin into screen coordinates; At(-4, 4) is (96, 104).
Point At(int x, int y) { return Point{kOrigin + x, kOrigin + y}; }

class Primitive : public GraphicsTest, public ::testing::WithParamInterface<Shape> {
 protected:
  // The area around the picture as it was drawn, in the picture's own characters.
  std::vector<std::string> drawn(const Shape& shape) {
    // The area read back is the picture plus kMargin columns on each side, so a 9-character
    // picture is read as 13 columns.
    const int width = static_cast<int>(shape.picture.front().size()) + 2 * kMargin;
    const int height = static_cast<int>(shape.picture.size()) + 2 * kMargin;
    // The area starts kMargin pixels left of and above the picture's corner: for
    // TriangleFlatBottom (left -4, top 0) it starts at (94, 98).
    const SDL_Rect area = {kOrigin + shape.left - kMargin, kOrigin + shape.top - kMargin, width,
                           height};
    std::vector<uint32_t> pixels(width * height);
    // The pitch is width * 4 because each RGBA8888 pixel takes four bytes, so the pixels come
    // packed row after row and pixel (x, y) is pixels[y * width + x].
    SDL_RenderReadPixels(graphics->renderer, &area, SDL_PIXELFORMAT_RGBA8888, pixels.data(),
                         width * 4);
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) {
        const uint32_t p = pixels[y * width + x];
        // Any colour other than pure red or pure black shows as '?', so a blended or stray pixel
        // makes the comparison fail visibly.
        row += p == kRed ? '#' : p == kBlack ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  // The picture with its black margin around it.
  static std::vector<std::string> expected(const Shape& shape) {
    // This builds the grid drawn() returns for a correct drawing. It takes every picture row to be
    // as wide as the first.
    const std::string blank(shape.picture.front().size() + 2 * kMargin, '.');
    std::vector<std::string> rows(kMargin, blank);
    for (const std::string& row : shape.picture) {
      rows.push_back(std::string(kMargin, '.') + row + std::string(kMargin, '.'));
    }
    rows.insert(rows.end(), kMargin, blank);
    return rows;
  }
};

std::string Join(const std::vector<std::string>& rows) {
  std::ostringstream out;
  // Each row starts on a new line, so a failing EXPECT_EQ prints both grids as pictures that line
  // up.
  for (const std::string& row : rows) out << "\n" << row;
  return out.str();
}

TEST_P(Primitive, DrawsExactlyThePicture) {
  GetParam().draw(*graphics);
  // The margin is compared too, so a single stray pixel within two pixels of the picture fails the
  // test.
  EXPECT_EQ(Join(drawn(GetParam())), Join(expected(GetParam())));
}

// draw_line_prim takes no colour and draws in the colour already set, so the colour is set first.
void Line(Graphics& g, Point p1, Point p2) {
  g.set_color(kRed);
  g.draw_line_prim(At(p1.x, p1.y), At(p2.x, p2.y));
}

void Circle(Graphics& g, int radius, bool filled) { g.draw_circle(At(0, 0), radius, kRed, filled); }

void Triangle(Graphics& g, Point p1, Point p2, Point p3, bool filled) {
  g.draw_triangle(At(p1.x, p1.y), At(p2.x, p2.y), At(p3.x, p3.y), kRed, filled);
}

// The name generator makes each Shape's label the test's name. CircleNegativeRadius expects
// nothing drawn, only its '.'.
INSTANTIATE_TEST_SUITE_P(
    Pixels, Primitive,
    ::testing::Values(
        Shape{"Pixel", [](Graphics& g) { g.draw_pixel(At(0, 0), kRed); }, 0, 0, {"#"}},
        // The half at x = 2 rounds up, away from zero.
        Shape{"LineHalfRoundsUp",
              [](Graphics& g) {
                // The slope is 0.25, so at x = 2 the line's y is 0.5; this becomes row 1, which
                // splits the line into "##" and "###".
                Line(g, {0, 0}, {4, 1});
              },
              0,
              0,
              {"##...", "..###"}},
        Shape{"LineEndsSwapped",
              [](Graphics& g) {
                // The same endpoints in reverse order must light the same pixels.
                Line(g, {4, 1}, {0, 0});
              },
              0,
              0,
              {"##...", "..###"}},
        Shape{"LineDiagonalRunsAlongY",
              [](Graphics& g) {
                // At slope 1 the line lights one pixel in each row and each column.
                Line(g, {0, 0}, {2, 2});
              },
              0,
              0,
              {"#..", ".#.", "..#"}},
        Shape{"LineOfOnePoint",
              [](Graphics& g) {
                // Equal endpoints light one pixel, at (103, 105).
                Line(g, {3, 5}, {3, 5});
              },
              3,
              5,
              {"#"}},
        // Slope -0.5 from row 100: the first step lands on 99.5, which rounds to 100.
        Shape{"LineNegativeSlope",
              [](Graphics& g) {
                Line(g, {0, 0}, {2, -1});
              },
              0,
              -1,
              {"..#", "##."}},
        Shape{"LineShallow",
              [](Graphics& g) {
                // The slope is 0.4. For x = 1 to 5, y is 0.4, 0.8, 1.2, 1.6 and 2.0, which give
                // rows 0, 1, 1, 2 and 2.
                Line(g, {0, 0}, {5, 2});
              },
              0,
              0,
              {"##....", "..##..", "....##"}},
        Shape{"LineSteep",
              [](Graphics& g) {
                // A steep line steps along y instead. For y = 1 to 3, x is 1/3, 2/3 and 1, which
                // give columns 0, 1 and 1.
                Line(g, {0, 0}, {1, 3});
              },
              0,
              0,
              {"#.", "#.", ".#", ".#"}},
        Shape{"LineWithColour",
              [](Graphics& g) { g.draw_line(At(0, 0), At(0, 2), kRed); },
              0,
              0,
              {"#", "#", "#"}},
        Shape{"CircleRadiusZero", [](Graphics& g) { Circle(g, 0, false); }, 0, 0, {"#"}},
        Shape{"CircleRadiusOne",
              [](Graphics& g) { Circle(g, 1, false); },
              -1,
              -1,
              {".#.", "#.#", ".#."}},
        Shape{"CircleRadiusOneFilled",
              [](Graphics& g) { Circle(g, 1, true); },
              -1,
              -1,
              {".#.", "###", ".#."}},
        Shape{"CircleRadiusTwo",
              [](Graphics& g) { Circle(g, 2, false); },
              -2,
              -2,
              {"..#..", ".#.#.", "#...#", ".#.#.", "..#.."}},
        Shape{"CircleRadiusThree",
              [](Graphics& g) { Circle(g, 3, false); },
              -3,
              -3,
              {"...#...", "..#.#..", ".#...#.", "#.....#", ".#...#.", "..#.#..", "...#..."}},
        Shape{"CircleRadiusThreeFilled",
              [](Graphics& g) { Circle(g, 3, true); },
              -3,
              -3,
              {"...#...", "..###..", ".#####.", "#######", ".#####.", "..###..", "...#..."}},
        Shape{"CircleNegativeRadius", [](Graphics& g) { Circle(g, -1, true); }, 0, 0, {"."}},
        Shape{"TriangleFlatBottom",
              [](Graphics& g) {
                // The apex is at (0, 0) and the base runs from (-4, 4) to (4, 4). Row k spans -k
                // to k, and the bottom row is drawn.
                Triangle(g, {0, 0}, {4, 4}, {-4, 4}, true);
              },
              -4,
              0,
              {"....#....", "...###...", "..#####..", ".#######.", "#########"}},
        // The flat top row itself is not drawn.
        Shape{"TriangleFlatTop",
              [](Graphics& g) {
                // Each row below the unlit top row is one pixel narrower on each side, down to the
                // single pixel of the vertex at (0, 4).
                Triangle(g, {-4, 0}, {4, 0}, {0, 4}, true);
              },
              -4,
              0,
              {".........", ".#######.", "..#####..", "...###...", "....#...."}},
        Shape{"TriangleOnOneRow",
              [](Graphics& g) {
                // All three corners lie on row 0. Only the pixel at x = 5, the first corner, is
                // lit, not the span from -3 to 5.
                Triangle(g, {5, 0}, {-3, 0}, {2, 0}, true);
              },
              -3,
              0,
              {"........#"}},
        // Split at q = (0, 2): rows 0 to 2 from the top half, rows 3 and 4 from the bottom.
        Shape{"TriangleSplit",
              [](Graphics& g) {
                Triangle(g, {0, 0}, {3, 2}, {1, 4}, true);
              },
              0,
              0,
              {"#...", "###.", "####", ".##.", ".#.."}},
        Shape{"TriangleOutline",
              [](Graphics& g) {
                // The outline lights all three edges. The slanted edge from (4, 0) to (0, 4)
                // lights (3, 1), (2, 2) and (1, 3) between its ends.
                Triangle(g, {0, 0}, {4, 0}, {0, 4}, false);
              },
              0,
              0,
              {"#####", "#..#.", "#.#..", "##...", "#...."}}),
    [](const auto& info) { return std::string(info.param.label); });

// Each coloured draw must leave the renderer's draw colour set to the colour it was given. This
// holds even for the circle of radius -1, which draws nothing.
TEST_F(GraphicsTest, EveryColouredPrimitiveLeavesItsColourSet) {
  const std::vector<std::function<void(unsigned)>> draws = {
      [&](unsigned c) {
        graphics->draw_pixel({1, 1}, c);
      },
      [&](unsigned c) {
        graphics->draw_line({1, 1}, {3, 3}, c);
      },
      [&](unsigned c) {
        graphics->draw_circle({10, 10}, -1, c, true);
      },
      [&](unsigned c) {
        graphics->draw_triangle({1, 1}, {5, 1}, {3, 3}, c, false);
      },
  };
  unsigned colour = 0x10203040;
  for (const auto& draw : draws) {
    draw(colour);
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(graphics->renderer, &r, &g, &b, &a);
    // The channels are repacked as 0xRRGGBBAA, the layout the draw calls take colours in.
    EXPECT_EQ(static_cast<unsigned>((r << 24) | (g << 16) | (b << 8) | a), colour);
    // Each channel changes from one draw to the next, so a draw that kept the previous draw's
    // colour would fail.
    colour += 0x01010101;
  }
}

// Points and spans are not merged: a pixel that a shape covers twice blends twice, which shows
// with a translucent colour (white at half alpha over black: about 128 once, 191 twice).
TEST_F(GraphicsTest, PixelsCoveredTwiceBlendTwice) {
  constexpr unsigned kHalfWhite = 0xFFFFFF80;
  // The red channel is the top byte of an RGBA8888 pixel.
  const auto red = [this](int x, int y) { return static_cast<int>(pixel(x, y) >> 24); };
  // Blending half-alpha white over black once gives about 255 * 128 / 255 = 128. Blending it again
  // gives about 128 + (255 - 128) / 2 = 191.
  constexpr int kOnce = 128;
  constexpr int kTwice = 191;

  graphics->draw_circle({20, 20}, 1, kHalfWhite, true);
  EXPECT_NEAR(red(20, 19), kOnce, 2) << "top of the plus, one span";
  EXPECT_NEAR(red(19, 20), kTwice, 2) << "the centre row is spanned twice";
  EXPECT_NEAR(red(20, 20), kTwice, 2);

  graphics->draw_circle({40, 20}, 1, kHalfWhite, false);
  EXPECT_NEAR(red(41, 20), kTwice, 2) << "each outline point comes twice at y = 0";
  // The centre of a radius-1 outline is never drawn, so it stays black.
  EXPECT_EQ(red(40, 20), 0);

  graphics->draw_triangle({60, 20}, {64, 20}, {60, 24}, kHalfWhite, false);
  EXPECT_NEAR(red(60, 20), kTwice, 2) << "a corner ends two edges";
  // (62, 20) lies inside the top edge and belongs to one edge only.
  EXPECT_NEAR(red(62, 20), kOnce, 2);
}

TEST_F(GraphicsTest, ClippingByCornersLimitsEveryDraw) {
  EXPECT_FALSE(graphics->clipping_enabled());
  // The second corner is exclusive: (10, 10) and (20, 20) give a 10 by 10 clip covering pixels 10
  // to 19.
  graphics->enable_clipping(Point{10, 10}, Point{20, 20});
  EXPECT_TRUE(graphics->clipping_enabled());
  SDL_Rect clip;
  SDL_RenderGetClipRect(graphics->renderer, &clip);
  EXPECT_EQ(clip.x, 10);
  EXPECT_EQ(clip.y, 10);
  EXPECT_EQ(clip.w, 10);
  EXPECT_EQ(clip.h, 10);

  // The rectangle covers the whole 512 by 480 screen, so only the clipped area can turn red.
  graphics->draw_rect({0, 0}, {512, 480}, kRed, true);
  EXPECT_EQ(pixel(10, 10), kRed);
  EXPECT_EQ(pixel(19, 19), kRed);
  EXPECT_EQ(pixel(9, 15), kBlack);
  EXPECT_EQ(pixel(20, 15), kBlack);
  EXPECT_EQ(pixel(15, 20), kBlack);

  graphics->disable_clipping();
  EXPECT_FALSE(graphics->clipping_enabled());
  // (300, 300) is far outside the old clip, so it shows that clipping is off.
  graphics->draw_pixel({300, 300}, kRed);
  EXPECT_EQ(pixel(300, 300), kRed);
}

TEST_F(GraphicsTest, ClippingByRectangleLimitsBlits) {
  test::WritePng(content.content_path("red.png"), 4, 4, [](int, int) { return kRed; });
  // The rectangle form takes x, y, width and height, so the clip covers columns 50 to 54 and rows
  // 60 to 62; the checks below test both corners and the first pixel past each edge.
  graphics->enable_clipping(Graphics::Rect{50, 60, 5, 3});
  EXPECT_TRUE(graphics->clipping_enabled());
  graphics->blit("red.png");
  EXPECT_EQ(pixel(50, 60), kRed);
  EXPECT_EQ(pixel(54, 62), kRed);
  EXPECT_EQ(pixel(55, 60), kBlack);
  EXPECT_EQ(pixel(50, 63), kBlack);
  EXPECT_EQ(pixel(0, 0), kBlack);
}

}  // namespace
