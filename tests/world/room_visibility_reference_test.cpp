// The room's field of view against a plain, unhurried shadowcaster written out here, over grown
// and noisy rooms, origins inside and outside the grid and every kind of radius: whatever the
// room does to be fast, it must light exactly the same cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/world/room_fixtures.h"
#include "world/room.h"

namespace {

struct Slopes {
  double start;
  double end;
};

// Sorted, never overlapping; shadows that only touch stay apart.
class ReferenceShadows {
 public:
  bool Covers(const Slopes& p) const {
    for (const Slopes& s : shadows_) {
      if (p.start >= s.start && s.end >= p.end) return true;
    }
    return false;
  }

  void Add(const Slopes& s) {
    size_t i = 0;
    while (i < shadows_.size() && shadows_[i].start < s.start) ++i;
    const bool previous = i > 0 && shadows_[i - 1].end > s.start;
    const bool next = i < shadows_.size() && shadows_[i].start < s.end;
    if (previous && next) {
      shadows_[i - 1].end = shadows_[i].end;
      shadows_.erase(shadows_.begin() + i);
    } else if (next) {
      shadows_[i].start = s.start;
    } else if (previous) {
      shadows_[i - 1].end = s.end;
    } else {
      shadows_.insert(shadows_.begin() + i, s);
    }
  }

 private:
  std::vector<Slopes> shadows_;
};

void ReferenceVisibility(Room& room, int x, int y, int radius) {
  // (dx, dy) of (row, col) in each octant: col * (a, b) + row * (c, d).
  const int octants[8][4] = {{1, 0, 0, -1}, {0, -1, 1, 0}, {0, 1, 1, 0},   {1, 0, 0, 1},
                             {-1, 0, 0, 1}, {0, 1, -1, 0}, {0, -1, -1, 0}, {-1, 0, 0, -1}};
  for (Room::Cell& cell : room.cells) cell.visible = false;
  room.SetVisible(x, y, true);
  for (const auto& o : octants) {
    ReferenceShadows shadows;
    for (int row = 1; row < radius; ++row) {
      for (int col = 0; col <= row; ++col) {
        const int dx = col * o[0] + row * o[2];
        const int dy = col * o[1] + row * o[3];
        if (dx * dx + dy * dy >= radius * radius) continue;
        const Slopes projection{static_cast<double>(col) / (row + 1),
                                static_cast<double>(col + 1) / row};
        const int cx = x + dx;
        const int cy = y + dy;
        if (shadows.Covers(projection)) {
          room.SetVisible(cx, cy, false);
        } else if (cx >= 0 && cx < Room::kColumns && cy >= 0 && cy < Room::kRows) {
          room.SetVisible(cx, cy, true);
          if (room.GetTile(cx, cy) == Room::kWall) shadows.Add(projection);
        }
      }
    }
  }
}

// Grown rooms of every kind, and unsmoothed noise, dense and sparse, for many small shadows.
std::vector<Room> TestRooms() {
  std::vector<Room> rooms;
  for (uint32_t seed = 1; seed <= 5; ++seed) {
    rooms.push_back(Room().Generate(seed).OpenNorth().OpenSouth().OpenEast().OpenWest());
  }
  rooms.push_back(Room().GenerateControlRoom(3).OpenEast().OpenWest());
  rooms.push_back(Room().GenerateTreasureRoom(11).OpenNorth());
  for (const float density : {0.45f, 0.2f, 0.08f}) {
    Room noise;
    noise.rng.seed(static_cast<uint32_t>(density * 100));
    noise.FillRandom(density);
    rooms.push_back(noise);
  }
  rooms.push_back(test::FilledRoom(Room::kGround));
  return rooms;
}

}  // namespace

TEST(RoomVisibilityReference, LightsTheSameCellsAsAPlainShadowcaster) {
  const int radii[] = {-3, 0, 1, 2, 3, 4, 5, 7, 9, 13, 16, 24};
  constexpr int kRadii = sizeof(radii) / sizeof(radii[0]);
  const std::vector<Room> rooms = TestRooms();
  int turn = 0;
  for (size_t r = 0; r < rooms.size(); ++r) {
    Room fast = rooms[r];
    Room plain = rooms[r];
    // Every origin from three cells beyond each edge, each with a radius from the list in turn;
    // seen flags pile up over the run, so they are compared too.
    for (int y = -3; y < Room::kRows + 3; ++y) {
      for (int x = -3; x < Room::kColumns + 3; ++x) {
        const int radius = radii[turn++ % kRadii];
        fast.CalculateVisibility(x, y, radius);
        ReferenceVisibility(plain, x, y, radius);
        ASSERT_TRUE(test::SameCells(fast, plain))
            << "room " << r << " origin " << x << "," << y << " radius " << radius;
      }
    }
  }
}

TEST(RoomVisibilityReference, FarOriginsAndWideRadiiLightTheSameCells) {
  struct Case {
    int x, y, radius;
  };
  const Case cases[] = {{-20, 14, 40}, {60, -10, 50}, {16, 50, 30}, {16, 14, 60}, {-9, -9, 30}};
  for (const Room& room : TestRooms()) {
    Room fast = room;
    Room plain = room;
    for (const Case c : cases) {
      fast.CalculateVisibility(c.x, c.y, c.radius);
      ReferenceVisibility(plain, c.x, c.y, c.radius);
      ASSERT_TRUE(test::SameCells(fast, plain)) << c.x << "," << c.y << " radius " << c.radius;
    }
  }
}
