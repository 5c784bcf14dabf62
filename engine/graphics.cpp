#include "engine/graphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/content/content_file.h"
#include "engine/content/png.h"
#include "engine/content/png_decoder.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Whether SDL_VIDEODRIVER (or the hint of that name) names the driver, alone or in a list.
bool DriverAskedFor(const char* driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  std::istringstream names(asked ? asked : "");
  for (std::string name; std::getline(names, name, ',');) {
    if (SDL_strcasecmp(name.c_str(), driver) == 0) return true;
  }
  return false;
}

// Whether SDL settled on a driver that shows nothing although nobody asked for it: there is no
// display then (a text console, a plain remote login), and nobody would see the game.
bool FellBackToNoDisplay() {
  const char* current = SDL_GetCurrentVideoDriver();
  if (current == nullptr) return false;
  const bool shows_nothing =
      SDL_strcmp(current, "offscreen") == 0 || SDL_strcmp(current, "dummy") == 0;
  return shows_nothing && !DriverAskedFor(current);
}

// SDL's offscreen driver gives OpenGL a surface that presenting never flushes: every frame's
// drawing would be queued, hundreds of megabytes a second, and only done when the game ends.
// There each frame is finished by hand; elsewhere presenting does it.
using GlFinish = void (*)();

GlFinish FrameFinisher(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!renderer || !driver || SDL_strcmp(driver, "offscreen") != 0) return nullptr;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || SDL_strncmp(info.name, "opengl", 6) != 0) {
    return nullptr;
  }
  return reinterpret_cast<GlFinish>(SDL_GL_GetProcAddress("glFinish"));
}

// Rounds halves away from zero, as the lines and triangle edges need.
int Round(float value) { return static_cast<int>(std::roundf(value)); }

SDL_Rect ToSdl(Graphics::Rect r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

SDL_Point ToSdl(Graphics::Point p) { return SDL_Point{p.x, p.y}; }

Graphics::Rect Corners(Graphics::Point p1, Graphics::Point p2) {
  return Graphics::Rect{p1.x, p1.y, p2.x - p1.x, p2.y - p1.y};
}

SDL_Color ToSdlColor(unsigned colour) {
  return SDL_Color{static_cast<Uint8>(colour >> 24), static_cast<Uint8>((colour >> 16) & 255),
                   static_cast<Uint8>((colour >> 8) & 255), static_cast<Uint8>(colour & 255)};
}

// The sides of a rectangle, in pixels on the screen or from 0 to 1 across a texture.
struct Edges {
  float left;
  float top;
  float right;
  float bottom;
};

Edges EdgesOf(SDL_Rect r) {
  return Edges{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.x + r.w),
               static_cast<float>(r.y + r.h)};
}

// The texture coordinate of texel edge x across size texels: x / size, as the renderer computes
// it for a blit, raised to the next float where multiplying back by size falls short of x. The
// software renderer turns a batch back into blits that way, dropping the fraction, and would
// otherwise start or end such a picture a texel early.
float TexelEdge(int x, int size) {
  const float texels = static_cast<float>(size);
  float edge = static_cast<float>(x) / texels;
  if (edge * texels < static_cast<float>(x)) edge = std::nextafter(edge, 2.0f);
  return edge;
}

Edges TexelEdges(SDL_Rect source, int width, int height) {
  return Edges{TexelEdge(source.x, width), TexelEdge(source.y, height),
               TexelEdge(source.x + source.w, width), TexelEdge(source.y + source.h, height)};
}

// Rectangles as two triangles each, corners in the order the renderer itself uses when it draws
// a blit as triangles: the same pixels are covered and sampled, and the software renderer
// recognises that order and draws each rectangle as a blit or a filled rectangle again.
// The corners and triangles go into buffers kept from batch to batch (see Graphics::Batch).
class Quads {
 public:
  Quads(Graphics::Batch& buffers, size_t count)
      : vertices(buffers.vertices), indices(buffers.indices) {
    vertices.clear();
    indices.clear();
    vertices.reserve(4 * count);
    indices.reserve(6 * count);
  }

  // uv is ignored when the quads are drawn untextured.
  void add(Edges where, Edges uv, SDL_Color colour) {
    const int first = static_cast<int>(vertices.size());
    vertices.push_back({{where.left, where.top}, colour, {uv.left, uv.top}});
    vertices.push_back({{where.right, where.top}, colour, {uv.right, uv.top}});
    vertices.push_back({{where.right, where.bottom}, colour, {uv.right, uv.bottom}});
    vertices.push_back({{where.left, where.bottom}, colour, {uv.left, uv.bottom}});
    for (const int corner : {0, 1, 2, 0, 2, 3}) indices.push_back(first + corner);
  }

  void draw(SDL_Renderer* renderer, SDL_Texture* texture) const {
    if (vertices.empty()) return;
    SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
  }

 private:
  std::vector<SDL_Vertex>& vertices;
  std::vector<int>& indices;
};

