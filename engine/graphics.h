// The drawing context of the whole game: the one window and its renderer, a logical screen on
// which every coordinate is given, a cache of textures loaded once by name from "content/", and
// the blits and primitives that draw in 0xRRGGBBAA colours.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

class Graphics {
 public:
  struct Config {
    bool fullscreen = true;  // inside Graphics: the current state
    bool vsync = true;
    bool integer_scale = true;
    int scale = 1;  // the windowed size is width x scale by height x scale
    std::string title;
    int width = 0;  // logical size, also the window's minimum size
    int height = 0;
  };

  struct Point {
    int x;
    int y;
  };

  struct Rect {
    int x;
    int y;
    int w;
    int h;
  };

  struct Size {
    int width;
    int height;
  };

  // One picture of a batch: a region of the image and the rectangle it fills.
  struct Copy {
    Rect source;
    Rect destination;
  };

  // What a batch sends the renderer. Kept from frame to frame: buffers of a whole room's size,
  // freed every frame, go back to the system and fault their pages in again on the next frame,
  // which can cost as much as the drawing itself.
  struct Batch {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  };

  explicit Graphics(const Config& config);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // Empty when the window and renderer were both created, otherwise the line to report. SDL's
  // offscreen or dummy driver counts as no window unless SDL_VIDEODRIVER asked for it.
  const std::string& open_error() const { return open_error_; }

  // The logical screen size, whatever the window's size or fullscreen state.
  int width() const { return config.width; }
  int height() const { return config.height; }

  void clear();
  void clear(unsigned colour);
  void flip();
  void toggle_fullscreen();
  void set_window_size();
  void set_color(unsigned colour);

  // From corner p1 (included) to corner p2 (excluded).
  void draw_rect(Point p1, Point p2, unsigned colour, bool filled);

  // Null when the file failed to load; a failure is reported once and never retried. Only a PNG
  // within the content budget and no larger than largest_image() is decoded.
  SDL_Texture* load_image(const std::string& name);
  // The largest picture loaded: the content budget's, or the renderer's where that is smaller.
  Size largest_image() const { return largest_image_; }

  // The whole image over the whole logical screen.
  void blit(const std::string& name);
  void blit(const std::string& name, Rect source, Rect destination);
  void blit_flip(const std::string& name, Rect source, Rect destination, bool horizontal,
                 bool vertical);
  // Turned by angle radians (clockwise on screen) about centre, relative to destination's corner.
  void blit_rot(const std::string& name, Rect source, Rect destination, float angle, Point centre);

  // Batches, for many small draws a frame: one call of the renderer for them all, costing about
  // what one blit or draw_rect does. They give the pixels of blits or filled rectangles one after
  // the other; only a picture drawn at another size, or cut where it reaches past the image, may
  // differ by a texel along the seam of its two triangles. Each keeps to its own rectangle.
  void blit_batch(const std::string& name, const std::vector<Copy>& copies);
  void fill_rects(const std::vector<Rect>& rectangles, unsigned colour);

  void draw_pixel(Point p, unsigned colour);
  // Both ends included, in the current draw colour; the same pixels whichever end comes first.
  void draw_line_prim(Point p1, Point p2);
  void draw_line(Point p1, Point p2, unsigned colour);
  // A negative radius draws nothing but still sets the colour.
  void draw_circle(Point centre, int radius, unsigned colour, bool filled);
  // Flat bottom: apex p1 above, p2 and p3 on the bottom row (p2.y == p3.y >= p1.y).
  void draw_triangle_top(Point p1, Point p2, Point p3);
  // Flat top: p1 and p2 on the top row (p1.y == p2.y), apex p3 below; the top row is left out.
  void draw_triangle_bottom(Point p1, Point p2, Point p3);
  void draw_triangle(Point p1, Point p2, Point p3, unsigned colour, bool filled);

  // Every later draw, blits included, is limited to the rectangle until clipping is disabled.
  void enable_clipping(Rect r);
  void enable_clipping(Point p1, Point p2);
  void disable_clipping();
  bool clipping_enabled() const;

  Config config;
  std::unordered_map<std::string, SDL_Texture*> textures;  // keyed by "content/" + name
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;

 private:
  void open_window();
  void open_renderer();
  Size largest_picture() const;
  SDL_Surface* read_picture(const std::string& path, std::string& reason) const;
  void fill_triangle(Point p1, Point p2, Point p3);

  std::string open_error_;
  Size largest_image_ = {0, 0};
  // Finishes a frame's drawing where presenting does not (see FrameFinisher).
  using FinishFrame = void (*)();
  FinishFrame finish_frame_ = nullptr;
  Batch batch_;
};
