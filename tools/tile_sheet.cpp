/*
 * Paints every tile of the sheet, with paint giving each tile its slot and its painter. Floor and
 * rock-top colours come from ground and rock, which read only the noise at a pixel's place in its
 * tile, so they repeat every tile. Rock, hole and water shapes all come from depth, which gives a
 * pixel's distances inside the shape its neighbour mask leaves open. Each painter maps those
 * distances to bands of colour. Items are pixel art drawn over floor and glow.
 */
#include "tools/tile_sheet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/palette.h"

using namespace palette;

namespace {

constexpr int kWest = 1;
constexpr int kSouth = 2;
constexpr int kEast = 4;
constexpr int kNorth = 8;
// Distance given to a joined side; no distance inside a 16-pixel tile reaches it, so min ignores
// it and CornerDepth skips any corner it touches.
constexpr double kFar = 100.0;
constexpr double kPi = 3.14159265358979;

// A gentle wobble along an edge that repeats every tile, so open edges of neighbouring
// tiles meet at the same height.
double Jag(double along, double phase) {
  // Its waves repeat every 16 and every 8 pixels, so Jag(along + 16) equals Jag(along), and it
  // never strays more than 0.9 pixels.
  return 0.55 * std::sin(2 * kPi * along / 16 + phase) +
         0.35 * std::sin(4 * kPi * along / 16 + 2 * phase);
}

// Rounds a corner where two open sides meet, measuring from a circle of the given radius set in
// the corner. With radius 4, a pixel 2 from both edges gets 4 − hypot(2, 2) ≈ 1.17 instead of 2,
// and one 0 from both gets −1.66, which is outside. Beyond radius from either edge it returns
// kFar, leaving the plain minimum.
double CornerDepth(double a, double b, double radius) {
  if (a >= radius || b >= radius) return kFar;
  return radius - std::hypot(radius - a, radius - b);
}

// Tiles fill the sheet row by row: with 8 columns, tile 9 starts at (16, 16).
int TileX(int n) { return (n % TileSheet::kColumns) * TileSheet::kTile; }
int TileY(int n) { return (n / TileSheet::kColumns) * TileSheet::kTile; }

}  // namespace

TileSheet::TileSheet() : noise_(17) {}

Canvas TileSheet::paint() const {
  Canvas sheet(kColumns * kTile, kRows * kTile);
  paint_orb(sheet, 1);
  paint_lantern(sheet, 2);
  paint_tome(sheet, 3);
  paint_ground(sheet, 4);
  // Tiles 1 to 3 hold items and 4 the floor; then each mask puts rock at 8 + mask, a hole at 24 +
  // mask and water at 40 + mask, up to tile 55. Mask 0 would be a rock joined on no side, and gets
  // loose stones instead.
  for (int mask = 0; mask < 16; ++mask) {
    if (mask == 0) {
      paint_stones(sheet, 8);
    } else {
      paint_rock(sheet, 8 + mask, mask);
    }
    paint_hole(sheet, 24 + mask, mask);
    paint_water(sheet, 40 + mask, mask);
  }
  return sheet;
}

uint32_t TileSheet::ground(int x, int y) const {
  // C++ % keeps the sign, so adding kTile before the second % folds negatives too: x = −1 gives
  // 15.
  const int px = ((x % kTile) + kTile) % kTile;
  const int py = ((y % kTile) + kTile) % kTile;
  const double soft = noise_.fractal(px, py, 4, 2, kTile);
  uint32_t colour = soft < 0.2 ? kGroundDark : (soft > 0.82 ? kGroundLight : kGround);
  const double grit = noise_.hash(px + 101, py + 7);
  if (grit > 0.97) colour = kGroundLight;
  if (grit < 0.025) colour = kGroundDark;
  // Small pebbles: a lit pixel over a shaded one.
  if (noise_.hash(px + 300, (py + kTile - 1) % kTile) > 0.985) colour = kGroundDark;
  // Tested after the row above, so a pebble pixel stays lit even when another pebble sits just
  // above it.
  if (noise_.hash(px + 300, py) > 0.985) colour = kGroundHigh;
  return colour;
}

