/*
 * Exercises the Graphics wrapper over an SDL window and renderer. It checks that configuration
 * reaches SDL's window and renderer, and that a failed open keeps a one-line reason while later
 * calls do nothing. It also checks the pixels that clears, rectangles and blits leave, as read
 * back through the fixture's pixel. Images are loaded once per content path and cached even when
 * loading fails, with a single stderr line naming the cause. Batched draws must give the same
 * frame as their one-at-a-time equivalents. The helper classes change or remove environment
 * variables around SDL_Init, so SDL sees the driver choice when video starts.
 */
#include "engine/graphics.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/content_file.h"
#include "tests/support/graphics_fixture.h"
#include "tests/support/helpers.h"
#include "tests/support/png_bytes.h"

namespace {

// Colours are packed as 0xRRGGBBAA, the same layout pixel() returns and set_color takes, so every
// opaque colour ends in FF.
constexpr uint32_t kBlack = 0x000000FF;
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0x00FF00FF;
constexpr uint32_t kBlue = 0x0000FFFF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// An 8 x 8 image in four 4 x 4 quadrants: red, green on top; blue, white below.
void WriteQuadrants(const test::TempContentDir& content, const std::string& name) {
  // The flip and rotation tests rely on this layout to tell which corner of the image landed
  // where.
  test::WritePng(content.content_path(name), 8, 8, [](int x, int y) {
    if (y < 4) return x < 4 ? kRed : kGreen;
    return x < 4 ? kBlue : kWhite;
  });
}

// Runs the test body with SDL initialised on another video driver, restoring the old one after.
class VideoDriver {
 public:
  // The variable is set before SDL_Init because SDL reads SDL_VIDEODRIVER when its video subsystem
  // starts.
  explicit VideoDriver(const char* driver) {
    const char* old = getenv("SDL_VIDEODRIVER");
    previous_ = old ? old : "";
    setenv("SDL_VIDEODRIVER", driver, 1);
    SDL_Init(SDL_INIT_VIDEO);
  }
  // SDL is shut down before the old driver is put back, so the next SDL_Init reads the restored
  // value.
  ~VideoDriver() {
    SDL_Quit();
    setenv("SDL_VIDEODRIVER", previous_.c_str(), 1);
  }

 private:
  std::string previous_;
};

// Removes an environment variable for one test and puts it back after.
class ScopedUnset {
 public:
  // had_ tells an unset variable apart from an empty one, so the destructor restores only what
  // existed.
  explicit ScopedUnset(const char* name) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) previous_ = old;
    unsetenv(name);
  }
  ~ScopedUnset() {
    if (had_) setenv(name_, previous_.c_str(), 1);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string previous_;
};

using test::GraphicsTest;

// --- Window and renderer settings ---

struct SettingsCase {
  bool vsync;
  bool integer_scale;
  int scale;
};

// Each parameter set gets its own video initialisation and shutdown.
class GraphicsSettings : public ::testing::TestWithParam<SettingsCase> {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override { SDL_Quit(); }
};

// Whatever the settings, the window is resizable and OpenGL-backed, and the logical screen stays
// 512 x 480 while the window is that size times scale.
TEST_P(GraphicsSettings, WindowedSettingsReachTheLibrary) {
  Graphics::Config config = test::WindowedConfig();
  config.vsync = GetParam().vsync;
  config.integer_scale = GetParam().integer_scale;
  config.scale = GetParam().scale;
  Graphics graphics(config);
  ASSERT_EQ(graphics.open_error(), "");

  const Uint32 flags = SDL_GetWindowFlags(graphics.window);
  EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
  EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
  EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);
  EXPECT_STREQ(SDL_GetWindowTitle(graphics.window), "Tessmere test");

  int w = 0, h = 0;
  SDL_GetWindowSize(graphics.window, &w, &h);
  // For scale 2 the window opens at 1024 x 960, while its minimum size below stays the unscaled
  // 512 x 480.
  EXPECT_EQ(w, 512 * config.scale);
  EXPECT_EQ(h, 480 * config.scale);
  SDL_GetWindowMinimumSize(graphics.window, &w, &h);
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 480);
  SDL_RenderGetLogicalSize(graphics.renderer, &w, &h);
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(SDL_RenderGetIntegerScale(graphics.renderer) == SDL_TRUE, config.integer_scale);

  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(graphics.renderer, &blend);
  EXPECT_EQ(blend, SDL_BLENDMODE_BLEND);
  // The nearest-pixel scaling hint keeps scaled pixels sharp; it is read back from SDL's global
  // hints.
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY), "nearest");

  SDL_RendererInfo info;
  SDL_GetRendererInfo(graphics.renderer, &info);
  EXPECT_TRUE(info.flags & SDL_RENDERER_ACCELERATED);
  // The renderer asks for vsync only when the config does, so the flag must match in both
  // directions.
  EXPECT_EQ((info.flags & SDL_RENDERER_PRESENTVSYNC) != 0, config.vsync);

  EXPECT_EQ(graphics.width(), 512);
  EXPECT_EQ(graphics.height(), 480);
}

