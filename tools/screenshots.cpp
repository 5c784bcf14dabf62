// Renders frames of the game's real screens into PNG files, so that the content can be judged
// as the player sees it: screenshots FOLDER (run headless with the offscreen video driver).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics.h"
#include "engine/screen.h"
#include "screens/ending_screen.h"
#include "screens/room_screen.h"
#include "screens/title_screen.h"

namespace {

// A fixed cave, so the pictures stay the same from run to run.
constexpr uint32_t kSeed = 20241214;
constexpr int kSlots = 20;

void Save(Graphics& graphics, const std::string& path) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, graphics.width(), graphics.height(), 32,
                                                        SDL_PIXELFORMAT_RGBA8888);
  SDL_RenderReadPixels(graphics.renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, surface->pixels,
                       surface->pitch);
  const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  std::printf("%s %s\n", saved ? "wrote" : "could not write", path.c_str());
}

void Shoot(Graphics& graphics, const Screen& screen, const std::string& path) {
  graphics.clear();
  screen.draw(graphics);
  Save(graphics, path);
}

bool OpenGround(const Room& room, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (room.GetTile(x + dx, y + dy) != Room::kGround) return false;
  return true;
}

// Puts her on the open floor cell nearest to (x, y) of the current room.
void PlaceNear(RoomScreen& play, int x, int y) {
  const Room& room = play.cave.rooms[play.room_x + kSlots * play.room_y];
  int best = -1;
  for (int cy = 0; cy < 28; ++cy)
    for (int cx = 0; cx < 32; ++cx) {
      const int distance = (cx - x) * (cx - x) + (cy - y) * (cy - y);
      if (OpenGround(room, cx, cy) && (best < 0 || distance < best)) {
        best = distance;
        play.player.SetPosition(cx * 16 + 8, cy * 16 + 12);
      }
    }
}

// The floor cells of a walk from the ground cell nearest (from_x, from_y) to where she stands,
// found breadth first.
std::vector<std::pair<int, int>> Walk(const Room& room, int from_x, int from_y, int to_x,
                                      int to_y) {
  std::vector<int> previous(32 * 28, -2);
  std::queue<int> open;
  int start = -1;
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < 32; ++x) {
      const int distance = std::abs(x - from_x) + std::abs(y - from_y);
      if (room.GetTile(x, y) == Room::kGround &&
          (start < 0 || distance < std::abs(start % 32 - from_x) + std::abs(start / 32 - from_y)))
        start = x + 32 * y;
    }
  if (start < 0) return {};
  previous[start] = -1;
  open.push(start);
  while (!open.empty()) {
    const int cell = open.front();
    open.pop();
    const int x = cell % 32;
    const int y = cell / 32;
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : steps) {
      const int nx = x + step[0];
      const int ny = y + step[1];
      if (room.GetTile(nx, ny) != Room::kGround || previous[nx + 32 * ny] != -2) continue;
      previous[nx + 32 * ny] = cell;
      open.push(nx + 32 * ny);
    }
  }
  std::vector<std::pair<int, int>> path;
  for (int cell = to_x + 32 * to_y; cell >= 0 && previous[cell] != -2; cell = previous[cell])
    path.insert(path.begin(), {cell % 32, cell / 32});
  return path;
}

// Lights the room as though she had walked in from (from_x, from_y) to where she stands.
void Explore(RoomScreen& play, int from_x, int from_y) {
  Room& room = play.cave.rooms[play.room_x + kSlots * play.room_y];
  const int to_x = static_cast<int>(play.player.x) / 16;
  const int to_y = static_cast<int>(play.player.y) / 16;
  for (const auto& cell : Walk(room, from_x, from_y, to_x, to_y))
    room.CalculateVisibility(cell.first, cell.second, play.LightRadius());
  room.CalculateVisibility(to_x, to_y, play.LightRadius());
}

bool HasTile(const Room& room, Room::Tile tile) {
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < 32; ++x)
      if (room.GetTile(x, y) == tile) return true;
  return false;
}

// Makes the first grown room found from row `deepest` upwards, with or without an orb as
// asked, the current room.
void GoToRoom(RoomScreen& play, int deepest, bool with_orb) {
  for (int y = deepest; y >= 0; --y)
    for (int x = 0; x < kSlots; ++x) {
      const Room& room = play.cave.rooms[x + kSlots * y];
      if (room.blank || HasTile(room, Room::kOrb) != with_orb) continue;
      play.room_x = x;
      play.room_y = y;
      return;
    }
}

void ShootTitle(Graphics& graphics, const std::string& folder) {
  TitleScreen title;
  Shoot(graphics, title, folder + "/1-title.png");
  title.dialog.SetMessage(title.GetStory());
  title.dialog.revealed = title.dialog.message.size();
  Shoot(graphics, title, folder + "/2-story.png");
}

void ShootPlay(Graphics& graphics, const std::string& folder) {
  RoomScreen play(kSeed);
  PlaceNear(play, 14, 10);
  Explore(play, 17, 1);
  Shoot(graphics, play, folder + "/3-cave-mouth.png");

  play.dialog.SetMessage(RoomScreen::kLanternMessage);
  play.dialog.revealed = play.dialog.message.size();
  Shoot(graphics, play, folder + "/5-message.png");
  play.dialog.SetMessage("");

  // A deep room that is not a control room, where her light has shrunk to a few cells.
  GoToRoom(play, 15, false);
  PlaceNear(play, 18, 16);
  Explore(play, 16, 0);
  Shoot(graphics, play, folder + "/4-deep-room.png");

  // The control room of the largest puzzle, with its region open and Nessa at the orb.
  GoToRoom(play, kSlots - 1, true);
  Room& control = play.cave.rooms[play.room_x + kSlots * play.room_y];
  control.Reveal();
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < 32; ++x)
      if (control.GetTile(x, y) == Room::kOrb) PlaceNear(play, x - 2, y);
  play.player.Move(kEast);
  play.player.Stop();
  play.region = play.cave.FindRegion(play.room_x, play.room_y + 1);
  play.entrance = play.cave.FindEntrance(play.region);
  play.exit = play.cave.FindExit(play.region);
  Shoot(graphics, play, folder + "/6-puzzle.png");
}

void ShootEnding(Graphics& graphics, const std::string& folder) {
  EndingScreen ending;
  ending.scroll = 300.0;
  Shoot(graphics, ending, folder + "/7-ending.png");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screenshots FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  SDL_Init(SDL_INIT_VIDEO);
  {
    Graphics::Config config;
    config.fullscreen = false;
    config.vsync = false;
    config.title = "Tessmere";
    config.width = 512;
    config.height = 480;
    Graphics graphics(config);
    ShootTitle(graphics, folder);
    ShootPlay(graphics, folder);
    ShootEnding(graphics, folder);
  }
  SDL_Quit();
  return 0;
}
