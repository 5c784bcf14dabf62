#include "world/room.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "world/random.h"

namespace {

constexpr int kGroundSprite = 4;
constexpr int kSealSprite = 8;
constexpr int kLanternSprite = 2;

// Black at half strength over the cells remembered but out of the light.
constexpr unsigned kDimming = 0x00000080;

// Rooms are grown with the single-precision probability 0.45 (bit pattern 0x3EE66666).
constexpr float kFillProbability = 0.45f;
constexpr int kSmoothPassesWithFill = 5;
constexpr int kSmoothPassesWithoutFill = 2;
constexpr int kSmallestRoom = 448;
constexpr int kSmallestControlRoom = 224;
constexpr int kHoleRounds = 5;
constexpr int kHoleAttempts = 49;
constexpr int kLargestHole = 7;
constexpr int kSpiceAttempts = 19;
constexpr int kItemAttempts = 99;

// One octant of the field of view maps (row, col) to the offset
// (dx, dy) = (col * col_x + row * row_x, col * col_y + row * row_y).
struct Octant {
  int col_x, row_x, col_y, row_y;
};
constexpr Octant kOctants[8] = {
    {1, 0, 0, -1}, {0, 1, -1, 0}, {0, 1, 1, 0},   {1, 0, 0, 1},
    {-1, 0, 0, 1}, {0, -1, 1, 0}, {0, -1, -1, 0}, {-1, 0, 0, -1},
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Cells and queries

Room::Room() : tiles("tiles.png", 8, kCellSize, kCellSize), rng(std::mt19937::default_seed) {}

bool Room::Inside(int x, int y) {
  return static_cast<unsigned>(x) <= kColumns - 1 && static_cast<unsigned>(y) <= kRows - 1;
}

Room::Cell& Room::At(int x, int y) { return cells[x + kColumns * y]; }

const Room::Cell& Room::At(int x, int y) const { return cells[x + kColumns * y]; }

Room::Tile Room::GetTile(int x, int y) const { return Inside(x, y) ? At(x, y).tile : kVoid; }

Room::Cell Room::GetCell(int x, int y) const { return Inside(x, y) ? At(x, y) : Cell{}; }

// Writes outside the grid would land in other memory; they are dropped instead.
void Room::SetTile(int x, int y, Tile t) {
  if (Inside(x, y)) At(x, y).tile = t;
}

void Room::SetTileSprite(int x, int y, Tile t, int sprite) {
  if (!Inside(x, y)) return;
  At(x, y).tile = t;
  At(x, y).sprite = sprite;
}

void Room::SetVisible(int x, int y, bool v) {
  if (!Inside(x, y)) return;
  At(x, y).visible = v;
  if (v) At(x, y).seen = true;
}

bool Room::Walkable(double px, double py) const {
  // Compared as doubles, so that far-off or NaN positions never reach an int conversion.
  const double column = std::floor(px / kCellSize);
  const double row = std::floor(py / kCellSize);
  if (!(column >= 0 && column < kColumns && row >= 0 && row < kRows)) return false;
  return At(static_cast<int>(column), static_cast<int>(row)).tile == kGround;
}

bool Room::BoxWalkable(const Rect& box) const {
  return Walkable(box.left, box.top) && Walkable(box.right, box.top) &&
         Walkable(box.left, box.bottom) && Walkable(box.right, box.bottom);
}

void Room::ClearItem(Tile t) {
  for (Cell& cell : cells) {
    if (cell.tile == t) {
      cell.tile = kGround;
      cell.sprite = kGroundSprite;
      return;
    }
  }
}

bool Room::AnyBorderIs(Tile t) const {
  for (int x = 0; x < kColumns; ++x) {
    if (At(x, 0).tile == t || At(x, kRows - 1).tile == t) return true;
  }
  for (int y = 0; y < kRows; ++y) {
    if (At(0, y).tile == t || At(kColumns - 1, y).tile == t) return true;
  }
  return false;
}

void Room::Reveal() {
  for (Cell& cell : cells) {
    cell.visible = true;
    cell.seen = true;
  }
}

void Room::ReplaceAllKept() {
  for (Cell& cell : cells) {
    if (cell.tile == kKept) cell.tile = kGround;
  }
}

// ---------------------------------------------------------------------------------------------
// Sprite choice

bool Room::MatchOrOOB(int x, int y, Tile t) const {
  if (!Inside(x, y)) return true;
  const Tile tile = At(x, y).tile;
  return tile == kVoid || tile == t;
}

void Room::PickSprite(int x, int y) {
  Cell& cell = At(x, y);
  int base = 0;
  switch (cell.tile) {
    case kGround:
      cell.sprite = kGroundSprite;
      return;
    case kOrb:
      cell.sprite = 1;
      return;
    case kTome:
      cell.sprite = 3;
      return;
    case kLantern:
      cell.sprite = kLanternSprite;
      return;
    case kSeal:
      cell.sprite = kSealSprite;
      return;
    case kWall:
      base = 8;
      break;
    case kHole:
      base = 24;
      break;
    case kWater:
      base = 40;
      break;
    default:
      cell.sprite = 0;
      return;
  }
  const Tile t = cell.tile;
  const int mask = 1 * MatchOrOOB(x - 1, y, t) + 2 * MatchOrOOB(x, y + 1, t) +
                   4 * MatchOrOOB(x + 1, y, t) + 8 * MatchOrOOB(x, y - 1, t);
  cell.sprite = base + mask;
}

void Room::PickAllSprites() {
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) PickSprite(x, y);
  }
}

