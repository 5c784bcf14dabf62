// What the decoder reads of a track through the game's stream, counted by its meter: to open it,
// and at most in a span of play, for real and encoder-made tracks; and what reading costs the
// decoder, in the time it takes and in the share of a core, for tracks shaped to make it read far
// more than their sound needs. Each case is opened once and played a second: its counters are
// the figures, the time is the open's.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/content_file.h"
#include "engine/content/read_meter.h"
#include "engine/content/vorbis.h"
#include "tests/support/read_shapes.h"
#include "tests/support/vorbis_stream.h"

namespace {

using Clock = std::chrono::steady_clock;

const ReadMeter::Bounds kUnbounded = {LLONG_MAX, LLONG_MAX, std::chrono::milliseconds(0)};
const int kPlayMilliseconds = 1000;
const int kLookEveryMilliseconds = 2;

double ProcessSeconds() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Sample {
  Clock::time_point at;
  long long bytes;
};

// The most read between two looks no more than the span apart.
long long MostInSpan(const std::vector<Sample>& samples, Clock::duration span) {
  long long most = 0;
  size_t first = 0;
  for (size_t last = 0; last < samples.size(); ++last) {
    while (samples[last].at - samples[first].at > span) ++first;
    most = std::max(most, samples[last].bytes - samples[first].bytes);
  }
  return most;
}

// Opens the track through the game's stream with the meter given, plays it looped for a second
// and reports what was read, the share of a core taken and the longest wait for the mixer's lock.
void OpenAndPlay(benchmark::State& state, const std::string& bytes,
                 const ReadMeter::Bounds& bounds) {
  if (bytes.empty()) {
    state.SkipWithError("the track could not be made");
    return;
  }
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  SDL_InitSubSystem(SDL_INIT_AUDIO);
  Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024);
  const std::string path = "/tmp/tessmere-bench-meter.ogg";
  std::ofstream(path, std::ios::binary) << bytes;
  for (auto _ : state) {
    ContentFile file(path);
    auto meter = std::make_shared<ReadMeter>(bounds);
    const auto begin = Clock::now();
    Mix_Music* music = Mix_LoadMUSType_RW(file.release_stream(0, bytes.size(), meter), MUS_OGG, 1);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    state.counters["open_bytes"] = static_cast<double>(meter->bytes_read());
    state.counters["preflight"] = Vorbis::Refusal(bytes, Vorbis::Device{}).empty();
    if (music == nullptr) {
      state.SetLabel(meter->stopped() ? meter->reason() : SDL_GetError());
      continue;
    }
    const long long opened_with = meter->bytes_read();
    meter->opened();
    const double cpu_before = ProcessSeconds();
    const auto start = Clock::now();
    Mix_FadeInMusic(music, -1, 0);
    std::vector<Sample> samples;
    double longest_lock = 0;
    while (Clock::now() - start < std::chrono::milliseconds(kPlayMilliseconds)) {
      // The mixer's lock is held through every call of the game's, this one too; the count is
      // read beside it, a look at a number the mixer's thread writes.
      const auto asked = Clock::now();
      Mix_PlayingMusic();
      samples.push_back({Clock::now(), meter->bytes_read() - opened_with});
      longest_lock =
          std::max(longest_lock, std::chrono::duration<double>(Clock::now() - asked).count());
      SDL_Delay(kLookEveryMilliseconds);
    }
    const double played = std::chrono::duration<double>(Clock::now() - start).count();
    const double core = (ProcessSeconds() - cpu_before) / played;
    const bool plays = Mix_PlayingMusic() == 1;
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    const long long read = samples.back().bytes;
    state.counters["play_bytes"] = static_cast<double>(read);
    state.counters["span_bytes"] = static_cast<double>(
        MostInSpan(samples, std::chrono::milliseconds(ContentBudget::kPlayReadMilliseconds)));
    state.counters["core"] = core;
    state.counters["lock_ms"] = longest_lock * 1000;
    state.counters["ns_per_byte"] = read > 0 ? core * played * 1e9 / static_cast<double>(read) : 0;
    state.SetLabel(plays ? "plays" : meter->stopped() ? meter->reason() : SDL_GetError());
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  std::remove(path.c_str());
}

void Once(benchmark::internal::Benchmark* b) {
  b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

std::string ContentTrack(const std::string& name) {
  return ReadWhole(std::string(TESSMERE_SOURCE_DIR) + "/content/" + name);
}

// Pink noise for the seconds given, encoded by oggenc with the options given.
std::string Encoded(double seconds, int rate, int channels, const std::string& options) {
  const std::string path = "/tmp/tessmere-bench-encoded.ogg";
  const std::string encode = "sox -R -n -r " + std::to_string(rate) + " -c " +
                             std::to_string(channels) + " -b 16 -t wav - synth " +
                             std::to_string(seconds) +
                             " pinknoise vol 0.5 2>/dev/null | oggenc -Q " + options + " -o " +
                             path + " - >/dev/null 2>&1";
  if (std::system(encode.c_str()) != 0) return "";
  std::string bytes = ReadWhole(path);
  std::remove(path.c_str());
  return bytes;
}

void RealTrack(benchmark::State& state, const std::string& name, bool metered) {
  OpenAndPlay(state, ContentTrack(name), metered ? ReadMeter::Budget() : kUnbounded);
}
BENCHMARK_CAPTURE(RealTrack, title, "title.ogg", false)->Apply(Once);
BENCHMARK_CAPTURE(RealTrack, cave, "cave.ogg", false)->Apply(Once);
BENCHMARK_CAPTURE(RealTrack, ambient, "ambient.ogg", false)->Apply(Once);

// Quality, channels and rate.
void EncoderTrack(benchmark::State& state) {
  const int quality = static_cast<int>(state.range(0));
  const int channels = static_cast<int>(state.range(1));
  const int rate = static_cast<int>(state.range(2));
  OpenAndPlay(state, Encoded(3, rate, channels, "-q " + std::to_string(quality)), kUnbounded);
}
BENCHMARK(EncoderTrack)->ArgsProduct({{-1, 5, 10}, {1, 2, 8}, {8000, 44100, 192000}})->Apply(Once);

// Copies of the track one after another, each a stream of its own, to the bytes given.
std::string Chained(const std::string& track, size_t bytes) {
  const size_t kSerialAt = 14;
  std::string chain;
  for (uint32_t serial = 1; chain.size() + track.size() <= bytes; ++serial) {
    for (std::string page : test::OggPages(track)) {
      for (int i = 0; i < 4; ++i) page[kSerialAt + i] = static_cast<char>(serial >> (8 * i));
      test::MatchOggCheck(page, 0);
      chain += page;
    }
  }
  return chain;
}

const size_t kFileBytes = static_cast<size_t>(ContentBudget::kFileBytes);

void Clip(benchmark::State& state) {
  const double seconds = static_cast<double>(state.range(0)) / 1000;
  OpenAndPlay(state, Encoded(seconds, 44100, 2, "-q 5"), kUnbounded);
}
BENCHMARK(Clip)->Arg(2)->Arg(5)->Arg(20)->Apply(Once);

void ChainOfClips(benchmark::State& state) {
  const double seconds = static_cast<double>(state.range(0)) / 1000;
  OpenAndPlay(state, Chained(Encoded(seconds, 44100, 2, "-q 5"), kFileBytes), kUnbounded);
}
BENCHMARK(ChainOfClips)->Arg(5)->Arg(100)->Arg(3000)->Apply(Once);

// A loop of the samples given, from the milliseconds given into a track two seconds longer.
void LoopTagged(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  const double seconds = static_cast<double>(state.range(1)) / 1000;
  const int start = static_cast<int>(44100 * seconds);
  OpenAndPlay(state,
              Encoded(seconds + 2, 44100, 2,
                      "-q 10 -c LOOPSTART=" + std::to_string(start) +
                          " -c LOOPEND=" + std::to_string(start + length)),
              ReadMeter::Budget());
}
BENCHMARK(LoopTagged)->ArgsProduct({{10, 100, 1000, 44100}, {200, 30000}})->Apply(Once);

// Short loops in several channels: the samples of the loop, the channels and the quality.
void ShortLoop(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  const int channels = static_cast<int>(state.range(1));
  const int start = 44100;
  OpenAndPlay(state,
              Encoded(3, 44100, channels,
                      "-q " + std::to_string(state.range(2)) + " -c LOOPSTART=" +
                          std::to_string(start) + " -c LOOPEND=" + std::to_string(start + length)),
              ReadMeter::Budget());
}
BENCHMARK(ShortLoop)
    ->Args({45, 8, 10})
    ->Args({60, 8, 5})
    ->Args({30, 5, 5})
    ->Args({100, 2, 10})
    ->Apply(Once);

// Tracks shaped to make the decoder read: unmetered, then metered.
std::string ShapedTrack(int shape) {
  if (shape == 0) return test::WithForeignPages(ContentTrack("title.ogg"), SIZE_MAX, 135000);
  if (shape == 1) {
    const std::string track = Encoded(2, 44100, 2, "-q 3 -c LOOPSTART=26460 -c LOOPEND=39690");
    return test::WithForeignPages(track, test::OggPages(track).size() / 4, 8000);
  }
  if (shape == 2) {
    test::StreamShape paged;
    paged.packets_per_page = 1;
    const std::string track =
        test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, paged, {"LOOPSTART=0", "LOOPEND=64"});
    return test::WithEmptyPackets(track, 2, 14487);
  }
  const std::string track = Encoded(3, 44100, 2, "-q 3 -c LOOPSTART=0 -c LOOPEND=10");
  return test::WithForeignPages(track, 1, 8000);
}

void Shaped(benchmark::State& state) {
  OpenAndPlay(state, ShapedTrack(static_cast<int>(state.range(0))),
              state.range(1) ? ReadMeter::Budget() : kUnbounded);
}
BENCHMARK(Shaped)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Apply(Once);

}  // namespace
