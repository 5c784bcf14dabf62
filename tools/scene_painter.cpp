#include "tools/scene_painter.h"

#include <algorithm>
#include <cmath>

#include "tools/font_sheet.h"
#include "tools/palette.h"

using namespace palette;

namespace {

constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
constexpr int kNorthFacing = 0;
constexpr int kWestFacing = 3;

}  // namespace

ScenePainter::ScenePainter(const Canvas& heroine) : heroine_(heroine), noise_(29) {}

uint32_t ScenePainter::Dither(const std::vector<uint32_t>& ramp, double t, int x, int y) {
  const double position = std::clamp(t, 0.0, 1.0) * (ramp.size() - 1);
  const int step = std::min(static_cast<int>(position), static_cast<int>(ramp.size()) - 2);
  const double fraction = position - step;
  const double threshold = (kBayer[y & 3][x & 3] + 0.5) / 16.0;
  return fraction > threshold ? ramp[step + 1] : ramp[step];
}

double ScenePainter::ridge(int x, double low, double high, int cell, uint32_t seed) const {
  const Noise line(seed);
  return low + (high - low) * line.fractal(x, 0.5, cell, 3);
}

void ScenePainter::paint_stars(Canvas& canvas, int bottom, double density) const {
  for (int y = 0; y < bottom; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double h = noise_.hash(x, y);
      // Fewer stars behind the story band, so its text stays clear.
      const bool band = y >= 120 && y < 264 && x >= 56 && x < 456;
      const double limit = 1.0 - density * (band ? 0.25 : 1.0) * (1.0 - y / double(bottom));
      if (h < limit) continue;
      canvas.set(x, y, h > 1.0 - (1.0 - limit) * 0.2 ? kBone : kHaze);
    }
}

void ScenePainter::paint_moon(Canvas& canvas, int cx, int cy) const {
  for (int y = cy - 24; y <= cy + 24; ++y)
    for (int x = cx - 24; x <= cx + 24; ++x) {
      const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      const double cut = std::hypot(x + 0.5 - cx - 7, y + 0.5 - cy + 4);
      if (r < 14 && cut > 12)
        canvas.set(x, y, r > 12.5 ? kGold : kBone);
      else if (r < 22 && cut > 12)
        canvas.blend(x, y, kHaze, 0.25 * (22 - r) / 8);
    }
}

void ScenePainter::paint_house(Canvas& canvas, int x, int ground, int w, int h, bool lit) const {
  const int roof = w / 2 + 2;
  for (int row = 0; row < roof; ++row) {
    const int half = (row * (w + 4)) / (2 * roof);
    canvas.fill_rect(x + w / 2 - half, ground - h - roof + row, 2 * half + 1, 1, kInk);
  }
  canvas.fill_rect(x, ground - h, w, h, kRockShadow);
  canvas.fill_rect(x + w - 3, ground - h - roof + 2, 3, 6, kInk);  // chimney
  if (!lit) return;
  for (int wx = x + 3; wx + 3 <= x + w - 3; wx += 8) {
    canvas.fill_rect(wx, ground - h + 5, 3, 4, kAmber);
    canvas.set(wx, ground - h + 5, kGold);
    canvas.set(wx + 1, ground - h + 5, kFlame);
  }
}

void ScenePainter::paint_cave_mouth(Canvas& canvas, int cx, int top, int bottom,
                                    int half_width) const {
  const double height = bottom - top;
  for (int y = top - 12; y < bottom; ++y)
    for (int x = cx - half_width - 12; x <= cx + half_width + 12; ++x) {
      const double dx = (x + 0.5 - cx) / half_width;
      const double dy = (bottom - (y + 0.5)) / height;
      const double r = std::hypot(dx, dy);
      const double rough = (noise_.smooth(x, y, 4) - 0.5) * 0.12;
      if (r + rough < 1.0) {
        // The dark inside, with a faint cold glow deep down.
        const double glow = std::max(0.0, 1.0 - std::hypot(dx * 1.6, dy * 2.2)) * 0.6;
        canvas.set(x, y, Dither({kPit, kPit, kTealDark}, glow, x, y));
      } else if (r + rough < 1.12) {
        // Stones framing the mouth, lit by the moon from the upper right.
        const double lit = noise_.hash(x / 3, y / 3);
        canvas.set(x, y, r + rough < 1.03 ? kInk : (lit > 0.6 ? kRockLight : kRockMid));
      }
    }
}

void ScenePainter::paint_name(Canvas& canvas, int y) const {
  const std::string name = "TESSMERE";
  constexpr int kScale = 4;
  const int width = static_cast<int>(name.size()) * FontSheet::kGlyphWidth * kScale;
  const int x0 = (kWidth - width) / 2;
  // Glyphs thickened by one pixel to the right, then outlined and shaded from the top.
  auto solid = [&](int gx, int gy) {
    const int i = gx / FontSheet::kGlyphWidth;
    if (gx < 0 || gy < 0 || i >= static_cast<int>(name.size())) return false;
    const int x = gx % FontSheet::kGlyphWidth;
    return FontSheet::pixel(name[i], x, gy) || FontSheet::pixel(name[i], x - 1, gy);
  };
  const int columns = static_cast<int>(name.size()) * FontSheet::kGlyphWidth;
  for (int gy = -1; gy <= FontSheet::kGlyphHeight; ++gy)
    for (int gx = -1; gx <= columns; ++gx) {
      bool near = false;
      for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox) near = near || solid(gx + ox, gy + oy);
      const int px = x0 + gx * kScale;
      const int py = y + gy * kScale;
      if (solid(gx, gy)) {
        for (int sy = 0; sy < kScale; ++sy) {
          const double t = (gy * kScale + sy - 16.0) / 40.0;
          for (int sx = 0; sx < kScale; ++sx)
            canvas.set(px + sx, py + sy,
                       Dither({kFlame, kGold, kAmber, kRust}, t, px + sx, py + sy));
        }
      } else if (near) {
        canvas.fill_rect(px, py, kScale, kScale, kInk);
      }
    }
}

