// One frame of the play screen: its update (facing, the room-edge tests, the step and the field
// of view) and its drawing, cleared, presented and waited out by reading one pixel back, as the
// frame loop does. The drawing is measured on the offscreen OpenGL renderer and on SDL's software
// renderer, for the start room and a fully explored one, beside the same frame with the room
// drawn cell by cell and beside an empty frame. Run from the repository root, as `make bench`
// does, it draws the game's own content.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "../world/quiet_stderr.h"
#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "screens/config.h"
#include "screens/room_screen.h"
#include "tests/world/room_cell_by_cell.h"

namespace {

constexpr uint32_t kSeed = 20261214;
constexpr unsigned int kFrameMs = 16;
// The first frames on a renderer pay for compiling its shaders; they are drawn before timing.
constexpr int kWarmUpFrames = 30;

// The cave mouth, where she starts, with the largest light.
constexpr int kStartRoom = 10;
constexpr int kStartX = 272;
constexpr int kStartY = 16;
constexpr int kStartCellX = 17;
constexpr int kStartCellY = 1;
constexpr int kBrightestLight = 13;

constexpr const char* kOpenGl = "opengl";
constexpr const char* kSoftware = "software";

enum class Explored { kStart, kAll };
enum class Drawing { kBatched, kCellByCell };

// The sound, one game, and a window for each renderer, made once for all the cases.
struct Session {
  Session() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_EVERYTHING);
    audio = std::make_unique<Audio>(kConfig.audio);
    bench::QuietStderr quiet;
    play = std::make_unique<RoomScreen>(kSeed);
    start_room = play->cave.rooms[kStartRoom];
    start_room.CalculateVisibility(kStartCellX, kStartCellY, kBrightestLight);
    explored_room = play->cave.rooms[kStartRoom];
    explored_room.Reveal();  // every cell drawn, those out of the light dimmed
    explored_room.CalculateVisibility(kStartCellX, kStartCellY, kBrightestLight);
  }

  Graphics& GraphicsFor(const char* driver) {
    std::unique_ptr<Graphics>& graphics = windows[driver];
    if (!graphics) {
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
      Graphics::Config config = kConfig.graphics;
      config.vsync = false;  // measure the work, not the wait for the screen
      graphics = std::make_unique<Graphics>(config);
      SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
    return *graphics;
  }

  // She stands at the cave mouth, in the start room or in the same room explored throughout.
  void PlaceAtStart(Explored explored) {
    play->room_x = kStartRoom;
    play->room_y = 0;
    play->player.SetPosition(kStartX, kStartY);
    play->cave.rooms[kStartRoom] = explored == Explored::kAll ? explored_room : start_room;
  }

  std::unique_ptr<Audio> audio;
  std::unique_ptr<RoomScreen> play;
  Room start_room;
  Room explored_room;
  std::map<std::string, std::unique_ptr<Graphics>> windows;
  Input input;
};

Session& TheSession() {
  static Session session;
  return session;
}

// Presents the frame and waits until the renderer has really drawn it.
void PresentAndWait(Graphics& graphics) {
  graphics.flip();
  const SDL_Rect one{0, 0, 1, 1};
  uint32_t pixel = 0;
  SDL_RenderReadPixels(graphics.renderer, &one, SDL_PIXELFORMAT_RGBA8888, &pixel, 4);
  benchmark::DoNotOptimize(pixel);
}

void SetRendererLabel(benchmark::State& state, Graphics& graphics) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(graphics.renderer, &info);
  state.SetLabel(info.name ? info.name : "none");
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
      play.room_x = kStartRoom;
      play.room_y = 0;
      play.player.SetPosition(kStartX, kStartY);
    }
    benchmark::DoNotOptimize(play.update(session.input, *session.audio, kFrameMs));
  }
}

// The floor: a frame cleared and presented with nothing drawn.
void BM_EmptyFrame(benchmark::State& state, const char* driver) {
  Graphics& graphics = TheSession().GraphicsFor(driver);
  SetRendererLabel(state, graphics);
  const auto frame = [&graphics] {
    graphics.clear();
    PresentAndWait(graphics);
  };
  for (int i = 0; i < kWarmUpFrames; ++i) frame();
  for (auto _ : state) frame();
}

void BM_PlayFrameDraw(benchmark::State& state, const char* driver, Explored explored,
                      Drawing drawing) {
  Session& session = TheSession();
  Graphics& graphics = session.GraphicsFor(driver);
  SetRendererLabel(state, graphics);
  session.PlaceAtStart(explored);
  const RoomScreen& play = *session.play;
  const auto frame = [&] {
    graphics.clear();
    if (drawing == Drawing::kBatched) {
      play.draw(graphics);
    } else {
      test::DrawCellByCell(play.cave.rooms[kStartRoom], graphics, 0, 0);
      play.player.Draw(graphics, 0, 0);
    }
    PresentAndWait(graphics);
  };
  for (int i = 0; i < kWarmUpFrames; ++i) frame();
  for (auto _ : state) frame();
}

// Named like BM_PlayFrameDraw/opengl/explored/batched, each drawing beside the other, and timed
// by the clock rather than by this thread's work: the renderer draws on threads of its own.
bool RegisterDrawingCases() {
  for (const char* driver : {kOpenGl, kSoftware}) {
    const std::string renderer = driver;
    benchmark::RegisterBenchmark(("BM_EmptyFrame/" + renderer).c_str(), BM_EmptyFrame, driver)
        ->UseRealTime();
    for (const Explored explored : {Explored::kAll, Explored::kStart}) {
      for (const Drawing drawing : {Drawing::kBatched, Drawing::kCellByCell}) {
        const std::string name = "BM_PlayFrameDraw/" + renderer +
                                 (explored == Explored::kAll ? "/explored" : "/start") +
                                 (drawing == Drawing::kBatched ? "/batched" : "/cell_by_cell");
        benchmark::RegisterBenchmark(name.c_str(), BM_PlayFrameDraw, driver, explored, drawing)
            ->UseRealTime();
      }
    }
  }
  return true;
}

BENCHMARK(BM_PlayFrameUpdate);
const bool kDrawingCasesRegistered = RegisterDrawingCases();

}  // namespace
