// What a sample loader of the mixer makes of a file: samples in a format, before the mixer
// converts them for the sound device.
#pragma once

#include <cstdint>

struct LoadedSamples {
  uint16_t format = 0;  // 0: the loader refuses the header, in words of its own
  int channels = 0;
  int frequency = 0;
  uint64_t bytes = 0;
};
