/*
 * Breadth-first search over a width-by-height grid with a step rule the caller supplies. Find
 * visits each cell at most once, records the index it was reached from, and rebuilds the path once
 * a goal is dequeued. The path is therefore shortest in steps to the nearest reachable goal.
 */
#include "tests/autopilot/grid_search.h"

#include <algorithm>
#include <deque>

GridSearch::GridSearch(int width, int height, StepAllowed step_allowed)
    : width_(width), height_(height), step_allowed_(std::move(step_allowed)) {}

bool GridSearch::Inside(Cell cell) const {
  return cell.x >= 0 && cell.x < width_ && cell.y >= 0 && cell.y < height_;
}

int GridSearch::Index(Cell cell) const { return cell.x + width_ * cell.y; }

std::vector<GridSearch::Cell> GridSearch::Find(Cell start, const IsGoal& is_goal) const {
  if (!Inside(start)) return {};
  // came_from holds -2 for an unvisited cell, -1 for the start, and otherwise the index of the
  // cell it was reached from.
  constexpr int kUnvisited = -2;
  constexpr int kStart = -1;
  std::vector<int> came_from(width_ * height_, kUnvisited);
  came_from[Index(start)] = kStart;
  std::deque<Cell> queue{start};
  while (!queue.empty()) {
    const Cell cell = queue.front();
    queue.pop_front();
    // Goals are tested when a cell is dequeued, so a start that is itself a goal gives a one-cell
    // path.
    if (is_goal(cell)) {
      std::vector<Cell> path;
      for (int at = Index(cell); at != kStart; at = came_from[at]) {
        // Index decoding: with width 4, index 6 is {2,1}.
        path.push_back({at % width_, at / width_});
      }
      std::reverse(path.begin(), path.end());
      return path;
    }
    // The order north, east, south, west decides which path is returned among those of equal
    // length.
    const Cell neighbours[] = {
        {cell.x, cell.y - 1}, {cell.x + 1, cell.y}, {cell.x, cell.y + 1}, {cell.x - 1, cell.y}};
    for (const Cell next : neighbours) {
      // Cells are marked when queued, not when dequeued. A step refused by the rule leaves the
      // cell unvisited, so it can still be entered from another neighbour.
      if (!Inside(next) || came_from[Index(next)] != kUnvisited) continue;
      if (!step_allowed_(cell, next)) continue;
      came_from[Index(next)] = Index(cell);
      queue.push_back(next);
    }
  }
  return {};
}
