// Preloaded into the real executable by the bad-content test, since nothing else can press its
// keys: a short script of key events pushed into SDL's own queue as time passes (space on the
// title screen, then up into the edge of the cave mouth, which shows a message) and then the
// event that closing the window sends.
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstddef>
#include <iterator>

namespace {

struct Step {
  Uint32 at_ms;  // after the first poll of the queue
  Uint32 type;
  SDL_Scancode key;
};

constexpr Step kScript[] = {
    {800, SDL_KEYDOWN, SDL_SCANCODE_SPACE}, {900, SDL_KEYUP, SDL_SCANCODE_SPACE},
    {1600, SDL_KEYDOWN, SDL_SCANCODE_UP},   {2600, SDL_KEYUP, SDL_SCANCODE_UP},
    {3200, SDL_QUIT, SDL_SCANCODE_UNKNOWN},
};

Uint32 started = 0;
bool running = false;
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

}  // namespace

extern "C" int SDL_PollEvent(SDL_Event* event) {
  using PollEvent = int (*)(SDL_Event*);
  static const auto real_poll = reinterpret_cast<PollEvent>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
  if (!running) {
    running = true;
    started = SDL_GetTicks();
  }
  while (next_step < std::size(kScript) && SDL_GetTicks() - started >= kScript[next_step].at_ms) {
    Push(kScript[next_step++]);
  }
  return real_poll(event);
}
