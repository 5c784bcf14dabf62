// The field of view on real grown rooms: Room::CalculateVisibility beside libtcod's recursive
// shadowcasting, on the same cells, from the same origins, at the game's largest radius (13,
// the top rows) and a deep one (5). Both light the rock they see, as the game does.
#include <benchmark/benchmark.h>
#include <libtcod/fov.h>

#include <memory>
#include <vector>

#include "world/room.h"

namespace {

constexpr int kRoomCount = 16;

struct Origin {
  int room;
  int x;
  int y;
};

struct Rooms {
  std::vector<Room> rooms;
  std::vector<Origin> origins;  // every ground cell of every room
};

const Rooms& GrownRooms() {
  static const Rooms grown = [] {
    Rooms built;
    for (uint32_t seed = 1; seed <= kRoomCount; ++seed) {
      built.rooms.push_back(Room().Generate(seed).OpenNorth().OpenSouth());
      const Room& room = built.rooms.back();
      for (int y = 0; y < Room::kRows; ++y) {
        for (int x = 0; x < Room::kColumns; ++x) {
          if (room.GetTile(x, y) == Room::kGround) {
            built.origins.push_back({static_cast<int>(seed) - 1, x, y});
          }
        }
      }
    }
    return built;
  }();
  return grown;
}

using TcodMap = std::unique_ptr<TCOD_Map, decltype(&TCOD_map_delete)>;

// The same rooms for libtcod: only rock blocks sight, only ground is walkable.
std::vector<TcodMap> TcodMaps(const Rooms& grown) {
  std::vector<TcodMap> maps;
  for (const Room& room : grown.rooms) {
    maps.emplace_back(TCOD_map_new(Room::kColumns, Room::kRows), &TCOD_map_delete);
    for (int y = 0; y < Room::kRows; ++y) {
      for (int x = 0; x < Room::kColumns; ++x) {
        const Room::Tile tile = room.GetTile(x, y);
        TCOD_map_set_properties(maps.back().get(), x, y, tile != Room::kWall,
                                tile == Room::kGround);
      }
    }
  }
  return maps;
}

void BM_RoomCalculateVisibility(benchmark::State& state) {
  const int radius = static_cast<int>(state.range(0));
  const Rooms& grown = GrownRooms();
  std::vector<Room> rooms = grown.rooms;
  size_t next = 0;
  for (auto _ : state) {
    const Origin& origin = grown.origins[next];
    next = (next + 1) % grown.origins.size();
    rooms[origin.room].CalculateVisibility(origin.x, origin.y, radius);
    benchmark::DoNotOptimize(rooms[origin.room].cells.data());
  }
}

void BM_LibtcodShadowcasting(benchmark::State& state) {
  const int radius = static_cast<int>(state.range(0));
  const Rooms& grown = GrownRooms();
  std::vector<TcodMap> maps = TcodMaps(grown);
  size_t next = 0;
  for (auto _ : state) {
    const Origin& origin = grown.origins[next];
    next = (next + 1) % grown.origins.size();
    TCOD_map_compute_fov(maps[origin.room].get(), origin.x, origin.y, radius, true, FOV_SHADOW);
    benchmark::DoNotOptimize(maps[origin.room].get());
  }
}

BENCHMARK(BM_RoomCalculateVisibility)->Arg(13)->Arg(5);
BENCHMARK(BM_LibtcodShadowcasting)->Arg(13)->Arg(5);

}  // namespace
