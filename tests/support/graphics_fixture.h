// A real Graphics on the offscreen driver, windowed at 512 x 480 and cleared to black, inside a
// temporary working folder with its own content/. Drawing is checked by the pixels read back.
// Header only: include it from test programs that link the engine.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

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

}  // namespace test
