// A real Graphics, Audio and Input for driving one screen frame by frame, inside a temporary
// working folder whose content/ holds a plain white font and a flat grey backdrop, so that a
// glyph reads back white and the bare picture grey.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/screen.h"
#include "tests/support/graphics_fixture.h"

namespace test {

const uint32_t kGlyph = 0xFFFFFFFF;
const uint32_t kPicture = 0x808080FF;

class ScreenTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    WritePng(content.content_path("Halfling.png"), 128, 96, [](int, int) { return kGlyph; });
    for (const char* name : {"title.png", "ending.png"}) {
      WritePng(content.content_path(name), 4, 4, [](int, int) { return kPicture; });
    }
    audio = std::make_unique<Audio>(Audio::Config());
  }

  void TearDown() override {
    audio.reset();
    GraphicsTest::TearDown();
  }

  // One update with a fresh input; `key` goes down in this frame unless it is unknown.
  bool Frame(Screen& screen, unsigned int elapsed, SDL_Scancode key = SDL_SCANCODE_UNKNOWN) {
    if (key != SDL_SCANCODE_UNKNOWN) {
      SDL_Event event = {};
      event.type = SDL_KEYDOWN;
      event.key.keysym.scancode = key;
      SDL_PushEvent(&event);
    }
    input.process();
    return screen.update(input, *audio, elapsed);
  }

  void Draw(const Screen& screen) {
    graphics->clear();
    screen.draw(*graphics);
  }

  Input input;
  std::unique_ptr<Audio> audio;
};

}  // namespace test
