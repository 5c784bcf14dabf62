/*
 * Runs play in one of three modes, checked in this order each frame: an open message, an open orb
 * puzzle (region.top above 0), or walking; draw layers the same overlays over the room and the
 * heroine. Walking faces her by the held button, switches rooms when her box reaches a border,
 * handles A, moves her and relights the room around her cell. Leaving the top of row 0 with the
 * tome makes update return false, and next_screen returns a new ending screen.
 */
#include "screens/room_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/util.h"
#include "screens/ending_screen.h"

namespace {
constexpr int kRoomWidth = Room::kColumns * Room::kCellSize;
constexpr int kRoomHeight = Room::kRows * Room::kCellSize;
// Arrival points just inside the opposite edge, so the box does not cross back at once.
constexpr int kArriveFromEast = 503;
constexpr int kArriveFromWest = 9;
constexpr int kArriveFromSouth = 439;
constexpr int kArriveFromNorth = 7;
constexpr int kFirstDarkRow = 14;
constexpr int kBrightestLight = 13;
constexpr int kLanternLight = 7;
constexpr int kDimmestLight = 2;
constexpr double kCellScale = 0.0625;
// Rock with no rock, void or edge beside it: the lone rock has a message of its own.
constexpr int kLoneRockSprite = 8;
constexpr int kOrbSize = 128;
constexpr int kMapTile = 16;
constexpr int kMapSymbols = 32;
constexpr unsigned int kShade = 0x00000080;
}  // namespace

RoomScreen::RoomScreen() : RoomScreen(Util::random_seed()) {}

RoomScreen::RoomScreen(uint32_t seed)
    : player(272, 16), orb("orb.png", 0, 0, 128, 128), arrow("arrow.png", 0, 0, 8, 5) {
  cave.GenerateStatic(seed);
}

RoomScreen::~RoomScreen() = default;

bool RoomScreen::update(const Input& input, Audio& audio, unsigned int elapsed_ms) {
  if (!dialog.message.empty()) return UpdateDialog(input, elapsed_ms);
  if (region.top > 0) return UpdatePuzzle(input, audio);
  return UpdatePlayer(input, audio, elapsed_ms);
}

bool RoomScreen::UpdateDialog(const Input& input, unsigned int elapsed_ms) {
  dialog.Update(elapsed_ms);
  // A during the reveal shows the whole text; only a press after the final 50 ms step, which takes
  // revealed past the length, closes the message.
  if (input.key_pressed(Input::kA)) {
    if (dialog.revealed > dialog.message.size()) {
      dialog.message.clear();
    } else {
      dialog.revealed = dialog.message.size();
    }
  }
  return true;
}

bool RoomScreen::UpdatePlayer(const Input& input, Audio& audio, unsigned int elapsed_ms) {
  FaceHeldDirection(input);
  // Runs before Act and the step, so both use the room she stands in after any switch; its false
  // is passed straight out of update.
  if (!ChangeRoom()) return false;
  Room& room = CurrentRoom();
  if (input.key_pressed(Input::kA)) Act(audio);
  player.Update(room, elapsed_ms);
  room.CalculateVisibility(static_cast<int>(std::floor(player.x * kCellScale)),
                           static_cast<int>(std::floor(player.y * kCellScale)), LightRadius());
  return true;
}

bool RoomScreen::UpdatePuzzle(const Input& input, Audio& audio) {
  if (input.key_pressed(Input::kA)) region = Rect();
  static constexpr struct {
    Input::Button button;
    Direction slide;
  } kSlides[] = {
      {Input::kUp, kNorth}, {Input::kDown, kSouth}, {Input::kLeft, kWest}, {Input::kRight, kEast}};
  // One slide per frame; when several buttons are pressed, up wins over down, then left, then
  // right.
  for (const auto& slide : kSlides) {
    if (input.key_pressed(slide.button)) {
      PuzzleSound(audio, cave.ShiftRegion(region, slide.slide));
      break;
    }
  }
  return true;
}

void RoomScreen::PuzzleSound(Audio& audio, bool moved) {
  audio.play_sample(moved ? "grind.wav" : "bump.wav");
}

int RoomScreen::LightRadius() const {
  // Integer division: row 15 gives 13 - 30 / 3 = 3 and row 17 gives 2; with the lantern the radius
  // never falls below 7.
  const int radius = kBrightestLight - (2 * room_y) / 3;
  return std::max(radius, player.has_lantern ? kLanternLight : kDimmestLight);
}

void RoomScreen::draw(Graphics& graphics) const {
  CurrentRoom().Draw(graphics, 0, 0);
  player.Draw(graphics, 0, 0);
  if (!dialog.message.empty()) {
    dialog.Draw(graphics);
  } else if (region.top > 0) {
    DrawPuzzle(graphics);
  }
}

