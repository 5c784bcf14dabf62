// Growing rooms lies between pressing start and the first frame of play; the field of view is
// recomputed every frame. Each iteration grows from the next seed, so a figure is an average
// over many rooms, repeated attempts included.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/world/quiet_stderr.h"
#include "world/room.h"

namespace {

void BM_GenerateRoom(benchmark::State& state) {
  bench::QuietStderr quiet;
  Room room;
  uint32_t seed = 0;
  for (auto _ : state) benchmark::DoNotOptimize(room.Generate(seed++).cells.data());
}
BENCHMARK(BM_GenerateRoom)->Unit(benchmark::kMicrosecond);

void BM_GenerateControlRoom(benchmark::State& state) {
  bench::QuietStderr quiet;
  Room room;
  uint32_t seed = 0;
  for (auto _ : state) benchmark::DoNotOptimize(room.GenerateControlRoom(seed++).cells.data());
}
BENCHMARK(BM_GenerateControlRoom)->Unit(benchmark::kMicrosecond);

void BM_GenerateTreasureRoom(benchmark::State& state) {
  bench::QuietStderr quiet;
  Room room;
  uint32_t seed = 0;
  for (auto _ : state) benchmark::DoNotOptimize(room.GenerateTreasureRoom(seed++).cells.data());
}
BENCHMARK(BM_GenerateTreasureRoom)->Unit(benchmark::kMicrosecond);

// A grown room with all four doors dug, as the cave leaves most of its rooms.
void BM_GenerateRoomWithDoors(benchmark::State& state) {
  bench::QuietStderr quiet;
  Room room;
  uint32_t seed = 0;
  for (auto _ : state) {
    room.Generate(seed++).OpenNorth().OpenSouth().OpenEast().OpenWest();
    benchmark::DoNotOptimize(room.cells.data());
  }
}
BENCHMARK(BM_GenerateRoomWithDoors)->Unit(benchmark::kMicrosecond);

// The largest light of the game, from the middle of a grown room.
void BM_CalculateVisibility(benchmark::State& state) {
  Room room;
  room.Generate(1);
  int x = 16;
  int y = 14;
  while (room.GetTile(x, y) != Room::kGround) ++y;
  for (auto _ : state) {
    room.CalculateVisibility(x, y, 13);
    benchmark::DoNotOptimize(room.cells.data());
  }
}
BENCHMARK(BM_CalculateVisibility);

}  // namespace
