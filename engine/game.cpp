/*
 * Drives the game's lifetime: construction starts SDL and the input, start makes Graphics and then
 * Audio, and each step runs one frame of the current Screen. A non-null Audio marks a successful
 * start, so step and set_screen do little before it. Every screen change goes through set_screen,
 * which restarts the music only when the track name changes.
 */
#include "engine/game.h"

#include <cstdio>
#include <utility>

namespace {

// A Config with default settings except for the window title and logical size.
Game::Config titled(std::string title, int width, int height) {
  Game::Config config;
  config.graphics.title = std::move(title);
  config.graphics.width = width;
  config.graphics.height = height;
  return config;
}

}  // namespace

Game::Game(const Config& config) : config(config) { init(); }

Game::Game(std::string title, int width, int height)
    : Game(titled(std::move(title), width, height)) {}

Game::~Game() {
  // Everything that holds an SDL resource goes before SDL itself.
  audio.reset();
  graphics.reset();
  screen.reset();
  SDL_Quit();
}

void Game::init() {
  SDL_Init(SDL_INIT_EVERYTHING);
  // Controllers keep working while the window is in the background.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  input.init();
}

void Game::loop(Screen* first) {
  start(first);
  if (failed()) return;
  while (step()) {
  }
}

void Game::start(Screen* first) {
  graphics = std::make_unique<Graphics>(config.graphics);
  if (failed()) {
    std::fprintf(stderr, "%s\n", graphics->open_error().c_str());
    screen.reset(first);
    return;
  }
  audio = std::make_unique<Audio>(config.audio);
  // The first frame's elapsed time counts from here, so it includes the first screen's loader.
  last_ticks = SDL_GetTicks();
  set_screen(first);
}

bool Game::step() {
  if (!started() || !input.process()) return false;
  const uint32_t now = SDL_GetTicks();
  const uint32_t elapsed = now - last_ticks;  // unsigned, so a wrap of the counter still works
  if (input.key_pressed(Input::kFullscreen)) graphics->toggle_fullscreen();
  screen->count_frame(elapsed);
  audio->report_stopped_music();
  // When update returns false, the screen has finished: its successor replaces it and nothing is
  // drawn this frame.
  if (screen->update(input, *audio, elapsed)) {
    graphics->clear();
    screen->draw(*graphics);
    graphics->flip();
  } else {
    set_screen(screen->next_screen());
  }
  last_ticks = now;
  // A finished screen with no successor leaves screen null, which ends the loop.
  return screen != nullptr;
}

void Game::set_screen(Screen* next) {
  screen.reset(next);
  if (!screen || !started()) return;
  play_music_of(*screen);
  screen->loader(*graphics);
}

void Game::play_music_of(const Screen& next) {
  const std::string name = next.get_music_track();
  if (name.empty()) {
    audio->stop_music();
    track.clear();
  } else if (name != track) {
    track = name;
    audio->play_music(name, true);
  }
}

// Before start, graphics is null, so this stays false.
bool Game::failed() const { return graphics && !graphics->open_error().empty(); }

// The sound is made only once the window and renderer are.
bool Game::started() const { return audio != nullptr; }

void Game::bind_key(SDL_Scancode key, Input::Button button) { input.bind_key(key, button); }

void Game::bind_pad(SDL_GameControllerButton pad, Input::Button button) {
  input.bind_pad(pad, button);
}

void Game::bind_axis(int axis, Input::Button negative, Input::Button positive) {
  input.bind_axis(axis, negative, positive);
}
