#include "engine/audio.h"

#include <cstdio>
#include <random>

#include "engine/content/content_file.h"
#include "engine/content/ogg.h"
#include "engine/content/read_meter.h"
#include "engine/content/vorbis.h"
#include "engine/content/wave.h"

namespace {

const char kContentDir[] = "content/";

// The number goes just before the extension, or at the end of a name without one.
std::string numbered_name(const std::string& name, int index) {
  const size_t dot = name.rfind('.');
  const size_t at = dot == std::string::npos ? name.size() : dot;
  return name.substr(0, at) + std::to_string(index) + name.substr(at);
}

Wave::DeviceFormat device_format() {
  Wave::DeviceFormat device;
  Mix_QuerySpec(&device.frequency, &device.format, &device.channels);
  return device;
}

Mix_Chunk* decode_sample(const ContentFile& file) {
  const std::string refusal = Wave::Refusal(file.bytes(), device_format());
  if (!refusal.empty()) {
    SDL_SetError("%s", refusal.c_str());
    return nullptr;
  }
  // Read whole before it returns, so the stream may stand over the file's bytes.
  return Mix_LoadWAV_RW(file.view(), 1);
}

Vorbis::Device music_device() {
  Vorbis::Device device;
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) != 0) device.rate = frequency;
  return device;
}

// The decoder is given the track alone, from its first page to its last: it would scan whatever
// follows the last page for more, and whatever comes before the first. The meter counts what the
// decoder reads of it from the open on.
Mix_Music* decode_music(ContentFile& file, int chunk_frames,
                        const std::shared_ptr<ReadMeter>& meter) {
  const Ogg::PageRun run = Ogg::FindPageRun(file.bytes());
  Vorbis::Device device = music_device();
  device.chunk_frames = chunk_frames;
  const std::string refusal = Vorbis::Refusal(file.bytes(), run, device);
  if (!refusal.empty()) {
    SDL_SetError("%s", refusal.c_str());
    return nullptr;
  }
  Mix_Music* music = Mix_LoadMUSType_RW(file.release_stream(run.begin, run.end, meter), MUS_OGG, 1);
  if (music == nullptr && meter->stopped()) SDL_SetError("%s", meter->reason().c_str());
  meter->opened();
  return music;
}

// A file is tried once: a failure is reported and cached as null. The loader returns null with
// SDL's error set to the reason.
template <typename Resource, typename Loader>
Resource* load_cached(std::map<std::string, Resource*>& cache, const std::string& name,
                      const char* kind, Loader load) {
  const std::string path = kContentDir + name;
  const auto cached = cache.find(path);
  if (cached != cache.end()) return cached->second;
  ContentFile file(path);
  std::string reason = file.reason();
  Resource* loaded = nullptr;
  if (reason.empty()) {
    loaded = load(file, path);
    if (loaded == nullptr) reason = SDL_GetError();
  }
  if (loaded == nullptr) {
    std::fprintf(stderr, "Couldn't load %s %s: %s\n", kind, path.c_str(), reason.c_str());
  }
  cache[path] = loaded;
  return loaded;
}

}  // namespace

Audio::Audio(const Config& config) : config(config) {
  sound = Mix_OpenAudio(config.frequency, config.format, config.channels, config.chunk_size) == 0;
  // The game plays on silently; every load would otherwise fail with a line of its own.
  if (!sound) std::fprintf(stderr, "No sound: %s\n", SDL_GetError());
  if (sound) watch = std::make_unique<MusicWatch>();
}

Audio::~Audio() {
  if (!sound) return;
  watch.reset();  // the halt below is no failure
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (const auto& entry : samples) Mix_FreeChunk(entry.second);
  for (const auto& entry : music) Mix_FreeMusic(entry.second);
  Mix_CloseAudio();
}

int Audio::play_sample(const std::string& name) {
  Mix_Chunk* sample = load_chunk(name);
  return sample == nullptr ? -1 : Mix_PlayChannel(-1, sample, 0);
}

int Audio::play_random_sample(std::string name, int count) {
  if (count < 1) return -1;
  std::random_device device;
  std::mt19937 generator(device());
  std::uniform_int_distribution<int> pick(0, count - 1);
  return play_sample(numbered_name(name, pick(generator)));
}

void Audio::play_music(const std::string& name, bool loop) {
  if (name == current) return;
  Mix_Music* track = load_music(name);
  const std::string path = kContentDir + name;
  if (track == nullptr) {
    // The mixer would refuse it and leave the music before it playing: silence instead.
    stop_music();
  } else if (!watch->start(track, path, loop, config.fade_ms, meters[path])) {
    drop_music(path);
  }
  current = name;
}

void Audio::stop_music() {
  if (sound) {
    Mix_FadeOutMusic(config.fade_ms);
    watch->forget();
  }
  current.clear();
}

void Audio::report_stopped_music() {
  if (!sound) return;
  const std::string path = watch->report_stop();
  if (!path.empty()) drop_music(path);
}

void Audio::drop_music(const std::string& path) {
  Mix_FreeMusic(music[path]);
  music[path] = nullptr;
  meters.erase(path);
}

void Audio::stop_samples() {
  if (sound) Mix_HaltChannel(-1);
}

void Audio::music_volume(int level) {
  if (sound) Mix_VolumeMusic(level * 128 / 10);
}

bool Audio::music_playing() const { return sound && Mix_PlayingMusic() == 1; }

Mix_Chunk* Audio::load_chunk(const std::string& name) {
  if (!sound) return nullptr;
  return load_cached(samples, name, "sample",
                     [](ContentFile& file, const std::string&) { return decode_sample(file); });
}

Mix_Music* Audio::load_music(const std::string& name) {
  if (!sound) return nullptr;
  const int chunk_frames = config.chunk_size;
  return load_cached(music, name, "music",
                     [this, chunk_frames](ContentFile& file, const std::string& path) {
                       auto meter = std::make_shared<ReadMeter>();
                       meters[path] = meter;
                       return decode_music(file, chunk_frames, meter);
                     });
}
