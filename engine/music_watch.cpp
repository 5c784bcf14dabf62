#include "engine/music_watch.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "engine/content/mixer_reads.h"

namespace {

// What the mixer's finished-callback saw. The callback takes no argument and runs on whichever
// thread stopped the music, the audio thread among them, so this lives at file level.
struct Finished {
  std::atomic<bool> stopped{false};
  std::mutex lock;
  std::string reason;
};
Finished finished;

// How many times the mixer has mixed since the watch began.
std::atomic<long> mixes{0};

// The audio thread's error is cleared after every mix, so that what the finished-callback finds
// there was set while the music was mixed, for the stop. Otherwise an error left by anything
// else, such as the priority raise the thread tries as it starts, which fails for a player who is
// not root, would be taken for the mixer's reason.
void SDLCALL after_mix(void*, Uint8*, int) {
  SDL_ClearError();
  ++mixes;
}

// The first mix may come a chunk after the device opens, with the thread's start still in its
// error: a track started meanwhile could stop in that mix.
const Uint32 kFirstMixWaitMs = 500;

void wait_for_first_mix() {
  const Uint32 start = SDL_GetTicks();
  while (mixes == 0 && SDL_GetTicks() - start < kFirstMixWaitMs) SDL_Delay(1);
}

// SDL keeps an error for each thread: the reason is the stopping thread's, read where it stops.
void SDLCALL on_music_finished() {
  {
    const std::lock_guard<std::mutex> hold(finished.lock);
    finished.reason = SDL_GetError();
  }
  SDL_ClearError();
  finished.stopped = true;
}

std::string stop_reason() {
  const std::lock_guard<std::mutex> hold(finished.lock);
  return finished.reason;
}

// The meter's reason where it failed the decoder's reads: the mixer's error then only echoes it.
void tell(const std::string& path, const std::string& mixer_error, const ReadMeter* meter) {
  const std::string reason =
      meter != nullptr && meter->stopped() ? meter->reason() : MusicWatch::PlainReason(mixer_error);
  std::fprintf(stderr, "Couldn't play music %s: %s\n", path.c_str(), reason.c_str());
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct PlainWords {
  const char* mixer_ending;
  const char* words;
};

// As libvorbisfile 1.3.7 fails under SDL_mixer 2.6.2: a hole in a stream's page sequence while
// reading; OV_EBADLINK only when the decoder cannot be set up for a stream, which happens for a
// codebook whose Huffman tree does not fill; and a seek to the start, as every start and loop
// does, fails when the granule positions leave the track no length.
const PlainWords kPlainReasons[] = {
    {": OV_HOLE", "a page is missing"},
    {": OV_EBADLINK", "a codebook the decoder cannot use"},
    {"ov_time_seek: OV_EINVAL", "its granule positions give it no length"},
};

}  // namespace

MusicWatch::MusicWatch() {
  mixes = 0;
  Mix_SetPostMix(after_mix, nullptr);
  Mix_HookMusicFinished(on_music_finished);
  wait_for_first_mix();
}

MusicWatch::~MusicWatch() {
  Mix_HookMusicFinished(nullptr);
  Mix_SetPostMix(nullptr, nullptr);
}

bool MusicWatch::start(Mix_Music* track, const std::string& path, bool loop, int fade_ms,
                       std::shared_ptr<const ReadMeter> meter) {
  forget();
  if (Mix_FadeInMusic(track, loop ? -1 : 0, fade_ms) != 0) {
    tell(path, SDL_GetError(), meter.get());
    return false;
  }
  if (loop) {
    watched = path;
    watched_meter = std::move(meter);
  }
  return true;
}

void MusicWatch::forget() {
  watched.clear();
  watched_meter.reset();
}

std::string MusicWatch::report_stop() {
  if (watched.empty() || !finished.stopped.exchange(false)) return "";
  // The stop of an earlier track, by a fade of the game's: this one plays on.
  if (Mix_PlayingMusic() == 1) return "";
  const std::string path = watched;
  tell(path, stop_reason(), watched_meter.get());
  forget();
  return path;
}

std::string MusicWatch::PlainReason(const std::string& mixer_error) {
  std::string text = mixer_error;
  // The mixer ends its text for an unknown error with a line break.
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (text.empty()) {
    return "the mixer read more than " + std::to_string(MixerReads::kMostReadsWithoutSound) +
           " times in a row without finding anything to play";
  }
  for (const PlainWords& plain : kPlainReasons) {
    if (ends_with(text, plain.mixer_ending)) return plain.words;
  }
  return text;
}