// The case with vsync is named Game and the other Plain.
INSTANTIATE_TEST_SUITE_P(Configs, GraphicsSettings,
                         ::testing::Values(SettingsCase{true, true, 1},
                                           SettingsCase{false, false, 2}),
                         [](const auto& info) { return info.param.vsync ? "Game" : "Plain"; });

// The fixture's Graphics is destroyed first so that its window is closed before the fullscreen one
// opens.
TEST_F(GraphicsTest, StartsInDesktopFullscreenWhenAsked) {
  graphics.reset();
  Graphics::Config config = test::WindowedConfig();
  config.fullscreen = true;
  graphics = std::make_unique<Graphics>(config);

  // SDL_WINDOW_FULLSCREEN_DESKTOP includes the plain fullscreen bit, so masking with it and
  // comparing to the whole value checks that both bits are set.
  EXPECT_EQ(SDL_GetWindowFlags(graphics->window) & SDL_WINDOW_FULLSCREEN_DESKTOP,
            static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
  EXPECT_TRUE(graphics->config.fullscreen);
  // The logical size stays the same in fullscreen, whatever the desktop's resolution.
  EXPECT_EQ(graphics->width(), 512);
  EXPECT_EQ(graphics->height(), 480);
}

TEST_F(GraphicsTest, ToggleFullscreenTwiceRestoresTheConfiguredWindow) {
  // Resizing the window first shows that leaving fullscreen goes back to the configured size, not
  // to the size the window last had.
  SDL_SetWindowSize(graphics->window, 800, 700);  // dragged larger by the player

  graphics->toggle_fullscreen();
  EXPECT_TRUE(graphics->config.fullscreen);
  EXPECT_EQ(SDL_GetWindowFlags(graphics->window) & SDL_WINDOW_FULLSCREEN_DESKTOP,
            static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));

  graphics->toggle_fullscreen();
  EXPECT_FALSE(graphics->config.fullscreen);
  EXPECT_FALSE(SDL_GetWindowFlags(graphics->window) & SDL_WINDOW_FULLSCREEN);
  int w = 0, h = 0;
  SDL_GetWindowSize(graphics->window, &w, &h);
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 480);
  SDL_GetWindowMinimumSize(graphics->window, &w, &h);
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(graphics->width(), 512);
  EXPECT_EQ(graphics->height(), 480);
}

TEST(GraphicsOpen, KeepsTheReasonWhenTheWindowCannotBeCreated) {
  // The dummy driver offers no OpenGL, so creating the window fails and both handles stay null.
  const VideoDriver no_opengl("dummy");
  test::StderrCapture err;
  Graphics graphics(test::WindowedConfig());
  EXPECT_EQ(graphics.window, nullptr);
  EXPECT_EQ(graphics.renderer, nullptr);
  const std::string prefix = "Unable to create window: ";
  // The reason starts with the prefix, carries SDL's own text after it, and holds no newline, so
  // the caller can print it as one line.
  EXPECT_EQ(graphics.open_error().rfind(prefix, 0), 0u) << graphics.open_error();
  EXPECT_GT(graphics.open_error().size(), prefix.size());
  EXPECT_EQ(graphics.open_error().find('\n'), std::string::npos);

  // Everything after a failed open does nothing, without crashing.
  graphics.clear();
  graphics.draw_rect({0, 0}, {4, 4}, kRed, true);
  graphics.toggle_fullscreen();
  graphics.flip();
  // Graphics itself writes nothing; the reason waits in open_error.
  EXPECT_EQ(err.text(), "");  // reporting is the frame loop's job
}

