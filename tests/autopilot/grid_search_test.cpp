/*
 * Tests GridSearch on small grids drawn as strings. The cases are the shortest detour around a
 * wall, a start that is already a goal, an unreachable goal, starts outside the grid, and a step
 * rule that depends on both cells.
 */
#include "tests/autopilot/grid_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Cell = GridSearch::Cell;

// A search over a picture of a grid: '#' cells cannot be entered.
GridSearch SearchOver(const std::vector<std::string>& rows) {
  // Width comes from the first row. Rows are captured by value, so the rule outlives the argument.
  return GridSearch(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
                    [rows](Cell, Cell to) { return rows[to.y][to.x] != '#'; });
}

TEST(GridSearch, FindsTheShortestWayAroundWalls) {
  const GridSearch search = SearchOver({
      "....",
      "###.",
      "....",
  });
  // The wall row leaves column 3 as the one gap, so the path runs along the top, down, and back: 9
  // cells.
  const auto path = search.Find({0, 0}, [](Cell c) { return c == Cell{0, 2}; });
  const std::vector<Cell> expected = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1},
                                      {3, 2}, {2, 2}, {1, 2}, {0, 2}};
  EXPECT_EQ(path, expected);
}

TEST(GridSearch, StartingOnAGoalIsAPathOfOneCell) {
  const GridSearch search = SearchOver({"..", ".."});
  EXPECT_EQ(search.Find({1, 1}, [](Cell) { return true; }), (std::vector<Cell>{{1, 1}}));
}

TEST(GridSearch, AnUnreachableGoalOrAStartOutsideGivesNoPath) {
  const GridSearch search = SearchOver({".#.", ".#."});
  EXPECT_TRUE(search.Find({0, 0}, [](Cell c) { return c.x == 2; }).empty());
  EXPECT_TRUE(search.Find({-1, 0}, [](Cell) { return true; }).empty());
  // The grid has rows 0 and 1, so {0,2} is outside it.
  EXPECT_TRUE(search.Find({0, 2}, [](Cell) { return true; }).empty());
}

TEST(GridSearch, TheStepRuleSeesBothCells) {
  // One-way steps: only eastwards or southwards.
  const GridSearch search(3, 3,
                          [](Cell from, Cell to) { return to.x >= from.x && to.y >= from.y; });
  // Moving east or south, {0,0} to {2,2} takes four steps, which is 5 cells with both ends. In
  // reverse, no step towards the goal is allowed.
  EXPECT_EQ(search.Find({0, 0}, [](Cell c) { return c == Cell{2, 2}; }).size(), 5u);
  EXPECT_TRUE(search.Find({2, 2}, [](Cell c) { return c == Cell{0, 0}; }).empty());
}

}  // namespace
