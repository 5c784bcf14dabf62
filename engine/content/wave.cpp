#include "engine/content/wave.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <climits>

#include "engine/content/aiff.h"
#include "engine/content/bytes.h"
#include "engine/content/content_file.h"
#include "engine/content/loaded_samples.h"
#include "engine/content/voice.h"

namespace {

// The mixer's own words for a file it does not recognise.
const char kUnrecognized[] = "Unrecognized audio format";
const char kWhatTheGameTakes[] =
    ", where the game takes samples in WAVE, AIFF, 8SVX or Creative Voice";
// The mixer tells its loaders apart by the first 4 bytes, then its music decoders by 12.
const uint64_t kLoaderMagicBytes = 4;
const uint64_t kMusicMagicBytes = 12;
const uint64_t kFormTypeAt = 8;
const uint64_t kFirstPacketAt = 28;  // in an Ogg file, the first page's first packet

// What the size of a decoded WAVE file depends on.
struct WaveHeader {
  bool has_format = false;
  bool has_data = false;
  bool format_after_data = false;
  uint16_t tag = 0;
  uint16_t encoding = 0;  // the tag, or what an extensible header names; 0 for one unknown
  uint16_t channels = 0;
  uint32_t frequency = 0;
  uint16_t block_align = 0;
  uint16_t bits = 0;
  std::string format;       // the fmt chunk's body, as much of it as the loader reads
  uint64_t data_bytes = 0;  // what the file holds of it, whatever its chunk claims
};

const uint16_t kPcm = 1;
const uint16_t kMsAdpcm = 2;
const uint16_t kIeeeFloat = 3;
const uint16_t kALaw = 6;
const uint16_t kMuLaw = 7;
const uint16_t kImaAdpcm = 0x11;
const uint16_t kExtensible = 0xFFFE;
const uint64_t kRiffSizeAt = 4;
const uint64_t kRiffHeaderBytes = 12;
const uint64_t kBareWaveHeaderBytes = 4;  // "WAVE", without the RIFF chunk around it
const uint64_t kChunkHeaderBytes = 8;
const uint64_t kFormatBytes = 16;
const uint64_t kFormatBytesRead = 1046;  // the loader's limit: enough for 256 coefficient pairs
const uint64_t kExtraSizeAt = 16;
const uint64_t kSamplesPerBlockAt = 18;  // in an extensible header, the valid bits instead
const uint64_t kExtensibleFormatBytes = 40;
const uint16_t kExtensibleExtraBytes = 22;
const uint64_t kSubformatAt = 24;  // its first two bytes are the encoding, the rest fixed
const char kSubformatRest[] = "\0\0\0\0\x10\0\x80\0\0\xaa\0\x38\x9b\x71";
const uint64_t kSubformatRestBytes = 14;
const uint64_t kCoefficientCountAt = 20;
const uint64_t kCoefficientsAt = 22;
const uint64_t kCoefficientPairBytes = 4;
const uint64_t kMostCoefficientPairs = 256;  // what a block's one-byte index reaches
// The pairs every MS ADPCM header starts with.
const int16_t kPresetCoefficients[] = {256, 0,   512, -256, 0,    0,   192,
                                       64,  240, 0,   460,  -208, 392, -232};
const uint64_t kPresetPairs = 7;
const uint64_t kMsBlockHeaderBytesPerChannel = 7;   // its two samples are decoded too
const uint64_t kImaBlockHeaderBytesPerChannel = 4;  // its one sample is decoded too
const uint64_t kImaWordBytes = 4;                   // eight samples of a channel
const uint64_t kAdpcmBits = 4;
const uint64_t kDecodedSampleBytes = 2;  // ADPCM, A-law and mu-law decode to 16 bits
const uint64_t kFloatBits = 32;          // what the converter works in
const uint16_t kWidenedBits = 24;        // PCM decoded to 32 bits a sample
const int kMostLoadedChannels = 255;     // the loader's audio spec counts them in a byte
const int kMostConvertedChannels = 8;
// The resampler's filter steps between two samples. The converter refuses a rate from
// INT_MAX / 512 = 4194303 Hz up, but works out its padding, 512 * from + to - 1, in an int:
// at 44100 Hz that overflows from 4194218 Hz, the padding cannot be allocated, and the samples
// are left as floats at the file's rate (measured at device rates of 8000 to 1000000 Hz).
const int64_t kResamplerSteps = 512;
const int kMostConvertedFrequency = INT_MAX / kResamplerSteps;

// The size of what follows the common fields, 0 in a header too short to say.
uint16_t extra_bytes(const std::string& format) {
  return format.size() >= kExtraSizeAt + 2 ? Bytes::LittleEndian16(format, kExtraSizeAt) : 0;
}

uint16_t extensible_encoding(const std::string& format) {
  if (format.size() < kExtensibleFormatBytes || extra_bytes(format) < kExtensibleExtraBytes) {
    return 0;
  }
  const uint64_t rest_at = kSubformatAt + 2;
  if (format.compare(rest_at, kSubformatRestBytes, kSubformatRest, kSubformatRestBytes) != 0) {
    return 0;
  }
  const uint16_t encoding = Bytes::LittleEndian16(format, kSubformatAt);
  const uint16_t known[] = {kPcm, kMsAdpcm, kIeeeFloat, kALaw, kMuLaw, kImaAdpcm};
  return std::find(std::begin(known), std::end(known), encoding) != std::end(known) ? encoding : 0;
}

void read_format(const std::string& bytes, uint64_t at, uint64_t size, WaveHeader& header) {
  if (size < kFormatBytes || at + kFormatBytes > bytes.size()) return;
  header.has_format = true;
  header.format = bytes.substr(at, std::min(size, kFormatBytesRead));
  header.tag = Bytes::LittleEndian16(bytes, at);
  header.channels = Bytes::LittleEndian16(bytes, at + 2);
  header.frequency = Bytes::LittleEndian32(bytes, at + 4);
  header.block_align = Bytes::LittleEndian16(bytes, at + 12);
  header.bits = Bytes::LittleEndian16(bytes, at + 14);
  header.encoding = header.tag == kExtensible ? extensible_encoding(header.format) : header.tag;
}

// Where the chunks start, and where the loader stops looking for them: the RIFF chunk's end,
// unless it claims no size or there is none.
struct ChunkSpan {
  uint64_t first = 0;
  uint64_t end = 0;
};

ChunkSpan chunk_span(const std::string& bytes) {
  if (Bytes::HasTag(bytes, 0, "WAVE")) return {kBareWaveHeaderBytes, bytes.size()};
  const uint64_t claimed = Bytes::LittleEndian32(bytes, kRiffSizeAt);
  return {kRiffHeaderBytes, claimed == 0 ? bytes.size() : kRiffSizeAt + 4 + claimed};
}

// As SDL's loader goes by them: the first fmt chunk and the first data chunk, which must come
// after it, each chunk padded to an even size, within the RIFF chunk. Without a fmt chunk before
// the data, the rest is looked through only to say whether one comes after it.
WaveHeader read_wave_header(const std::string& bytes) {
  WaveHeader header;
  const ChunkSpan span = chunk_span(bytes);
  const uint64_t end = span.end;
  uint64_t at = span.first;
  while (at < end && at + kChunkHeaderBytes <= bytes.size()) {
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

// SDL's loader takes a file that starts with "WAVE" for one whose RIFF header was left out.
bool is_wave(const std::string& bytes) {
  return (Bytes::HasTag(bytes, 0, "RIFF") && Bytes::HasTag(bytes, kFormTypeAt, "WAVE")) ||
         Bytes::HasTag(bytes, 0, "WAVE");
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

using Samples = LoadedSamples;

Samples decoded(const WaveHeader& header, uint16_t format, uint64_t bytes) {
  return {format, header.channels, static_cast<int>(header.frequency), bytes};
}

uint16_t pcm_format(uint16_t bits) {
  switch (bits) {
    case 8:
      return AUDIO_U8;
    case 16:
      return AUDIO_S16LSB;
    case kWidenedBits:
    case 32:
      return AUDIO_S32LSB;
    default:
      return 0;
  }
}

// Frames of the block size, as many as the data holds whole. 24-bit samples are widened to 32.
Samples pcm_samples(const WaveHeader& header) {
  const uint16_t format = header.encoding == kIeeeFloat
                              ? (header.bits == kFloatBits ? AUDIO_F32LSB : 0)
                              : pcm_format(header.bits);
  const uint64_t frame_bits = static_cast<uint64_t>(header.channels) * header.bits;
  if (format == 0 || frame_bits % (header.block_align * 8u) != 0) return {};
  const uint64_t frames = header.data_bytes / header.block_align;
  const uint64_t sample_bytes = SDL_AUDIO_BITSIZE(format) / 8;
  const uint64_t bytes = header.bits == kWidenedBits ? frames * header.channels * sample_bytes
                                                     : frames * header.block_align;
  return decoded(header, format, bytes);
}

// A-law and mu-law: a byte a sample.
Samples companded_samples(const WaveHeader& header) {
  if (header.bits != 8 || header.block_align != header.channels) return {};
  const uint64_t frames = header.data_bytes / header.block_align;
  return decoded(header, AUDIO_S16SYS, frames * header.channels * kDecodedSampleBytes);
}

// Whole blocks only: the loader drops one cut short by the end of the data.
Samples adpcm_samples(const WaveHeader& header, uint64_t samples_per_block) {
  const uint64_t frames = header.data_bytes / header.block_align * samples_per_block;
  return decoded(header, AUDIO_S16SYS, frames * header.channels * kDecodedSampleBytes);
}

// The coefficient table must be whole, start with the preset pairs and be declared in full.
bool ms_coefficients_hold(const WaveHeader& header) {
  const std::string& format = header.format;
  if (format.size() < kCoefficientsAt) return false;
  const uint64_t pairs =
      std::min<uint64_t>(Bytes::LittleEndian16(format, kCoefficientCountAt), kMostCoefficientPairs);
  const uint64_t table_bytes = pairs * kCoefficientPairBytes;
  if (format.size() < kCoefficientsAt + table_bytes || pairs < kPresetPairs) return false;
  if (extra_bytes(format) < kCoefficientsAt - kSamplesPerBlockAt + table_bytes) {
    return false;
  }
  for (uint64_t i = 0; i < 2 * kPresetPairs; ++i) {
    const auto value = static_cast<int16_t>(Bytes::LittleEndian16(format, kCoefficientsAt + 2 * i));
    if (value != kPresetCoefficients[i]) return false;
  }
  return true;
}

// A block's header holds each channel's first two samples; its data, four bits a sample.
Samples ms_adpcm_samples(const WaveHeader& header) {
  const uint64_t block_header = kMsBlockHeaderBytesPerChannel * header.channels;
  if (header.channels > 2 || header.bits != kAdpcmBits || header.block_align < block_header ||
      header.tag == kExtensible || !ms_coefficients_hold(header)) {
    return {};
  }
  const uint64_t data_samples =
      (header.block_align - block_header) * 8 / (kAdpcmBits * header.channels);
  uint64_t samples_per_block = Bytes::LittleEndian16(header.format, kSamplesPerBlockAt);
  if (samples_per_block == 0) samples_per_block = data_samples + 2;
  if (samples_per_block == 1 || data_samples + 2 < samples_per_block) return {};
  return adpcm_samples(header, samples_per_block);
}

// A block's header holds each channel's first sample; its data, words of eight samples a channel
// in turn. A block too small for its last word stops the loader at the first block.
Samples ima_adpcm_samples(const WaveHeader& header) {
  const uint64_t block_header = kImaBlockHeaderBytesPerChannel * header.channels;
  if (header.bits != kAdpcmBits || header.block_align < block_header ||
      header.block_align % kImaWordBytes != 0) {
    return {};
  }
  const uint64_t data_bytes = header.block_align - block_header;
  const uint64_t data_samples = data_bytes * 8 / (kAdpcmBits * header.channels);
  uint64_t samples_per_block = 0;
  const bool has_count = header.format.size() >= kSamplesPerBlockAt + 2 &&
                         (header.tag == kExtensible || extra_bytes(header.format) >= 2);
  if (has_count) samples_per_block = Bytes::LittleEndian16(header.format, kSamplesPerBlockAt);
  if (samples_per_block == 0) samples_per_block = data_samples + 1;
  if (data_samples + 1 < samples_per_block) return {};
  const uint64_t words = (samples_per_block - 1 + 7) / 8;
  if (words * kImaWordBytes * header.channels > data_bytes) return decoded(header, AUDIO_S16SYS, 0);
  return adpcm_samples(header, samples_per_block);
}

Samples loaded_samples(const WaveHeader& header) {
  if (header.channels > kMostLoadedChannels || header.frequency > INT_MAX) return {};
  switch (header.encoding) {
    case kPcm:
    case kIeeeFloat:
      return pcm_samples(header);
    case kALaw:
    case kMuLaw:
      return companded_samples(header);
    case kMsAdpcm:
      return ms_adpcm_samples(header);
    case kImaAdpcm:
      return ima_adpcm_samples(header);
    default:
      return {};
  }
}

bool same_layout(const Samples& samples, const Wave::DeviceFormat& device) {
  return samples.channels == device.channels && samples.frequency == device.frequency;
}

// The resampler is written for these channel counts alone.
bool resamples_to(int channels) {
  return channels == 1 || channels == 2 || channels == 4 || channels == 6 || channels == 8;
}

// The highest rate whose padding for resampling to the given one fits in an int.
int64_t highest_resampled_rate(int64_t to) { return (INT_MAX - to + 1) / kResamplerSteps; }

bool padding_overflows(int64_t from, int64_t to) {
  return from > to && from > highest_resampled_rate(to);
}

bool converter_takes(const Samples& samples, const Wave::DeviceFormat& device) {
  if (same_layout(samples, device) && samples.format == device.format) return true;
  const bool resampled = samples.frequency != device.frequency;
  return samples.channels >= 1 && samples.channels <= kMostConvertedChannels &&
         samples.frequency > 0 && samples.frequency < kMostConvertedFrequency &&
         (!resampled || resamples_to(device.channels));
}

// As the mixer hands the samples to SDL's converter and it works through them: to 32-bit float,
// to the device's channels, to its rate (whole frames, rounded down), to its format.
uint64_t converted_bytes(const Samples& samples, const Wave::DeviceFormat& device) {
  if (same_layout(samples, device) && samples.format == device.format) return samples.bytes;
  // The mixer means to drop a partial frame; for a frame of other than a power of two bytes
  // its mask takes off something else, and that is what is converted.
  const uint64_t frame = SDL_AUDIO_BITSIZE(samples.format) / 8 * samples.channels;
  uint64_t bytes = samples.bytes & ~(frame - 1);
  const uint16_t kind_mask = static_cast<uint16_t>(~SDL_AUDIO_MASK_ENDIAN);
  if (same_layout(samples, device) && (samples.format & kind_mask) == (device.format & kind_mask)) {
    return bytes;  // at most the bytes are swapped
  }
  if (!SDL_AUDIO_ISFLOAT(samples.format)) {
    bytes = bytes * kFloatBits / SDL_AUDIO_BITSIZE(samples.format);
  }
  if (samples.channels != device.channels) {
    bytes = bytes / samples.channels * device.channels;
  }
  if (padding_overflows(samples.frequency, device.frequency)) return bytes;  // left as floats
  if (samples.frequency != device.frequency) {
    const uint64_t float_frame = kFloatBits / 8 * device.channels;
    bytes = bytes / float_frame * device.frequency / samples.frequency * float_frame;
  }
  if (!SDL_AUDIO_ISFLOAT(device.format)) {
    bytes = bytes * SDL_AUDIO_BITSIZE(device.format) / kFloatBits;
  }
  return bytes;
}

// Nothing when the loader or the converter would refuse the sample in words of their own.
std::optional<uint64_t> converted_size(const Samples& samples, const Wave::DeviceFormat& device) {
  if (samples.format == 0 || !converter_takes(samples, device)) return std::nullopt;
  return converted_bytes(samples, device);
}

// The samples a loader makes of a file the game takes; or why it is refused before that.
struct Loaded {
  std::string refusal;
  Samples samples;
};

Loaded loaded_wave(const std::string& bytes) {
  const WaveHeader header = read_wave_header(bytes);
  const std::string fault = header_fault(header);
  if (!fault.empty()) return {"Broken WAVE header: " + fault, {}};
  return {"", loaded_samples(header)};
}

Loaded loaded_aiff(const std::string& bytes) {
  const Aiff::Header header = Aiff::Read(bytes);
  if (header.fault.empty()) return {"", header.samples};
  return {std::string(header.eight_svx ? "Broken 8SVX header: " : "Broken AIFF header: ") +
              header.fault,
          {}};
}

bool has_text(const std::string& bytes, uint64_t at, const std::string& text) {
  return at + text.size() <= bytes.size() && bytes.compare(at, text.size(), text) == 0;
}

std::string form_type(const std::string& bytes) { return bytes.substr(kFormTypeAt, 4); }

// What the mixer's loaders take the file for, by the magic numbers they go by, or what its music
// decoders do when no loader does; empty where none of them is named.
std::string what_it_is(const std::string& bytes) {
  if (bytes.size() < kLoaderMagicBytes) return "";
  const bool cut = bytes.size() < kFormTypeAt + 4;
  if (Bytes::HasTag(bytes, 0, "RIFF")) {
    return cut ? "a RIFF file cut short in its header"
               : "a RIFF file of form '" + form_type(bytes) + "'";
  }
  if (Bytes::HasTag(bytes, 0, "FORM")) {
    if (cut) return "an IFF file cut short in its header";
    return form_type(bytes) == "AIFC" ? "an AIFF-C file"
                                      : "an IFF file of form '" + form_type(bytes) + "'";
  }
  if (bytes.size() < kMusicMagicBytes) return "";
  if (Bytes::HasTag(bytes, 0, "OggS")) {
    if (has_text(bytes, kFirstPacketAt, "OpusHead")) return "an Ogg Opus file";
    if (has_text(bytes, kFirstPacketAt, "\x01vorbis")) return "an Ogg Vorbis file";
    return "an Ogg file";
  }
  if (Bytes::HasTag(bytes, 0, "fLaC")) return "a FLAC file";
  if (Bytes::HasTag(bytes, 0, "MThd")) return "a MIDI file";
  const bool frame_sync = Bytes::At(bytes, 0) == 0xFF && (Bytes::At(bytes, 1) & 0xE6) == 0xE2;
  if (has_text(bytes, 0, "ID3") || frame_sync) return "an MP3 file";
  return "";
}

// The mixer hands what it knows by no magic number to its module library. These are the magic
// numbers of the formats that library reads; the ones it finds by their contents alone, such as
// ABC text and the oldest MODs, go unnamed: asking the library would cost up to 1.4 s for a
// file of 4 MB and print lines of its own.
struct ModuleMagic {
  uint64_t at;
  const char* text;
};
const ModuleMagic kModuleMagic[] = {{0, "Extended Module: "},
                                    {0, "IMPM"},
                                    {44, "SCRM"},
                                    {44, "PTMF"},
                                    {20, "!Scream!"},
                                    {20, "BMOD2STM"},
                                    {0, "MTM"},
                                    {0, "MMD0"},
                                    {0, "MMD1"},
                                    {0, "MMD2"},
                                    {0, "MMD3"},
                                    {0, "MAS_UTrack_V00"},
                                    {0, "OKTASONG"},
                                    {0, "FAR\xfe"},
                                    {0, "DBM0"},
                                    {0, "DDMF"},
                                    {0, "DMDL"},
                                    {0, "MT20"},
                                    {0, "PSM "},
                                    {0, "PSM\xfe"},
                                    {0, "\xc1\x83\x2a\x9e"},
                                    {0, "ASYLUM Music Format"},
                                    {0, "Extreme"},
                                    {0, "AMShdr\x1a"},
                                    {0, "GF1PATCH110"},
                                    {1080, "M.K."},
                                    {1080, "M!K!"},
                                    {1080, "M&K!"},
                                    {1080, "N.T."},
                                    {1080, "CD81"},
                                    {1080, "OKTA"},
                                    {1080, "FLT4"},
                                    {1080, "FLT8"}};
const uint64_t kModTagAt = 1080;

bool is_digit_at(const std::string& bytes, uint64_t at) {
  return at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9';
}

// A MOD's tag also names its channels: "6CHN", "16CH".
bool has_channel_tag(const std::string& bytes) {
  return (is_digit_at(bytes, kModTagAt) && has_text(bytes, kModTagAt + 1, "CHN")) ||
         (is_digit_at(bytes, kModTagAt) && is_digit_at(bytes, kModTagAt + 1) &&
          has_text(bytes, kModTagAt + 2, "CH"));
}

bool is_module(const std::string& bytes) {
  if (bytes.size() < kMusicMagicBytes) return false;
  for (const ModuleMagic& magic : kModuleMagic) {
    if (has_text(bytes, magic.at, magic.text)) return true;
  }
  return has_channel_tag(bytes);
}

// The mixer hands the samples over as they are loaded: they too must be within the budget.
Loaded loaded_voice(const std::string& bytes) {
  const Voice::Header header = Voice::Read(bytes, ContentBudget::kSampleBytes);
  return {header.fault, header.samples};
}

// Nothing for a file of none of the formats the game takes.
std::optional<Loaded> loaded_sample(const std::string& bytes) {
  if (is_wave(bytes)) return loaded_wave(bytes);
  if (Aiff::IsAiff(bytes)) return loaded_aiff(bytes);
  if (Voice::IsVoice(bytes)) return loaded_voice(bytes);
  return std::nullopt;
}

// The mixer hands these to a loader of its own, and no further, whatever they hold.
bool goes_to_a_loader(const std::string& bytes) {
  return Bytes::HasTag(bytes, 0, "RIFF") || Bytes::HasTag(bytes, 0, "FORM") ||
         Bytes::HasTag(bytes, 0, "Crea");
}

std::string not_a_sample(const std::string& bytes) {
  std::string what = what_it_is(bytes);
  if (what.empty() && !goes_to_a_loader(bytes) && is_module(bytes)) what = "a tracker module";
  return what.empty() ? kUnrecognized : what + kWhatTheGameTakes;
}

}  // namespace

namespace Wave {

std::optional<uint64_t> ConvertedBytes(const std::string& bytes, const DeviceFormat& device) {
  const std::optional<Loaded> loaded = loaded_sample(bytes);
  if (!loaded || !loaded->refusal.empty()) return std::nullopt;
  return converted_size(loaded->samples, device);
}

std::string Refusal(const std::string& bytes, const DeviceFormat& device) {
  const std::optional<Loaded> loaded = loaded_sample(bytes);
  if (!loaded) return not_a_sample(bytes);
  if (!loaded->refusal.empty()) return loaded->refusal;
  const Samples& samples = loaded->samples;
  const std::optional<uint64_t> converted = converted_size(samples, device);
  if (!converted) return "";
  if (padding_overflows(samples.frequency, device.frequency)) {
    return std::to_string(samples.frequency) + " Hz, more than the " +
           std::to_string(highest_resampled_rate(device.frequency)) +
           " Hz the sound device's converter resamples from";
  }
  if (*converted <= static_cast<uint64_t>(ContentBudget::kSampleBytes)) return "";
  return std::to_string(*converted) + " bytes once decoded, more than the " +
         std::to_string(ContentBudget::kSampleBytes) + " bytes a sample may have";
}

}  // namespace Wave