// SDL falls back to its offscreen driver when no display answers (a text console, a plain
// remote login); nobody would see the game there.
TEST(GraphicsOpen, AnOffscreenDriverThatNobodyAskedForIsNoWindow) {
  // With no driver named and neither an X nor a Wayland display set, SDL can fall back only to a
  // driver that shows nothing.
  const ScopedUnset no_driver("SDL_VIDEODRIVER");
  const ScopedUnset no_x("DISPLAY");
  const ScopedUnset no_wayland("WAYLAND_DISPLAY");
  test::StderrCapture err;  // the display libraries' own complaints while SDL looks
  SDL_Init(SDL_INIT_VIDEO);
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string picked = driver ? driver : "";
  // If SDL still found a real display, the situation under test cannot be made here, so the test
  // is skipped.
  if (picked != "offscreen" && picked != "dummy") {
    SDL_Quit();
    GTEST_SKIP() << "SDL found a display after all: " << picked;
  }
  {
    Graphics graphics(test::WindowedConfig());
    EXPECT_EQ(graphics.window, nullptr);
    // The message names whichever fallback driver SDL picked.
    EXPECT_EQ(graphics.open_error(),
              "Unable to create window: no display to show it on (only SDL's " + picked +
                  " driver was left)");
  }
  SDL_Quit();
}

TEST(GraphicsOpen, KeepsTheReasonWhenTheRendererCannotBeCreated) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // A debug context that must also report no errors is a contradiction no driver accepts.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_NO_ERROR, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
  {
    test::StderrCapture err;
    Graphics graphics(test::WindowedConfig());
    EXPECT_NE(graphics.window, nullptr);
    // Some drivers accept the attributes anyway; the test is then skipped, since there is no
    // failure to examine.
    if (graphics.renderer) {
      SDL_Quit();
      GTEST_SKIP() << "this OpenGL driver made a renderer anyway";
    }
    EXPECT_EQ(graphics.open_error(),
              "Unable to create renderer: Couldn't find matching render driver");
    // With a window but no renderer, drawing must also do nothing and print nothing.
    graphics.clear();
    graphics.draw_rect({0, 0}, {4, 4}, kRed, true);
    graphics.flip();
    EXPECT_EQ(err.text(), "");
  }
  SDL_Quit();
}

// --- Clearing, colours and rectangles ---

TEST_F(GraphicsTest, ClearFillsTheScreenAndColoursAreRgba) {
  // (0, 0) and (511, 479) are the corners of the 512 x 480 logical screen.
  graphics->clear(0x123456FF);
  EXPECT_EQ(pixel(0, 0), 0x123456FFu);
  EXPECT_EQ(pixel(511, 479), 0x123456FFu);
  // With no argument, clear uses black.
  graphics->clear();
  EXPECT_EQ(pixel(200, 200), kBlack);

  Uint8 r, g, b, a;
  graphics->set_color(0x00000080);
  SDL_GetRenderDrawColor(graphics->renderer, &r, &g, &b, &a);
  // The four channels are reassembled into 0xRRGGBBAA to compare with the value given to
  // set_color.
  EXPECT_EQ((r << 24) | (g << 16) | (b << 8) | a, 0x00000080);
  // draw_rect leaves its own colour as the renderer's draw colour.
  graphics->draw_rect({0, 0}, {1, 1}, 0x12345678, true);
  SDL_GetRenderDrawColor(graphics->renderer, &r, &g, &b, &a);
  EXPECT_EQ((r << 24) | (g << 16) | (b << 8) | a, 0x12345678);
}

// Black at alpha 0x80 over white leaves about 127 in each channel; the equal red and green bytes
// show the result is grey.
TEST_F(GraphicsTest, HalfAlphaBlendsWithWhatIsBeneath) {
  graphics->clear(kWhite);
  graphics->draw_rect({10, 10}, {20, 20}, 0x00000080, true);
  const uint32_t dimmed = pixel(15, 15);
  EXPECT_NEAR(static_cast<int>(dimmed >> 24), 127, 1);
  EXPECT_EQ(dimmed >> 24, (dimmed >> 16) & 255);
  // (20, 20) is the rectangle's second corner and lies outside it.
  EXPECT_EQ(pixel(20, 20), kWhite);
}

// Corners (10, 20) and (13, 22) cover x 10 to 12 and y 20 to 21, a 3 x 2 block; the loops check a
// border of two pixels around it.
TEST_F(GraphicsTest, FilledRectCoversFirstCornerButNotSecond) {
  graphics->draw_rect({10, 20}, {13, 22}, kRed, true);
  for (int y = 18; y <= 23; ++y) {
    for (int x = 8; x <= 15; ++x) {
      const bool inside = x >= 10 && x < 13 && y >= 20 && y < 22;
      EXPECT_EQ(pixel(x, y), inside ? kRed : kBlack) << x << "," << y;
    }
  }
}

