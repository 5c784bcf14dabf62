// Decodes a PNG held in memory into the surface SDL_image would make of it, inflating no more of
// the pixel data than the rows need, however much follows them. What libpng has to say goes into
// the reason of a refusal, never to the standard error stream.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace PngDecoder {

// Null when libpng refuses the bytes or they end before the last row; reason then says why.
SDL_Surface* Decode(const std::string& png, std::string& reason);

}  // namespace PngDecoder
