// What the game reads of a track before the mixer sees it, as the bytes around the track grow:
// false pages after it, and before it within the decoder's first read. The cost should grow with
// the file alone, not with the file times the size of a page.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/content/ogg.h"
#include "engine/content/vorbis.h"
#include "tests/support/vorbis_stream.h"

namespace {

// "OggS" and 0xFF over and over: a false page every 64 bytes, each claiming some 60 KB.
std::string FalsePages(size_t size) {
  const std::string one = "OggS" + std::string(60, '\xFF');
  std::string pages;
  while (pages.size() < size) pages += one;
  return pages;
}

void Weigh(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    const std::string refusal = Vorbis::Refusal(file, Vorbis::Device{});
    benchmark::DoNotOptimize(refusal);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

// A track with the megabytes given of false pages after it.
void BM_TrackBeforeFalsePages(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * 1024 * 1024;
  Weigh(state, test::VorbisSilence(2000) + FalsePages(bytes));
}
BENCHMARK(BM_TrackBeforeFalsePages)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// The megabytes given of false pages alone, the first read's worth of them searched.
void BM_FalsePagesAlone(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * 1024 * 1024;
  Weigh(state, FalsePages(bytes));
}
BENCHMARK(BM_FalsePagesAlone)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// A track after most of a first read of false pages.
void BM_TrackAfterFalsePages(benchmark::State& state) {
  Weigh(state, FalsePages(Ogg::kFirstPageWindow - 1024) + test::VorbisSilence(2000));
}
BENCHMARK(BM_TrackAfterFalsePages)->Unit(benchmark::kMillisecond);

}  // namespace
