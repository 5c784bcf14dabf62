// What the game reads of a sample before the mixer decodes it: that it is a WAVE, AIFF, 8SVX or
// Creative Voice file, and from its header how large it becomes on the sound device. The mixer's
// loader would decode anything it knows, Ogg and MOD too, under any name and to any size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Wave {

// The sound device's format, as the mixer reports it.
struct DeviceFormat {
  int frequency = 0;
  uint16_t format = 0;
  int channels = 0;
};

// Why the bytes are not to be decoded for the device; empty when they may be: a WAVE (with or
// without its RIFF header), AIFF, 8SVX or Creative Voice file at a rate the converter resamples
// from, no larger than ContentBudget::kSampleBytes once converted, or one whose header the mixer
// refuses in words of its own. Any other file the mixer recognises is named, with what the game
// takes.
std::string Refusal(const std::string& bytes, const DeviceFormat& device);

// The size of the sample the mixer's loader makes of the bytes for the device, as SDL decodes
// and converts them; nothing when the header is broken or the mixer would refuse it.
std::optional<uint64_t> ConvertedBytes(const std::string& bytes, const DeviceFormat& device);

}  // namespace Wave