// The outline keeps the same excluded second corner, so its one-pixel border runs along x 10 and
// 14 and along y 10 and 13.
TEST_F(GraphicsTest, OutlinedRectDrawsOnlyItsBorderPixels) {
  graphics->draw_rect({10, 10}, {15, 14}, kGreen, false);
  for (int y = 9; y <= 14; ++y) {
    for (int x = 9; x <= 15; ++x) {
      const bool inside = x >= 10 && x <= 14 && y >= 10 && y <= 13;
      const bool border = inside && (x == 10 || x == 14 || y == 10 || y == 13);
      EXPECT_EQ(pixel(x, y), border ? kGreen : kBlack) << x << "," << y;
    }
  }
}

// Equal corners give an empty rectangle, while width() and height() as the second corner reach
// pixel (511, 479).
TEST_F(GraphicsTest, RectOfZeroSizeDrawsNothingAndFullSizeCoversTheScreen) {
  graphics->draw_rect({30, 30}, {30, 30}, kRed, true);
  EXPECT_EQ(pixel(30, 30), kBlack);

  graphics->draw_rect({0, 0}, {graphics->width(), graphics->height()}, kBlue, true);
  EXPECT_EQ(pixel(0, 0), kBlue);
  EXPECT_EQ(pixel(511, 0), kBlue);
  EXPECT_EQ(pixel(0, 479), kBlue);
  EXPECT_EQ(pixel(511, 479), kBlue);
}

// --- Images, the cache and blits ---

TEST_F(GraphicsTest, AnImageIsLoadedOnceAndCachedByItsPath) {
  // Blits and load_image share the cache, whose key is the path under the content folder rather
  // than the name the caller gives.
  WriteQuadrants(content, "quad.png");
  SDL_Texture* first = graphics->load_image("quad.png");
  ASSERT_NE(first, nullptr);
  graphics->blit("quad.png", {0, 0, 8, 8}, {0, 0, 8, 8});
  graphics->blit("quad.png", {0, 0, 8, 8}, {8, 0, 8, 8});
  EXPECT_EQ(graphics->load_image("quad.png"), first);
  ASSERT_EQ(graphics->textures.size(), 1u);
  EXPECT_EQ(graphics->textures.begin()->first, "content/quad.png");
}

struct BadImage {
  const char* label;
  const char* bytes;  // null: no file at all
};

class GraphicsBadImage : public GraphicsTest, public ::testing::WithParamInterface<BadImage> {};

