// A picture being painted: a grid of 0xRRGGBBAA pixels with the few drawing steps the
// content needs, saved as PNG through SDL2_image.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Canvas {
 public:
  // Maps the characters of a pixel-art row to colours; characters not listed are left alone.
  using Legend = std::map<char, uint32_t>;

  Canvas(int width, int height, uint32_t fill = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  bool inside(int x, int y) const;

  uint32_t get(int x, int y) const;
  void set(int x, int y, uint32_t colour);
  // Lays colour over the pixel with the given opacity (0 to 1), keeping the pixel's alpha.
  void blend(int x, int y, uint32_t colour, double amount);
  void fill_rect(int x, int y, int w, int h, uint32_t colour);
  void fill_circle(double cx, double cy, double radius, uint32_t colour);

  // Paints rows of characters at (x, y); mirrored paints each row right to left.
  void paint_art(int x, int y, const std::vector<std::string>& rows, const Legend& legend,
                 bool mirrored = false);
  // Copies a region of another canvas, transparent pixels included.
  void copy_from(const Canvas& source, int sx, int sy, int w, int h, int dx, int dy);
  // Copies only the opaque pixels of another canvas.
  void stamp(const Canvas& source, int dx, int dy);

  bool save_png(const std::string& path) const;

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

// Colour arithmetic on 0xRRGGBBAA values.
uint32_t Mix(uint32_t from, uint32_t to, double amount);
uint32_t WithAlpha(uint32_t colour, int alpha);
// A colour from a ramp at t in [0, 1], ordered-dithered between neighbouring steps by the
// pixel's position, so that gradients keep to the palette.
uint32_t Dither(const std::vector<uint32_t>& ramp, double t, int x, int y);
