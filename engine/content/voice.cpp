#include "engine/content/voice.h"

#include <SDL2/SDL.h>

#include "engine/content/bytes.h"

namespace {

const char kSignature[] = "Creative Voice File\x1a";
const uint64_t kSignatureBytes = 20;
const uint64_t kFirstBlockAt = 20;  // where the offset of the first block is kept
const uint32_t kNoRate = ~0u;
const char kCutShort[] = "a block cut short by the file's end";
const char kBroken[] = "Broken Creative Voice file: ";
const uint32_t kByteSamples = 1;
const uint32_t kWordSamples = 2;
const uint32_t kSoundHeaderBytes = 2;     // a rate code and a packing
const uint32_t kSound16HeaderBytes = 12;  // a rate, bits, channels and six bytes more
// A rate code from here up gives more than 65535 Hz, which the loader converts to 16 bits.
const uint32_t kFirstUnreadableCode = 241;
const double kCodeClock = 1000000.0;
const long kExtendedClock = 256000000L;
const long kExtendedCodes = 65536L;

enum BlockType : uint8_t {
  kEnd = 0,
  kSound = 1,
  kMore = 2,
  kSilence = 3,
  kMarker = 4,  // then text, loops and other blocks the loader skips
  kExtended = 8,
  kSound16 = 9
};

// The loader's state, as its reads leave it.
struct Walk {
  explicit Walk(const std::string& file) : bytes(file) {}

  const std::string& bytes;
  uint64_t at = 0;
  uint32_t rest = 0;
  uint32_t rate = kNoRate;
  bool silent = false;
  uint32_t sample_bytes = 0;
  uint8_t channels = 0;
  bool has_extended = false;
  int frequency = 0;
  int spec_channels = 0;
  std::string fault;      // the loader's own failure
  std::string hazard;     // the line where the loader would go wrong, whatever it meant to do
  uint64_t too_long = 0;  // the bytes loaded, where they pass the most given
};

// A read of little-endian bytes; false, as the loader's, where the file ends first.
bool read(Walk& walk, uint64_t count, uint32_t& value) {
  if (walk.at + count > walk.bytes.size()) {
    walk.at = walk.bytes.size();
    return false;
  }
  value = 0;
  for (uint64_t i = count; i-- > 0;) value = value << 8 | Bytes::At(walk.bytes, walk.at + i);
  walk.at += count;
  return true;
}

bool skip(Walk& walk, uint32_t count) {
  if (walk.at + count > walk.bytes.size()) {
    walk.at = walk.bytes.size();
    return false;
  }
  walk.at += count;
  return true;
}

bool fail(Walk& walk, const std::string& fault) {
  walk.fault = fault;
  return false;
}

bool go_wrong(Walk& walk, const std::string& hazard) {
  walk.hazard = hazard;
  return false;
}

bool same_rate(Walk& walk, uint32_t rate) {
  if (rate == 0) return fail(walk, "a sample rate of 0");
  if (walk.rate != kNoRate && rate != walk.rate) return fail(walk, "blocks of different rates");
  walk.rate = rate;
  return true;
}

bool read_sound(Walk& walk, uint32_t length) {
  uint32_t code = 0;
  uint32_t packing = 0;
  if (!read(walk, 1, code)) return false;
  if (!walk.has_extended) {
    if (!same_rate(walk, code)) return false;
    if (code >= kFirstUnreadableCode) {
      return go_wrong(walk, std::to_string(static_cast<long>(kCodeClock) / (256 - code)) +
                                " Hz (rate code " + std::to_string(code) +
                                "), more than the 65535 Hz the mixer reads from a rate code");
    }
    walk.frequency = static_cast<uint16_t>(kCodeClock / (256 - code));
    walk.channels = 1;
  }
  if (!read(walk, 1, packing)) return false;
  if (packing != 0) return fail(walk, "samples packed in fewer than 8 bits");
  walk.has_extended = false;
  walk.rest = length - kSoundHeaderBytes;
  walk.sample_bytes = kByteSamples;
  return true;
}

bool read_sound16(Walk& walk, uint32_t length) {
  uint32_t rate = 0;
  uint32_t bits = 0;
  uint32_t channels = 0;
  if (!read(walk, 4, rate)) return false;
  if (!same_rate(walk, rate)) return false;
  walk.frequency = static_cast<int>(rate);
  if (!read(walk, 1, bits)) return false;
  if (bits != 8 && bits != 16) return fail(walk, "samples of " + std::to_string(bits) + " bits");
  walk.sample_bytes = bits == 16 ? kWordSamples : kByteSamples;
  if (!read(walk, 1, channels)) return false;
  walk.channels = static_cast<uint8_t>(channels);
  if (!skip(walk, 6)) return false;
  walk.rest = length - kSound16HeaderBytes;
  return true;
}

// A silence at another rate code is stretched to the current one.
bool read_silence(Walk& walk) {
  uint32_t period = 0;
  uint32_t code = 0;
  if (!read(walk, 2, period) || !read(walk, 1, code)) return false;
  if (code == 0) return fail(walk, "a silence at a sample rate of 0");
  if (walk.rate != kNoRate && code != walk.rate) {
    if (walk.rate == 256) {
      return go_wrong(walk,
                      "a silence after a block at 256 Hz, where the mixer would divide by zero");
    }
    period = static_cast<uint16_t>(period * (256 - code) / (256 - walk.rate));
  } else {
    walk.rate = code;
  }
  walk.rest = period;
  walk.silent = true;
  return true;
}

bool read_extended(Walk& walk) {
  uint32_t rate = 0;
  uint32_t packing = 0;
  uint32_t stereo = 0;
  walk.has_extended = true;
  if (!read(walk, 2, rate)) return false;
  if (!same_rate(walk, rate)) return false;
  if (!read(walk, 1, packing)) return false;
  if (packing != 0) return fail(walk, "samples packed in fewer than 8 bits");
  if (!read(walk, 1, stereo)) return false;
  walk.spec_channels = stereo ? 2 : 1;
  walk.frequency =
      static_cast<int>(kExtendedClock / (kExtendedCodes - walk.rate) / walk.spec_channels);
  return true;
}

// As the loader's own: to the next block of sound or silence; true at the end of the file or at
// an end block, after which the loader reads on. False where the loader fails.
bool next_block(Walk& walk) {
  walk.silent = false;
  while (walk.rest == 0) {
    uint32_t type = 0;
    uint32_t length = 0;
    if (!read(walk, 1, type) || type == kEnd) return true;
    if (!read(walk, 3, length)) return true;
    switch (type) {
      case kSound:
        return read_sound(walk, length);
      case kSound16:
        return read_sound16(walk, length);
      case kMore:
        walk.rest = length;
        return true;
      case kSilence:
        return read_silence(walk);
      case kExtended:
        if (!read_extended(walk)) return false;
        continue;
      case kMarker:
        if (!skip(walk, 2)) return false;
        if (!skip(walk, length)) return false;
        continue;
      default:  // text, loops and anything else
        if (!skip(walk, length)) return false;
        continue;
    }
  }
  return true;
}

// The samples of the current block, as many as it gives: a block cut short by the file's end
// would leave bytes unwritten. Where the next block is broken, the loader keeps what it has.
uint32_t read_samples(Walk& walk) {
  if (walk.rest == 0) {
    // The loader has made no room for the block it finds here, and would write it past its end.
    if (next_block(walk) && walk.rest != 0) {
      walk.hazard =
          "a block of sound after an end block or an empty one, which the mixer would write past "
          "the end of its buffer";
    }
    return 0;
  }
  uint32_t done = walk.rest;
  if (!walk.silent) {
    if (!skip(walk, walk.rest)) {
      walk.hazard = kBroken + std::string(kCutShort);
      return 0;
    }
    if (walk.sample_bytes == kWordSamples) done >>= 1;
  }
  walk.rest = 0;
  return done;
}

// The line for a failure of the loader, where it would keep what it allocated or say nothing.
std::string failure(const Walk& walk) {
  if (!walk.hazard.empty()) return walk.hazard;
  return kBroken + (walk.fault.empty() ? std::string(kCutShort) : walk.fault);
}

// The loader's walk through the blocks after the first, each added to the samples: a hazard
// where it would go wrong.
uint64_t read_rest(Walk& walk, uint64_t loaded, uint64_t most_bytes) {
  while (read_samples(walk) != 0) {
    if (!next_block(walk)) {
      walk.hazard = failure(walk);
      return loaded;
    }
    loaded += walk.rest;
    if (loaded > most_bytes) {
      walk.too_long = loaded;
      return loaded;
    }
  }
  return loaded;
}

}  // namespace

