// Random input for the soak: each frame a few key, controller-button and stick events of every
// kind the game reads (bound and unbound keys, presses, releases and key repeats), and a random
// elapsed time, mostly 0 to 100 ms and now and then several seconds.
#pragma once

#include <cstdint>
#include <random>

class RandomInput {
 public:
  explicit RandomInput(uint32_t seed);

  // Queues this frame's events and returns its elapsed milliseconds.
  unsigned int Frame();
  // Queues the release of every key and controller button and centres every stick.
  static void ReleaseEverything();

 private:
  void PushKey();
  void PushPadButton();
  void PushPadAxis();

  std::mt19937 rng_;
};
