// Breadth-first search on a grid of cells: the shortest four-neighbour path from a start to the
// nearest goal. The autopilot walks it between the cells of a room and between the rooms of the
// cave.
#pragma once

#include <functional>
#include <vector>

class GridSearch {
 public:
  struct Cell {
    int x = 0;
    int y = 0;
    bool operator==(const Cell& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Cell& other) const { return !(*this == other); }
  };

  // Whether one step from a cell to its neighbour is allowed.
  using StepAllowed = std::function<bool(Cell from, Cell to)>;
  using IsGoal = std::function<bool(Cell)>;

  GridSearch(int width, int height, StepAllowed step_allowed);

  // The cells from start to the nearest goal, both included; empty when no goal is reachable.
  std::vector<Cell> Find(Cell start, const IsGoal& is_goal) const;

 private:
  bool Inside(Cell cell) const;
  int Index(Cell cell) const;

  int width_;
  int height_;
  StepAllowed step_allowed_;
};
