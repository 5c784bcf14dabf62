// Paints "tiles.png": the cave floor, the three items, and rock, holes and water in all
// sixteen shapes of their neighbour mask (1 west, 2 south, 4 east, 8 north joined).
#pragma once

#include "tools/canvas.h"
#include "tools/noise.h"

class TileSheet {
 public:
  static constexpr int kTile = 16;
  static constexpr int kColumns = 8;
  static constexpr int kRows = 7;

  TileSheet();
  Canvas paint() const;

  // The floor's colour at a pixel of any tile; it repeats every tile so that all floor meets.
  uint32_t ground(int x, int y) const;
  // The top of the rock at a pixel of any tile, repeating every tile like the floor.
  uint32_t rock(int x, int y) const;

 private:
  // How far inside a shape with insets on the sides the mask leaves open a pixel lies;
  // negative outside. Joined sides reach the tile's edge.
  struct Depth {
    double all;    // to the nearest open side
    double north;  // to the north side alone (large when it is joined)
    double south;
    double west;
    double east;
  };
  Depth depth(int mask, int x, int y, double inset, double radius, double south_inset) const;

  void paint_ground(Canvas& sheet, int n) const;
  void paint_rock(Canvas& sheet, int n, int mask) const;
  void paint_stones(Canvas& sheet, int n) const;
  void paint_hole(Canvas& sheet, int n, int mask) const;
  void paint_water(Canvas& sheet, int n, int mask) const;
  // A soft light on the floor around an item, centred at (8, cy) of the tile.
  void paint_glow(Canvas& sheet, int n, double cy, uint32_t colour, double strength) const;
  void paint_orb(Canvas& sheet, int n) const;
  void paint_lantern(Canvas& sheet, int n) const;
  void paint_tome(Canvas& sheet, int n) const;
  void paint_stone(Canvas& sheet, int ox, int oy, double cx, double cy, double rx, double ry) const;

  Noise noise_;
};
