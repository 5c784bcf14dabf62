#include "engine/content/aiff.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/content/bytes.h"

namespace {

const uint64_t kFormTypeAt = 8;
const uint64_t kFormHeaderBytes = 12;
// The loader reads the form's size where the form type should be, and takes a size that reads
// "FFIA" for it: the chunks then start right after it.
const char kSizeReadAsFormType[] = "FFIA";
const uint64_t kShortFormHeaderBytes = 8;
const uint64_t kChunkHeaderBytes = 8;
const uint64_t kCommonBytes = 18;  // channels, frames, sample size, rate as an 80-bit float
const uint64_t kCommonRateAt = 8;
const uint64_t kSoundHeaderBytes = 8;        // an offset to the samples, then a block size
const uint64_t kVoiceRateAt = 12;            // after three counts
const uint16_t kVoiceBits = 8;               // 8SVX is 8-bit mono
const uint64_t kLengthModulus = 1ull << 32;  // the loader counts the samples' bytes in 32 bits

// A read past the file's end gives zeros, as SDL's readers leave their value.
uint8_t padded_byte(const std::string& bytes, uint64_t at) {
  return at < bytes.size() ? Bytes::At(bytes, at) : 0;
}

uint32_t padded_big_endian(const std::string& bytes, uint64_t at, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | padded_byte(bytes, at + i);
  return value;
}

// The loader's reading of an 80-bit float: 0 for a rate under 2 Hz, or of 2^30 Hz and more.
uint32_t sane_rate(const std::string& bytes, uint64_t at) {
  const uint8_t sign_exponent = Bytes::At(bytes, at);
  const uint8_t exponent = Bytes::At(bytes, at + 1);
  if ((sign_exponent & 0x80) || sign_exponent <= 0x3F || sign_exponent > 0x40 ||
      (sign_exponent == 0x40 && exponent > 0x1C)) {
    return 0;
  }
  const uint32_t mantissa = Bytes::At(bytes, at + 2) << 23 | Bytes::At(bytes, at + 3) << 15 |
                            Bytes::At(bytes, at + 4) << 7 | Bytes::At(bytes, at + 5) >> 1;
  return mantissa >> (29 - exponent);
}

// What the loader has gathered from the chunks it has gone through, the later ones over the
// earlier ones, whichever kind of file it is.
struct Chunks {
  bool common = false;
  bool sound = false;
  bool voice = false;
  bool body = false;
  bool bad_rate = false;  // the loader stops at a COMM chunk whose rate it cannot read
  bool cut_common = false;
  uint32_t channels = 0;
  uint32_t frames = 0;
  uint32_t bits = 0;
  uint32_t frequency = 0;
  uint64_t start = 0;
};

bool has_all(const Chunks& chunks, bool eight_svx) {
  return eight_svx ? chunks.voice && chunks.body : chunks.sound && chunks.common;
}

// Returns false where the loader stops at once.
bool read_common(const std::string& bytes, uint64_t body, Chunks& chunks) {
  chunks.common = true;
  // Its rate is read into a buffer that a read cut short leaves as it was.
  if (body + kCommonBytes > bytes.size()) {
    chunks.cut_common = true;
    return false;
  }
  chunks.channels = padded_big_endian(bytes, body, 2);
  chunks.frames = padded_big_endian(bytes, body + 2, 4);
  chunks.bits = padded_big_endian(bytes, body + 6, 2);
  chunks.frequency = sane_rate(bytes, body + kCommonRateAt);
  chunks.bad_rate = chunks.frequency == 0;
  return !chunks.bad_rate;
}

void read_chunk(const std::string& bytes, uint64_t at, uint32_t length, Chunks& chunks) {
  const uint64_t body = at + kChunkHeaderBytes;
  if (Bytes::HasTag(bytes, at, "SSND")) {
    chunks.sound = true;
    chunks.start = body + kSoundHeaderBytes + padded_big_endian(bytes, body, 4);
  } else if (Bytes::HasTag(bytes, at, "VHDR")) {
    chunks.voice = true;
    chunks.frequency = padded_big_endian(bytes, body + kVoiceRateAt, 2);
    chunks.channels = 1;
    chunks.bits = kVoiceBits;
  } else if (Bytes::HasTag(bytes, at, "BODY")) {
    chunks.body = true;
    chunks.frames = length;
    chunks.start = body;
  }
}

// The loader goes from chunk to chunk, each padded to an even size, past the form's end too,
// until it has the ones it needs; a chunk of no size, or the file's end, stops it.
Chunks read_chunks(const std::string& bytes, uint64_t at, bool eight_svx) {
  Chunks chunks;
  while (true) {
    const uint32_t length = padded_big_endian(bytes, at + 4, 4);
    if (length == 0) break;
    if (Bytes::HasTag(bytes, at, "COMM")) {
      if (!read_common(bytes, at + kChunkHeaderBytes, chunks)) break;
    } else {
      read_chunk(bytes, at, length, chunks);
    }
    if (has_all(chunks, eight_svx)) break;
    const uint64_t next = at + kChunkHeaderBytes + length + length % 2;
    at = std::min<uint64_t>(next, bytes.size());
  }
  return chunks;
}

uint16_t sample_format(uint32_t bits) {
  if (bits == 8) return AUDIO_S8;
  if (bits == 16) return AUDIO_S16MSB;
  return 0;
}

}  // namespace

namespace Aiff {

bool IsAiff(const std::string& bytes) {
  if (!Bytes::HasTag(bytes, 0, "FORM")) return false;
  return Bytes::HasTag(bytes, 4, kSizeReadAsFormType) ||
         Bytes::HasTag(bytes, kFormTypeAt, "AIFF") || Bytes::HasTag(bytes, kFormTypeAt, "8SVX");
}

Header Read(const std::string& bytes) {
  Header header;
  const bool short_header = Bytes::HasTag(bytes, 4, kSizeReadAsFormType);
  header.eight_svx = !short_header && Bytes::HasTag(bytes, kFormTypeAt, "8SVX");
  const Chunks chunks =
      read_chunks(bytes, short_header ? kShortFormHeaderBytes : kFormHeaderBytes, header.eight_svx);
  if (chunks.cut_common) {
    header.fault = "its COMM chunk is cut short";
    return header;
  }
  const uint16_t format = sample_format(chunks.bits);
  if (chunks.bad_rate || !has_all(chunks, header.eight_svx) || format == 0) return header;
  const uint64_t sample_bytes = chunks.bits / 8;
  const uint64_t bytes_read =
      static_cast<uint64_t>(chunks.channels) * chunks.frames * sample_bytes % kLengthModulus;
  const uint64_t held = chunks.start < bytes.size() ? bytes.size() - chunks.start : 0;
  if (bytes_read == 0) {
    header.fault = "no samples";
  } else if (bytes_read > held) {
    header.fault = std::to_string(bytes_read) + " bytes of samples, where the file holds " +
                   std::to_string(held) + " from where they start";
  } else {
    // The loader's audio spec counts channels in a byte.
    const int channels = static_cast<uint8_t>(chunks.channels);
    header.samples = {format, channels, static_cast<int>(chunks.frequency),
                      bytes_read & ~(sample_bytes - 1)};
  }
  return header;
}

}  // namespace Aiff