void Room::Draw(Graphics& g, int xoff, int yoff) const {
  // Two calls of the renderer rather than one or two per cell: without a graphics card each
  // call has a fixed cost, and so has each rectangle. Cells never overlap, so dimming them after
  // all the pictures, and a run of them along a row as one rectangle, gives the same pixels.
  std::vector<Graphics::Copy> pictures;
  std::vector<Graphics::Rect> dimmed;
  for (int y = 0; y < kRows; ++y) {
    bool dimming_run = false;
    for (int x = 0; x < kColumns; ++x) {
      const Cell& cell = At(x, y);
      const bool dim = cell.seen && !cell.visible;
      if (cell.seen) {
        pictures.push_back(tiles.placed(cell.sprite, kCellSize * x - xoff, kCellSize * y - yoff));
      }
      if (dim && dimming_run) {
        dimmed.back().w += kCellSize;
      } else if (dim) {
        dimmed.push_back(pictures.back().destination);
      }
      dimming_run = dim;
    }
  }
  g.blit_batch(tiles.file, pictures);
  g.fill_rects(dimmed, kDimming);
}

// ---------------------------------------------------------------------------------------------
// Field of view

bool Room::Shadow::Contains(const Shadow& other) const {
  return other.start >= start && end >= other.end;
}

bool Room::ShadowLine::IsShadowed(const Shadow& projection) const {
  for (const Shadow& shadow : shadows) {
    if (shadow.Contains(projection)) return true;
  }
  return false;
}

void Room::ShadowLine::Add(const Shadow& shadow) {
  size_t index = 0;
  while (index < shadows.size() && shadows[index].start < shadow.start) ++index;
  const bool overlaps_previous = index > 0 && shadows[index - 1].end > shadow.start;
  const bool overlaps_next = index < shadows.size() && shadows[index].start < shadow.end;
  if (overlaps_previous && overlaps_next) {
    shadows[index - 1].end = shadows[index].end;
    shadows.erase(shadows.begin() + index);
  } else if (overlaps_next) {
    shadows[index].start = shadow.start;
  } else if (overlaps_previous) {
    shadows[index - 1].end = shadow.end;
  } else {
    shadows.insert(shadows.begin() + index, shadow);
  }
}

