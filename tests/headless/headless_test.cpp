// The test machine's media set-up: every other test relies on these two working headless.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include "tests/support/helpers.h"

TEST(Headless, OffscreenRendererReadsBackWhatWasDrawn) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 64, 48, SDL_WINDOW_OPENGL);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();

  SDL_SetRenderDrawColor(renderer, 0x12, 0x34, 0x56, 0xFF);
  SDL_RenderClear(renderer);
  // ReadPixel packs a pixel as 0xRRGGBBAA, so the clear colour 0x12, 0x34, 0x56 with full alpha
  // reads back as 0x123456FF at any point of the 64 by 48 target.
  EXPECT_EQ(test::ReadPixel(renderer, 10, 10), 0x123456FFu);

  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
}

TEST(Headless, MixerOpensWithoutASoundCard) {
  ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
  // These are the same rate, channel count and chunk size that the game's audio configuration
  // holds.
  EXPECT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024), 0) << Mix_GetError();
  Mix_CloseAudio();
  SDL_Quit();
}
