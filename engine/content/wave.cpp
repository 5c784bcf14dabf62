#include "engine/content/wave.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/content/bytes.h"
#include "engine/content/content_file.h"

namespace {

// The mixer's own words for a file it cannot decode, so that a refusal reads as before.
const char kUnrecognized[] = "Unrecognized audio format";

// What the size of a decoded WAVE file depends on.
struct WaveHeader {
  bool has_format = false;
  bool has_data = false;
  bool format_after_data = false;
  uint16_t encoding = 0;
  uint16_t channels = 0;
  uint32_t frequency = 0;
  uint16_t block_align = 0;
  uint16_t bits = 0;
  uint64_t data_bytes = 0;  // what the file holds of it, whatever its chunk claims
};

const uint16_t kPcm = 1;
const uint16_t kIeeeFloat = 3;
const uint16_t kExtensible = 0xFFFE;
const uint64_t kRiffHeaderBytes = 12;
const uint64_t kChunkHeaderBytes = 8;
const uint64_t kFormatBytes = 16;
const uint64_t kExtensibleFormatBytes = 40;
const uint64_t kSubformatAt = 24;  // its first two bytes are the encoding

void read_format(const std::string& bytes, uint64_t at, uint64_t size, WaveHeader& header) {
  if (size < kFormatBytes || at + kFormatBytes > bytes.size()) return;
  header.has_format = true;
  header.encoding = Bytes::LittleEndian16(bytes, at);
  header.channels = Bytes::LittleEndian16(bytes, at + 2);
  header.frequency = Bytes::LittleEndian32(bytes, at + 4);
  header.block_align = Bytes::LittleEndian16(bytes, at + 12);
  header.bits = Bytes::LittleEndian16(bytes, at + 14);
  if (header.encoding == kExtensible && size >= kExtensibleFormatBytes &&
      at + kExtensibleFormatBytes <= bytes.size()) {
    header.encoding = Bytes::LittleEndian16(bytes, at + kSubformatAt);
  }
}

// As SDL's loader goes by them: the first fmt chunk and the first data chunk, which must come
// after it, each chunk padded to an even size. Without a fmt chunk before the data, the rest is
// looked through only to say whether one comes after it.
WaveHeader read_wave_header(const std::string& bytes) {
  WaveHeader header;
  uint64_t at = kRiffHeaderBytes;
  while (at + kChunkHeaderBytes <= bytes.size()) {
    const uint64_t size = Bytes::LittleEndian32(bytes, at + 4);
    const uint64_t body = at + kChunkHeaderBytes;
    if (Bytes::HasTag(bytes, at, "fmt ") && header.has_data) {
      header.format_after_data = true;
      break;
    }
    if (Bytes::HasTag(bytes, at, "fmt ") && !header.has_format) {
      read_format(bytes, body, size, header);
    } else if (Bytes::HasTag(bytes, at, "data") && !header.has_data) {
      header.has_data = true;
      header.data_bytes = std::min<uint64_t>(size, bytes.size() - body);
      if (header.has_format) break;
    }
    at = body + size + size % 2;
  }
  return header;
}

bool is_riff_wave(const std::string& bytes) {
  return Bytes::HasTag(bytes, 0, "RIFF") && Bytes::HasTag(bytes, 8, "WAVE");
}

// Numbers no decoded size can be worked out from; empty when there are none.
std::string header_fault(const WaveHeader& header) {
  if (header.format_after_data) return "the fmt chunk comes after the data chunk";
  if (!header.has_format) return "no fmt chunk";
  if (!header.has_data) return "no data chunk after the fmt chunk";
  if (header.channels == 0) return "0 channels";
  if (header.frequency == 0) return "0 Hz";
  const bool pcm = header.encoding == kPcm || header.encoding == kIeeeFloat;
  if (pcm && (header.block_align == 0 || header.bits == 0)) return "frames of 0 bytes";
  return "";
}

// PCM and float by their frame size (the smaller, should the header's two disagree, so that it
// holds whichever the decoder goes by); the compressed formats SDL decodes (ADPCM, mu-law, a-law)
// at their densest, two 4-bit samples to a byte.
uint64_t frames_at_most(const WaveHeader& header) {
  if (header.encoding == kPcm || header.encoding == kIeeeFloat) {
    const uint64_t sample_frame = header.channels * ((header.bits + 7) / 8);
    return header.data_bytes / std::min<uint64_t>(header.block_align, sample_frame);
  }
  return 2 * header.data_bytes / header.channels;
}

uint64_t decoded_bytes(const WaveHeader& header, const Wave::DeviceFormat& device) {
  const uint64_t frames = frames_at_most(header);
  const uint64_t resampled = (frames * device.frequency + header.frequency - 1) / header.frequency;
  return resampled * device.channels * (SDL_AUDIO_BITSIZE(device.format) / 8);
}

}  // namespace

namespace Wave {

std::string Refusal(const std::string& bytes, const DeviceFormat& device) {
  if (!is_riff_wave(bytes)) return kUnrecognized;
  const WaveHeader header = read_wave_header(bytes);
  const std::string fault = header_fault(header);
  if (!fault.empty()) return "Broken WAVE header: " + fault;
  const uint64_t decoded = decoded_bytes(header, device);
  if (decoded <= static_cast<uint64_t>(ContentBudget::kSampleBytes)) return "";
  return std::to_string(decoded) + " bytes once decoded, more than the " +
         std::to_string(ContentBudget::kSampleBytes) + " bytes a sample may have";
}

}  // namespace Wave
