// Encodes mono sound as Ogg Vorbis through libvorbisenc.
#pragma once

#include <string>
#include <vector>

class OggWriter {
 public:
  // Variable bit rate; quality from -0.1 (smallest) to 1.0.
  static bool Write(const std::string& path, const std::vector<float>& samples, int rate,
                    float quality);
};