// Four kinds of blit over three frames all hit the same failed entry, yet only one failure line is
// printed.
TEST_P(GraphicsBadImage, IsReportedOnceCachedAsNullAndDrawsNothing) {
  WriteQuadrants(content, "good.png");
  if (GetParam().bytes) content.write_file("bad.png", GetParam().bytes);

  test::StderrCapture err;
  // The red square drawn before the bad blits must survive them.
  graphics->draw_rect({0, 0}, {4, 4}, kRed, true);
  for (int frame = 0; frame < 3; ++frame) {
    graphics->blit("bad.png", {0, 0, 8, 8}, {20, 20, 8, 8});
    graphics->blit("bad.png");
    graphics->blit_flip("bad.png", {0, 0, 8, 8}, {40, 20, 8, 8}, true, false);
    graphics->blit_rot("bad.png", {0, 0, 8, 8}, {60, 20, 8, 8}, 1.0f, {4, 4});
  }
  // A good image still draws after the failures: at (100, 100) its red quadrant covers (101, 101)
  // and its white one covers (107, 107).
  graphics->blit("good.png", {0, 0, 8, 8}, {100, 100, 8, 8});
  EXPECT_EQ(graphics->load_image("bad.png"), nullptr);
  EXPECT_TRUE(test::IsOneLoadFailure(err.text(), "bad.png"));

  EXPECT_EQ(graphics->textures.at("content/bad.png"), nullptr);
  EXPECT_EQ(pixel(2, 2), kRed);
  EXPECT_EQ(pixel(24, 24), kBlack);
  EXPECT_EQ(pixel(44, 24), kBlack);
  EXPECT_EQ(pixel(64, 24), kBlack);
  EXPECT_EQ(pixel(300, 300), kBlack);
  EXPECT_EQ(pixel(101, 101), kRed);
  EXPECT_EQ(pixel(107, 107), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Files, GraphicsBadImage,
                         ::testing::Values(BadImage{"Missing", nullptr}, BadImage{"Empty", ""},
                                           BadImage{"Garbage", "these bytes are no image at all"}),
                         [](const auto& info) { return std::string(info.param.label); });

// reason is the text expected after "Unable to load bad.png: " on the single error line.
struct RefusedImage {
  const char* label;
  void (*make)(const std::string& path);  // null: no file at all
  const char* reason;
};

class GraphicsRefusedImage : public GraphicsTest,
                             public ::testing::WithParamInterface<RefusedImage> {};

// Root reads the file all the same.
TEST_F(GraphicsTest, AFileThatMayNotBeReadSaysSo) {
  // Mode 0 stops any other user from reading the file.
  if (geteuid() == 0) GTEST_SKIP() << "root may read any file";
  test::WritePng(content.content_path("locked.png"), 4, 4, [](int, int) { return 0xFFFFFFFFu; });
  chmod(content.content_path("locked.png").c_str(), 0);
  test::StderrCapture err;
  EXPECT_EQ(graphics->load_image("locked.png"), nullptr);
  EXPECT_EQ(err.text(),
            "Unable to load locked.png: Couldn't open content/locked.png: Permission denied\n");
}

// With no descriptor left the file cannot be opened, and the line says so rather than that it
// is missing.
TEST_F(GraphicsTest, AFileOpenedWithNoDescriptorLeftSaysSo) {
  test::WritePng(content.content_path("later.png"), 4, 4, [](int, int) { return 0xFFFFFFFFu; });
  test::StderrCapture err;
  rlimit limits{};
  getrlimit(RLIMIT_NOFILE, &limits);
  // dup returns the lowest free descriptor; closing it again and lowering the soft limit to that
  // number blocks every new open. With 0 to 5 open, dup gives 6, and a limit of 6 allows only 0 to
  // 5.
  const int lowest_free = dup(0);
  close(lowest_free);
  rlimit none_left = limits;
  none_left.rlim_cur = static_cast<rlim_t>(lowest_free);
  setrlimit(RLIMIT_NOFILE, &none_left);
  SDL_Texture* texture = graphics->load_image("later.png");
  // The limit is restored right after the load, so the test's own output and later files can open
  // again.
  setrlimit(RLIMIT_NOFILE, &limits);
  EXPECT_EQ(texture, nullptr);
  EXPECT_EQ(err.text(),
            "Unable to load later.png: Couldn't open content/later.png: Too many open files\n");
}

TEST_P(GraphicsRefusedImage, TellsWhyInItsOneLine) {
  // With no make function, bad.png is never created.
  if (GetParam().make) GetParam().make(content.content_path("bad.png"));
  test::StderrCapture err;
  EXPECT_EQ(graphics->load_image("bad.png"), nullptr);
  EXPECT_EQ(err.text(), std::string("Unable to load bad.png: ") + GetParam().reason + "\n");
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Another format under the game's .png name: the decoders of other formats never see it.
void WriteBmp(const std::string& path) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA8888);
  SDL_SaveBMP(surface, path.c_str());
  SDL_FreeSurface(surface);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GraphicsRefusedImage,
    ::testing::Values(
        RefusedImage{"Missing", nullptr,
                     "Couldn't open content/bad.png: No such file or directory"},
        RefusedImage{"LoopOfLinks",
                     [](const std::string& path) { symlink(path.c_str(), path.c_str()); },
                     "Couldn't open content/bad.png: Too many levels of symbolic links"},
        RefusedImage{"OverTheBudget",
                     [](const std::string& path) {
                       test::WritePng(path, 4, 4, [](int, int) { return 0xFFFFFFFFu; });
                       // Padding the file to one byte over the budget gives the size the reason
                       // text quotes.
                       truncate(path.c_str(), ContentBudget::kFileBytes + 1);
                     },
                     "4194305 bytes, more than the 4194304 bytes a content file may have"},
        RefusedImage{"NamedPipe", [](const std::string& path) { mkfifo(path.c_str(), 0600); },
                     "a named pipe, not a file"},
        RefusedImage{"Folder", [](const std::string& path) { mkdir(path.c_str(), 0700); },
                     "a folder, not a file"},
        RefusedImage{"Bmp", WriteBmp, "Unsupported image format"},
        // libpng's words alone, without its own lines; a warning that explains an error joins it.
        RefusedImage{"BrokenCheck",
                     [](const std::string& path) {
                       WriteBytes(path, test::WithBrokenCheck(test::GradientPng(4, 4), "IDAT"));
                     },
                     "IDAT: CRC error"},
        // Damaged pixel data also fails to inflate, but the failed check is the cause.
        RefusedImage{"DamagedPixelData",
                     [](const std::string& path) {
                       std::string png = test::GradientPng(16, 16);
                       // Flipping one bit changes the chunk's data but not its stored CRC, so the
                       // check reports the failure.
                       png[png.size() - 24] ^= 1;  // inside the IDAT chunk's data
                       WriteBytes(path, png);
                     },
                     "IDAT: CRC error"},
        // The size of a header that failed its check is no size at all.
        RefusedImage{"HeaderFailingItsCheck",
                     [](const std::string& path) {
                       // The width is changed without updating the header's CRC, so the error
                       // names the failed check rather than the size.
                       WriteBytes(path, test::WithUncheckedWidth(test::GradientPng(16, 1), 8363));
                     },
                     "IHDR: CRC error"},
        // The rows stop when the stream fails its check, which libpng only warns of.
        RefusedImage{"PixelDataFailingItsAdler32",
                     [](const std::string& path) {
                       WriteBytes(path, test::GradientPngFailingAdler(16, 16));
                     },
                     "IDAT: IDAT: ADLER32 checksum mismatch"},
        RefusedImage{"NoSize",
                     [](const std::string& path) { WriteBytes(path, test::PngOfNoSize()); },
                     "Invalid IHDR data: Image width is zero in IHDR; Image height is zero in "
                     "IHDR"},
        RefusedImage{"CutInsideThePixelData",
                     [](const std::string& path) {
                       const std::string whole = test::GradientPng(16, 16);
                       // Half the file ends inside the pixel data.
                       WriteBytes(path, whole.substr(0, whole.size() / 2));
                     },
                     "Not enough image data"},
        RefusedImage{"PixelDataEndingBeforeTheLastRow",
                     [](const std::string& path) {
                       // A valid header and end chunk surround a pixel stream that runs out before
                       // all 16 rows are filled.
                       WriteBytes(path, test::PngStart(16, 16) +
                                            test::PngChunk("IDAT", test::ZlibWithZeros("", 65, 8)) +
                                            test::PngChunk("IEND", ""));
                     },
                     "Not enough image data"}),
    [](const auto& info) { return std::string(info.param.label); });

