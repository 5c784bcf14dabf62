// The whole cave of one game: 20 x 20 room slots grown from one seed in a fixed layout, the
// sliding-puzzle regions worked from the control rooms, the doors kept in agreement with the
// rooms beyond them, and the small map symbols of a block of slots.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/graphics.h"
#include "engine/rect.h"
#include "engine/spritemap.h"
#include "world/direction.h"
#include "world/room.h"

class Cave {
 public:
  static constexpr int kColumns = 20;
  static constexpr int kRows = 20;

  // Every slot empty, the generator at its default seed.
  Cave();

  // Closed sides of a slot: 1 north, 2 west, 4 south, 8 east; 15 for an empty slot or a
  // position outside the grid.
  int GetTile(int x, int y) const;
  // Seals every door that faces a closed side, an empty slot or the grid's edge, and opens
  // every other; the north doors of the top row are left alone.
  void FixAllExits();
  void FixExits(int x, int y);
  // Exchange two whole rooms, then fix every door. Slots outside the grid, or a value that is
  // no direction, change nothing.
  void SwapRooms(int x, int y, Direction d);
  void SwapRooms(int x1, int y1, int x2, int y2);
  // One map symbol per slot of the area (both edges included), base + the slot's closed sides.
  void DrawTiles(Graphics& graphics, const Rect& area, int x, int y, int base) const;

  // The square puzzle region whose first row is `row`, found by scanning from column x - side.
  Rect FindRegion(int x, int row) const;
  // Offset from the region's left column of the first grown room just above (entrance) or just
  // below (exit) it; -1 when there is none.
  int FindEntrance(const Rect& region) const;
  int FindExit(const Rect& region) const;
  // Slides the room beside the region's empty slot into it, moving in direction d.
  bool ShiftRegion(const Rect& region, Direction d);
  // 1000 random slides, one draw each whether or not the slide can be made.
  void ShuffleRegion(const Rect& region);

  // Grows the fixed layout from the seed: the same seed always grows the same cave.
  void GenerateStatic(uint32_t seed);
  void AddLanternToRegion(const Rect& region);
  // Grows every slot of the region as an ordinary room without doors.
  void PlaceRegion(const Rect& region);

  // Slot (x, y) is element x + 20 y; row 0 is the surface.
  std::vector<Room> rooms;
  std::mt19937 rng;
  SpriteMap map;

 private:
  // One value per slot, in the order of `rooms`.
  using SlotValues = std::array<uint8_t, kColumns * kRows>;
  struct Slot {
    int x;
    int y;
  };

  static bool Inside(int x, int y);
  bool Grown(int x, int y) const;
  Room& At(int x, int y);
  const Room& At(int x, int y) const;
  int RowStartOfGrownRoom(const Rect& region, int row) const;
  // The empty slot and the neighbour whose room would slide into it; false when the region
  // has no empty slot or the slide is refused.
  bool FindSlide(const Rect& region, Direction d, Slot& empty, Slot& mover) const;
  // The sides of each room that are solid rock; they never change once its doors are dug.
  SlotValues ClosedSides() const;
  void FixAllExits(const SlotValues& closed);
  void FixExits(int x, int y, const SlotValues& closed);
  void FixAround(Slot slot, const SlotValues& closed);
  bool CanTakeLantern(const Rect& region) const;
};
