// The framework's top object: starts SDL, owns the input, the window (Graphics), the sound
// (Audio) and the current Screen, and runs the frame loop, switching to each finished screen's
// successor with that screen's music.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/screen.h"

class Game {
 public:
  struct Config {
    Graphics::Config graphics;
    Audio::Config audio;
  };

  // Initialises every SDL subsystem and the input; no window exists yet.
  explicit Game(const Config& config);
  // The same from the default settings with this title and logical size.
  Game(std::string title, int width, int height);
  // Releases the sound, then the window, then the screen, and shuts SDL down last.
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Starts with the first screen (not null; the Game owns it) and runs frames until one ends the
  // loop. Returns at once when the window or renderer could not be made: see failed().
  void loop(Screen* first);
  // Opens the window and the sound and installs the first screen. When the window or renderer
  // cannot be made it writes the reason as one line on stderr, keeps the first screen only to
  // delete it, and opens nothing more.
  void start(Screen* first);
  // One frame; false when the window was closed or a finished screen had no successor. Without
  // a successful start it runs no frame and returns false.
  bool step();
  // Deletes the current screen, then installs next (null: none) with its music and loader.
  // Without a successful start it only keeps next, to delete it later.
  void set_screen(Screen* next);

  // True after start could not make the window or renderer; the program should then exit
  // with status 1.
  bool failed() const;

  void bind_key(SDL_Scancode key, Input::Button button);
  void bind_pad(SDL_GameControllerButton pad, Input::Button button);
  void bind_axis(int axis, Input::Button negative, Input::Button positive);

 private:
  void init();
  // Whether start made the window, the renderer and the sound.
  bool started() const;
  void play_music_of(const Screen& next);

  Config config;
  Input input;
  std::unique_ptr<Screen> screen;
  std::unique_ptr<Graphics> graphics;
  std::unique_ptr<Audio> audio;
  uint32_t last_ticks = 0;
  std::string track;  // what Audio was last asked to play; empty after the music stopped
};