// Pictures up to the content budget's side are taken, larger ones refused from their header,
// on the OpenGL renderer, whose own limit is far larger, and on the software one, which names
// none.
class GraphicsLargestImage : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The hint must be set before Graphics creates its renderer; an empty value leaves the choice
    // to SDL.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, GetParam());
    graphics = std::make_unique<Graphics>(test::WindowedConfig());
    ASSERT_EQ(graphics->open_error(), "");
  }
  void TearDown() override {
    graphics.reset();
    SDL_Quit();
  }

  test::TempContentDir content;
  std::unique_ptr<Graphics> graphics;
};

TEST_P(GraphicsLargestImage, IsTakenAndOnePixelMoreIsRefusedNamingItsSize) {
  const Graphics::Size largest = graphics->largest_image();
  ASSERT_GT(largest.width, 0);
  ASSERT_GT(largest.height, 0);
  // Both renderers report the content budget's side rather than their own limit.
  EXPECT_EQ(largest.width, ContentBudget::kPictureSide);
  EXPECT_EQ(largest.height, ContentBudget::kPictureSide);
  const auto line_end = " pixels, larger than the largest picture of " +
                        std::to_string(largest.width) + " x " + std::to_string(largest.height) +
                        "\n";
  const auto white = [](int, int) { return 0xFFFFFFFFu; };

  // Each side is tried at exactly the largest value and one past it; only the larger two are
  // refused, each with one line giving its size.
  test::WritePng(content.content_path("wide.png"), largest.width, 1, white);
  test::WritePng(content.content_path("tall.png"), 1, largest.height, white);
  test::WritePng(content.content_path("wider.png"), largest.width + 1, 1, white);
  test::WritePng(content.content_path("taller.png"), 1, largest.height + 1, white);
  test::StderrCapture err;
  EXPECT_NE(graphics->load_image("wide.png"), nullptr);
  EXPECT_NE(graphics->load_image("tall.png"), nullptr);
  EXPECT_EQ(graphics->load_image("wider.png"), nullptr);
  EXPECT_EQ(graphics->load_image("taller.png"), nullptr);
  EXPECT_EQ(err.text(), "Unable to load wider.png: " + std::to_string(largest.width + 1) + " x 1" +
                            line_end + "Unable to load taller.png: 1 x " +
                            std::to_string(largest.height + 1) + line_end);
}

