#include "engine/rect.h"

#include <gtest/gtest.h>

#include <cmath>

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