namespace Voice {

bool IsVoice(const std::string& bytes) {
  return bytes.size() >= kSignatureBytes && bytes.compare(0, kSignatureBytes, kSignature) == 0;
}

Header Read(const std::string& bytes, uint64_t most_bytes) {
  Header header;
  Walk walk(bytes);
  uint32_t first = 0;
  walk.at = kFirstBlockAt;
  if (!read(walk, 2, first) || first > bytes.size()) {
    header.fault = kBroken + std::string("its first block is past the file's end");
    return header;
  }
  walk.at = first;
  if (!next_block(walk)) {
    header.fault = failure(walk);
    return header;
  }
  // Refused in the loader's own words.
  if (walk.rate == kNoRate || walk.sample_bytes == 0) return header;
  if (walk.rest == 0) {
    header.fault = kBroken + std::string("no sound in its first block");
    return header;
  }
  const uint16_t format = walk.sample_bytes == kWordSamples ? AUDIO_S16LSB : AUDIO_U8;
  if (walk.spec_channels == 0) walk.spec_channels = walk.channels;
  const uint64_t loaded = read_rest(walk, walk.rest, most_bytes);
  if (walk.too_long != 0) {
    header.fault = std::to_string(walk.too_long) + " bytes once loaded, more than the " +
                   std::to_string(most_bytes) + " bytes a sample may have";
    return header;
  }
  if (!walk.hazard.empty()) {
    header.fault = walk.hazard;
    return header;
  }
  // The loader keeps whole frames, by a mask that is right for powers of two.
  const uint64_t frame = static_cast<uint64_t>(SDL_AUDIO_BITSIZE(format) / 8) * walk.spec_channels;
  header.samples = {format, walk.spec_channels, walk.frequency, loaded & ~(frame - 1)};
  return header;
}

}  // namespace Voice
