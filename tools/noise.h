// Deterministic noise for textures: a hash of integer coordinates and smooth value noise
// that can repeat with a period, so that 16-pixel tiles join without a seam.
#pragma once

#include <cstdint>

class Noise {
 public:
  explicit Noise(uint32_t seed) : seed_(seed) {}

  // A value in [0, 1) fixed by the coordinates and the seed.
  double hash(int x, int y) const;
  // Smooth noise in [0, 1) over cells of `cell` pixels, repeating every `period` pixels
  // (period 0: no repetition).
  double smooth(double x, double y, int cell, int period = 0) const;
  // Several octaves of smooth noise, each half the cell and half the weight of the last.
  double fractal(double x, double y, int cell, int octaves, int period = 0) const;

 private:
  uint32_t seed_;
};
