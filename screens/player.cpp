#include "screens/player.h"

#include <cmath>
#include <cstdint>

namespace {
constexpr double kPixelsPerMs = 0.075;
constexpr unsigned int kWalkCycleMs = 500;
constexpr int kFrameMs = 125;
constexpr int kFramesPerRow = 4;
constexpr double kCellScale = 0.0625;  // one cell per 16 pixels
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
  double dx = 0.0;
  double dy = 0.0;
  switch (facing) {
    case kNorth:
      dy = -step;
      break;
    case kEast:
      dx = step;
      break;
    case kSouth:
      dy = step;
      break;
    case kWest:
      dx = -step;
      break;
  }
  if (MoveIfPossible(room, dx, dy)) {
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
  x += dx;
  y += dy;
  const bool walkable = room.BoxWalkable(CollisionBox());
  if (!walkable) {
    x -= dx;
    y -= dy;
  }
  return walkable;
}

bool Player::Collision(const Room& room) const { return !room.BoxWalkable(CollisionBox()); }
