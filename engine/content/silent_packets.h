// What the decoder walks without finding sound: empty packets, packets it passes by, and pages on
// which no packet ends. One read of the mixer walks every one of them up to the next packet that
// gives sound, and each pass of a loop walks all that lie in it again; many of them for little
// sound keep a core busy, or the mixer's lock from the game for longer than a frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/loop_tags.h"

class SilentPackets {
 public:
  // A packet that gives no sound.
  void packet() { ++packets_; }
  // A page on which no packet ends.
  void page() { ++pages_; }
  // A packet decoded, which gives the frames at the rate given.
  void sound(int64_t frames, long rate);

  // Why the track is refused for what its loop holds (the whole track, looped from its end to
  // its start, where the loop does not loop), whose seek back costs the nanoseconds given, for
  // a mixer that reads the seconds given of sound at a time; empty when it is not. Loop and
  // samples are in the rate given.
  std::string Refusal(const LoopTags::Loop& loop, long rate, int64_t seek_nanoseconds,
                      double read_seconds) const;

  // What is walked to reach the sound at a place in the track.
  struct Run {
    int64_t sample = 0;
    double second = 0;
    int64_t packets = 0;
    int64_t pages = 0;
  };

 private:
  std::vector<Run> runs(int64_t start, int64_t end) const;
  std::string pass_refusal(const LoopTags::Loop& loop, const std::vector<Run>& within,
                           double seconds, int64_t seek_nanoseconds) const;
  std::string read_refusal(const std::vector<Run>& within, double seconds,
                           double read_seconds) const;

  std::vector<Run> runs_;
  int64_t packets_ = 0;  // since the last sound
  int64_t pages_ = 0;
  int64_t sample_ = 0;  // of sound given so far
  double second_ = 0;
};
