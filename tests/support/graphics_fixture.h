// A real Graphics on the offscreen driver, windowed at 512 x 480 and cleared to black, inside a
// temporary working folder with its own content/. Drawing is checked by the pixels read back.
// Header only: include it from test programs that link the engine.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/graphics.h"
#include "tests/support/helpers.h"

namespace test {

// The game's window settings, but windowed and without waiting for vertical sync.
inline Graphics::Config WindowedConfig() {
  Graphics::Config config;
  config.fullscreen = false;
  config.vsync = false;
  config.title = "Tessmere test";
  config.width = 512;
  config.height = 480;
  return config;
}

// The colour of pixel (x, y) in an image written by WriteCoordinatePng: red is the column,
// green the row, so a pixel read back tells which image pixel landed there.
inline uint32_t Coordinate(int x, int y) {
  return (static_cast<uint32_t>(x) << 24) | (static_cast<uint32_t>(y) << 16) | 0x80FF;
}

// An image of at most 256 x 256 whose every pixel names itself.
inline void WriteCoordinatePng(const std::string& path, int width, int height) {
  WritePng(path, width, height, [](int x, int y) { return Coordinate(x, y); });
}

// Whether stderr holds exactly one line reporting that the named image failed to load, with the
// library's reason after it.
inline ::testing::AssertionResult IsOneLoadFailure(const std::string& text,
                                                   const std::string& name) {
  const std::string prefix = "Unable to load " + name + ": ";
  if (text.rfind(prefix, 0) != 0) return ::testing::AssertionFailure() << "got: " << text;
  if (text.size() <= prefix.size() + 1) return ::testing::AssertionFailure() << "no reason given";
  if (text.find('\n') != text.size() - 1) {
    return ::testing::AssertionFailure() << "not one line: " << text;
  }
  return ::testing::AssertionSuccess();
}

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    graphics = std::make_unique<Graphics>(WindowedConfig());
    ASSERT_EQ(graphics->open_error(), "");
    graphics->clear();
  }

  void TearDown() override {
    graphics.reset();
    SDL_Quit();
  }

  uint32_t pixel(int x, int y) const { return ReadPixel(graphics->renderer, x, y); }

  TempContentDir content;
  std::unique_ptr<Graphics> graphics;
};

// A renderer the game may get: the one SDL picks (driver empty) or the one named, in a window
// scaled by a whole factor over the logical screen.
struct Renderer {
  const char* driver;
  int scale;
};

inline void PrintTo(const Renderer& renderer, std::ostream* os) {
  *os << (*renderer.driver ? renderer.driver : "default") << " x" << renderer.scale;
}

inline std::string RendererName(const ::testing::TestParamInfo<Renderer>& info) {
  const std::string driver = *info.param.driver ? info.param.driver : "default";
  return driver + "_x" + std::to_string(info.param.scale);
}

// Drawing that must come out alike whatever the renderer is checked on these: the offscreen
// OpenGL one and SDL's software one, each unscaled and scaled.
inline const auto kRenderers = ::testing::Values(Renderer{"", 1}, Renderer{"", 2},
                                                 Renderer{"software", 1}, Renderer{"software", 2});

// GraphicsTest on the renderer of the parameter, with whole frames read back.
class RendererTest : public GraphicsTest, public ::testing::WithParamInterface<Renderer> {
 protected:
  void SetUp() override {
    if (*GetParam().driver) SDL_SetHint(SDL_HINT_RENDER_DRIVER, GetParam().driver);
    GraphicsTest::SetUp();
    if (GetParam().scale != 1) {
      Graphics::Config config = WindowedConfig();
      config.scale = GetParam().scale;
      graphics.reset();
      graphics = std::make_unique<Graphics>(config);
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(graphics->renderer, &info);
    if (*GetParam().driver) {
      ASSERT_STREQ(info.name, GetParam().driver);
    }
  }

  void TearDown() override {
    GraphicsTest::TearDown();
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  }

  // The whole output, at the window's own resolution: scale x scale pixels per logical one.
  std::vector<uint32_t> Frame() const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(graphics->renderer, &width, &height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    SDL_RenderReadPixels(graphics->renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(),
                         4 * width);
    return pixels;
  }

  static ::testing::AssertionResult SameFrames(const std::vector<uint32_t>& actual,
                                               const std::vector<uint32_t>& expected) {
    if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
    int differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
      if (actual[i] != expected[i] && differing++ == 0) first = i;
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " pixels differ, the first at index " << first << ": " << std::hex
           << actual[first] << " instead of " << expected[first];
  }
};

}  // namespace test
