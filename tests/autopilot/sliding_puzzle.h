// Plans the slides that bring a square sliding puzzle into a wanted arrangement of kinds of
// piece. Pieces of one kind are interchangeable, so any of them may go to a slot of that kind;
// the choice is made so that the arrangement can be reached. The pieces are placed a row at a
// time, then the last two rows a column at a time, each step found by a small breadth-first
// search that leaves the placed pieces alone.
#pragma once

#include <optional>
#include <vector>

#include "world/direction.h"

class SlidingPuzzle {
 public:
  static constexpr int kEmpty = -1;

  // kinds: side * side entries row by row, kEmpty at the one empty slot.
  SlidingPuzzle(int side, std::vector<int> kinds);

  // The slides, each the direction in which a piece moves into the empty slot, that give every
  // slot the kind `wanted` names; no value when the kinds differ or no choice of pieces can
  // reach that arrangement.
  std::optional<std::vector<Direction>> Solve(const std::vector<int>& wanted) const;

  // The arrangement of kinds after the given slides; a slide with no piece to move stops it.
  std::vector<int> Apply(const std::vector<Direction>& slides) const;

 private:
  struct Board;
  std::optional<std::vector<Direction>> SolveToCorner(const std::vector<int>& wanted) const;
  std::optional<std::vector<int>> AssignTargets(const std::vector<int>& wanted) const;
  bool Solvable(const std::vector<int>& targets, int wanted_empty) const;

  int side_;
  std::vector<int> kinds_;
};
