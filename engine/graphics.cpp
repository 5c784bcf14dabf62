#include "engine/graphics.h"

#include <SDL2/SDL_image.h>

#include <cstdio>

namespace {

constexpr double kPi = 3.141592653589793;

SDL_Rect ToSdl(Graphics::Rect r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

SDL_Point ToSdl(Graphics::Point p) { return SDL_Point{p.x, p.y}; }

Graphics::Rect Corners(Graphics::Point p1, Graphics::Point p2) {
  return Graphics::Rect{p1.x, p1.y, p2.x - p1.x, p2.y - p1.y};
}

}  // namespace

Graphics::Graphics(const Config& config) : config(config) {
  open_window();
  open_renderer();
  if (!this->config.fullscreen) set_window_size();
  // Read when a texture is made, so it has to be set before the first image loads.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_RenderSetLogicalSize(renderer, config.width, config.height);
  SDL_RenderSetIntegerScale(renderer, config.integer_scale ? SDL_TRUE : SDL_FALSE);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

Graphics::~Graphics() {
  for (const auto& entry : textures) {
    if (entry.second) SDL_DestroyTexture(entry.second);
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
}

void Graphics::open_window() {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            config.width * config.scale, config.height * config.scale, flags);
  if (!window) open_error_ = std::string("Unable to create window: ") + SDL_GetError();
}

void Graphics::open_renderer() {
  Uint32 flags = SDL_RENDERER_ACCELERATED;
  if (config.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  renderer = SDL_CreateRenderer(window, -1, flags);
  // Without a window the renderer fails too; the window's reason is the one worth telling.
  if (!renderer && open_error_.empty()) {
    open_error_ = std::string("Unable to create renderer: ") + SDL_GetError();
  }
}

void Graphics::clear() { clear(0x000000FF); }

void Graphics::clear(unsigned colour) {
  set_color(colour);
  SDL_RenderClear(renderer);
}

void Graphics::flip() { SDL_RenderPresent(renderer); }

void Graphics::toggle_fullscreen() {
  // The flag follows the request even when the library refuses the switch.
  config.fullscreen = !config.fullscreen;
  SDL_SetWindowFullscreen(window, config.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!config.fullscreen) set_window_size();
}

void Graphics::set_window_size() {
  SDL_SetWindowSize(window, config.width * config.scale, config.height * config.scale);
  SDL_SetWindowMinimumSize(window, config.width, config.height);
}

void Graphics::set_color(unsigned colour) {
  SDL_SetRenderDrawColor(renderer, colour >> 24, (colour >> 16) & 255, (colour >> 8) & 255,
                         colour & 255);
}

void Graphics::draw_rect(Point p1, Point p2, unsigned colour, bool filled) {
  set_color(colour);
  const SDL_Rect rectangle = ToSdl(Corners(p1, p2));
  if (filled) {
    SDL_RenderFillRect(renderer, &rectangle);
  } else {
    SDL_RenderDrawRect(renderer, &rectangle);
  }
}

SDL_Texture* Graphics::load_image(const std::string& name) {
  const std::string path = "content/" + name;
  const auto cached = textures.find(path);
  if (cached != textures.end()) return cached->second;

  SDL_Surface* surface = IMG_Load(path.c_str());
  if (!surface) fprintf(stderr, "Unable to load %s: %s\n", name.c_str(), SDL_GetError());
  SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
  textures[path] = texture;
  SDL_FreeSurface(surface);
  return texture;
}

void Graphics::blit(const std::string& name) {
  SDL_Texture* texture = load_image(name);
  if (texture) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
}

void Graphics::blit(const std::string& name, Rect source, Rect destination) {
  SDL_Texture* texture = load_image(name);
  const SDL_Rect from = ToSdl(source);
  const SDL_Rect to = ToSdl(destination);
  if (texture) SDL_RenderCopy(renderer, texture, &from, &to);
}

void Graphics::blit_flip(const std::string& name, Rect source, Rect destination, bool horizontal,
                         bool vertical) {
  SDL_Texture* texture = load_image(name);
  const SDL_Rect from = ToSdl(source);
  const SDL_Rect to = ToSdl(destination);
  const int flip = (horizontal ? SDL_FLIP_HORIZONTAL : 0) | (vertical ? SDL_FLIP_VERTICAL : 0);
  if (texture) {
    SDL_RenderCopyEx(renderer, texture, &from, &to, 0.0, nullptr,
                     static_cast<SDL_RendererFlip>(flip));
  }
}

void Graphics::blit_rot(const std::string& name, Rect source, Rect destination, float angle,
                        Point centre) {
  SDL_Texture* texture = load_image(name);
  const SDL_Rect from = ToSdl(source);
  const SDL_Rect to = ToSdl(destination);
  const SDL_Point pivot = ToSdl(centre);
  const double degrees = static_cast<double>(180.0f * angle) / kPi;
  if (texture) SDL_RenderCopyEx(renderer, texture, &from, &to, degrees, &pivot, SDL_FLIP_NONE);
}