void Room::CalculateVisibility(int x, int y, int radius) {
  for (Cell& cell : cells) cell.visible = false;
  SetVisible(x, y, true);
  ShadowLine line;
  for (const Octant& octant : kOctants) {
    line.shadows.clear();
    for (int row = 1; row < radius; ++row) {
      // Once one shadow spans a whole row it hides every later row, and what it hides is dark
      // already: a cell on an axis or a diagonal, which two octants share, is shaded by either
      // only behind rock on that same line, so both give it one verdict.
      if (line.IsShadowed({0.0, static_cast<double>(row + 1) / row})) break;
      int cx = x + row * octant.row_x;
      int cy = y + row * octant.row_y;
      // In every octant dx * dx + dy * dy = col * col + row * row: the circle ends a row.
      for (int col = 0; col <= row && col * col + row * row < radius * radius; ++col) {
        // Outside the grid a cell is neither lit nor casts a shadow.
        if (Inside(cx, cy)) {
          const Shadow projection{static_cast<double>(col) / (row + 1),
                                  static_cast<double>(col + 1) / row};
          Cell& cell = At(cx, cy);
          if (line.IsShadowed(projection)) {
            cell.visible = false;
          } else {
            cell.visible = true;
            cell.seen = true;
            if (cell.tile == kWall) line.Add(projection);
          }
        }
        cx += octant.col_x;
        cy += octant.col_y;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Doors, seals and items

Room& Room::OpenDoor(int x, int y, int dig_x, int dig_y) {
  SetTile(x, y, kKept);
  SetTile(x + 1, y, kKept);
  SetTile(x, y + 1, kKept);
  SetTile(x + 1, y + 1, kKept);
  FindGround(dig_x, dig_y);
  return *this;
}

Room& Room::OpenNorth() { return OpenDoor(16, 0, 16, 1); }

Room& Room::OpenSouth() { return OpenDoor(16, 26, 16, 26); }

Room& Room::OpenEast() { return OpenDoor(30, 14, 30, 14); }

Room& Room::OpenWest() { return OpenDoor(0, 14, 1, 14); }

bool Room::AnyGroundInDigBand() const {
  for (int y = 1; y <= kRows - 2; ++y) {
    for (int x = 1; x <= kColumns - 2; ++x) {
      if (At(x, y).tile == kGround) return true;
    }
  }
  return false;
}

void Room::FindGround(int x, int y) {
  // The walk ends only on floor inside its band; with none to reach, or a start outside the
  // grid, it would never end, so only the clean-up is done.
  if (Inside(x, y) && (At(x, y).tile == kGround || AnyGroundInDigBand())) {
    while (At(x, y).tile != kGround) {
      At(x, y).tile = kKept;
      switch (UniformInt(rng, 0, 3)) {
        case 0:
          if (y > 1) --y;
          break;
        case 1:
          if (x < kColumns - 2) ++x;
          break;
        case 2:
          if (y < kRows - 2) ++y;
          break;
        default:
          if (x > 1) --x;
          break;
      }
    }
  }
  ReplaceAllKept();
  PickAllSprites();
}

bool Room::RowIsWall(int y) const {
  for (int x = 0; x < kColumns; ++x) {
    if (At(x, y).tile != kWall) return false;
  }
  return true;
}

bool Room::ColumnIsWall(int x) const {
  for (int y = 0; y < kRows; ++y) {
    if (At(x, y).tile != kWall) return false;
  }
  return true;
}

bool Room::ClosedNorth() const { return RowIsWall(0); }

bool Room::ClosedSouth() const { return RowIsWall(kRows - 1); }

bool Room::ClosedEast() const { return ColumnIsWall(kColumns - 1); }

bool Room::ClosedWest() const { return ColumnIsWall(0); }

void Room::SetPair(int x1, int y1, int x2, int y2, Tile t, int sprite) {
  SetTileSprite(x1, y1, t, sprite);
  SetTileSprite(x2, y2, t, sprite);
}

void Room::SealNorth() { SetPair(16, 0, 17, 0, kSeal, kSealSprite); }

void Room::SealSouth() { SetPair(16, kRows - 1, 17, kRows - 1, kSeal, kSealSprite); }

void Room::SealEast() { SetPair(kColumns - 1, 14, kColumns - 1, 15, kSeal, kSealSprite); }

void Room::SealWest() { SetPair(0, 14, 0, 15, kSeal, kSealSprite); }

void Room::UnsealNorth() { SetPair(16, 0, 17, 0, kGround, kGroundSprite); }

void Room::UnsealSouth() { SetPair(16, kRows - 1, 17, kRows - 1, kGround, kGroundSprite); }

void Room::UnsealEast() { SetPair(kColumns - 1, 14, kColumns - 1, 15, kGround, kGroundSprite); }

void Room::UnsealWest() { SetPair(0, 14, 0, 15, kGround, kGroundSprite); }

// An orb stands free on all sides: no cell of its 3 x 3 square other than floor. The other
// items need only floor under them.
bool Room::ItemFits(Tile t, int x, int y) const {
  if (t == kOrb) return WallsNear(x, y, 1) == 0;
  return At(x, y).tile == kGround;
}

Room::Cell* Room::PlaceItem(Tile t) {
  for (int attempt = 0; attempt < kItemAttempts; ++attempt) {
    const int x = UniformInt(rng, kItemArea.left, kItemArea.right);
    const int y = UniformInt(rng, kItemArea.top, kItemArea.bottom);
    if (ItemFits(t, x, y)) {
      SetTile(x, y, t);
      return &At(x, y);
    }
  }
  return nullptr;
}

bool Room::AddControlOrb() { return PlaceItem(kOrb) != nullptr; }

bool Room::AddTome() { return PlaceItem(kTome) != nullptr; }

bool Room::AddLantern() {
  Cell* cell = PlaceItem(kLantern);
  if (cell == nullptr) return false;
  // The room's sprites were chosen long before, so the lantern brings its own picture.
  cell->sprite = kLanternSprite;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Generation

Room& Room::Generate(uint32_t seed) {
  rng.seed(seed);
  blank = false;
  while (!GrowOrdinary()) {
  }
  for (int round = 0; round < kHoleRounds; ++round) AddHole();
  AddSpice(kWater);
  PickAllSprites();
  return *this;
}

Room& Room::GenerateControlRoom(uint32_t seed) {
  rng.seed(seed);
  blank = false;
  while (!GrowControl()) {
  }
  PickAllSprites();
  return *this;
}

Room& Room::GenerateTreasureRoom(uint32_t seed) {
  for (;;) {
    Generate(seed);
    ++seed;
    if (AddTome()) break;
  }
  PickAllSprites();
  return *this;
}

bool Room::GrowOrdinary() {
  FillRandom(kFillProbability);
  for (int pass = 0; pass < kSmoothPassesWithFill; ++pass) Smooth(true);
  for (int pass = 0; pass < kSmoothPassesWithoutFill; ++pass) Smooth(false);
  FillBorders(1, 1);
  return KeepOnlyBiggest(kSmallestRoom);
}

bool Room::GrowControl() {
  FillRandom(kFillProbability);
  // Rock above and below before smoothing leaves the narrow band that control rooms have.
  FillBorders(1, 6);
  for (int pass = 0; pass < kSmoothPassesWithFill; ++pass) Smooth(true);
  for (int pass = 0; pass < kSmoothPassesWithoutFill; ++pass) Smooth(false);
  return KeepOnlyBiggest(kSmallestControlRoom) && AddControlOrb();
}

void Room::FillRandom(float p) {
  for (Cell& cell : cells) cell.tile = UniformFloat(rng) < p ? kWall : kGround;
}

void Room::Smooth(bool fill) {
  // The same counts as WallsNear, read from a table of sums over the grid padded with two
  // cells of outside on every side: a pass is run seven times for every room grown.
  constexpr int kPad = 2;
  constexpr int kWidth = kColumns + 2 * kPad + 1;
  constexpr int kHeight = kRows + 2 * kPad + 1;
  std::array<int, kWidth * kHeight> sums{};
  for (int y = 1; y < kHeight; ++y) {
    int row = 0;
    for (int x = 1; x < kWidth; ++x) {
      const int cx = x - 1 - kPad;
      const int cy = y - 1 - kPad;
      row += !Inside(cx, cy) || At(cx, cy).tile != kGround;
      sums[x + kWidth * y] = sums[x + kWidth * (y - 1)] + row;
    }
  }
  // Non-floor cells of the square of radius r around (x, y).
  const auto walls_near = [&sums](int x, int y, int r) {
    const int left = x + kPad - r;
    const int top = y + kPad - r;
    const int right = x + kPad + r + 1;
    const int bottom = y + kPad + r + 1;
    return sums[right + kWidth * bottom] - sums[left + kWidth * bottom] -
           sums[right + kWidth * top] + sums[left + kWidth * top];
  };
  std::array<Cell, kColumns * kRows> next{};
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      const bool rock = walls_near(x, y, 1) >= 5 || (fill && walls_near(x, y, 2) <= 2);
      next[x + kColumns * y].tile = rock ? kWall : kGround;
    }
  }
  cells = next;
}

int Room::WallsNear(int x, int y, int r) const {
  if (r < 0) return 0;
  const int side = 2 * r + 1;
  int count = 0;
  for (int j = y - r; j <= y + r; ++j) {
    if (static_cast<unsigned>(j) > kRows - 1) {
      count += side;
      continue;
    }
    for (int i = x - r; i <= x + r; ++i) {
      if (static_cast<unsigned>(i) > kColumns - 1 || At(i, j).tile != kGround) ++count;
    }
  }
  return count;
}

void Room::FillBorders(int w, int h) {
  // Wider borders than the room simply fill it.
  w = std::min(w, kColumns);
  h = std::min(h, kRows);
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < w; ++x) {
      At(x, y).tile = kWall;
      At(kColumns - 1 - x, y).tile = kWall;
    }
  }
  for (int x = 0; x < kColumns; ++x) {
    for (int y = 0; y < h; ++y) {
      At(x, y).tile = kWall;
      At(x, kRows - 1 - y).tile = kWall;
    }
  }
}

int Room::FloodFill(int x, int y, Tile from, Tile to) {
  // Every cell of the region changes, whatever the order, so each is pushed once, when first
  // reached: the stack never outgrows the grid and nothing is allocated.
  std::array<uint16_t, kColumns * kRows> stack;
  std::array<bool, kColumns * kRows> reached{};
  int size = 0;
  const auto reach = [&](int cx, int cy) {
    if (!Inside(cx, cy)) return;
    const int i = cx + kColumns * cy;
    if (reached[i] || cells[i].tile != from) return;
    reached[i] = true;
    stack[size++] = static_cast<uint16_t>(i);
  };
  reach(x, y);
  int count = 0;
  while (size > 0) {
    const int i = stack[--size];
    cells[i].tile = to;
    ++count;
    const int cx = i % kColumns;
    const int cy = i / kColumns;
    reach(cx + 1, cy);
    reach(cx - 1, cy);
    reach(cx, cy + 1);
    reach(cx, cy - 1);
  }
  return count;
}

bool Room::RegionLargerThan(int x, int y, Tile from, int limit) const {
  std::array<bool, kColumns * kRows> met{};
  std::vector<std::pair<int, int>> stack{{x, y}};
  int count = 0;
  while (!stack.empty()) {
    const auto [cx, cy] = stack.back();
    stack.pop_back();
    if (GetTile(cx, cy) != from || met[cx + kColumns * cy]) continue;
    met[cx + kColumns * cy] = true;
    if (++count > limit) return true;
    stack.insert(stack.end(), {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}});
  }
  return false;
}

