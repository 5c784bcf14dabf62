// Paints "Halfling.png": the 95 printable characters in 8 x 16 cells, 16 to a row from the
// space, light glyphs with a soft shadow on a transparent ground. The glyph shapes are
// converted from the console font Lat15-Fixed16 of Debian's console-setup (public domain).
#pragma once

#include <cstdint>
#include <string>

#include "tools/canvas.h"

class FontSheet {
 public:
  static constexpr int kGlyphWidth = 8;
  static constexpr int kGlyphHeight = 16;

  Canvas paint() const;

  // Whether the glyph of a printable character has a pixel at (x, y) of its cell.
  static bool pixel(char c, int x, int y);
  // Writes text in the glyphs, each pixel a block of `scale` pixels, in one colour.
  static void write(Canvas& canvas, const std::string& text, int x, int y, int scale,
                    uint32_t colour);
};