void ScenePainter::paint_heroine(Canvas& canvas, int facing, int frame, int x, int y) const {
  constexpr int kScale = 2;
  const int cell_x = frame * 16;
  const int cell_y = facing * 24;
  for (int row = 0; row < 24; ++row)
    for (int col = 0; col < 16; ++col) {
      const uint32_t colour = heroine_.get(cell_x + col, cell_y + row);
      if ((colour & 255) == 0) continue;
      for (int sy = 0; sy < kScale; ++sy)
        for (int sx = 0; sx < kScale; ++sx) {
          const int px = x + (col - 8) * kScale + sx;
          const int py = y + (row - 20) * kScale + sy;
          if ((colour & 255) == 255)
            canvas.set(px, py, colour);
          else
            canvas.blend(px, py, colour | 255, (colour & 255) / 255.0);
        }
    }
}

Canvas ScenePainter::title() const {
  Canvas canvas(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      canvas.set(x, y, Dither({kNight, kNight, kDusk, kTwilight, kHaze}, y / 320.0, x, y));
  paint_stars(canvas, 300, 0.02);
  paint_moon(canvas, 424, 68);
  for (int x = 0; x < kWidth; ++x) {
    // Far mountains with a moonlit crest, then the nearer hills.
    const int far = static_cast<int>(ridge(x, 220, 290, 64, 3));
    for (int y = far; y < kHeight; ++y)
      canvas.set(x, y, y == far ? kHaze : Dither({kTwilight, kDusk}, (y - far) / 40.0, x, y));
    const int hills = static_cast<int>(ridge(x, 300, 336, 32, 4));
    for (int y = hills; y < kHeight; ++y) canvas.set(x, y, y == hills ? kRockMid : kRockShadow);
    // The rock that holds the cave, highest over the mouth.
    const double across = (x - 256) / 190.0;
    const int crag = static_cast<int>(258 + across * across * 90 + ridge(x, -8, 8, 8, 5));
    for (int y = std::max(crag, 0); y < kHeight; ++y) {
      const double tex = noise_.fractal(x, y, 16, 3);
      uint32_t colour = Dither({kRockShadow, kRockDark, kRockMid}, tex * 1.1 - 0.15, x, y);
      if (y < crag + 2) colour = kRockLight;
      if (across * across > 1.0) break;
      canvas.set(x, y, colour);
    }
  }
  // Houses of the village on the western hills.
  const int houses[][4] = {
      {18, 346, 26, 16}, {52, 340, 22, 14}, {84, 350, 30, 18}, {124, 344, 20, 12}};
  for (const auto& h : houses) paint_house(canvas, h[0], h[1], h[2], h[3], true);
  // The path up to the mouth: dark earth, widening towards the viewer.
  for (int y = 370; y < kHeight; ++y) {
    const int half = 40 + (y - 370) * 3 / 4;
    for (int x = 256 - half; x <= 256 + half; ++x) {
      const double edge = std::abs(x - 256) / double(half);
      canvas.set(x, y,
                 Dither({kGround, kGroundDark, kInk}, edge * 1.2 - 0.2 + (y - 370) / 400.0, x, y));
    }
  }
  paint_cave_mouth(canvas, 256, 292, 380, 54);
  paint_name(canvas, 26);
  paint_heroine(canvas, kNorthFacing, 1, 256, 458);
  return canvas;
}

Canvas ScenePainter::ending() const {
  Canvas canvas(kWidth, kHeight);
  const std::vector<uint32_t> sky = {kNight, kDusk, kTwilight, kHaze, kDawn, kGlow};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double distance = std::hypot((x - 60) * 1.0, (y - 380) * 1.3);
      const double t = std::pow(std::max(0.0, 1.0 - distance / 330.0), 1.6);
      canvas.set(x, y, Dither(sky, t, x, y));
    }
  // A few stars still out in the western dark, none where the text rises.
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (noise_.hash(x + 900, y) > 0.9992 && (x < 232 || y < 0)) canvas.set(x, y, kHaze);
  // The rising sun, half behind the hills.
  canvas.fill_circle(70, 372, 20, kGold);
  canvas.fill_circle(70, 372, 16, kFlame);
  for (int x = 0; x < kWidth; ++x) {
    const int far = static_cast<int>(ridge(x, 350, 380, 48, 7));
    for (int y = far; y < kHeight; ++y) {
      const double lit = std::max(0.0, 1.0 - std::abs(x - 70) / 200.0);
      canvas.set(x, y, y == far ? Dither({kTwilight, kDawn}, lit, x, y) : kDusk);
    }
    const int near = static_cast<int>(ridge(x, 400, 424, 32, 8)) + std::max(0, 200 - x) / 10;
    for (int y = near; y < kHeight; ++y) canvas.set(x, y, y == near ? kRockDark : kRockShadow);
    const int front = static_cast<int>(ridge(x, 446, 462, 16, 9));
    for (int y = front; y < kHeight; ++y) canvas.set(x, y, kInk);
  }
  const int houses[][4] = {
      {20, 414, 26, 16}, {56, 410, 22, 14}, {92, 418, 30, 18}, {136, 414, 20, 12}};
  for (const auto& h : houses) paint_house(canvas, h[0], h[1], h[2], h[3], true);
  paint_heroine(canvas, kWestFacing, 1, 196, 452);
  return canvas;
}