Screen* RoomScreen::next_screen() const { return new EndingScreen(); }

std::string RoomScreen::get_music_track() const { return "ambient.ogg"; }

// Rooms are stored row by row, Cave::kColumns to a row.
Room& RoomScreen::CurrentRoom() { return cave.rooms[room_x + Cave::kColumns * room_y]; }

const Room& RoomScreen::CurrentRoom() const { return cave.rooms[room_x + Cave::kColumns * room_y]; }

void RoomScreen::FaceHeldDirection(const Input& input) {
  // Only one direction at a time, up first; with none held she stops.
  if (input.key_held(Input::kUp)) {
    player.Move(kNorth);
  } else if (input.key_held(Input::kDown)) {
    player.Move(kSouth);
  } else if (input.key_held(Input::kLeft)) {
    player.Move(kWest);
  } else if (input.key_held(Input::kRight)) {
    player.Move(kEast);
  } else {
    player.Stop();
  }
}

bool RoomScreen::ChangeRoom() {
  const Rect box = player.CollisionBox();
  const int x = static_cast<int>(player.x);
  const int y = static_cast<int>(player.y);
  // A border is crossed once her box is within a pixel of it; each arrival point leaves the box
  // well inside, e.g. arriving at x = 9 puts its left edge at 5.
  if (box.left < 1) {
    --room_x;
    player.SetPosition(kArriveFromEast, y);
  } else if (box.right > kRoomWidth - 1) {
    ++room_x;
    player.SetPosition(kArriveFromWest, y);
  } else if (box.top < 1) {
    if (room_y != 0) {
      --room_y;
      player.SetPosition(x, kArriveFromSouth);
    } else if (player.has_tome) {
      // Out through the top of the first row: with the tome the game is won, without it she is
      // turned back below the border.
      return false;
    } else {
      dialog.SetMessage(kMouthRefusal);
      player.SetPosition(x, kArriveFromNorth);
    }
  } else if (box.bottom > kRoomHeight - 1) {
    ++room_y;
    player.SetPosition(x, kArriveFromNorth);
    // Shown on each descent into the dark rows while she has no lantern.
    if (!player.has_lantern && room_y >= kFirstDarkRow) dialog.SetMessage(kDarknessHint);
  }
  return true;
}

void RoomScreen::Act(Audio& audio) {
  const Room::Cell cell = player.Interact(CurrentRoom());
  switch (cell.tile) {
    case Room::kWall:
      dialog.SetMessage(cell.sprite == kLoneRockSprite ? kLoneRockMessage : kRockMessage);
      break;
    case Room::kHole:
      dialog.SetMessage(kHoleMessage);
      break;
    case Room::kWater:
      dialog.SetMessage(kWaterMessage);
      break;
    case Room::kOrb:
      OpenPuzzle();
      break;
    case Room::kTome:
      PickUp(audio, Room::kTome, kTomeMessage);
      break;
    case Room::kLantern:
      PickUp(audio, Room::kLantern, kLanternMessage);
      break;
    case Room::kSeal:
      dialog.SetMessage(kSealMessage);
      break;
    default:
      break;
  }
}

void RoomScreen::PickUp(Audio& audio, Room::Tile item, const char* message) {
  // Called only with the tome or the lantern, each of which sets its own flag.
  CurrentRoom().ClearItem(item);
  if (item == Room::kTome) player.has_tome = true;
  if (item == Room::kLantern) player.has_lantern = true;
  audio.play_sample("item.wav");
  dialog.SetMessage(message);
}

void RoomScreen::OpenPuzzle() {
  region = cave.FindRegion(room_x, room_y + 1);
  entrance = cave.FindEntrance(region);
  exit = cave.FindExit(region);
}

void RoomScreen::DrawPuzzle(Graphics& graphics) const {
  const int w = graphics.width();
  const int h = graphics.height();
  const int cx = w / 2;
  const int cy = h / 2;
  graphics.draw_rect({0, 0}, {w, h}, kShade, true);
  // Half of the map's side in pixels, from the region's height in cells: a region 5 cells tall
  // gives 5 * 16 / 2 = 40.
  const int e = static_cast<int>((region.bottom - region.top + 1) * kMapTile * 0.5);
  orb.draw(graphics, cx - kOrbSize / 2, cy - kOrbSize / 2);
  // The 8-pixel arrow sits 4 pixels into the entrance column's 16-pixel tile, so it is centred,
  // and its 5 rows end one pixel above the map; the exit arrow starts one pixel below it.
  arrow.draw(graphics, cx - e + kMapTile * entrance + 4, cy - e - 6);
  arrow.draw(graphics, cx - e + kMapTile * exit + 4, cy + e + 1);
  cave.DrawTiles(graphics, region, cx - e, cy - e, kMapSymbols);
}
