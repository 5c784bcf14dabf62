// How the mixer turns a track's decoded packets into sound, counted in reads. It reads one packet
// at a time, at most a chunk of frames, through a resampler that holds back frames before it
// gives any, and starts that resampler afresh whenever a stream of another rate or channel count
// starts. Once more than kMostReadsWithoutSound reads in a row give it nothing to play, the mixer
// stops the music for good.
#pragma once

#include <cstdint>

class MixerReads {
 public:
  // The mixer's own limit on reads that give no sound.
  static constexpr int kMostReadsWithoutSound = 10;

  MixerReads(int device_rate, int chunk_frames);

  // A stream starts; the resampler starts afresh if its format is not the one before.
  void start_stream(long rate, int channels);
  // A packet that decodes to frames; the packets before the first of a stream decode to none.
  void packet(uint64_t frames);
  // The track ends and the mixer seeks back to its start, as it does to loop.
  void wrap();

  // The reads since the last that gave sound, and the most in a row that gave none, the one that
  // gave some counted too.
  int waiting() const { return waiting_; }
  int longest_wait() const { return longest_wait_; }

 private:
  void read(uint64_t frames);
  bool put(uint64_t frames);
  bool resample(uint64_t frames);

  const int device_rate_;
  const uint64_t chunk_frames_;
  long rate_ = 0;
  int channels_ = 0;
  uint64_t padding_ = 0;  // frames the resampler holds back
  uint64_t staged_ = 0;   // frames waiting for a padding's worth
  bool first_run_ = true;
  int waiting_ = 0;  // reads since the last that gave sound
  int longest_wait_ = 0;
};
