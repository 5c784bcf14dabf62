/*
 * Generates random SDL input for a soak from one mt19937 seeded in the constructor, so a seed
 * repeats the same events and elapsed times. Frame picks how many events to queue and of what
 * kind, then returns the frame's milliseconds. Key events are built here with a repeat flag, while
 * controller events go through GameDriver's helpers. ReleaseEverything is static and draws nothing
 * from the generator.
 */
#include "tests/autopilot/random_input.h"

#include <SDL2/SDL.h>

#include <iterator>

#include "tests/autopilot/game_driver.h"

namespace {

// Every default key binding, and a few keys bound to nothing.
constexpr SDL_Scancode kKeys[] = {
    SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,   SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT,
    SDL_SCANCODE_W,      SDL_SCANCODE_S,      SDL_SCANCODE_A,      SDL_SCANCODE_D,
    SDL_SCANCODE_SPACE,  SDL_SCANCODE_Z,      SDL_SCANCODE_KP_2,   SDL_SCANCODE_J,
    SDL_SCANCODE_X,      SDL_SCANCODE_KP_1,   SDL_SCANCODE_K,      SDL_SCANCODE_C,
    SDL_SCANCODE_KP_5,   SDL_SCANCODE_L,      SDL_SCANCODE_V,      SDL_SCANCODE_KP_4,
    SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RETURN, SDL_SCANCODE_TAB,
    SDL_SCANCODE_F,      SDL_SCANCODE_Q,      SDL_SCANCODE_ESCAPE, SDL_SCANCODE_F12,
};

}  // namespace

RandomInput::RandomInput(uint32_t seed) : rng_(seed) {}

unsigned int RandomInput::Frame() {
  // Six frames in ten queue no events; the rest queue 1 to 3.
  const int events = std::uniform_int_distribution<int>(0, 9)(rng_) < 6 ? 0 : 1 + rng_() % 3;
  for (int i = 0; i < events; ++i) {
    // Roughly 60% keys, 25% controller buttons and 15% stick moves.
    const unsigned int kind = rng_() % 100;
    if (kind < 60) {
      PushKey();
    } else if (kind < 85) {
      PushPadButton();
    } else {
      PushPadAxis();
    }
  }
  // Two frames in a hundred return 1000 to 7999 ms; the rest return 0 to 100 ms.
  if (rng_() % 100 < 2)
    return 1000 + rng_() % 7000;  // the window was dragged, or the machine slept
  return rng_() % 101;
}

void RandomInput::PushKey() {
  SDL_Event event{};
  const bool down = rng_() % 2 == 0;
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  // The repeat flag is set on presses alone, about one in eight of them. The key code stays zero
  // from the value-initialised event, and only the scancode is set.
  event.key.repeat = down && rng_() % 8 == 0 ? 1 : 0;
  // The scancode is picked uniformly from kKeys.
  event.key.keysym.scancode = kKeys[rng_() % std::size(kKeys)];
  SDL_PushEvent(&event);
}

void RandomInput::PushPadButton() {
  GameDriver::PushPadButton(
      static_cast<SDL_GameControllerButton>(rng_() % SDL_CONTROLLER_BUTTON_MAX), rng_() % 2 == 0);
}

void RandomInput::PushPadAxis() {
  // Now and then an axis number beyond any the game keeps a state for.
  const unsigned int axis = rng_() % 10 == 0 ? 60 + rng_() % 196 : rng_() % SDL_CONTROLLER_AXIS_MAX;
  // rng % 65536 - 32768 spans -32768 to 32767, the full int16 range.
  const auto value = static_cast<int16_t>(static_cast<int32_t>(rng_() % 65536) - 32768);
  GameDriver::PushPadAxis(static_cast<SDL_GameControllerAxis>(axis), value);
}

void RandomInput::ReleaseEverything() {
  // Covers the keys in kKeys, every button below SDL_CONTROLLER_BUTTON_MAX, and every axis below
  // SDL_CONTROLLER_AXIS_MAX. The out-of-range axes that PushPadAxis sometimes sends are not reset.
  for (const SDL_Scancode key : kKeys) GameDriver::PushKey(key, false);
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
    GameDriver::PushPadButton(static_cast<SDL_GameControllerButton>(button), false);
  }
  for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) {
    GameDriver::PushPadAxis(static_cast<SDL_GameControllerAxis>(axis), 0);
  }
}
