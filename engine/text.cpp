/*
 * Turns a string into one batch of glyph copies from the font image: start_x places the pen for
 * the alignment, glyph finds each byte's cell, and draw advances the pen one cell per byte before
 * handing the list to a single blit_batch.
 */
#include "engine/text.h"

#include <vector>

namespace {

constexpr int kGlyphsPerRow = 16;
constexpr unsigned char kFirstGlyph = 32;
constexpr unsigned char kLastGlyph = 126;
constexpr unsigned char kLineBreak = 10;

}  // namespace

Text::Text(const std::string& file, int glyph_width, int glyph_height)
    : file(file), glyph_width(glyph_width), glyph_height(glyph_height) {}

void Text::draw(Graphics& graphics, const std::string& text, int x, int y,
                Alignment alignment) const {
  Graphics::Point pen{start_x(text, x, alignment), y};
  std::vector<Graphics::Copy> glyphs;
  glyphs.reserve(text.size());
  for (const char byte : text) {
    // Unsigned, so bytes above 127 fall outside the glyph range instead of going negative.
    const auto c = static_cast<unsigned char>(byte);
    glyphs.push_back({glyph(c), Graphics::Rect{pen.x, pen.y, glyph_width, glyph_height}});
    if (c == kLineBreak && alignment == kAlignLeft) {
      pen = Graphics::Point{x, pen.y + glyph_height};
    } else {
      pen.x += glyph_width;
    }
  }
  graphics.blit_batch(file, glyphs);
}

int Text::start_x(const std::string& text, int x, Alignment alignment) const {
  const int length = static_cast<int>(text.size());
  switch (alignment) {
    case kAlignCenter:
      return x - length * (glyph_width / 2);
    case kAlignRight:
      return x - length * glyph_width;
    default:
      return x;
  }
}

Graphics::Rect Text::glyph(unsigned char c) const {
  if (c < kFirstGlyph || c > kLastGlyph) return Graphics::Rect{0, 0, glyph_width, glyph_height};
  // 32 is a multiple of 16, so c % 16 is the column; 'A' (65) lands in column 1, row (65 - 32) /
  // 16 = 2.
  return Graphics::Rect{(c % kGlyphsPerRow) * glyph_width,
                        ((c - kFirstGlyph) / kGlyphsPerRow) * glyph_height, glyph_width,
                        glyph_height};
}
