// What the cave tests compare and look at: whole rooms and caves, and the doors between slots.
#pragma once

#include <cstdint>

#include "world/cave.h"
#include "world/direction.h"
#include "world/room.h"

namespace test {

// Cells with their light and sprites, generator state and `blank`.
bool SameRoom(const Room& a, const Room& b);
bool SameCave(const Cave& a, const Cave& b);

// A room that only marks its place: not blank, told apart by its generator's seed.
Room Marker(uint32_t tag);
bool IsMarker(const Room& room, uint32_t tag);

enum class Door { kNone, kOpen, kSealed, kOther };

// The state of the door on side d of a room, read from its two border cells.
Door DoorOn(const Room& room, Direction d);

// The closed-sides bit of side d (1 north, 2 west, 4 south, 8 east) and of the side facing it.
int ClosedBit(Direction d);

// Room at the slot d of (x, y), or null outside the grid.
const Room* Beside(const Cave& cave, int x, int y, Direction d);

}  // namespace test