INSTANTIATE_TEST_SUITE_P(Renderers, GraphicsLargestImage, ::testing::Values("", "software"),
                         [](const auto& info) {
                           // The empty driver name is shown as default.
                           return std::string(*info.param ? info.param : "default");
                         });

// The 8 x 8 image is stretched over the 512 x 480 screen, so each 4 x 4 quadrant fills 256 x 240,
// and red ends at (255, 239).
TEST_F(GraphicsTest, WholeImageBlitStretchesOverTheLogicalScreen) {
  WriteQuadrants(content, "quad.png");
  graphics->blit("quad.png");
  EXPECT_EQ(pixel(0, 0), kRed);
  EXPECT_EQ(pixel(255, 239), kRed);
  EXPECT_EQ(pixel(256, 0), kGreen);
  EXPECT_EQ(pixel(0, 240), kBlue);
  EXPECT_EQ(pixel(256, 240), kWhite);
  EXPECT_EQ(pixel(511, 479), kWhite);
}

TEST_F(GraphicsTest, RegionBlitCopiesSourceToDestination) {
  // Each pixel of this image encodes its own position, which test::Coordinate gives back.
  test::WriteCoordinatePng(content.content_path("coords.png"), 32, 32);
  graphics->blit("coords.png", {5, 7, 4, 3}, {100, 50, 4, 3});
  EXPECT_EQ(pixel(100, 50), test::Coordinate(5, 7));
  // The destination's last pixel (103, 52) comes from source (5 + 3, 7 + 2); (104, 50) and (100,
  // 53) lie just outside it.
  EXPECT_EQ(pixel(103, 52), test::Coordinate(8, 9));
  EXPECT_EQ(pixel(104, 50), kBlack);
  EXPECT_EQ(pixel(100, 53), kBlack);
}

struct FlipCase {
  bool horizontal;
  bool vertical;
  // The colours expected in the destination's four quadrants after flipping.
  uint32_t top_left, top_right, bottom_left, bottom_right;
};

class GraphicsFlip : public GraphicsTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(GraphicsFlip, MirrorsTheRegionInPlace) {
  const FlipCase& c = GetParam();
  WriteQuadrants(content, "quad.png");
  graphics->blit_flip("quad.png", {0, 0, 8, 8}, {40, 40, 8, 8}, c.horizontal, c.vertical);
  // Pixels 41 and 46 sit one pixel inside the quadrants of the 8 x 8 destination at 40, away from
  // their shared edges.
  EXPECT_EQ(pixel(41, 41), c.top_left);
  EXPECT_EQ(pixel(46, 41), c.top_right);
  EXPECT_EQ(pixel(41, 46), c.bottom_left);
  EXPECT_EQ(pixel(46, 46), c.bottom_right);
}

INSTANTIATE_TEST_SUITE_P(Flags, GraphicsFlip,
                         ::testing::Values(FlipCase{false, false, kRed, kGreen, kBlue, kWhite},
                                           FlipCase{true, false, kGreen, kRed, kWhite, kBlue},
                                           FlipCase{false, true, kBlue, kWhite, kRed, kGreen},
                                           FlipCase{true, true, kWhite, kBlue, kGreen, kRed}),
                         [](const auto& info) {
                           // Names are H, V, HV, or None when nothing is flipped.
                           return std::string(info.param.horizontal ? "H" : "") +
                                  (info.param.vertical ? "V" : "") +
                                  (info.param.horizontal || info.param.vertical ? "" : "None");
                         });

TEST_F(GraphicsTest, RotationTakesRadiansAndTurnsClockwiseAboutTheCentre) {
  WriteQuadrants(content, "quad.png");
  // A quarter turn about the destination's middle moves red from top left to top right.
  graphics->blit_rot("quad.png", {0, 0, 8, 8}, {40, 40, 8, 8}, static_cast<float>(M_PI / 2),
                     {4, 4});
  // A positive angle turns clockwise on screen: red moves from top left to top right, and blue
  // from bottom left to top left.
  EXPECT_EQ(pixel(46, 41), kRed);
  EXPECT_EQ(pixel(46, 46), kGreen);
  EXPECT_EQ(pixel(41, 46), kWhite);
  EXPECT_EQ(pixel(41, 41), kBlue);

  // A half turn about the destination's top-left corner lands up and to the left of it.
  graphics->clear();
  graphics->blit_rot("quad.png", {0, 0, 8, 8}, {100, 100, 8, 8}, static_cast<float>(M_PI), {0, 0});
  // Turned half way about (100, 100), red's quadrant moves from 100 to 104 over to 96 to 100, and
  // white's from 104 to 108 over to 92 to 96.
  EXPECT_EQ(pixel(98, 98), kRed);
  EXPECT_EQ(pixel(93, 93), kWhite);
  EXPECT_EQ(pixel(102, 102), kBlack);
}

