/*
 * Paints each interface picture with a per-pixel test. The box bands its colour by the distance
 * from its rounded outer edge. The orb sorts each pixel by its radius from the centre into halo,
 * ring outline, brass and glass, and the glass gets its glow from noise and an ordered dither. The
 * arrow is character art.
 */
#include "tools/interface_pictures.h"

#include <algorithm>
#include <cmath>

#include "tools/noise.h"
#include "tools/palette.h"

using namespace palette;

namespace {

// Distance of a pixel from the outside of a box with rounded corners, in whole pixels.
double FrameDepth(int x, int y, int size, double radius) {
  const double px = x + 0.5;
  const double py = y + 0.5;
  // Distances to the nearest vertical and horizontal edges. Inside a corner square, the depth is
  // measured to the corner arc instead.
  const double dx = std::min(px, size - px);
  const double dy = std::min(py, size - py);
  // Example: pixel (0, 0) with size 24 and radius 4 gives 4 - hypot(3.5, 3.5), about -0.95, so it
  // falls outside the box. Pixel (10, 0) instead gives depth 0.5.
  if (dx < radius && dy < radius) return radius - std::hypot(radius - dx, radius - dy);
  return std::min(dx, dy);
}

}  // namespace

Canvas InterfacePictures::box() const {
  constexpr int kSize = 24;
  // The fill covers every pixel at depth 5 or more and is slightly translucent.
  const uint32_t fill = WithAlpha(kNight, 236);
  Canvas canvas(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double d = FrameDepth(x, y, kSize, 4.0);
      uint32_t colour = fill;
      // One-pixel bands from the outer edge inward: clear, ink, gold, rust, ink, then translucent
      // dusk.
      if (d < 0)
        colour = kClear;
      else if (d < 1)
        colour = kInk;
      else if (d < 2)
        colour = kGold;
      else if (d < 3)
        colour = kRust;
      else if (d < 4)
        colour = kInk;
      else if (d < 5)
        colour = WithAlpha(kDusk, 240);
      canvas.set(x, y, colour);
    }
  // A gold stud in each corner.
  for (const int cx : {3, 20})
    for (const int cy : {3, 20}) {
      canvas.set(cx, cy, kFlame);
      // The two amber neighbours sit on the side of the stud that faces the box's centre.
      canvas.set(cx + (cx < 12 ? 1 : -1), cy, kAmber);
      canvas.set(cx, cy + (cy < 12 ? 1 : -1), kAmber);
    }
  return canvas;
}

Canvas InterfacePictures::orb() const {
  constexpr int kSize = 128;
  constexpr double kCentre = 64.0;
  constexpr double kGlass = 55.0;
  constexpr double kRing = 62.0;
  // A fixed seed, so the glass pattern is the same on every run.
  const Noise noise(5);
  Canvas canvas(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double dx = x + 0.5 - kCentre;
      const double dy = y + 0.5 - kCentre;
      const double r = std::hypot(dx, dy);
      // Pixels beyond 63.5 stay transparent; the band from 62 to 63.5 is the halo.
      if (r > kRing + 1.5) continue;
      // Soft halo outside the ring.
      if (r > kRing) {
        canvas.set(x, y, WithAlpha(kTeal, 90));
        continue;
      }
      // This ranges from about -1.41 to 1.41 and is largest towards the north-west. The 0.001
      // avoids dividing by zero at the centre.
      const double light = (-dx - dy) / (r + 0.001);  // north-west is lit
      uint32_t colour;
      // Ink outlines both the outermost pixel of the ring and a one-pixel line where the glass
      // meets the brass.
      if (r > kRing - 1 || (r > kGlass && r < kGlass + 1)) {
        colour = kInk;
      } else if (r > kGlass) {
        // The brass ring, lit on its north-west side.
        colour = light > 0.8 ? kGold : (light > -0.2 ? kAmber : kRust);
        // Adding 7 keeps the fmod argument positive, since atan2 is never below -pi, so the dark
        // ticks fall at even angular steps.
        if (std::fmod(std::atan2(dy, dx) + 7.0, 0.5236) < 0.05) colour = kInk;
      } else {
        // The glass: dark and still in the middle, glowing towards the rim.
        const double swirl = noise.fractal(x, y, 16, 3);
        // The cube keeps the middle dark: at half the radius the base is 0.125. Noise moves it by
        // at most 0.125 either way. Because the ramp starts with two night entries, everything
        // below 0.25 stays night.
        const double glow = std::pow(r / kGlass, 3.0) + (swirl - 0.5) * 0.25;
        colour = Dither({kNight, kNight, kTealDark, kTeal, kCyan}, glow, x, y);
        // The highlight, a crescent at the north-west.
        const double hx = dx + 22;
        const double hy = dy + 22;
        if (std::hypot(hx, hy) < 14 && std::hypot(hx + 4, hy + 4) > 12) colour = kCyan;
        if (std::hypot(hx + 1, hy + 6) < 2.5 || std::hypot(hx + 6, hy + 1) < 2.0) colour = kWhite;
      }
      canvas.set(x, y, colour);
    }
  return canvas;
}

Canvas InterfacePictures::arrow() const {
  Canvas canvas(8, 5);
  canvas.paint_art(0, 0, {"kkkkkkkk", "kggggggk", ".kaaaak.", "..kaak..", "...kk..."},
                   {{'k', kInk}, {'g', kGold}, {'a', kAmber}});
  return canvas;
}
