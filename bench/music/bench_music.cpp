// What the game reads of a track before the mixer sees it, as the bytes around the track grow:
// false pages or another stream's pages after it, and false pages before it within the
// decoder's first read. The cost should grow with
// the file alone, not with the file times the size of a page.
//
// And how long a real track of about 3.5 MB takes to start in the game, beside the plain mixer's
// open and start of the same file. Warm: the same file each time, in a process that has started
// it before. Cold: a fresh copy of the file each time, started in a process of its own, as the
// game's first load of a track is; on a machine whose page faults are dear, memory fresh from the
// system is most of what reading a file costs the game.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio.h"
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

// A track multiplexed with another stream whose one-byte pages go on for the megabytes given
// past the track's last page: the game leaves them out, after a look for more of the track.
void BM_TrackBeforeOtherStreamsPages(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * 1024 * 1024;
  const int one_byte_page = 29;
  Weigh(state,
        test::Multiplexed({test::VorbisSilence(2000),
                           test::NotVorbisStream(static_cast<int>(bytes / one_byte_page), 1, 99)}));
}
BENCHMARK(BM_TrackBeforeOtherStreamsPages)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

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

const char kTrack[] = "track.ogg";

// A folder of its own holding content/ with the track, entered while the benchmarks run.
class TrackFolder {
 public:
  TrackFolder() {
    char folder[] = "/tmp/tessmere-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    root_ = folder;
    if (chdir(root_.c_str()) != 0 || mkdir("content", 0700) != 0) return;
    // Pink noise at quality 8: 160 seconds come to about 3.5 MB, as a long piece of music does.
    const std::string encode =
        "sox -R -n -r 44100 -c 2 -b 16 -t wav - synth 160 pinknoise vol 0.5 2>/dev/null | "
        "oggenc -Q -q 8 -o content/" +
        std::string(kTrack) + " - >/dev/null 2>&1";
    made_ = std::system(encode.c_str()) == 0;
    std::ifstream in(std::string("content/") + kTrack, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    bytes_ = bytes.str();
    made_ = made_ && !bytes_.empty();
  }
  ~TrackFolder() {
    if (!root_.empty()) std::system(("rm -rf '" + root_ + "'").c_str());
  }

  bool made() const { return made_; }
  size_t size() const { return bytes_.size(); }
  // A copy of the track under a name of its own.
  std::string fresh_copy(int64_t number) const {
    const std::string name = "fresh" + std::to_string(number) + ".ogg";
    std::ofstream(std::string("content/") + name, std::ios::binary) << bytes_;
    return name;
  }

 private:
  std::string root_;
  std::string bytes_;
  bool made_ = false;
};

const TrackFolder& Folder() {
  static const TrackFolder folder;
  return folder;
}

// The game's start of a track: read, weighed, opened by the mixer and faded in.
Mix_Music* GameStarts(Audio& audio, const std::string& name) {
  audio.play_music(name, true);
  return audio.load_music(name);
}

// The plain mixer's open of the file, and the same fade in.
Mix_Music* MixerStarts(Audio&, const std::string& name) {
  Mix_Music* music = Mix_LoadMUS(("content/" + name).c_str());
  if (music != nullptr) Mix_FadeInMusic(music, -1, Audio::Config{}.fade_ms);
  return music;
}

using Starts = Mix_Music* (*)(Audio&, const std::string&);

// The seconds a start takes, or less than none when the track does not start. The device is
// opened afresh each time, as the game's cache of tracks goes with it.
double TimedStart(Starts start, const std::string& name) {
  Audio audio(Audio::Config{});
  const auto begin = std::chrono::steady_clock::now();
  Mix_Music* music = start(audio, name);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
  const bool plays = music != nullptr && Mix_PlayingMusic() == 1;
  if (start == MixerStarts && music != nullptr) {
    Mix_HaltMusic();
    Mix_FreeMusic(music);
  }
  return plays ? took.count() : -1;
}

// The same in a process of its own.
double TimedStartInANewProcess(Starts start, const std::string& name) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    const double seconds = TimedStart(start, name);
    _exit(write(ends[1], &seconds, sizeof seconds) == sizeof seconds ? 0 : 1);
  }
  close(ends[1]);
  double seconds = -1;
  if (child > 0) {
    if (read(ends[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
    waitpid(child, nullptr, 0);
  }
  close(ends[0]);
  return seconds;
}

enum class Run { kWarm, kCold };

// Closing the sound device waits for its thread to wake, far longer than a start: a few dozen
// starts, not as many as fit in the benchmark's time.
const int kStarts = 30;

// The files started, one after another: the track itself, or fresh copies of it, all written
// before the first is started, so that none is still in the processor's cache as it is read.
std::vector<std::string> FilesToStart(Run run) {
  std::vector<std::string> names;
  for (int i = 0; i < kStarts; ++i) {
    names.push_back(run == Run::kCold ? Folder().fresh_copy(i) : kTrack);
  }
  return names;
}

void Start(benchmark::State& state, Starts start, Run run) {
  if (!Folder().made()) {
    state.SkipWithError("sox and oggenc are needed to make the track");
    return;
  }
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  SDL_InitSubSystem(SDL_INIT_AUDIO);
  const std::vector<std::string> names = FilesToStart(run);
  size_t next = 0;
  for (auto _ : state) {
    const std::string& name = names[next++ % names.size()];
    const double seconds =
        run == Run::kCold ? TimedStartInANewProcess(start, name) : TimedStart(start, name);
    if (seconds < 0) {
      state.SkipWithError(("the track did not start: " + std::string(SDL_GetError())).c_str());
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Folder().size()));
  if (run == Run::kCold) {
    for (const std::string& name : names) std::remove(("content/" + name).c_str());
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Timed by the start itself, a few dozen of them.
void AsStarts(benchmark::internal::Benchmark* starts) {
  starts->Iterations(kStarts)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(Start, GameWarm, GameStarts, Run::kWarm)->Apply(AsStarts);
BENCHMARK_CAPTURE(Start, GameCold, GameStarts, Run::kCold)->Apply(AsStarts);
BENCHMARK_CAPTURE(Start, MixerWarm, MixerStarts, Run::kWarm)->Apply(AsStarts);
BENCHMARK_CAPTURE(Start, MixerCold, MixerStarts, Run::kCold)->Apply(AsStarts);

}  // namespace