// Batches against the draws they stand for, one after the other, over whole frames.
using GraphicsBatch = test::RendererTest;

// A coloured backdrop makes the translucent texels blend with something other than black.
constexpr uint32_t kSlate = 0x336699FF;

// Sheets of odd sizes; pictures of many sizes from all over them, each drawn at its own size,
// overlapping each other, at negative and odd places. The texels are partly translucent, so that
// the order of overlapping pictures shows.
TEST_P(GraphicsBatch, BlitBatchGivesThePixelsOfOneBlitAfterAnother) {
  for (const auto& [width, height] : {std::pair{112, 96}, {37, 21}, {64, 192}}) {
    const std::string name = "sheet" + std::to_string(width) + ".png";
    test::WritePng(content.content_path(name), width, height, [](int x, int y) {
      // Red follows x, green follows y and blue is fixed, while alpha alternates between opaque
      // and half by the parity of x ^ y.
      return (static_cast<uint32_t>(3 * x) << 24) | (static_cast<uint32_t>(5 * y & 255) << 16) |
             0x4400 | ((x ^ y) & 1 ? 0xFF : 0x80);
    });
    std::vector<Graphics::Copy> copies;
    for (int i = 0; i < 60; ++i) {
      // Sizes run from 1 to the smaller of the sheet side and 17 or 19, and taking the position
      // modulo (side - size + 1) keeps each region inside the sheet. With width 37 and w 6, x runs
      // 0 to 31.
      const int w = 1 + (5 * i) % std::min(width, 17);
      const int h = 1 + (3 * i) % std::min(height, 19);
      const Graphics::Rect source{(7 * i) % (width - w + 1), (11 * i) % (height - h + 1), w, h};
      // Destinations run from -20 to 519 across and from -10 to 489 down, so some pictures cross
      // the screen's edges.
      copies.push_back({source, Graphics::Rect{(37 * i) % 540 - 20, (23 * i) % 500 - 10, w, h}});
    }
    graphics->clear(kSlate);
    for (const Graphics::Copy& copy : copies) graphics->blit(name, copy.source, copy.destination);
    // The one-at-a-time frame is the reference; the batch then draws the same copies over the same
    // backdrop.
    const std::vector<uint32_t> expected = Frame();
    graphics->clear(kSlate);
    graphics->blit_batch(name, copies);
    EXPECT_TRUE(SameFrames(Frame(), expected)) << name;
  }
}

TEST_P(GraphicsBatch, FillRectsGivesThePixelsOfOneFilledRectangleAfterAnother) {
  constexpr unsigned kColour = 0x20C0E080;
  std::vector<Graphics::Rect> rectangles;
  for (int i = 0; i < 40; ++i) {
    // Widths and heights can be zero, as for i = 0, so empty rectangles must draw nothing in both
    // paths.
    rectangles.push_back({(41 * i) % 540 - 20, (29 * i) % 500 - 10, (13 * i) % 70, (7 * i) % 50});
  }
  graphics->clear(kSlate);
  for (const Graphics::Rect& r : rectangles) {
    graphics->draw_rect({r.x, r.y}, {r.x + r.w, r.y + r.h}, kColour, true);
  }
  const std::vector<uint32_t> expected = Frame();
  graphics->clear(kSlate);
  graphics->fill_rects(rectangles, kColour);
  EXPECT_TRUE(SameFrames(Frame(), expected));
}

// An empty batch returns before any image is looked up, leaving the cache empty.
TEST_P(GraphicsBatch, AnEmptyBatchLoadsNoImage) {
  graphics->blit_batch("tiles.png", {});
  EXPECT_TRUE(graphics->textures.empty());
}

// Each batch test runs once for every renderer in test::kRenderers.
INSTANTIATE_TEST_SUITE_P(Renderers, GraphicsBatch, test::kRenderers, test::RendererName);

}  // namespace
