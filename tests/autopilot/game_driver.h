// Runs the game's frames in the frame loop's own order (see Game::step) with elapsed times that
// the test chooses: input arrives only as SDL events in the queue, read by Input::process; the
// current screen updates and draws on a real offscreen window, and a finished screen is replaced
// by its successor with that screen's music and loader, as the frame loop does.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/screen.h"

class GameDriver {
 public:
  // Starts SDL, the input, a window and the sound, and installs the first screen (owned here).
  explicit GameDriver(Screen* first);
  ~GameDriver();
  GameDriver(const GameDriver&) = delete;
  GameDriver& operator=(const GameDriver&) = delete;

  // Queues a key going down or up, as the keyboard would.
  static void PushKey(SDL_Scancode key, bool down);
  // Queues a controller button or a stick position.
  static void PushPadButton(SDL_GameControllerButton button, bool down);
  static void PushPadAxis(SDL_GameControllerAxis axis, int16_t value);

  // One frame with this elapsed time; false when a quit event ended the loop.
  bool Step(unsigned int elapsed_ms);

  Screen* screen() const { return screen_.get(); }
  // How many times a finished screen was replaced.
  int switches() const { return switches_; }

 private:
  void SetScreen(Screen* next);

  Input input_;
  std::unique_ptr<Graphics> graphics_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Screen> screen_;
  std::string track_;
  int switches_ = 0;
};
