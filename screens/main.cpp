// The program's entry. This platform's media library brings no entry wrapper of its own, so the
// small main below stands in for it and hands over to SDL_main.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "engine/game.h"
#include "screens/config.h"
#include "screens/title_screen.h"

namespace {

// A standard stream left closed by whoever started the game would be taken by the next file
// opened (a content file, the display's connection), and the game's lines would go into it.
void OpenClosedStandardStreams() {
  for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
    if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    const int nothing = open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (nothing >= 0 && nothing != stream) {
      dup2(nothing, stream);
      close(nothing);
    }
  }
}

}  // namespace

// The arguments are ignored: the game has no command line.
extern "C" int SDL_main(int, char*[]) {
  Game game(kConfig);
  game.loop(new TitleScreen());
  return game.failed() ? 1 : 0;
}

int main(int argc, char* argv[]) {
  OpenClosedStandardStreams();
  // A diagnostic written to a pipe whose reader is gone must fail quietly, not end the game.
  std::signal(SIGPIPE, SIG_IGN);
  SDL_SetMainReady();
  return SDL_main(argc, argv);
}
