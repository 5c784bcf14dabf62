/*
 * Each draw works out tile n's region of the sheet and a destination of one tile's size at (x, y),
 * then hands both to Graphics with the file name.
 */
#include "engine/spritemap.h"

SpriteMap::SpriteMap(const std::string& file, int columns, int tile_width, int tile_height)
    : file(file), columns(columns), tile_width(tile_width), tile_height(tile_height) {}

void SpriteMap::draw(Graphics& graphics, int n, int x, int y) const {
  graphics.blit(file, tile(n), destination(x, y));
}

void SpriteMap::draw_flip(Graphics& graphics, int n, int x, int y, bool horizontal,
                          bool vertical) const {
  graphics.blit_flip(file, tile(n), destination(x, y), horizontal, vertical);
}

void SpriteMap::draw_rot(Graphics& graphics, int n, int x, int y, float angle, int centre_x,
                         int centre_y) const {
  graphics.blit_rot(file, tile(n), destination(x, y), angle, Graphics::Point{centre_x, centre_y});
}

// The same pair that draw would use, returned without drawing.
Graphics::Copy SpriteMap::placed(int n, int x, int y) const {
  return Graphics::Copy{tile(n), destination(x, y)};
}

// For example, with 8 columns of 16 by 16 tiles, n 19 is column 3 of row 2. Its region is (48, 32,
// 16, 16).
Graphics::Rect SpriteMap::tile(int n) const {
  return Graphics::Rect{(n % columns) * tile_width, (n / columns) * tile_height, tile_width,
                        tile_height};
}

Graphics::Rect SpriteMap::destination(int x, int y) const {
  return Graphics::Rect{x, y, tile_width, tile_height};
}
