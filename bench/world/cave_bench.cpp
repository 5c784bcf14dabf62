// Growing the cave lies between pressing start on the title screen and the first frame of play:
// at most 50 ms a cave, median. Each iteration grows from the next seed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/world/quiet_stderr.h"
#include "world/cave.h"

namespace {

// Growing again into one cave: every slot is emptied first, then the layout grown.
void BM_GenerateStatic(benchmark::State& state) {
  bench::QuietStderr quiet;
  const auto cave = std::make_unique<Cave>();
  uint32_t seed = 0;
  for (auto _ : state) {
    cave->GenerateStatic(seed++);
    benchmark::DoNotOptimize(cave->rooms.data());
  }
}
BENCHMARK(BM_GenerateStatic)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// What the play screen does: a new cave, then its layout.
void BM_NewCave(benchmark::State& state) {
  bench::QuietStderr quiet;
  uint32_t seed = 0;
  for (auto _ : state) {
    const auto cave = std::make_unique<Cave>();
    cave->GenerateStatic(seed++);
    benchmark::DoNotOptimize(cave->rooms.data());
  }
}
BENCHMARK(BM_NewCave)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// The four shuffles alone, on a grown cave: 4000 slide attempts with their door fixing.
void BM_ShuffleRegions(benchmark::State& state) {
  bench::QuietStderr quiet;
  const auto cave = std::make_unique<Cave>();
  cave->GenerateStatic(1);
  const Rect regions[4] = {Rect(9, 2, 10, 3), Rect(8, 5, 10, 7), Rect(7, 9, 10, 12),
                           Rect(6, 14, 10, 18)};
  for (auto _ : state) {
    for (const Rect& region : regions) cave->ShuffleRegion(region);
    benchmark::DoNotOptimize(cave->rooms.data());
  }
}
BENCHMARK(BM_ShuffleRegions)->Unit(benchmark::kMillisecond);

}  // namespace
