#include "engine/audio.h"

#include <cstdio>
#include <random>

namespace {

const char kContentDir[] = "content/";

// The number goes just before the extension, or at the end of a name without one.
std::string numbered_name(const std::string& name, int index) {
  const size_t dot = name.rfind('.');
  const size_t at = dot == std::string::npos ? name.size() : dot;
  return name.substr(0, at) + std::to_string(index) + name.substr(at);
}

// A file is tried once: a failure is reported and cached as null.
template <typename Resource, typename Loader>
Resource* load_cached(std::map<std::string, Resource*>& cache, const std::string& name,
                      const char* kind, Loader load) {
  const std::string path = kContentDir + name;
  const auto cached = cache.find(path);
  if (cached != cache.end()) return cached->second;
  Resource* loaded = load(path.c_str());
  if (loaded == nullptr) {
    std::fprintf(stderr, "Couldn't load %s %s: %s\n", kind, path.c_str(), SDL_GetError());
  }
  cache[path] = loaded;
  return loaded;
}

}  // namespace

Audio::Audio(const Config& config) : config(config) {
  Mix_OpenAudio(config.frequency, config.format, config.channels, config.chunk_size);
}

Audio::~Audio() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (const auto& entry : samples) Mix_FreeChunk(entry.second);
  for (const auto& entry : music) Mix_FreeMusic(entry.second);
  Mix_CloseAudio();
}

int Audio::play_sample(const std::string& name) { return Mix_PlayChannel(-1, load_chunk(name), 0); }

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
  if (track == nullptr) {
    // The mixer would refuse it and leave the music before it playing: silence instead.
    stop_music();
  } else {
    Mix_FadeInMusic(track, loop ? -1 : 0, config.fade_ms);
  }
  current = name;
}

void Audio::stop_music() {
  Mix_FadeOutMusic(config.fade_ms);
  current.clear();
}

void Audio::stop_samples() { Mix_HaltChannel(-1); }

void Audio::music_volume(int level) { Mix_VolumeMusic(level * 128 / 10); }

bool Audio::music_playing() const { return Mix_PlayingMusic() == 1; }

Mix_Chunk* Audio::load_chunk(const std::string& name) {
  return load_cached(samples, name, "sample", [](const char* path) { return Mix_LoadWAV(path); });
}

Mix_Music* Audio::load_music(const std::string& name) {
  return load_cached(music, name, "music", Mix_LoadMUS);
}
