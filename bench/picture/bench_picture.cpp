// Decoding a picture as the game does, from the chunks it keeps: an ordinary one, and the same
// one with pixel data that goes on to inflate to 3.9 GB past its last row, which should cost
// about as little.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/content/png.h"
#include "engine/content/png_decoder.h"
#include "tests/support/png_bytes.h"

namespace {

void Decode(benchmark::State& state, const std::string& file) {
  const std::string kept = Png::PixelsOnly(file);
  for (auto _ : state) {
    std::string reason;
    SDL_Surface* surface = PngDecoder::Decode(kept, reason);
    if (!surface) {
      state.SkipWithError(reason.c_str());
      break;
    }
    SDL_FreeSurface(surface);
  }
}

void BM_Picture(benchmark::State& state) { Decode(state, test::GradientPng(16, 16)); }
BENCHMARK(BM_Picture)->Unit(benchmark::kMicrosecond);

void BM_PictureWithGigabytesOfPixelData(benchmark::State& state) {
  Decode(state, test::InflateBombPng(16, 16, 3900000000));
}
BENCHMARK(BM_PictureWithGigabytesOfPixelData)->Unit(benchmark::kMicrosecond);

}  // namespace
