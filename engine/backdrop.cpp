/*
 * Keeps a picture's name and draws it through Graphics::blit with the name alone; update advances
 * nothing.
 */
#include "engine/backdrop.h"

Backdrop::Backdrop(const std::string& file) : file(file) {}

void Backdrop::update() {}

void Backdrop::draw(Graphics& graphics) const { graphics.blit(file); }
