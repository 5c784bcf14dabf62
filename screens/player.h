// The heroine: where her feet stand in the current room, which way she faces, her walk and
// what she carries. She knows nothing of input or of the cave; the play screen drives her.
#pragma once

#include "engine/rect.h"
#include "engine/spritemap.h"
#include "world/direction.h"
#include "world/room.h"

class Graphics;

class Player {
 public:
  Player(int x, int y);

  // Faces the direction and starts walking; nothing moves until Update.
  void Move(Direction direction);
  void Stop();
  // Puts her at a whole-pixel position and stops her; the facing stays.
  void SetPosition(int x, int y);
  // One frame of walking at 75 px/s; a step that leaves walkable ground is taken back whole,
  // except that one out through a doorway ends within a pixel of the room's border.
  void Update(const Room& room, unsigned int elapsed_ms);

  // Her feet, the box that must stand on ground: 8 wide, 6 high.
  Rect CollisionBox() const;
  // The 16 x 16 box centred on her position.
  Rect DrawBox() const;
  // Draws her current frame shifted left and up by the offsets.
  void Draw(Graphics& graphics, int offset_x, int offset_y) const;
  // The cell one step ahead of her feet.
  Room::Cell Interact(const Room& room) const;
  // The sheet tile that Draw shows.
  int SpriteNumber() const;
  // Moves by (dx, dy) if the box lands on ground, else stays; says whether it moved.
  bool MoveIfPossible(const Room& room, double dx, double dy);
  // Whether the box at the present position is blocked.
  bool Collision(const Room& room) const;

  static constexpr int kStanding = 0;
  static constexpr int kWalking = 1;

  double x;
  double y;
  Direction facing = kSouth;
  int state = kStanding;
  SpriteMap sheet;
  int walk_timer = 0;
  bool has_tome = false;
  bool has_lantern = false;

 private:
  // Moves her the distance in her facing if the box lands on ground; says whether it did.
  bool Walk(const Room& room, double distance);
  // How far her box can go in her facing to stop half way into the band along the border.
  double DistanceToBorderBand() const;
};