uint32_t TileSheet::rock(int x, int y) const {
  // Irregular slabs around a few points of the tile, wrapped at its edges so the pattern runs
  // on into the next tile; each slab is lit at its north-west and split from the next by a crack.
  constexpr int kSlabs = 3;
  // nearest and second keep the two smallest distances over all 27 copies of the points; along is
  // the direction from the nearest one, negative where the pixel lies north-west of it.
  double nearest = 1e9;
  double second = 1e9;
  double along = 0.0;
  for (int i = 0; i < kSlabs; ++i) {
    const double sx = noise_.hash(i, 900) * kTile;
    const double sy = noise_.hash(i, 901) * kTile;
    for (int wx = -1; wx <= 1; ++wx)
      for (int wy = -1; wy <= 1; ++wy) {
        const double dx = x + 0.5 - (sx + wx * kTile);
        const double dy = y + 0.5 - (sy + wy * kTile);
        const double distance = std::hypot(dx, dy);
        if (distance < nearest) {
          second = nearest;
          nearest = distance;
          along = (dx + dy) / (distance + 0.001);
        } else if (distance < second) {
          second = distance;
        }
      }
  }
  // A small gap between the two distances puts the pixel near a border between slabs: under 0.9 it
  // is the crack, under 1.9 on the slab's north-west side it is the lit edge.
  if (second - nearest < 0.9) return kRockDark;
  if (second - nearest < 1.9 && along < 0) return kRockLight;
  return noise_.hash(x + 700, y) > 0.97 ? kRockDark : kRockMid;
}

TileSheet::Depth TileSheet::depth(int mask, int x, int y, double inset, double radius,
                                  double south_inset) const {
  // Distances from the pixel centre, positive inside. Open north, west and east edges sit inset
  // plus a wobble in from the tile's edge; the south edge sits south_inset in, with a weaker
  // wobble.
  const double px = x + 0.5;
  const double py = y + 0.5;
  const double north = (mask & kNorth) ? kFar : py - (inset + Jag(px, 0.7));
  const double south = (mask & kSouth) ? kFar : (kTile - south_inset + Jag(px, 2.1) * 0.6) - py;
  const double west = (mask & kWest) ? kFar : px - (inset + Jag(py, 1.3));
  const double east = (mask & kEast) ? kFar : (kTile - inset - Jag(py, 3.9)) - px;
  double all = std::min({north, south, west, east});
  all = std::min({all, CornerDepth(north, west, radius), CornerDepth(north, east, radius),
                  CornerDepth(south, west, radius), CornerDepth(south, east, radius)});
  return {all, std::min(north, kFar), std::min(south, kFar), west, east};
}

void TileSheet::paint_ground(Canvas& sheet, int n) const {
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) sheet.set(TileX(n) + x, TileY(n) + y, ground(x, y));
}

void TileSheet::paint_rock(Canvas& sheet, int n, int mask) const {
  // With the south side open the rock shows a face up to 5 pixels above its south edge, and casts
  // a shadow 2.5 pixels onto the floor below.
  constexpr double kFace = 5.0;
  const bool face_open = !(mask & kSouth);
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      const Depth d = depth(mask, x, y, 1.5, 4.0, 1.0);
      uint32_t colour = ground(x, y);
      if (d.all < 0) {
        // The rock's shadow falls on the floor below it.
        if (face_open && d.south > -2.5 && d.south < 0) colour = Mix(colour, kInk, 0.55);
      } else if (d.all < 1) {
        colour = kInk;
      } else if (face_open && d.south < kFace) {
        // The hash reads x only, so the face's shading runs in vertical stripes.
        const double streak = noise_.hash(x, 41);
        colour = d.south < 2 ? kRockShadow : (streak > 0.6 ? kRockShadow : kRockDark);
        if (d.south >= kFace - 1) colour = kRockMid;
      } else {
        colour = rock(x, y);
        const bool lit_edge = d.all < 2.2 && (d.north < 2.2 || d.west < 2.2);
        const bool dark_edge = d.all < 2.2 && d.east < 2.2;
        if (lit_edge) colour = kRockHigh;
        if (dark_edge && !lit_edge) colour = kRockDark;
        // A light lip along the top of the face, painted over the texture and the dark east rim
        // but not over the lit rim.
        if (face_open && d.south < kFace + 1 && !lit_edge) colour = kRockLight;
      }
      sheet.set(TileX(n) + x, TileY(n) + y, colour);
    }
}

