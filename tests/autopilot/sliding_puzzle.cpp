#include "tests/autopilot/sliding_puzzle.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <unordered_map>

namespace {

// Offsets of the empty slot's four neighbours, in direction order north, east, south, west.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
constexpr Direction kDirections[4] = {kNorth, kEast, kSouth, kWest};

}  // namespace

// The puzzle while it is being solved: which piece stands where, which slots are done, and the
// slides made so far. Pieces are named by the slot they started in.
struct SlidingPuzzle::Board {
  int side;
  std::vector<int> piece_at;
  std::vector<int> slot_of;
  std::vector<int> target;
  std::vector<bool> locked;
  int empty;
  std::vector<Direction> slides;

  int Neighbour(int slot, int direction) const {
    const int x = slot % side + kDx[direction];
    const int y = slot / side + kDy[direction];
    if (x < 0 || x >= side || y < 0 || y >= side) return -1;
    return x + side * y;
  }

  // Moves the empty slot one step; the piece there slides the opposite way.
  void MoveEmpty(Direction direction) {
    const int next = Neighbour(empty, direction);
    const int piece = piece_at[next];
    piece_at[empty] = piece;
    slot_of[piece] = empty;
    piece_at[next] = kEmpty;
    empty = next;
    slides.push_back(Opposite(direction));
  }

  // Brings the given pieces to their targets together, moving only through free slots, then
  // locks their slots. A search over the positions of these pieces and of the empty slot.
  bool Place(const std::vector<int>& pieces) {
    const int cells = side * side;
    auto encode = [&](const std::vector<int>& slots) {
      uint64_t key = 0;
      for (const int slot : slots) key = key * cells + slot;
      return key;
    };
    std::vector<int> start;
    for (const int piece : pieces) start.push_back(slot_of[piece]);
    start.push_back(empty);
    struct Step {
      uint64_t previous;
      Direction direction;
      bool first;
    };
    std::unordered_map<uint64_t, Step> came_from{{encode(start), {0, kNorth, true}}};
    std::deque<std::vector<int>> queue{start};
    while (!queue.empty()) {
      const std::vector<int> state = queue.front();
      queue.pop_front();
      bool done = true;
      for (size_t i = 0; i < pieces.size(); ++i) done = done && state[i] == target[pieces[i]];
      if (done) {
        std::vector<Direction> directions;
        for (uint64_t key = encode(state); !came_from.at(key).first;
             key = came_from.at(key).previous) {
          directions.insert(directions.begin(), came_from.at(key).direction);
        }
        for (const Direction direction : directions) MoveEmpty(direction);
        for (const int piece : pieces) locked[target[piece]] = true;
        return true;
      }
      const int hole = state.back();
      for (const Direction direction : kDirections) {
        const int next = Neighbour(hole, direction);
        if (next < 0 || locked[next]) continue;
        std::vector<int> following = state;
        for (size_t i = 0; i < pieces.size(); ++i) {
          if (following[i] == next) following[i] = hole;
        }
        following.back() = next;
        if (came_from.emplace(encode(following), Step{encode(state), direction, false}).second) {
          queue.push_back(following);
        }
      }
    }
    return false;
  }
};

SlidingPuzzle::SlidingPuzzle(int side, std::vector<int> kinds)
    : side_(side), kinds_(std::move(kinds)) {}

std::optional<std::vector<int>> SlidingPuzzle::AssignTargets(const std::vector<int>& wanted) const {
  const int cells = side_ * side_;
  std::vector<int> target(cells, -1);
  std::vector<bool> taken(cells, false);
  // A piece that already stands in a slot of its kind stays there.
  for (int slot = 0; slot < cells; ++slot) {
    if (kinds_[slot] == wanted[slot]) {
      target[slot] = slot;
      taken[slot] = true;
    }
  }
  for (int piece = 0; piece < cells; ++piece) {
    if (target[piece] >= 0) continue;
    for (int slot = 0; slot < cells && target[piece] < 0; ++slot) {
      if (!taken[slot] && wanted[slot] == kinds_[piece]) {
        target[piece] = slot;
        taken[slot] = true;
      }
    }
    if (target[piece] < 0) return std::nullopt;
  }
  return target;
}

// Every slide exchanges the empty slot with a neighbour, so the permutation's parity must match
// that of the empty slot's distance to its place.
bool SlidingPuzzle::Solvable(const std::vector<int>& targets, int wanted_empty) const {
  const int cells = side_ * side_;
  int empty = 0;
  while (kinds_[empty] != kEmpty) ++empty;
  std::vector<bool> visited(cells, false);
  int cycles = 0;
  for (int slot = 0; slot < cells; ++slot) {
    if (visited[slot]) continue;
    ++cycles;
    for (int at = slot; !visited[at]; at = targets[at]) visited[at] = true;
  }
  const int distance = std::abs(empty % side_ - wanted_empty % side_) +
                       std::abs(empty / side_ - wanted_empty / side_);
  return (cells - cycles) % 2 == distance % 2;
}

