/*
 * Drives the game's screens one frame at a time for tests, owning SDL, input, window, audio and
 * the current screen. Step processes events, toggles fullscreen, counts the frame and updates. A
 * screen whose update returns false is replaced by its next_screen, and SetScreen then sets that
 * screen's music and runs its loader. The constructor starts SDL before building graphics and
 * audio.
 */
#include "tests/autopilot/game_driver.h"

#include "tests/support/graphics_fixture.h"

GameDriver::GameDriver(Screen* first) {
  SDL_Init(SDL_INIT_EVERYTHING);
  input_.init();
  graphics_ = std::make_unique<Graphics>(test::WindowedConfig());
  audio_ = std::make_unique<Audio>(Audio::Config());
  SetScreen(first);
}

GameDriver::~GameDriver() {
  // Audio, graphics and the screen are released before SDL_Quit, which runs last.
  audio_.reset();
  graphics_.reset();
  screen_.reset();
  SDL_Quit();
}

// Static: the event waits in SDL's queue until the next Step's input_.process(). The key code
// comes from the scancode under the current keymap.
void GameDriver::PushKey(SDL_Scancode key, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = key;
  event.key.keysym.sym = SDL_GetKeyFromScancode(key);
  SDL_PushEvent(&event);
}

void GameDriver::PushPadButton(SDL_GameControllerButton button, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  event.cbutton.button = static_cast<uint8_t>(button);
  event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&event);
}

void GameDriver::PushPadAxis(SDL_GameControllerAxis axis, int16_t value) {
  SDL_Event event{};
  event.type = SDL_CONTROLLERAXISMOTION;
  event.caxis.axis = static_cast<uint8_t>(axis);
  event.caxis.value = value;
  SDL_PushEvent(&event);
}

bool GameDriver::Step(unsigned int elapsed_ms) {
  // A false result from process means a quit event; the frame then neither updates nor draws.
  if (!input_.process()) return false;
  if (input_.key_pressed(Input::kFullscreen)) graphics_->toggle_fullscreen();
  screen_->count_frame(elapsed_ms);
  if (screen_->update(input_, *audio_, elapsed_ms)) {
    graphics_->clear();
    screen_->draw(*graphics_);
    graphics_->flip();
  } else {
    // The finished screen is not drawn on its last frame. A null successor makes Step return
    // false.
    SetScreen(screen_->next_screen());
    ++switches_;
  }
  return screen_ != nullptr;
}

void GameDriver::SetScreen(Screen* next) {
  screen_.reset(next);
  if (!screen_) return;
  const std::string name = screen_->get_music_track();
  // An empty track name stops the music and forgets the name. A screen that keeps the same name as
  // the one before leaves the music playing, with no restart.
  if (name.empty()) {
    audio_->stop_music();
    track_.clear();
  } else if (name != track_) {
    track_ = name;
    audio_->play_music(name, true);
  }
  // Runs on every install, the first screen included.
  screen_->loader(*graphics_);
}
