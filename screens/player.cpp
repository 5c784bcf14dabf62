#include "screens/player.h"

#include <cmath>
#include <cstdint>

namespace {
constexpr double kPixelsPerMs = 0.075;
constexpr unsigned int kWalkCycleMs = 500;
constexpr int kFrameMs = 125;
constexpr int kFramesPerRow = 4;
constexpr double kCellScale = 0.0625;  // one cell per 16 pixels
constexpr double kRoomWidth = Room::kColumns * Room::kCellSize;
constexpr double kRoomHeight = Room::kRows * Room::kCellSize;
// The play screen changes rooms once her box is within a pixel of the border; a step cut short
// at the border stops half way into that band.
constexpr double kBandMiddle = 0.5;
}  // namespace

Player::Player(int x, int y) : x(x), y(y), sheet("char.png", 4, 16, 24) {}

void Player::Move(Direction direction) {
  facing = direction;
  state = kWalking;
}

void Player::Stop() { state = kStanding; }

void Player::SetPosition(int new_x, int new_y) {
  x = new_x;
  y = new_y;
  state = kStanding;
}

void Player::Update(const Room& room, unsigned int elapsed_ms) {
  if (state != kWalking) return;
  const double step = static_cast<double>(elapsed_ms) * kPixelsPerMs;
  // With every frame as long, a step refused for leaving the grid would keep her short of a
  // doorway for good. Cut short half way into the border band, it lets the room change next
  // frame. The shorter step is tested like any other, so rock beside the doorway still stops
  // her; one refused inside the grid would stand on the same cells and stays refused.
  const double to_band = DistanceToBorderBand();
  if (Walk(room, step) || (to_band > 0 && to_band < step && Walk(room, to_band))) {
    walk_timer = static_cast<int>((static_cast<uint32_t>(walk_timer) + elapsed_ms) % kWalkCycleMs);
  }
}

Rect Player::CollisionBox() const { return Rect(x - 4, y - 2, x + 4, y + 4); }

Rect Player::DrawBox() const { return Rect(x - 8, y - 8, x + 8, y + 8); }

void Player::Draw(Graphics& graphics, int offset_x, int offset_y) const {
  sheet.draw(graphics, SpriteNumber(), static_cast<int>((x - offset_x) - 8),
             static_cast<int>((y - offset_y) - 16));
}

Room::Cell Player::Interact(const Room& room) const {
  int column = static_cast<int>(std::floor(x * kCellScale));
  int row = static_cast<int>(std::floor(y * kCellScale));
  switch (facing) {
    case kNorth:
      --row;
      break;
    case kEast:
      ++column;
      break;
    case kSouth:
      ++row;
      break;
    case kWest:
      --column;
      break;
  }
  return room.GetCell(column, row);
}

int Player::SpriteNumber() const {
  const int walking_frame = state == kWalking ? walk_timer / kFrameMs : 0;
  return kFramesPerRow * facing + walking_frame;
}

bool Player::MoveIfPossible(const Room& room, double dx, double dy) {
  // Put back where she stood, not stepped back: (y + dy) - dy can round onto the next cell.
  const double from_x = x;
  const double from_y = y;
  x += dx;
  y += dy;
  const bool walkable = room.BoxWalkable(CollisionBox());
  if (!walkable) {
    x = from_x;
    y = from_y;
  }
  return walkable;
}

bool Player::Collision(const Room& room) const { return !room.BoxWalkable(CollisionBox()); }

bool Player::Walk(const Room& room, double distance) {
  switch (facing) {
    case kNorth:
      return MoveIfPossible(room, 0.0, -distance);
    case kEast:
      return MoveIfPossible(room, distance, 0.0);
    case kSouth:
      return MoveIfPossible(room, 0.0, distance);
    case kWest:
      return MoveIfPossible(room, -distance, 0.0);
  }
  return false;
}

double Player::DistanceToBorderBand() const {
  const Rect box = CollisionBox();
  switch (facing) {
    case kNorth:
      return box.top - kBandMiddle;
    case kEast:
      return kRoomWidth - kBandMiddle - box.right;
    case kSouth:
      return kRoomHeight - kBandMiddle - box.bottom;
    case kWest:
      return box.left - kBandMiddle;
  }
  return 0.0;
}