void TileSheet::paint_stone(Canvas& sheet, int ox, int oy, double cx, double cy, double rx,
                            double ry) const {
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      // Scaled so the stone's ellipse is the unit circle; pixels beyond it are left alone, so each
      // stone covers those painted before it.
      const double dx = (x + 0.5 - cx) / rx;
      const double dy = (y + 0.5 - cy) / ry;
      const double r = std::sqrt(dx * dx + dy * dy);
      if (r > 1.0) continue;
      uint32_t colour = kRockMid;
      const double light = -dx * 0.6 - dy * 0.8;  // lit from the north-west
      if (light > 0.45)
        colour = kRockHigh;
      else if (light > 0.1)
        colour = kRockLight;
      else if (light < -0.55)
        colour = kRockShadow;
      else if (light < -0.2)
        colour = kRockDark;
      // About 1.2 pixels of ink at the rim on the shorter radius: for ry 3.5, every pixel with r
      // above 1 − 1.2/3.5 ≈ 0.66 is ink.
      if (r > 1.0 - 1.2 / std::min(rx, ry)) colour = kInk;
      sheet.set(ox + x, oy + y, colour);
    }
}

void TileSheet::paint_stones(Canvas& sheet, int n) const {
  const int ox = TileX(n);
  const int oy = TileY(n);
  paint_ground(sheet, n);
  // Shadows on the floor first, then three stones from the back to the front.
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      const double dx = (x + 0.5 - 8.5) / 7.5;
      const double dy = (y + 0.5 - 12.5) / 3.5;
      if (dx * dx + dy * dy < 1.0) sheet.blend(ox + x, oy + y, kInk, 0.5);
    }
  paint_stone(sheet, ox, oy, 9.5, 6.0, 5.5, 5.0);
  paint_stone(sheet, ox, oy, 4.5, 10.0, 4.5, 4.0);
  paint_stone(sheet, ox, oy, 11.5, 11.5, 4.0, 3.5);
}

void TileSheet::paint_hole(Canvas& sheet, int n, int mask) const {
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      // Outside the hole, a lit floor lip 1.2 pixels wide. Inside come the outline, a north wall 6
      // pixels deep that darkens away from the rim, shaded west and east walls 2 pixels wide, and
      // then the pit. The south side has only its outline.
      const Depth d = depth(mask, x, y, 2.0, 4.0, 2.0);
      uint32_t colour = ground(x, y);
      if (d.all < 0) {
        if (d.all > -1.2) colour = kGroundHigh;
      } else if (d.all < 1) {
        colour = kInk;
      } else if (d.north < 6) {
        // The far wall of the pit, fading into the dark.
        const double streak = noise_.hash(x, 77);
        colour = d.north < 2.2 ? kRockMid : (d.north < 4 ? kRockDark : kRockShadow);
        if (streak > 0.7 && d.north >= 2.2) colour = kRockShadow;
      } else if (d.west < 2 || d.east < 2) {
        colour = kRockShadow;
      } else {
        colour = kPit;
      }
      sheet.set(TileX(n) + x, TileY(n) + y, colour);
    }
}

