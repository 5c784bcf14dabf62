/*
 * Writes the fixed 44-byte header of a mono 16-bit PCM WAV, with each field stored low byte first
 * through Put, then each sample clamped, scaled by 32767 and rounded. Returns false when the file
 * will not open, and otherwise whether the stream survived every write.
 */
#include "tools/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace {

void Put(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 255));
}

}  // namespace

bool WavWriter::Write(const std::string& path, const std::vector<float>& samples, int rate) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size counts what follows its own 8 bytes: 36 header bytes plus the data, which is
  // 2036 for 1000 samples.
  Put(out, 36 + data_bytes, 4);
  out.write("WAVEfmt ", 8);
  Put(out, 16, 4);  // format chunk size
  Put(out, 1, 2);   // PCM
  Put(out, 1, 2);   // mono
  Put(out, rate, 4);
  Put(out, rate * 2, 4);  // bytes per second
  Put(out, 2, 2);         // bytes per frame
  Put(out, 16, 2);        // bits per sample
  out.write("data", 4);
  Put(out, data_bytes, 4);
  for (const float sample : samples) {
    const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
    Put(out, static_cast<uint32_t>(static_cast<int16_t>(value)), 2);
  }
  return static_cast<bool>(out);
}