// The colour a copy of the texture is multiplied by, as a blit uses it.
SDL_Color Tint(SDL_Texture* texture) {
  SDL_Color tint{255, 255, 255, 255};
  SDL_GetTextureColorMod(texture, &tint.r, &tint.g, &tint.b);
  SDL_GetTextureAlphaMod(texture, &tint.a);
  return tint;
}

}  // namespace

Graphics::Graphics(const Config& settings) : config(settings) {
  open_window();
  open_renderer();
  largest_image_ = largest_picture();
  finish_frame_ = FrameFinisher(renderer);
  if (!config.fullscreen) set_window_size();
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
  if (FellBackToNoDisplay()) {
    open_error_ = std::string("Unable to create window: no display to show it on (only SDL's ") +
                  SDL_GetCurrentVideoDriver() + " driver was left)";
    return;
  }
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

// The content budget's side, or less where the renderer takes no larger texture.
Graphics::Size Graphics::largest_picture() const {
  SDL_RendererInfo info{};
  if (renderer) SDL_GetRendererInfo(renderer, &info);
  const auto within = [](int limit) {
    return limit > 0 ? std::min(limit, ContentBudget::kPictureSide) : ContentBudget::kPictureSide;
  };
  return Size{within(info.max_texture_width), within(info.max_texture_height)};
}

void Graphics::clear() { clear(0x000000FF); }

void Graphics::clear(unsigned colour) {
  set_color(colour);
  SDL_RenderClear(renderer);
}

void Graphics::flip() {
  SDL_RenderPresent(renderer);
  if (finish_frame_) finish_frame_();
}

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
  const SDL_Color c = ToSdlColor(colour);
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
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

  std::string reason;
  SDL_Surface* surface = read_picture(path, reason);
  if (!surface) fprintf(stderr, "Unable to load %s: %s\n", name.c_str(), reason.c_str());
  SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
  textures[path] = texture;
  SDL_FreeSurface(surface);
  return texture;
}

