// Synthesises the three samples of play: "item.wav", a bright chime for a pick-up,
// "grind.wav", heavy stone sliding, and "bump.wav", a dull knock when a slide is refused.
#pragma once

#include <vector>

#include "tools/noise.h"

class SoundEffects {
 public:
  static constexpr int kRate = 44100;

  SoundEffects();
  std::vector<float> item() const;
  std::vector<float> grind() const;
  std::vector<float> bump() const;

 private:
  // White noise in [-1, 1] for sample i.
  double white(int i, int stream) const;
  Noise noise_;
};
