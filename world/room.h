// One room of the cave: 32 columns by 28 rows of 16-pixel cells, grown from its own seed by a
// cellular automaton, with doors, seals, items and a field of view. A plain value: copying or
// swapping a room carries its cells, light memory, generator state and `blank` with it.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/graphics.h"
#include "engine/rect.h"
#include "engine/spritemap.h"

class Room {
 public:
  static constexpr int kColumns = 32;
  static constexpr int kRows = 28;
  static constexpr int kCellSize = 16;

  // The cells where items may be placed, edges included; the cave's lantern guard
  // looks at the same cells.
  struct CellArea {
    int left, top, right, bottom;
  };
  static constexpr CellArea kItemArea{2, 7, 29, 20};

  enum Tile : uint8_t {
    kGround = 0,
    kWall = 1,
    kHole = 2,
    kWater = 3,
    kVoid = 4,
    kKept = 5,  // scratch tile of generation and of the corridor dig
    kOrb = 6,
    kTome = 7,
    kLantern = 8,
    kSeal = 9,
  };

  struct Cell {
    Tile tile = kVoid;
    bool visible = false;
    bool seen = false;
    int32_t sprite = 0;
  };

  // An interval of slopes hidden behind rock, 0 being the octant's axis.
  struct Shadow {
    double start = 0.0;
    double end = 0.0;

    bool Contains(const Shadow& other) const;
  };

  // The shadows of one octant, sorted by start and never overlapping.
  struct ShadowLine {
    std::vector<Shadow> shadows;

    bool IsShadowed(const Shadow& projection) const;
    void Add(const Shadow& shadow);
  };

  Room();

  // Cells and queries. Reads outside the grid answer kVoid; writes outside it do nothing.
  Tile GetTile(int x, int y) const;
  Cell GetCell(int x, int y) const;
  void SetTile(int x, int y, Tile t);
  void SetTileSprite(int x, int y, Tile t, int sprite);
  void SetVisible(int x, int y, bool v);
  bool Walkable(double px, double py) const;
  bool BoxWalkable(const Rect& box) const;
  void ClearItem(Tile t);
  bool AnyBorderIs(Tile t) const;
  void Reveal();
  void ReplaceAllKept();

  // Sprite choice: rock, holes and water join the neighbours of their own kind.
  void PickSprite(int x, int y);
  void PickAllSprites();
  bool MatchOrOOB(int x, int y, Tile t) const;
  // Draws the seen cells with the room's top-left corner at (-xoff, -yoff); those out of the
  // light at half brightness.
  void Draw(Graphics& g, int xoff, int yoff) const;

  // Field of view: shadowcasting over eight octants; only rock blocks sight.
  void CalculateVisibility(int x, int y, int radius);

  // Doors, seals and items.
  Room& OpenNorth();
  Room& OpenSouth();
  Room& OpenEast();
  Room& OpenWest();
  void FindGround(int x, int y);
  bool ClosedNorth() const;
  bool ClosedSouth() const;
  bool ClosedEast() const;
  bool ClosedWest() const;
  void SealNorth();
  void SealSouth();
  void SealEast();
  void SealWest();
  void UnsealNorth();
  void UnsealSouth();
  void UnsealEast();
  void UnsealWest();
  bool AddControlOrb();
  bool AddTome();
  bool AddLantern();

  // Generation: the three kinds of room and their building blocks.
  Room& Generate(uint32_t seed);
  Room& GenerateControlRoom(uint32_t seed);
  Room& GenerateTreasureRoom(uint32_t seed);
  void FillRandom(float p);
  void Smooth(bool fill);
  int WallsNear(int x, int y, int r) const;
  void FillBorders(int w, int h);
  int FloodFill(int x, int y, Tile from, Tile to);
  bool KeepOnlyBiggest(int minimum);
  void AddHole();
  void AddSpice(Tile t);

  SpriteMap tiles;
  std::mt19937 rng;
  std::array<Cell, kColumns * kRows> cells;
  bool blank = true;

 private:
  static bool Inside(int x, int y);
  Cell& At(int x, int y);
  const Cell& At(int x, int y) const;
  Room& OpenDoor(int x, int y, int dig_x, int dig_y);
  bool RowIsWall(int y) const;
  bool ColumnIsWall(int x) const;
  void SetPair(int x1, int y1, int x2, int y2, Tile t, int sprite);
  bool ItemFits(Tile t, int x, int y) const;
  Cell* PlaceItem(Tile t);
  bool AnyGroundInDigBand() const;
  bool RegionLargerThan(int x, int y, Tile from, int limit) const;
  bool AnyHoleBesideRock() const;
  bool GrowOrdinary();
  bool GrowControl();
};
