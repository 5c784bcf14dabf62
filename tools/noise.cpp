/*
 * Deterministic value noise. hash turns the seed and an integer lattice point into a number in [0,
 * 1). smooth interpolates the hashes at a cell's four corners with a smoothstep ease. fractal sums
 * several octaves, halving both the cell size and the weight each time. A positive period wraps
 * the lattice coordinates so the pattern tiles.
 */
#include "tools/noise.h"

#include <cmath>

namespace {

int Wrap(int value, int period) {
  // A period of zero or less means no wrapping. Otherwise the remainder is made non-negative, so
  // Wrap(-1, 4) is 3.
  if (period <= 0) return value;
  const int r = value % period;
  return r < 0 ? r + period : r;
}

// Smoothstep: it goes from 0 to 1 with zero slope at both ends, which hides the cell seams.
double Ease(double t) { return t * t * (3.0 - 2.0 * t); }

}  // namespace

double Noise::hash(int x, int y) const {
  uint32_t h = seed_ * 0x9e3779b9u;
  h ^= static_cast<uint32_t>(x) * 0x85ebca6bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xc2b2ae35u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  // The top 24 bits divided by 2^24, so the result lies in [0, 1).
  return (h >> 8) / 16777216.0;
}

double Noise::smooth(double x, double y, int cell, int period) const {
  const double fx = x / cell;
  const double fy = y / cell;
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const double tx = Ease(fx - x0);
  const double ty = Ease(fy - y0);
  // The period in pixels becomes a period in cells. Example: period 64 with cell 16 wraps every 4
  // cells.
  const int cells = period > 0 ? period / cell : 0;
  const double a = hash(Wrap(x0, cells), Wrap(y0, cells));
  const double b = hash(Wrap(x0 + 1, cells), Wrap(y0, cells));
  const double c = hash(Wrap(x0, cells), Wrap(y0 + 1, cells));
  const double d = hash(Wrap(x0 + 1, cells), Wrap(y0 + 1, cells));
  const double top = a + (b - a) * tx;
  const double bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

double Noise::fractal(double x, double y, int cell, int octaves, int period) const {
  double sum = 0.0;
  double weight = 1.0;
  double total = 0.0;
  // Weights run 1, 0.5, 0.25, and so on. The loop stops early once the cell would drop below 1.
  // Dividing by the total keeps the result in [0, 1]. Example: cell 16 with 3 octaves uses cells
  // 16, 8 and 4, for a total weight of 1.75.
  for (int i = 0; i < octaves && cell >= 1; ++i) {
    sum += smooth(x, y, cell, period) * weight;
    total += weight;
    weight *= 0.5;
    cell /= 2;
  }
  return sum / total;
}
