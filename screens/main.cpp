// The program's entry. This platform's media library brings no entry wrapper of its own, so the
// small main below stands in for it and hands over to SDL_main.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

#include "engine/game.h"
#include "screens/config.h"
#include "screens/title_screen.h"

// The arguments are ignored: the game has no command line.
extern "C" int SDL_main(int, char*[]) {
  Game game(kConfig);
  game.loop(new TitleScreen());
  return game.failed() ? 1 : 0;
}

int main(int argc, char* argv[]) {
  SDL_SetMainReady();
  return SDL_main(argc, argv);
}
