// Preloaded into the real executable by the bad-content test, since nothing else can press its
// keys: a short script of key events pushed into SDL's own queue as time passes (space on the
// title screen, then up into the edge of the cave mouth, which shows a message) and then the
// event that closing the window sends.
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstddef>
#include <iterator>

namespace {

// Each step waits for both its time and its frames after the step before, so that a slow frame
// (a cave growing under the sanitizers) does not squeeze the steps after it into one frame.
struct Step {
  Uint32 after_ms;
  int after_frames;
  Uint32 type;
  SDL_Scancode key;
};

constexpr Step kScript[] = {
    {800, 10, SDL_KEYDOWN, SDL_SCANCODE_SPACE},  // the title screen starts a game
    {100, 2, SDL_KEYUP, SDL_SCANCODE_SPACE},
    {700, 10, SDL_KEYDOWN, SDL_SCANCODE_UP},  // into the top edge of the cave mouth: a message
    {1000, 10, SDL_KEYUP, SDL_SCANCODE_UP},
    {600, 10, SDL_QUIT, SDL_SCANCODE_UNKNOWN},  // the window is closed
};

bool running = false;
Uint32 last_step_ms = 0;
int frames_since_step = 0;
size_t next_step = 0;

void Push(const Step& step) {
  SDL_Event event{};
  event.type = step.type;
  if (step.type == SDL_KEYDOWN || step.type == SDL_KEYUP) {
    event.key.state = step.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = step.key;
  }
  SDL_PushEvent(&event);
}

bool Due(const Step& step) {
  return SDL_GetTicks() - last_step_ms >= step.after_ms && frames_since_step >= step.after_frames;
}

}  // namespace

extern "C" int SDL_PollEvent(SDL_Event* event) {
  using PollEvent = int (*)(SDL_Event*);
  static const auto real_poll = reinterpret_cast<PollEvent>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
  if (!running) {
    running = true;
    last_step_ms = SDL_GetTicks();
  }
  if (next_step < std::size(kScript) && Due(kScript[next_step])) {
    Push(kScript[next_step++]);
    last_step_ms = SDL_GetTicks();
    frames_since_step = 0;
  }
  const int result = real_poll(event);
  if (result == 0) ++frames_since_step;  // the queue is empty: the frame's input is read
  return result;
}
