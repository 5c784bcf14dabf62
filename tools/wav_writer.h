// Writes mono sound as a 16-bit PCM WAV file.
#pragma once

#include <string>
#include <vector>

class WavWriter {
 public:
  // Samples in [-1, 1]; louder ones are clipped.
  static bool Write(const std::string& path, const std::vector<float>& samples, int rate);
};
