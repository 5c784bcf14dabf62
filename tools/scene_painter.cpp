/*
 * Paints two full-screen scenes back to front onto a Canvas. Each scene fills a sky gradient, then
 * adds ridges, the village, trees and foreground pieces; later painting overwrites earlier pixels,
 * and the heroine comes near the end. Each ridge line builds a fresh Noise from its own seed,
 * while noise_ (seed 29) supplies stars and rock texture, so every run gives the same pictures.
 * heroine_ is a reference to the caller's sheet, which must outlive the painter.
 */
#include "tools/scene_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/font_sheet.h"
#include "tools/palette.h"

using namespace palette;

namespace {

constexpr int kNorthFacing = 0;
constexpr int kWestFacing = 3;

}  // namespace

ScenePainter::ScenePainter(const Canvas& heroine) : heroine_(heroine), noise_(29) {}

double ScenePainter::ridge(int x, double low, double high, int cell, uint32_t seed) const {
  const Noise line(seed);
  // y is fixed, so the line varies only with x; a fractal value of 0.5 puts it midway, e.g. 255
  // for low 220 and high 290.
  return low + (high - low) * line.fractal(x, 0.5, cell, 3);
}

void ScenePainter::paint_stars(Canvas& canvas, int bottom, double density) const {
  for (int y = 0; y < bottom; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double h = noise_.hash(x, y);
      // Fewer stars behind the story band, so its text stays clear.
      const bool band = y >= 120 && y < 264 && x >= 56 && x < 456;
      // limit falls to 1 - density at the top and rises to 1 at bottom: with density 0.02, hashes
      // from 0.98 up light a pixel at y 0, and inside the band only from 0.995 up.
      const double limit = 1.0 - density * (band ? 0.25 : 1.0) * (1.0 - y / double(bottom));
      if (h < limit) continue;
      canvas.set(x, y, h > 1.0 - (1.0 - limit) * 0.2 ? kBone : kHaze);
    }
}

void ScenePainter::paint_moon(Canvas& canvas, int cx, int cy) const {
  for (int y = cy - 24; y <= cy + 24; ++y)
    for (int x = cx - 24; x <= cx + 24; ++x) {
      const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // A radius-12 disc shifted 7 right and 4 up is cut from the radius-14 disc, leaving a
      // crescent with a gold outer 1.5 px.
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
    // Roof rows widen to about w + 4 at the eaves: for w 26 the roof is 15 rows, and its last row
    // spans 29 px from x - 1.
    const int half = (row * (w + 4)) / (2 * roof);
    canvas.fill_rect(x + w / 2 - half, ground - h - roof + row, 2 * half + 1, 1, kInk);
  }
  canvas.fill_rect(x, ground - h, w, h, kRockShadow);
  canvas.fill_rect(x + w - 3, ground - h - roof + 2, 3, 6, kInk);  // chimney
  if (!lit) return;
  // Windows go every 8 px while one still fits 3 px inside each wall; w 26 gives windows at x + 3,
  // 11 and 19.
  for (int wx = x + 3; wx + 3 <= x + w - 3; wx += 8) {
    canvas.fill_rect(wx, ground - h + 5, 3, 4, kAmber);
    canvas.set(wx, ground - h + 5, kGold);
    canvas.set(wx + 1, ground - h + 5, kFlame);
  }
}

void ScenePainter::paint_pine(Canvas& canvas, int x, int ground, int height,
                              uint32_t colour) const {
  // Layered boughs, each a little narrower than the one below.
  const int layers = 4;
  for (int row = 0; row < height; ++row) {
    // Position within the current bough layer, 0 at its top rising toward 1, so each layer flares
    // out downward.
    const double within = std::fmod(row * layers / double(height), 1.0);
    // Example: for height 28, row 27 has within 0.857 and width about 10.1, so it is 21 px wide;
    // row 0 is 3 px wide.
    const double width =
        (1.0 + row * 0.9 / height * layers / 2.0) * (0.45 + 0.55 * within) * height / 7.0;
    const int half = static_cast<int>(width);
    canvas.fill_rect(x - half, ground - height + row, 2 * half + 1, 1, colour);
  }
  canvas.fill_rect(x - 1, ground - 2, 3, 3, colour);
}