void TileSheet::paint_water(Canvas& sheet, int n, int mask) const {
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      const Depth d = depth(mask, x, y, 2.0, 4.0, 2.0);
      uint32_t colour = ground(x, y);
      if (d.all < 0) {
        if (d.all > -1.2) colour = kGroundDark;
      } else if (d.north < 2.5) {
        colour = d.north < 1 ? kInk : kRockDark;
      } else if (d.all < 1.3) {
        colour = kWaterLight;
      } else {
        const double tex = noise_.fractal(x, y, 8, 2, kTile);
        colour = tex < 0.45 ? kWaterDeep : kWater;
        const double ripple = noise_.fractal(x * 0.5, y * 2.0, 4, 2, kTile);
        if (ripple > 0.72) colour = kWaterLight;
        if (noise_.hash(x + 500, y) > 0.985) colour = kFoam;
      }
      sheet.set(TileX(n) + x, TileY(n) + y, colour);
    }
}

void TileSheet::paint_glow(Canvas& sheet, int n, double cy, uint32_t colour,
                           double strength) const {
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      // The blend weakens linearly with distance: the orb's 0.35 blends 0.175 of its colour at 4
      // pixels, and nothing from 8 on.
      const double r = std::hypot(x + 0.5 - 8, y + 0.5 - cy);
      if (r < 8) sheet.blend(TileX(n) + x, TileY(n) + y, colour, strength * (1 - r / 8));
    }
}

void TileSheet::paint_orb(Canvas& sheet, int n) const {
  const int ox = TileX(n);
  const int oy = TileY(n);
  paint_ground(sheet, n);
  paint_glow(sheet, n, 7.0, kTeal, 0.35);
  const Canvas::Legend legend = {{'k', kInk},       {'t', kTealDark}, {'T', kTeal},
                                 {'c', kCyan},      {'w', kWhite},    {'r', kRockMid},
                                 {'R', kRockLight}, {'d', kRockDark}};
  sheet.paint_art(ox, oy,
                  {"................", "......kkkk......", "....kkTTTTkk....", "...kTTcccTTTk...",
                   "...kTcwwcTTTk...", "..kTTcwcTTTTtk..", "..kTTccTTTTTtk..", "..kTTTTTTTTttk..",
                   "..ktTTTTTTtttk..", "...ktTTTTtttk...", "...kkttttttkk...", "..kRRkkkkkkrrk..",
                   "..kRrrrrrrrrdk..", "...kdrrrrrrdk...", "...kkddddddkk...", "................"},
                  legend);
}

void TileSheet::paint_lantern(Canvas& sheet, int n) const {
  const int ox = TileX(n);
  const int oy = TileY(n);
  paint_ground(sheet, n);
  paint_glow(sheet, n, 8.5, kAmber, 0.3);
  const Canvas::Legend legend = {{'k', kInk},  {'r', kRust},  {'a', kAmber},
                                 {'g', kGold}, {'f', kFlame}, {'w', kWhite}};
  sheet.paint_art(ox, oy,
                  {"................", "......kkkk......", ".....k....k.....", "......kkkk......",
                   ".....krrrrk.....", "....kaaaaaak....", "....krggggrk....", "....krgffgrk....",
                   "....krgfwgrk....", "....krgffgrk....", "....krggggrk....", "....kaaaaaak....",
                   ".....krrrrk.....", "......kkkk......", "................", "................"},
                  legend);
}

void TileSheet::paint_tome(Canvas& sheet, int n) const {
  const int ox = TileX(n);
  const int oy = TileY(n);
  paint_ground(sheet, n);
  const Canvas::Legend legend = {{'k', kInk},  {'C', kCrimson}, {'W', kWine},
                                 {'g', kGold}, {'p', kBone},    {'s', kGroundDark}};
  sheet.paint_art(ox, oy,
                  {"................", "................", "................", "..kkkkkkkkkkkk..",
                   "..kgCCCCCCCCgk..", "..kCCCCggCCCCk..", "..kCCCgCCgCCCk..", "..kCCCCggCCCCk..",
                   "..kCCCCCCCCCCk..", "..kgCCCCCCCCgk..", "..kWWWWWWWWWWk..", "..kppppppppppk..",
                   "..kWWWWWWWWWWk..", "...kkkkkkkkkkkk.", "....ssssssssss..", "................"},
                  legend);
}
