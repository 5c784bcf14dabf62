// One frame of the play screen: its update (facing, the room-edge tests, the step and the field
// of view) and its drawing on the offscreen renderer, cleared and presented as the frame loop
// does. Run from the repository root, as `make bench` does, it draws the game's own content.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "../world/quiet_stderr.h"
#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "screens/config.h"
#include "screens/room_screen.h"

namespace {

constexpr uint32_t kSeed = 20261214;
constexpr unsigned int kFrameMs = 16;

// The window, the sound and one game, made once for all the cases.
struct Session {
  Session() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_EVERYTHING);
    Graphics::Config config = kConfig.graphics;
    config.vsync = false;  // measure the work, not the wait for the screen
    graphics = std::make_unique<Graphics>(config);
    audio = std::make_unique<Audio>(kConfig.audio);
    bench::QuietStderr quiet;
    play = std::make_unique<RoomScreen>(kSeed);
  }

  std::unique_ptr<Graphics> graphics;
  std::unique_ptr<Audio> audio;
  std::unique_ptr<RoomScreen> play;
  Input input;
};

Session& TheSession() {
  static Session session;
  return session;
}

// She walks south from the cave mouth with the largest light; the walk is put back to the start
// now and then so that she keeps walking rather than leaning on a wall.
void BM_PlayFrameUpdate(benchmark::State& state) {
  Session& session = TheSession();
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.scancode = SDL_SCANCODE_DOWN;
  SDL_PushEvent(&down);
  session.input.process();
  RoomScreen& play = *session.play;
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 64 == 0) {
      play.room_x = 10;
      play.room_y = 0;
      play.player.SetPosition(272, 16);
    }
    benchmark::DoNotOptimize(play.update(session.input, *session.audio, kFrameMs));
  }
}

void BM_PlayFrameDraw(benchmark::State& state) {
  Session& session = TheSession();
  Graphics& graphics = *session.graphics;
  RoomScreen& play = *session.play;
  play.room_x = 10;
  play.room_y = 0;
  play.player.SetPosition(272, 16);
  play.cave.rooms[10].Reveal();  // every cell drawn, those out of the light dimmed
  play.cave.rooms[10].CalculateVisibility(17, 1, 13);
  for (auto _ : state) {
    graphics.clear();
    play.draw(graphics);
    graphics.flip();
  }
}

BENCHMARK(BM_PlayFrameUpdate);
BENCHMARK(BM_PlayFrameDraw);

}  // namespace
