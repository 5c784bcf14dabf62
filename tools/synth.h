// A small synthesiser that renders notes into a loop of fixed length. Notes that ring past
// the end wrap round to the start, and the reverb runs round the loop twice, so the loop
// joins without a seam.
#pragma once

#include <vector>

class Synth {
 public:
  enum class Voice { kPad, kHarp, kBell, kBass, kFlute };

  Synth(int rate, double seconds);

  // Adds a note of a MIDI pitch, `start` and `length` in seconds.
  void note(Voice voice, double start, double length, int midi, double gain);
  // Adds a simple room reverb, `mix` of wet signal to the dry.
  void reverb(double mix);
  // The loop scaled so that its loudest sample reaches `peak`.
  std::vector<float> finish(double peak) const;

 private:
  // The voice's sound `t` seconds into a note of `length` seconds, before its release.
  static double sample(Voice voice, double t, double length, double frequency);
  static double release(Voice voice);

  int rate_;
  std::vector<double> buffer_;
};
