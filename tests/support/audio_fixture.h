// The game's audio on the sound device the tests run with, opened afresh for each test, with a
// content/ folder of the test's own.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio.h"
#include "tests/support/helpers.h"

namespace test {

class AudioFixture : public testing::Test {
 protected:
  void SetUp() override {
    SDL_Init(SDL_INIT_AUDIO);
    audio = std::make_unique<Audio>(Audio::Config{});
  }
  void TearDown() override {
    audio.reset();
    SDL_Quit();
  }

  TempContentDir content;
  std::unique_ptr<Audio> audio;
};

}  // namespace test
