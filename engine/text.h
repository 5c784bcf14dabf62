// Strings in a fixed-width bitmap font taken from one named image: a grid of glyph cells, 16 to
// a row, holding the characters 32 to 126 in order. Any other byte is drawn as the space cell.
#pragma once

#include <string>

#include "engine/graphics.h"

class Text {
 public:
  // Any other value starts the text at x.
  enum Alignment : int { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };

  Text(const std::string& file, int glyph_width, int glyph_height);

  // The first line's top at y, aligned on x. Line breaks start a new line only when left-aligned.
  void draw(Graphics& graphics, const std::string& text, int x, int y, Alignment alignment) const;

  std::string file;
  int glyph_width;
  int glyph_height;

 private:
  int start_x(const std::string& text, int x, Alignment alignment) const;
  Graphics::Rect glyph(unsigned char c) const;
};