bool Room::AnyHoleBesideRock() const {
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      if (At(x, y).tile != kHole) continue;
      if (GetTile(x + 1, y) == kWall || GetTile(x - 1, y) == kWall || GetTile(x, y + 1) == kWall ||
          GetTile(x, y - 1) == kWall) {
        return true;
      }
    }
  }
  return false;
}

bool Room::KeepOnlyBiggest(int minimum) {
  constexpr int kStartColumn = 16;
  int start = 14;
  if (At(kStartColumn, start).tile == kWall) {
    ++start;
    while (start < kRows && At(kStartColumn, start).tile == kWall) ++start;
    if (start == kRows || At(kStartColumn, start).tile == kVoid) {
      std::fprintf(stderr, "Couldn't find opening.\n");
      std::fflush(stderr);
      return false;
    }
  }
  const int size = FloodFill(kStartColumn, start, kGround, kKept);
  if (size < minimum) {
    std::fprintf(stderr, "Opening too small: %d.\n", size);
    std::fflush(stderr);
    return false;
  }
  for (Cell& cell : cells) {
    if (cell.tile == kKept) {
      cell.tile = kGround;
    } else if (cell.tile == kGround) {
      cell.tile = kWall;
    }
  }
  return true;
}

void Room::AddHole() {
  // Most attempts hit the rock joined to the ring, hundreds of cells that filling and turning
  // back would visit twice; counting to eight tells the same. Turning back also takes holes
  // that touch the region, so a room where holes touch rock goes the long way.
  const bool count_first = !AnyHoleBesideRock();
  for (int attempt = 0; attempt < kHoleAttempts; ++attempt) {
    const int x = UniformInt(rng, 2, 29);
    const int y = UniformInt(rng, 2, 25);
    if (At(x, y).tile != kWall) continue;
    if (count_first) {
      if (!RegionLargerThan(x, y, kWall, kLargestHole)) FloodFill(x, y, kWall, kHole);
    } else if (FloodFill(x, y, kWall, kHole) > kLargestHole) {
      FloodFill(x, y, kHole, kWall);
    }
  }
}

void Room::AddSpice(Tile t) {
  for (int attempt = 0; attempt < kSpiceAttempts; ++attempt) {
    const int x = UniformInt(rng, 2, 29);
    const int y = UniformInt(rng, 2, 25);
    if (At(x, y).tile != kWall) continue;
    FloodFill(x, y, kWall, t);
    // Only an island enclosed by floor becomes a pool; rock reaching the edge stays rock.
    if (!AnyBorderIs(t)) return;
    FloodFill(x, y, t, kWall);
  }
}
