// Starts music tracks and watches each as the mixer plays it. A track the mixer does not start, or
// stops while it was to loop, is told in one line naming its file, with the mixer's reason in
// plain words, or none where the mixer gave none: the watch clears the audio thread's error after
// each mix. The game's own fades and changes of track are no failure. The mixer has one
// finished-callback and one post-mix callback, both the watch's, so there is one watch at a time.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <memory>
#include <string>

#include "engine/content/read_meter.h"

class MusicWatch {
 public:
  // Waits for the mixer's first mix, at most half a second.
  MusicWatch();
  ~MusicWatch();
  MusicWatch(const MusicWatch&) = delete;
  MusicWatch& operator=(const MusicWatch&) = delete;

  // Fades the track in, looped or played once, in place of whatever plays. When the mixer does
  // not start it, writes the line and returns false. A looped track is watched from then on.
  // Where the track's meter stopped the decoder's reads, the line gives the meter's reason.
  bool start(Mix_Music* track, const std::string& path, bool loop, int fade_ms,
             std::shared_ptr<const ReadMeter> meter = nullptr);
  // The game stops the music itself: whatever stops next is no failure.
  void forget();
  // Once a frame, on the main thread: when the watched track has stopped by itself, writes the
  // line and returns the track's path, no longer watched; otherwise an empty string.
  std::string report_stop();

  // What the mixer said in plain words. It says nothing when it gives up after reads that found
  // nothing to play.
  static std::string PlainReason(const std::string& mixer_error);

 private:
  std::string watched;  // the path of the looped track, or empty
  std::shared_ptr<const ReadMeter> watched_meter;
};
