/*
 * Tests SlidingPuzzle by scrambling solved arrangements with random slides, then checking that
 * Solve finds slides which Apply turns back into the wanted kinds. Further tests cover the edge
 * cases: an arrangement already in place, a parity that only a repeated kind can mend, kinds that
 * differ in value or in count, and which piece each direction moves.
 */
#include "tests/autopilot/sliding_puzzle.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/autopilot/solved_layout.h"

namespace {

constexpr int E = SlidingPuzzle::kEmpty;

// The arrangement after `count` random slides from `kinds`, refused slides included.
std::vector<int> Scrambled(int side, std::vector<int> kinds, uint32_t seed, int count) {
  std::mt19937 rng(seed);
  for (int i = 0; i < count; ++i) {
    // Each slide goes through a fresh puzzle built on the last arrangement, since Apply hands back
    // only the resulting kinds; a slide with no piece to move leaves the arrangement as it was, so
    // every kind survives the scramble.
    kinds = SlidingPuzzle(side, kinds).Apply({static_cast<Direction>(rng() % 4)});
  }
  return kinds;
}

TEST(SlidingPuzzle, SolvesEveryRegionOfTheLayoutFromRandomScrambles) {
  for (const SolvedLayout::Region& region : SolvedLayout::Regions()) {
    const std::vector<int> wanted = SolvedLayout::Masks(region);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      // An arrangement scrambled from the wanted one by slides is reachable by construction, so
      // Solve must succeed for every region and seed.
      const SlidingPuzzle puzzle(region.side, Scrambled(region.side, wanted, seed, 1000));
      const auto slides = puzzle.Solve(wanted);
      ASSERT_TRUE(slides.has_value()) << "side " << region.side << " seed " << seed;
      EXPECT_EQ(puzzle.Apply(*slides), wanted) << "side " << region.side << " seed " << seed;
    }
  }
}

TEST(SlidingPuzzle, AnArrangementAlreadyInPlaceNeedsNoSlide) {
  const std::vector<int> kinds = {1, 2, 3, 4, E, 5, 6, 7, 8};
  EXPECT_EQ(SlidingPuzzle(3, kinds).Solve(kinds), std::vector<Direction>{});
}

TEST(SlidingPuzzle, ParityIsMendedByExchangingTwoPiecesOfOneKind) {
  // Two distinct pieces exchanged: unreachable by slides unless some kind repeats.
  const std::vector<int> distinct = {1, 2, 3, 4, 5, 6, 7, 8, E};
  const std::vector<int> exchanged = {2, 1, 3, 4, 5, 6, 7, 8, E};
  EXPECT_FALSE(SlidingPuzzle(3, exchanged).Solve(distinct).has_value());

  const std::vector<int> repeated = {1, 2, 3, 4, 5, 6, 7, 7, E};
  // With the two 7s interchangeable, Solve may send each to the other's slot, which is what lets
  // the exchange of 1 and 2 be undone.
  const std::vector<int> repeated_exchanged = {2, 1, 3, 4, 5, 6, 7, 7, E};
  const SlidingPuzzle puzzle(3, repeated_exchanged);
  const auto slides = puzzle.Solve(repeated);
  ASSERT_TRUE(slides.has_value());
  EXPECT_EQ(puzzle.Apply(*slides), repeated);
}

TEST(SlidingPuzzle, DifferentKindsCannotBeSolved) {
  EXPECT_FALSE(SlidingPuzzle(2, {1, 2, 3, E}).Solve({1, 2, 4, E}).has_value());
  // Three wanted slots against four kinds fail on count rather than on value.
  EXPECT_FALSE(SlidingPuzzle(2, {1, 2, 3, E}).Solve({1, 2, 3}).has_value());
}

TEST(SlidingPuzzle, ApplyMovesThePieceNextToTheEmptySlot) {
  // Slides named by the way the piece moves: north brings the piece below the gap up.
  const std::vector<int> kinds = {E, 1, 2, 3};
  // With the gap at slot 0 of a 2 by 2 board, north lifts slot 2's piece into it and west pulls
  // slot 1's piece left; south and east would need a piece above or left of the gap, so they
  // change nothing.
  EXPECT_EQ(SlidingPuzzle(2, kinds).Apply({kNorth}), (std::vector<int>{2, 1, E, 3}));
  EXPECT_EQ(SlidingPuzzle(2, kinds).Apply({kWest}), (std::vector<int>{1, E, 2, 3}));
  EXPECT_EQ(SlidingPuzzle(2, kinds).Apply({kSouth}), kinds);
  EXPECT_EQ(SlidingPuzzle(2, kinds).Apply({kEast}), kinds);
}

}  // namespace