void ScenePainter::paint_cave_mouth(Canvas& canvas, int cx, int top, int bottom,
                                    int half_width) const {
  const double height = bottom - top;
  for (int y = top - 12; y < bottom; ++y)
    for (int x = cx - half_width - 12; x <= cx + half_width + 12; ++x) {
      const double dx = (x + 0.5 - cx) / half_width;
      // Normalised so that r < 1 is a half ellipse standing on bottom, half_width to each side and
      // bottom - top tall.
      const double dy = (bottom - (y + 0.5)) / height;
      const double r = std::hypot(dx, dy);
      // Shifts the edge by up to 0.06 either way, so the loop reaches 12 px past the ellipse to
      // catch the ragged ring.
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
  // The game's name in its own bold capitals, 8 x 10 cells drawn at five times their size.
  static const std::vector<std::string> kT = {"########", "########", "...##...", "...##...",
                                              "...##...", "...##...", "...##...", "...##...",
                                              "...##...", "...##..."};
  static const std::vector<std::string> kE = {"########", "########", "##......", "##......",
                                              "#######.", "#######.", "##......", "##......",
                                              "########", "########"};
  static const std::vector<std::string> kS = {".######.", "########", "##......", "##......",
                                              "#######.", ".#######", "......##", "......##",
                                              "########", ".######."};
  static const std::vector<std::string> kM = {"##....##", "###..###", "########", "##.##.##",
                                              "##.##.##", "##....##", "##....##", "##....##",
                                              "##....##", "##....##"};
  static const std::vector<std::string> kR = {"#######.", "########", "##....##", "##....##",
                                              "########", "#######.", "##.###..", "##..###.",
                                              "##...###", "##....##"};
  const std::vector<const std::vector<std::string>*> letters = {&kT, &kE, &kS, &kS,
                                                                &kM, &kE, &kR, &kE};
  constexpr int kScale = 5;
  constexpr int kCell = 8 * kScale;
  constexpr int kGap = 8;
  constexpr int kOutline = 3;
  const int count = static_cast<int>(letters.size());
  // Eight 40 px letters with 8 px gaps span 376 px, so x0 is 68.
  const int x0 = (kWidth - (count * kCell + (count - 1) * kGap)) / 2;
  auto solid = [&](int px, int py) {
    const int i = (px - x0) / (kCell + kGap);
    const int lx = (px - x0) % (kCell + kGap);
    // The px < x0 test is needed because division truncates toward zero: px 65 would map to letter
    // 0 with lx -3.
    if (px < x0 || py < y || i >= count || lx >= kCell || py >= y + 10 * kScale) return false;
    return (*letters[i])[(py - y) / kScale][lx / kScale] == '#';
  };
  for (int py = y - kOutline; py < y + 10 * kScale + kOutline + 4; ++py)
    for (int px = x0 - kOutline; px < kWidth - x0 + kOutline; ++px) {
      if (solid(px, py)) {
        const double t = (py - y) / (10.0 * kScale);
        canvas.set(px, py, Dither({kFlame, kGold, kAmber, kRust}, t, px, py));
        if (!solid(px, py - 1)) canvas.set(px, py, kWhite);
        continue;
      }
      bool near = false;
      for (int oy = -kOutline; oy <= kOutline && !near; ++oy)
        for (int ox = -kOutline; ox <= kOutline && !near; ++ox) near = solid(px + ox, py + oy);
      if (near) {
        canvas.set(px, py, kInk);
      } else if (solid(px - 2, py - 4 - kOutline) || solid(px, py - 4 - kOutline)) {
        canvas.blend(px, py, kInk, 0.6);  // a drop shadow below the outline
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
      // The low byte is alpha: 0 skips, 255 copies, and anything else blends the colour, made
      // opaque, by alpha/255.
      if ((colour & 255) == 0) continue;
      for (int sy = 0; sy < kScale; ++sy)
        for (int sx = 0; sx < kScale; ++sx) {
          // Source pixel (8, 20) of the cell lands at (x, y), and each source pixel becomes a 2 x
          // 2 block.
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
  paint_moon(canvas, 468, 150);
  for (int x = 0; x < kWidth; ++x) {
    // Far mountains with a moonlit crest, then the nearer hills.
    const int far = static_cast<int>(ridge(x, 220, 290, 64, 3));
    for (int y = far; y < kHeight; ++y)
      canvas.set(x, y, y == far ? kHaze : Dither({kTwilight, kDusk}, (y - far) / 40.0, x, y));
    const int hills = static_cast<int>(ridge(x, 300, 336, 32, 4));
    for (int y = hills; y < kHeight; ++y) canvas.set(x, y, y == hills ? kRockMid : kRockShadow);
    // The rock that holds the cave, highest over the mouth and fading into the hills.
    const double across = (x - 256) / 200.0;
    // A parabola around x 256: within 8 of row 256 there, about 366 at x 56 and 456, where it
    // drops below the hills and min hands over to them.
    const int crag = static_cast<int>(256 + across * across * 110 + ridge(x, -8, 8, 8, 5));
    const int top = std::min(crag, hills);
    for (int y = std::max(top, 0); y < kHeight; ++y) {
      const double tex = noise_.fractal(x, y, 16, 3);
      uint32_t colour = Dither({kRockShadow, kRockDark, kRockMid},
                               tex * 1.1 - 0.1 - std::abs(across) * 0.7, x, y);
      // Two rim rows where the crag stands above the hills, light within 150 px of x 256.
      if (crag < hills && y < crag + 2) colour = std::abs(across) < 0.75 ? kRockLight : kRockMid;
      canvas.set(x, y, colour);
    }
  }
  // Houses of the village on the western hills.
  const int houses[][4] = {
      {18, 346, 26, 16}, {52, 340, 22, 14}, {84, 350, 30, 18}, {124, 344, 20, 12}};
  for (const auto& h : houses) paint_house(canvas, h[0], h[1], h[2], h[3], true);
  const int pines[][2] = {{152, 352}, {168, 356}, {476, 330}, {494, 336}, {8, 358}};
  for (const auto& p : pines) paint_pine(canvas, p[0], p[1], 28 + p[0] % 9, kInk);
  // The path up to the mouth: dark earth, widening towards the viewer.
  for (int y = 370; y < kHeight; ++y) {
    // Grows 3 px per 4 rows, from 40 at row 370 to 121 at row 479.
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
      // t is 1 at (60, 380) and 0 from 330 away; at 165, 0.5^1.6 gives about 0.33.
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
    // The sun's centre row 372 lies within this ridge's range of 350 to 380, so the ridge hides
    // part of it.
    const int far = static_cast<int>(ridge(x, 350, 380, 48, 7));
    for (int y = far; y < kHeight; ++y) {
      const double lit = std::max(0.0, 1.0 - std::abs(x - 70) / 200.0);
      canvas.set(x, y, y == far ? Dither({kTwilight, kDawn}, lit, x, y) : kDusk);
    }
    // Lowered by up to 20 px toward the west edge; from x 200 on, nothing is added.
    const int near = static_cast<int>(ridge(x, 400, 424, 32, 8)) + std::max(0, 200 - x) / 10;
    for (int y = near; y < kHeight; ++y) canvas.set(x, y, y == near ? kRockDark : kRockShadow);
    const int front = static_cast<int>(ridge(x, 446, 462, 16, 9));
    for (int y = front; y < kHeight; ++y) canvas.set(x, y, kInk);
  }
  const int houses[][4] = {
      {20, 414, 26, 16}, {56, 410, 22, 14}, {92, 418, 30, 18}, {136, 414, 20, 12}};
  for (const auto& h : houses) paint_house(canvas, h[0], h[1], h[2], h[3], true);
  const int pines[][2] = {{170, 424}, {186, 428}, {6, 420}};
  for (const auto& p : pines) paint_pine(canvas, p[0], p[1], 30 + p[0] % 7, kRockShadow);
  paint_heroine(canvas, kWestFacing, 1, 206, 452);
  // The tome, carried home under her arm.
  canvas.fill_rect(195, 437, 9, 7, kInk);
  // Drawn after the heroine so the book lies over her: a crimson cover and a bone strip inside an
  // ink border.
  canvas.fill_rect(196, 438, 7, 4, kCrimson);
  canvas.fill_rect(196, 442, 7, 1, kBone);
  return canvas;
}
