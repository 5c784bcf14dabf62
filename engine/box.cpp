#include "engine/box.h"

Box::Box(const std::string& file, int piece_width, int piece_height)
    : file(file), piece_width(piece_width), piece_height(piece_height) {}

void Box::draw(Graphics& graphics, int x, int y, int w, int h) const {
  const int tw = piece_width;
  const int th = piece_height;
  const int right = x + w - tw;
  const int bottom = y + h - th;
  const int inner_w = w - 2 * tw;
  const int inner_h = h - 2 * th;
  // In a frame smaller than two pieces the corners overlap, each painting over those before it,
  // and the edges and centre have negative sizes and draw nothing.
  graphics.blit(file, piece(0, 0), Graphics::Rect{x, y, tw, th});
  graphics.blit(file, piece(2, 0), Graphics::Rect{right, y, tw, th});
  graphics.blit(file, piece(0, 2), Graphics::Rect{x, bottom, tw, th});
  graphics.blit(file, piece(2, 2), Graphics::Rect{right, bottom, tw, th});
  graphics.blit(file, piece(1, 0), Graphics::Rect{x + tw, y, inner_w, th});
  graphics.blit(file, piece(1, 2), Graphics::Rect{x + tw, bottom, inner_w, th});
  graphics.blit(file, piece(0, 1), Graphics::Rect{x, y + th, tw, inner_h});
  graphics.blit(file, piece(2, 1), Graphics::Rect{right, y + th, tw, inner_h});
  graphics.blit(file, piece(1, 1), Graphics::Rect{x + tw, y + th, inner_w, inner_h});
}

Graphics::Rect Box::piece(int column, int row) const {
  return Graphics::Rect{column * piece_width, row * piece_height, piece_width, piece_height};
}
