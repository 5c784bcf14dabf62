/*
 * Every draw pairs the stored source region with a destination of the same size at (x, y), and
 * hands both to Graphics with the file name.
 */
#include "engine/sprite.h"

Sprite::Sprite(const std::string& file, int x, int y, int w, int h)
    : source{x, y, w, h}, file(file) {}

void Sprite::draw(Graphics& graphics, int x, int y) const {
  graphics.blit(file, source, destination(x, y));
}

void Sprite::draw_flip(Graphics& graphics, int x, int y, bool horizontal, bool vertical) const {
  graphics.blit_flip(file, source, destination(x, y), horizontal, vertical);
}

void Sprite::draw_rot(Graphics& graphics, int x, int y, float angle, int centre_x,
                      int centre_y) const {
  graphics.blit_rot(file, source, destination(x, y), angle, Graphics::Point{centre_x, centre_y});
}

// The size comes from source, so the sprite is never scaled.
Graphics::Rect Sprite::destination(int x, int y) const {
  return Graphics::Rect{x, y, source.w, source.h};
}