std::optional<std::vector<Direction>> SlidingPuzzle::Solve(const std::vector<int>& wanted) const {
  const int cells = side_ * side_;
  if (static_cast<int>(wanted.size()) != cells || static_cast<int>(kinds_.size()) != cells) {
    return std::nullopt;
  }
  // The placing below leaves the empty slot in the last corner, so aim for the wanted
  // arrangement with its empty slot walked there, and walk it back at the end.
  int empty = 0;
  while (empty < cells && wanted[empty] != kEmpty) ++empty;
  if (empty == cells) return std::nullopt;
  std::vector<Direction> walk;
  for (int x = empty % side_; x + 1 < side_; ++x) walk.push_back(kEast);
  for (int y = empty / side_; y + 1 < side_; ++y) walk.push_back(kSouth);
  std::vector<Direction> slides_out;
  for (const Direction step : walk) slides_out.push_back(Opposite(step));
  const std::vector<int> cornered = SlidingPuzzle(side_, wanted).Apply(slides_out);

  std::optional<std::vector<Direction>> slides = SolveToCorner(cornered);
  if (!slides) return std::nullopt;
  for (auto step = walk.rbegin(); step != walk.rend(); ++step) slides->push_back(*step);
  // A slide straight back undoes the one before it.
  std::vector<Direction> kept;
  for (const Direction slide : *slides) {
    if (!kept.empty() && kept.back() == Opposite(slide)) {
      kept.pop_back();
    } else {
      kept.push_back(slide);
    }
  }
  return kept;
}

std::optional<std::vector<Direction>> SlidingPuzzle::SolveToCorner(
    const std::vector<int>& wanted) const {
  const int cells = side_ * side_;
  const int corner = cells - 1;
  std::optional<std::vector<int>> targets = AssignTargets(wanted);
  if (!targets) return std::nullopt;
  if (!Solvable(*targets, corner)) {
    // Exchanging the places of two pieces of one kind flips the parity.
    bool exchanged = false;
    for (int a = 0; a < cells && !exchanged; ++a) {
      for (int b = a + 1; b < cells && !exchanged; ++b) {
        if (kinds_[a] != kEmpty && kinds_[a] == kinds_[b]) {
          std::swap((*targets)[a], (*targets)[b]);
          exchanged = true;
        }
      }
    }
    if (!exchanged) return std::nullopt;
  }

  Board board{side_, {}, {}, *targets, std::vector<bool>(cells, false), 0, {}};
  for (int slot = 0; slot < cells; ++slot) {
    board.piece_at.push_back(kinds_[slot] == kEmpty ? kEmpty : slot);
    board.slot_of.push_back(slot);
    if (kinds_[slot] == kEmpty) board.empty = slot;
  }
  std::vector<int> owner(cells);  // the piece whose target each slot is
  for (int piece = 0; piece < cells; ++piece) {
    if (kinds_[piece] != kEmpty) owner[(*targets)[piece]] = piece;
  }
  const int n = side_;
  auto piece_for = [&](int x, int y) { return owner[x + n * y]; };
  bool placed = true;
  for (int y = 0; y + 2 < n && placed; ++y) {
    for (int x = 0; x + 2 < n && placed; ++x) placed = board.Place({piece_for(x, y)});
    placed = placed && board.Place({piece_for(n - 2, y), piece_for(n - 1, y)});
  }
  for (int x = 0; x + 2 < n && placed; ++x) {
    placed = placed && board.Place({piece_for(x, n - 2), piece_for(x, n - 1)});
  }
  // The last two-by-two block: its three pieces together; the empty slot ends in the corner.
  placed = placed &&
           board.Place({piece_for(n - 2, n - 2), piece_for(n - 1, n - 2), piece_for(n - 2, n - 1)});
  if (!placed) return std::nullopt;
  return board.slides;
}

std::vector<int> SlidingPuzzle::Apply(const std::vector<Direction>& slides) const {
  std::vector<int> kinds = kinds_;
  int empty = 0;
  while (kinds[empty] != kEmpty) ++empty;
  for (const Direction slide : slides) {
    // The piece comes from the side opposite to the way it moves.
    const Direction from = Opposite(slide);
    if (from > kWest) break;
    const int x = empty % side_ + kDx[from];
    const int y = empty / side_ + kDy[from];
    if (x < 0 || x >= side_ || y < 0 || y >= side_) break;
    std::swap(kinds[empty], kinds[x + side_ * y]);
    empty = x + side_ * y;
  }
  return kinds;
}
