// Paints the two full-screen pictures, 512 x 480: "title.png", a night over the cave's mouth
// with the game's name, and "ending.png", dawn over the village with a calm, dark right half
// for the closing text.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/canvas.h"
#include "tools/noise.h"

class ScenePainter {
 public:
  static constexpr int kWidth = 512;
  static constexpr int kHeight = 480;

  // The heroine's sheet, from which the scenes take a picture of her.
  explicit ScenePainter(const Canvas& heroine);

  Canvas title() const;
  Canvas ending() const;

 private:
  // A ridge line's height at x: smooth noise between low and high.
  double ridge(int x, double low, double high, int cell, uint32_t seed) const;

  void paint_stars(Canvas& canvas, int bottom, double density) const;
  void paint_moon(Canvas& canvas, int cx, int cy) const;
  void paint_house(Canvas& canvas, int x, int ground, int w, int h, bool lit) const;
  void paint_pine(Canvas& canvas, int x, int ground, int height, uint32_t colour) const;
  void paint_cave_mouth(Canvas& canvas, int cx, int top, int bottom, int half_width) const;
  void paint_name(Canvas& canvas, int y) const;
  // The heroine at twice her size, cell (facing, frame) of her sheet, feet at (x, y).
  void paint_heroine(Canvas& canvas, int facing, int frame, int x, int y) const;

  const Canvas& heroine_;
  Noise noise_;
};
