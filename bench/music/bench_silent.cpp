// What packets and pages that give no sound cost the decoder as the mixer reads a track: its read
// walks every one of them between two packets that give sound, and its seek back to the start of a
// loop reads on through them too. Timed in libvorbisfile as SDL_mixer 2.6.2 calls it, per item.
//
// What the game's own check of the largest such tracks costs it.
//
// And the plain mixer playing such tracks on the dummy device: the share of a core it keeps busy
// and the longest the game's thread waits for the mixer's lock, which is what freezes a frame.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/content/memory_vorbis.h"
#include "engine/content/vorbis.h"
#include "tests/support/vorbis_stream.h"

namespace {

// A track of a tenth of a second of silence whose second audio packet comes after the empty
// packets and pages given, and with the comments given.
std::string Track(int empty_packets, int empty_pages, const std::vector<std::string>& tags = {}) {
  test::StreamShape shape;
  shape.packets = 35;
  shape.empty_packets = empty_packets;
  shape.empty_pages = empty_pages;
  return test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, shape, tags);
}

// One pass of a loop at the track's start: the seek back, and the reads until the first sound.
void Pass(benchmark::State& state, const std::string& track, int64_t items) {
  MemoryVorbis::Source memory{track};
  OggVorbis_File file;
  if (MemoryVorbis::Open(memory, file) != 0) {
    state.SkipWithError("vorbisfile does not open the track");
    return;
  }
  char pcm[4096];
  for (auto _ : state) {
    ov_pcm_seek(&file, 0);
    int section = 0;
    long got = 0;
    while ((got = ov_read(&file, pcm, sizeof pcm, 0, 2, 1, &section)) == 0) {
    }
    benchmark::DoNotOptimize(got);
  }
  ov_clear(&file);
  state.counters["items"] = static_cast<double>(items);
  state.counters["bytes"] = static_cast<double>(track.size());
}

void BM_PassOverEmptyPackets(benchmark::State& state) {
  const auto packets = static_cast<int>(state.range(0));
  Pass(state, Track(packets, 0), packets);
}
BENCHMARK(BM_PassOverEmptyPackets)
    ->Arg(0)
    ->Arg(25500)
    ->Arg(255000)
    ->Arg(2550000)
    ->Unit(benchmark::kMicrosecond);

void BM_PassOverEmptyPages(benchmark::State& state) {
  const auto pages = static_cast<int>(state.range(0));
  Pass(state, Track(0, pages), pages);
}
BENCHMARK(BM_PassOverEmptyPages)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// What the game's own check of such a track costs: 4 MB of empty packets, or of empty pages.
void BM_WeighEmptyPackets(benchmark::State& state) {
  const std::string track = Track(14487 * 255, 0, {"LOOPSTART=0", "LOOPEND=64"});
  for (auto _ : state) benchmark::DoNotOptimize(Vorbis::Refusal(track, Vorbis::Device{}));
}
BENCHMARK(BM_WeighEmptyPackets)->Unit(benchmark::kMillisecond);

void BM_WeighEmptyPages(benchmark::State& state) {
  const std::string track = Track(0, 151000, {"LOOPSTART=0", "LOOPEND=64"});
  for (auto _ : state) benchmark::DoNotOptimize(Vorbis::Refusal(track, Vorbis::Device{}));
}
BENCHMARK(BM_WeighEmptyPages)->Unit(benchmark::kMillisecond);

double cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The plain mixer loops the track for a second an iteration, while this thread takes its lock
// every millisecond as the game's does when it sets the volume.
void Plays(benchmark::State& state, const std::string& track) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    state.SkipWithError("no mixer");
    return;
  }
  Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(track.data(), track.size()), 1);
  if (music == nullptr || Mix_PlayMusic(music, -1) != 0) {
    state.SkipWithError(Mix_GetError());
    return;
  }
  double busy = 0, played = 0, longest_wait = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = cpu_seconds();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
      const auto asked = std::chrono::steady_clock::now();
      Mix_VolumeMusic(MIX_MAX_VOLUME);
      const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - asked;
      longest_wait = std::max(longest_wait, waited.count());
      SDL_Delay(1);
    }
    busy += cpu_seconds() - cpu;
    played += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["core"] = busy / played;
  state.counters["longest_wait_ms"] = longest_wait * 1000;
  state.counters["playing"] = Mix_PlayingMusic();
  Mix_HaltMusic();
  Mix_FreeMusic(music);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Empty packets at the start of a loop of the first 64 samples.
void BM_MixerLoopsOverEmptyPackets(benchmark::State& state) {
  Plays(state, Track(static_cast<int>(state.range(0)), 0, {"LOOPSTART=0", "LOOPEND=64"}));
}
BENCHMARK(BM_MixerLoopsOverEmptyPackets)
    ->Arg(0)
    ->Arg(3692)
    ->Arg(25500)
    ->Arg(255000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Empty pages at the start of a loop of the first 64 samples.
void BM_MixerLoopsOverEmptyPages(benchmark::State& state) {
  Plays(state, Track(0, static_cast<int>(state.range(0)), {"LOOPSTART=0", "LOOPEND=64"}));
}
BENCHMARK(BM_MixerLoopsOverEmptyPages)
    ->Arg(1384)
    ->Arg(5000)
    ->Arg(151000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The same before a tenth of a second of sound, looped whole.
void BM_MixerPlaysOverEmptyPackets(benchmark::State& state) {
  Plays(state, Track(static_cast<int>(state.range(0)), 0));
}
BENCHMARK(BM_MixerPlaysOverEmptyPackets)
    ->Arg(0)
    ->Arg(66000)
    ->Arg(255000)
    ->Arg(2550000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
