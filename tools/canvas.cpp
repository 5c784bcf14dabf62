/*
 * Implements a row-major grid of packed 0xRRGGBBAA pixels in which every drawing call goes through
 * set, so out-of-range coordinates are dropped and get reads 0 (transparent black) outside the
 * grid. The free helpers Mix, WithAlpha and Dither work on the packed value one byte-wide channel
 * at a time, and blend combines Mix with WithAlpha. save_png copies the rows into an SDL RGBA8888
 * surface and writes it with SDL_image.
 */
#include "tools/canvas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

namespace {

// The byte at the given bit offset: shift 0 is alpha and shift 24 is red.
int Channel(uint32_t colour, int shift) { return (colour >> shift) & 255; }

// A 4 x 4 ordered-dither matrix holding each value 0 to 15 exactly once, so any 4 x 4 block
// spreads its thresholds evenly.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

uint32_t Mix(uint32_t from, uint32_t to, double amount) {
  amount = std::clamp(amount, 0.0, 1.0);
  uint32_t result = 0;
  // Alpha is interpolated along with the colour. Example: mixing 0x000000FF into 0xFFFFFFFF at 0.5
  // gives 127.5 per colour channel, which lround makes 128, so the result is 0x808080FF.
  for (int shift = 0; shift < 32; shift += 8) {
    const double value =
        Channel(from, shift) + (Channel(to, shift) - Channel(from, shift)) * amount;
    result |= static_cast<uint32_t>(std::lround(value)) << shift;
  }
  return result;
}

uint32_t WithAlpha(uint32_t colour, int alpha) {
  return (colour & 0xffffff00u) | static_cast<uint32_t>(std::clamp(alpha, 0, 255));
}

uint32_t Dither(const std::vector<uint32_t>& ramp, double t, int x, int y) {
  const double position = std::clamp(t, 0.0, 1.0) * (ramp.size() - 1);
  // The min keeps step + 1 inside the ramp at t = 1. Example: with 5 entries, position 4 becomes
  // step 3 with fraction 1, which beats every threshold and so yields the last entry.
  const int step = std::min(static_cast<int>(position), static_cast<int>(ramp.size()) - 2);
  const double fraction = position - step;
  // Thresholds run from 0.03 to 0.97. Example: with fraction 0.4, pixel (0, 0) has threshold 0.03
  // and takes the upper step, while pixel (1, 0) has 0.53 and takes the lower one.
  const double threshold = (kBayer[y & 3][x & 3] + 0.5) / 16.0;
  return fraction > threshold ? ramp[step + 1] : ramp[step];
}

Canvas::Canvas(int width, int height, uint32_t fill)
    : width_(width), height_(height), pixels_(width * height, fill) {}

bool Canvas::inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

// Index x + y * width_ is the row-major layout that save_png copies row by row.
uint32_t Canvas::get(int x, int y) const { return inside(x, y) ? pixels_[x + y * width_] : 0; }

void Canvas::set(int x, int y, uint32_t colour) {
  if (inside(x, y)) pixels_[x + y * width_] = colour;
}

void Canvas::blend(int x, int y, uint32_t colour, double amount) {
  if (!inside(x, y)) return;
  const uint32_t old = get(x, y);
  set(x, y, WithAlpha(Mix(old, colour, amount), Channel(old, 0)));
}

void Canvas::fill_rect(int x, int y, int w, int h, uint32_t colour) {
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) set(col, row, colour);
}

void Canvas::fill_circle(double cx, double cy, double radius, uint32_t colour) {
  // The bounds are padded by a pixel, and each pixel is tested at its centre (x + 0.5, y + 0.5).
  for (int y = static_cast<int>(cy - radius) - 1; y <= cy + radius + 1; ++y)
    for (int x = static_cast<int>(cx - radius) - 1; x <= cx + radius + 1; ++x) {
      const double dx = x + 0.5 - cx;
      const double dy = y + 0.5 - cy;
      if (dx * dx + dy * dy <= radius * radius) set(x, y, colour);
    }
}

void Canvas::paint_art(int x, int y, const std::vector<std::string>& rows, const Legend& legend,
                       bool mirrored) {
  for (size_t row = 0; row < rows.size(); ++row) {
    const std::string& line = rows[row];
    for (size_t col = 0; col < line.size(); ++col) {
      const auto found = legend.find(line[col]);
      if (found == legend.end()) continue;
      // Mirroring reverses each row within its own length, so rows of unequal length each flip
      // about their own middle.
      const int px =
          mirrored ? x + static_cast<int>(line.size() - 1 - col) : x + static_cast<int>(col);
      set(px, y + static_cast<int>(row), found->second);
    }
  }
}

void Canvas::copy_from(const Canvas& source, int sx, int sy, int w, int h, int dx, int dy) {
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) set(dx + col, dy + row, source.get(sx + col, sy + row));
}

void Canvas::stamp(const Canvas& source, int dx, int dy) {
  for (int row = 0; row < source.height(); ++row)
    for (int col = 0; col < source.width(); ++col) {
      const uint32_t colour = source.get(col, row);
      // Only fully transparent pixels are skipped; semi-transparent ones overwrite the destination
      // rather than blending with it.
      if (Channel(colour, 0) != 0) set(dx + col, dy + row, colour);
    }
}

bool Canvas::save_png(const std::string& path) const {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA8888);
  if (surface == nullptr) return false;
  auto* bytes = static_cast<uint8_t*>(surface->pixels);
  // The surface pitch may exceed width * 4 bytes, so each row is copied to its own pitch offset.
  for (int y = 0; y < height_; ++y)
    std::copy_n(&pixels_[y * width_], width_,
                reinterpret_cast<uint32_t*>(bytes + y * surface->pitch));
  // IMG_SavePNG returns 0 on success, and the surface is freed whether or not the save worked.
  const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return saved;
}
