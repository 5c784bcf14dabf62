// The sound player over SDL2_mixer: opens the audio device, loads samples and music from
// "content/" on first use and keeps them until it is destroyed, plays samples on free channels
// and one music track at a time with fades, watched as the mixer plays it (MusicWatch). Without a
// device it says so once and stays silent.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/music_watch.h"

class Audio {
 public:
  struct Config {
    int frequency = 44100;  // Hz
    int channels = 2;
    int chunk_size = 1024;     // sample frames in the mixer's buffer
    uint16_t format = 0x8010;  // AUDIO_S16LSB
    int fade_ms = 500;         // every music fade-in and fade-out
  };

  explicit Audio(const Config& config);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Plays the sample once on the first free channel; the channel, or -1 when nothing played.
  int play_sample(const std::string& name);
  // Plays one of count numbered variants: "step.wav" becomes "step0.wav" .. "step<count-1>.wav",
  // and a name without an extension gets the number at its end. A count below 1 plays nothing.
  int play_random_sample(std::string name, int count);
  // Fades the track in unless it is the one last started (even if that one has ended since).
  // A track that cannot load fades out the music that plays instead; one the mixer does not
  // start is told in one line and, like a failed load, cached as null.
  void play_music(const std::string& name, bool loop);
  void stop_music();
  // Once a frame: a looped track the mixer stopped without being asked is told in one line and
  // cached as null, so that it is not tried again.
  void report_stopped_music();
  void stop_samples();
  // 0 to 10, mapped onto the mixer's 0 to 128.
  void music_volume(int level);
  bool music_playing() const;

  // Cached by "content/" + name; a failure is reported once and cached as null. Samples are in
  // the formats the mixer's loader knows whose size can be foretold (see Wave::Refusal), within
  // ContentBudget::kSampleBytes once converted to the device's format. Music is Ogg Vorbis,
  // decoded from its first page found where the decoder looks to its last; a track whose headers
  // would cost the decoder more than ContentBudget, or that the mixer would seek through too
  // often or stop at once, is refused (see Vorbis::Refusal), and one that makes the decoder read
  // past ContentBudget fails or stops (see ReadMeter).
  // Null, unreported, without a device.
  Mix_Chunk* load_chunk(const std::string& name);
  Mix_Music* load_music(const std::string& name);

 private:
  void drop_music(const std::string& path);

  Config config;
  bool sound = false;                 // whether the device opened
  std::unique_ptr<MusicWatch> watch;  // with the device only
  std::map<std::string, Mix_Chunk*> samples;
  std::map<std::string, Mix_Music*> music;
  std::map<std::string, std::shared_ptr<ReadMeter>> meters;  // beside each track loaded
  std::string current;
};