// The game's pictures are all PNG, so no other decoder is offered what a file holds; the size
// is known before any memory is set aside for the pixels, and only the chunks that the pixels
// need are decoded.
SDL_Surface* Graphics::read_picture(const std::string& path, std::string& reason) const {
  const ContentFile file(path);
  if (!file.loaded()) {
    // What is no file at all, or too large, says so; otherwise the reason it could not be read.
    const bool plain = file.names_no_file() || file.too_large();
    reason = plain ? file.reason() : "Couldn't open " + path + ": " + file.reason();
    return nullptr;
  }
  Uint32 width = 0;
  Uint32 height = 0;
  if (!Png::ReadSize(file.bytes(), width, height, reason)) return nullptr;
  if (width > static_cast<Uint32>(largest_image_.width) ||
      height > static_cast<Uint32>(largest_image_.height)) {
    reason = std::to_string(width) + " x " + std::to_string(height) +
             " pixels, larger than the largest picture of " + std::to_string(largest_image_.width) +
             " x " + std::to_string(largest_image_.height);
    return nullptr;
  }
  return PngDecoder::Decode(Png::PixelsOnly(file.bytes()), reason);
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

void Graphics::blit_batch(const std::string& name, const std::vector<Copy>& copies) {
  // Like no blit at all, no copies do not even load the image.
  if (copies.empty()) return;
  SDL_Texture* texture = load_image(name);
  if (!texture) return;
  int width = 0;
  int height = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
  const SDL_Rect whole{0, 0, width, height};
  const SDL_Color tint = Tint(texture);
  Quads quads(batch_, copies.size());
  for (const Copy& copy : copies) {
    // A region reaching past the image is cut to it and the rest stretched over the whole
    // destination, as a blit does; one wholly outside draws nothing.
    const SDL_Rect wanted = ToSdl(copy.source);
    SDL_Rect source;
    if (!SDL_IntersectRect(&wanted, &whole, &source)) continue;
    quads.add(EdgesOf(ToSdl(copy.destination)), TexelEdges(source, width, height), tint);
  }
  quads.draw(renderer, texture);
}

void Graphics::fill_rects(const std::vector<Rect>& rectangles, unsigned colour) {
  set_color(colour);
  Quads quads(batch_, rectangles.size());
  for (const Rect& rectangle : rectangles) {
    quads.add(EdgesOf(ToSdl(rectangle)), Edges{}, ToSdlColor(colour));
  }
  quads.draw(renderer, nullptr);
}

void Graphics::draw_pixel(Point p, unsigned colour) {
  set_color(colour);
  SDL_RenderDrawPoint(renderer, p.x, p.y);
}

void Graphics::draw_line_prim(Point p1, Point p2) {
  const int dx = std::abs(p1.x - p2.x);
  const int dy = std::abs(p1.y - p2.y);
  if (dx == 0 && dy == 0) {
    SDL_RenderDrawPoint(renderer, p1.x, p1.y);
    return;
  }
  // Starting from the smaller coordinate keeps the pixels independent of the order of the ends.
  if (dx > dy) {
    const Point s = p1.x < p2.x ? p1 : p2;
    const Point e = p1.x < p2.x ? p2 : p1;
    const float slope = static_cast<float>(e.y - s.y) / static_cast<float>(e.x - s.x);
    for (int i = 0; i <= e.x - s.x; ++i) {
      const float offset = static_cast<float>(i) * slope;
      SDL_RenderDrawPoint(renderer, s.x + i, Round(offset + static_cast<float>(s.y)));
    }
  } else {
    const Point s = p1.y < p2.y ? p1 : p2;
    const Point e = p1.y < p2.y ? p2 : p1;
    const float slope = static_cast<float>(e.x - s.x) / static_cast<float>(e.y - s.y);
    for (int i = 0; i <= e.y - s.y; ++i) {
      const float offset = static_cast<float>(i) * slope;
      SDL_RenderDrawPoint(renderer, Round(offset + static_cast<float>(s.x)), s.y + i);
    }
  }
}

void Graphics::draw_line(Point p1, Point p2, unsigned colour) {
  set_color(colour);
  draw_line_prim(p1, p2);
}

void Graphics::draw_circle(Point centre, int radius, unsigned colour, bool filled) {
  set_color(colour);
  if (radius < 0) return;
  const int cx = centre.x;
  const int cy = centre.y;
  int x = radius;
  int y = 0;
  int err = 0;
  // Midpoint circle over one octant, mirrored eight ways; overlapping pixels are drawn again.
  while (y <= x) {
    if (filled) {
      SDL_RenderDrawLine(renderer, cx - x, cy + y, cx + x, cy + y);
      SDL_RenderDrawLine(renderer, cx - y, cy + x, cx + y, cy + x);
      SDL_RenderDrawLine(renderer, cx - x, cy - y, cx + x, cy - y);
      SDL_RenderDrawLine(renderer, cx - y, cy - x, cx + y, cy - x);
    } else {
      const SDL_Point points[] = {{cx + x, cy + y}, {cx + y, cy + x}, {cx - y, cy + x},
                                  {cx - x, cy + y}, {cx - x, cy - y}, {cx - y, cy - x},
                                  {cx + y, cy - x}, {cx + x, cy - y}};
      SDL_RenderDrawPoints(renderer, points, 8);
    }
    y += 1;
    err += 2 * y + 1;
    if (err >= x) {
      x -= 1;
      err += 1 - 2 * x;
    }
  }
}

void Graphics::draw_triangle_top(Point p1, Point p2, Point p3) {
  // With all three on one row the slopes are not finite, but only row p1.y, at p1.x, is drawn.
  const float slope_a = static_cast<float>(p2.x - p1.x) / static_cast<float>(p2.y - p1.y);
  const float slope_b = static_cast<float>(p3.x - p1.x) / static_cast<float>(p3.y - p1.y);
  if (p1.y > p2.y) return;
  float a = static_cast<float>(p1.x);
  float b = static_cast<float>(p1.x);
  for (int y = p1.y; y <= p2.y; ++y) {
    draw_line_prim(Point{Round(a), y}, Point{Round(b), y});
    a += slope_a;
    b += slope_b;
  }
}

void Graphics::draw_triangle_bottom(Point p1, Point p2, Point p3) {
  if (p2.y >= p3.y) return;
  const float slope_a = static_cast<float>(p3.x - p2.x) / static_cast<float>(p3.y - p2.y);
  const float slope_b = static_cast<float>(p3.x - p1.x) / static_cast<float>(p3.y - p1.y);
  float a = static_cast<float>(p3.x);
  float b = static_cast<float>(p3.x);
  for (int y = p3.y; y > p2.y; --y) {
    draw_line_prim(Point{Round(a), y}, Point{Round(b), y});
    a -= slope_a;
    b -= slope_b;
  }
}

void Graphics::draw_triangle(Point p1, Point p2, Point p3, unsigned colour, bool filled) {
  set_color(colour);
  if (filled) {
    fill_triangle(p1, p2, p3);
  } else {
    draw_line_prim(p1, p2);
    draw_line_prim(p2, p3);
    draw_line_prim(p3, p1);
  }
}

void Graphics::fill_triangle(Point p1, Point p2, Point p3) {
  std::array<Point, 3> sorted = {p1, p2, p3};
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Point& a, const Point& b) { return a.y < b.y; });
  const Point top = sorted[0];
  const Point mid = sorted[1];
  const Point bot = sorted[2];
  if (mid.y == bot.y) {
    draw_triangle_top(top, mid, bot);
  } else if (top.y == mid.y) {
    draw_triangle_bottom(top, mid, bot);
  } else {
    // Split at the middle vertex's row so that each row is drawn by one half only.
    const Point q{top.x + (bot.x - top.x) * (mid.y - top.y) / (bot.y - top.y), mid.y};
    draw_triangle_top(top, mid, q);
    draw_triangle_bottom(mid, q, bot);
  }
}

void Graphics::enable_clipping(Rect r) {
  const SDL_Rect clip = ToSdl(r);
  SDL_RenderSetClipRect(renderer, &clip);
}

void Graphics::enable_clipping(Point p1, Point p2) { enable_clipping(Corners(p1, p2)); }

void Graphics::disable_clipping() { SDL_RenderSetClipRect(renderer, nullptr); }

bool Graphics::clipping_enabled() const { return SDL_RenderIsClipEnabled(renderer) == SDL_TRUE; }
