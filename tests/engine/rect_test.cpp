#include "engine/rect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/graphics_fixture.h"

TEST(Rect, ConstructorTakesLeftTopRightBottom) {
  const Rect box(1, 2, 3, 4);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.top, 2);
  EXPECT_EQ(box.right, 3);
  EXPECT_EQ(box.bottom, 4);
  const Rect empty;
  EXPECT_TRUE(empty.contains(0, 0));
}

TEST(Rect, ContainsIncludesEveryEdge) {
  const Rect box(0, 0, 10, 10);
  EXPECT_TRUE(box.contains(10, 10));
  EXPECT_TRUE(box.contains(0, 5));
  EXPECT_FALSE(box.contains(10.5, 5));
  EXPECT_FALSE(box.contains(5, -0.1));
  EXPECT_FALSE(box.contains(NAN, 5));
  EXPECT_FALSE(Rect(10, 0, 0, 10).contains(5, 5));
}

TEST(Rect, IntersectIsStrict) {
  const Rect box(0, 0, 10, 10);
  EXPECT_FALSE(box.intersect(Rect(10, 0, 20, 10)));
  EXPECT_TRUE(box.intersect(Rect(9.5, 0, 20, 10)));
  EXPECT_FALSE(box.intersect(Rect(10, 10, 20, 20)));
  EXPECT_FALSE(box.intersect(Rect(NAN, 0, 20, 10)));
  // Inverted boxes are not checked: only the four comparisons count.
  EXPECT_TRUE(Rect(5, 0, 4, 10).intersect(Rect(3, 0, 6, 10)));
}

class RectDraw : public test::GraphicsTest {};

TEST_F(RectDraw, DrawsShiftedByTheCameraAndTruncatedTowardZero) {
  // Members of 10.7 and 20.2 become corners 10 and 20: columns and rows 10 to 19.
  Rect(10.7, 10.7, 20.2, 20.2).draw(*graphics, 0, 0, 0xFF0000FF, true);
  EXPECT_EQ(pixel(10, 10), 0xFF0000FFu);
  EXPECT_EQ(pixel(19, 19), 0xFF0000FFu);
  EXPECT_EQ(pixel(20, 20), 0x000000FFu);
  EXPECT_EQ(pixel(9, 9), 0x000000FFu);

  // With the camera at (100, 50) the box at (130, 60)..(140, 70) lands at (30, 10)..(40, 20).
  graphics->clear();
  Rect(130, 60, 140, 70).draw(*graphics, 100, 50, 0x00FF00FF, true);
  EXPECT_EQ(pixel(30, 10), 0x00FF00FFu);
  EXPECT_EQ(pixel(39, 19), 0x00FF00FFu);
  EXPECT_EQ(pixel(40, 20), 0x000000FFu);

  // 0.5 - 1 truncates to 0, not -1: the outline's left and top edges stay on screen.
  graphics->clear();
  Rect(0.5, 0.5, 5, 5).draw(*graphics, 1, 1, 0x0000FFFF, false);
  EXPECT_EQ(pixel(0, 2), 0x0000FFFFu);
  EXPECT_EQ(pixel(2, 0), 0x0000FFFFu);
  EXPECT_EQ(pixel(2, 2), 0x000000FFu);
  EXPECT_EQ(pixel(3, 2), 0x0000FFFFu);
}
