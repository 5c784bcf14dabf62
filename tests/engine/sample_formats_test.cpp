// Samples in every format the mixer's sample loader recognises by its magic numbers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/content/content_file.h"
#include "engine/content/wave.h"
#include "tests/support/helpers.h"

namespace {

std::string Be16(uint16_t value) {
  return {static_cast<char>(value >> 8), static_cast<char>(value & 0xff)};
}

std::string Be32(uint32_t value) { return Be16(value >> 16) + Be16(value & 0xffff); }

std::string IffChunk(const std::string& id, const std::string& body) {
  return id + Be32(static_cast<uint32_t>(body.size())) + body + std::string(body.size() % 2, '\0');
}

std::string Form(const std::string& type, const std::string& chunks) {
  return "FORM" + Be32(static_cast<uint32_t>(4 + chunks.size())) + type + chunks;
}

// A rate of 2 Hz or more as the 80-bit float AIFF keeps it in.
std::string Sane(uint32_t rate) {
  int exponent = 31;
  while (!(rate >> exponent)) --exponent;
  return std::string{'\x40', static_cast<char>(exponent - 1)} + Be32(rate << (31 - exponent)) +
         Be32(0);
}

std::string Common(uint16_t channels, uint32_t frames, uint16_t bits, uint32_t rate) {
  return IffChunk("COMM", Be16(channels) + Be32(frames) + Be16(bits) + Sane(rate));
}

// The samples, after as many bytes as the offset says.
std::string Sound(const std::string& samples, uint32_t offset = 0) {
  return IffChunk("SSND", Be32(offset) + Be32(0) + std::string(offset, '\x55') + samples);
}

// Bytes that differ from their neighbours, so that a sample shifted or cut shows.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 37 + 11);
  return bytes;
}

std::string Noise(size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
  return bytes;
}

// A four-channel module of one pattern that plays a short sample once.
std::string Module() {
  const uint16_t sample_words = 500;
  std::string samples = std::string("beep").append(18, '\0') + Be16(sample_words) +
                        std::string{'\0', '\x40'} + Be16(0) + Be16(1);
  for (int i = 1; i < 31; ++i)
    samples += std::string(22, '\0') + Be16(0) + Be16(0) + Be16(0) + Be16(1);
  std::string pattern(1024, '\0');
  pattern.replace(0, 4, std::string{'\x10', '\xd6', '\x10', '\0'});
  return std::string("module").append(14, '\0') + samples + std::string{'\x01', '\x7f'} +
         std::string(128, '\0') + "M.K." + pattern + Pattern(2 * sample_words);
}

std::string Le16(uint16_t value) {
  return {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
}

std::string Le32(uint32_t value) { return Le16(value & 0xffff) + Le16(value >> 16); }

// A Creative Voice block: its type, then its size in 24 bits.
std::string VoiceBlock(char type, const std::string& body) {
  return type + Le32(static_cast<uint32_t>(body.size())).substr(0, 3) + body;
}

std::string Voice(const std::string& blocks) {
  return std::string("Creative Voice File\x1a") + Le16(26) + Le16(0x010A) + Le16(0x1129) + blocks;
}

// 8-bit samples at a rate code (10000 Hz for 156).
std::string SoundBlock(size_t samples, char code = '\x9c') {
  return VoiceBlock(1, std::string{code, '\0'} + Pattern(samples));
}

std::string SilenceBlock(uint16_t period, char code = '\x9c') {
  return VoiceBlock(3, Le16(period) + std::string{code});
}

// 16-bit samples at a rate in Hz.
std::string Sound16Block(uint32_t rate, char channels, size_t bytes) {
  return VoiceBlock(9,
                    Le32(rate) + std::string{16, channels} + std::string(6, '\0') + Pattern(bytes));
}

// What the plain mixer does with the file.
enum class Mixer { kLoads, kRefuses, kNotAsked };

struct Case {
  std::string name;
  std::string bytes;   // empty: made by sox with the options below
  std::string sox;     // its format and encoding
  std::string reason;  // empty: it loads
  Mixer mixer;
};

class SampleFormatsTest : public testing::Test {
 protected:
  void SetUp() override {
    SDL_Init(SDL_INIT_AUDIO);
    audio = std::make_unique<Audio>(Audio::Config{});
    Mix_QuerySpec(&device.frequency, &device.format, &device.channels);
  }
  void TearDown() override {
    audio.reset();
    SDL_Quit();
  }

  Mix_Chunk* LoadPlainly(const std::string& bytes) {
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  }

  // The game's sample is the plain mixer's, byte for byte, and as large as foretold.
  void ExpectLoadsAsTheMixerDoes(const Case& c, const std::string& bytes, const Mix_Chunk* game) {
    Mix_Chunk* plain = LoadPlainly(bytes);
    ASSERT_NE(plain, nullptr) << c.name << ": " << Mix_GetError();
    EXPECT_EQ(game->alen, plain->alen) << c.name;
    EXPECT_EQ(std::memcmp(game->abuf, plain->abuf, std::min(game->alen, plain->alen)), 0) << c.name;
    EXPECT_EQ(Wave::ConvertedBytes(bytes, device), std::optional<uint64_t>(plain->alen)) << c.name;
    Mix_FreeChunk(plain);
  }

  // The mixer recognises what the line names: it loads it or refuses it as the case says, and as
  // large as foretold where the game's bounds refuse it.
  void ExpectTheMixerAgrees(const Case& c, const std::string& bytes) {
    if (c.mixer == Mixer::kNotAsked) return;
    Mix_Chunk* plain = LoadPlainly(bytes);
    EXPECT_EQ(plain != nullptr, c.mixer == Mixer::kLoads) << c.name << ": " << Mix_GetError();
    const std::optional<uint64_t> foretold = Wave::ConvertedBytes(bytes, device);
    if (plain && foretold) {
      EXPECT_EQ(*foretold, plain->alen) << c.name;
    }
    Mix_FreeChunk(plain);
  }

  test::TempContentDir content;
  std::unique_ptr<Audio> audio;
  Wave::DeviceFormat device;
};

// A sample whose decoded size its header foretells loads as the plain mixer loads it; one that the
// mixer recognises otherwise is refused in a line that names what it is, and "Unrecognized audio
// format" is left for what the mixer does not recognise either.
TEST_F(SampleFormatsTest, EachFormatTheMixerRecognisesLoadsOrIsNamed) {
  const std::string takes = ", where the game takes samples in WAVE, AIFF, 8SVX or Creative Voice";
  const std::string mono8 = Common(1, 1000, 8, 22050);
  const std::vector<Case> cases = {
      // WAVE without its RIFF header: SDL's loader reads the chunks after "WAVE", to the end.
      {"bare-wave.wav", "", "-t wav -e signed-integer -b 16", "", Mixer::kLoads},
      {"bare-wave-8-bit.wav", "", "-t wav -e unsigned-integer -b 8", "", Mixer::kLoads},
      {"bare-wave-float.wav", "", "-t wav -e floating-point -b 32", "", Mixer::kLoads},
      // AIFF and 8SVX: 8 and 16 bits, frames of odd sizes, chunks in any order.
      {"aiff-16-bit.wav", "", "-t aiff -b 16", "", Mixer::kLoads},
      {"aiff-8-bit.aiff", "", "-t aiff -b 8", "", Mixer::kLoads},
      {"8svx.wav", "", "-t 8svx", "", Mixer::kLoads},
      {"three-channels.aiff", Form("AIFF", Common(3, 333, 16, 11025) + Sound(Pattern(1998))), "",
       "", Mixer::kLoads},
      {"sound-first.aiff",
       Form("AIFF", IffChunk("NAME", "odd") + Sound(Pattern(1001), 3) + Common(1, 1001, 8, 8000)),
       "", "", Mixer::kLoads},
      // The loader counts the bytes in 32 bits: 2^31 + 100 stereo 16-bit frames are 400 bytes.
      {"wrapped-count.aiff", Form("AIFF", Common(2, 0x80000064, 16, 44100) + Sound(Pattern(400))),
       "", "", Mixer::kLoads},
      // It takes a form size that reads "FFIA" for the form type.
      {"size-as-type.aiff", "FORMFFIA" + mono8 + Sound(Pattern(1000)), "", "", Mixer::kLoads},
      {"8-bit-mono-8000-hz.aiff",
       Form("AIFF", Common(1, 1000000, 8, 8000) + Sound(Pattern(1000000))), "",
       "22050000 bytes once decoded, more than the 16777216 bytes a sample may have",
       Mixer::kLoads},
      {"4194218-hz.aiff", Form("AIFF", Common(1, 1000, 8, 4194218) + Sound(Pattern(1000))), "",
       "4194218 Hz, more than the 4194217 Hz the sound device's converter resamples from",
       Mixer::kLoads},
      // The loader would allocate what the header claims, read past the file and keep both.
      {"claims-more.aiff", Form("AIFF", Common(1, 1000, 16, 22050) + Sound(Pattern(100))), "",
       "Broken AIFF header: 2000 bytes of samples, where the file holds 100 from where they start",
       Mixer::kNotAsked},
      {"offset-past-the-end.aiff", Form("AIFF", mono8) + "SSND" + Be32(8) + Be32(5000) + Be32(0),
       "",
       "Broken AIFF header: 1000 bytes of samples, where the file holds 0 from where they start",
       Mixer::kNotAsked},
      {"no-frames.aiff", Form("AIFF", Common(1, 0, 8, 22050) + Sound(Pattern(10))), "",
       "Broken AIFF header: no samples", Mixer::kNotAsked},
      {"body-past-the-end.8svx",
       Form("8SVX", IffChunk("VHDR", std::string(12, '\0') + Be16(8000) + std::string(6, '\0')) +
                        "BODY" + Be32(5000) + Pattern(100)),
       "",
       "Broken 8SVX header: 5000 bytes of samples, where the file holds 100 from where they start",
       Mixer::kNotAsked},
      {"cut-common.aiff", Form("AIFF", "COMM" + Be32(18) + std::string(10, '\1')), "",
       "Broken AIFF header: its COMM chunk is cut short", Mixer::kNotAsked},
      // What the loader refuses at once, in its own words.
      {"24-bit.aiff", "", "-t aiff -b 24", "Unsupported AIFF samplesize", Mixer::kRefuses},
      {"no-rate.aiff",
       Form("AIFF", IffChunk("COMM", Be16(1) + Be32(10) + Be16(8) + std::string(10, '\0')) +
                        Sound(Pattern(10))),
       "", "Bad AIFF sample frequency", Mixer::kRefuses},
      {"no-sound.aiff", Form("AIFF", mono8), "", "Bad AIFF (no SSND chunk)", Mixer::kRefuses},
      {"4194303-hz.aiff", Form("AIFF", Common(1, 1000, 8, 4194303) + Sound(Pattern(1000))), "",
       "Source rate is too high", Mixer::kRefuses},
      {"no-rate.8svx",
       Form("8SVX", IffChunk("VHDR", std::string(20, '\0')) + IffChunk("BODY", Pattern(100))), "",
       "Source rate is equal to or less than zero", Mixer::kRefuses},
      {"256-channels.aiff", Form("AIFF", Common(256, 1, 8, 8000) + Sound(Pattern(256))), "",
       "Invalid source channels", Mixer::kRefuses},
      // Recognised, and not to be foretold or not taken.
      {"aiff-c.wav", "", "-t aifc", "an AIFF-C file" + takes, Mixer::kRefuses},
      {"voice.wav", "", "-t voc -b 8", "", Mixer::kLoads},
      // Creative Voice: blocks of sound, silence, text, markers and loops, one after another.
      {"blocks.voc",
       Voice(SoundBlock(201) + SilenceBlock(300) + VoiceBlock(5, "text") +
             VoiceBlock(2, Pattern(101)) + VoiceBlock(4, "\1\0") + VoiceBlock(6, "\2\0") +
             VoiceBlock(7, "") + SoundBlock(50) + std::string(1, '\0')),
       "", "", Mixer::kLoads},
      {"stereo-16-bit.voc",
       Voice(Sound16Block(22050, 2, 202) + VoiceBlock(2, Pattern(34)) + SilenceBlock(10, 1)), "",
       "", Mixer::kLoads},
      {"stereo-extended.voc",
       Voice(VoiceBlock(8, Le16(65536 - 256000000 / (2 * 22050)) + std::string{0, 1}) +
             SoundBlock(200)),
       "", "", Mixer::kLoads},
      // The loader reads on past an end block, and past a block that gives no sound, into a
      // buffer it has made no room in.
      {"after-the-end.voc", Voice(SoundBlock(100) + std::string(1, '\0') + SoundBlock(5000)), "",
       "a block of sound after an end block or an empty one, which the mixer would write past the "
       "end of its buffer",
       Mixer::kNotAsked},
      {"after-no-silence.voc", Voice(SoundBlock(100) + SilenceBlock(0) + SilenceBlock(5000)), "",
       "a block of sound after an end block or an empty one, which the mixer would write past the "
       "end of its buffer",
       Mixer::kNotAsked},
      // It would go on with bytes it never wrote.
      {"cut-block.voc", Voice(SoundBlock(100)).substr(0, 80), "",
       "Broken Creative Voice file: a block cut short by the file's end", Mixer::kNotAsked},
      // Seven bytes of silence block load as 65535, which the loader counts in 32 bits.
      {"long-silence.voc",
       Voice(SoundBlock(1) +
             [] {
               std::string silences;
               for (int i = 0; i < 300; ++i) silences += SilenceBlock(65535);
               return silences;
             }()),
       "", "16842496 bytes once loaded, more than the 16777216 bytes a sample may have",
       Mixer::kNotAsked},
      {"rate-code-251.voc", Voice(SoundBlock(100, '\xfb')), "",
       "200000 Hz (rate code 251), more than the 65535 Hz the mixer reads from a rate code",
       Mixer::kNotAsked},
      // The plain mixer divides by zero on it: a 16-bit block at 256 Hz, then one of silence.
      {"divides-by-zero.voc", Voice(Sound16Block(256, 1, 10) + SilenceBlock(100, 1)), "",
       "a silence after a block at 256 Hz, where the mixer would divide by zero", Mixer::kNotAsked},
      {"flac.wav", "", "-t flac", "a FLAC file" + takes, Mixer::kLoads},
      {"vorbis.wav", "", "-t vorbis", "an Ogg Vorbis file" + takes, Mixer::kLoads},
      {"opus.wav", "OggS" + std::string(24, '\0') + "OpusHead" + std::string(11, '\0'), "",
       "an Ogg Opus file" + takes, Mixer::kNotAsked},
      {"midi.wav", "MThd" + Be32(6) + Be16(0) + Be16(1) + Be16(96), "", "a MIDI file" + takes,
       Mixer::kNotAsked},
      {"mp3.wav", "ID3" + std::string(20, '\0'), "", "an MP3 file" + takes, Mixer::kNotAsked},
      {"module.wav", Module(), "", "a tracker module" + takes, Mixer::kLoads},
      {"xm.wav", "Extended Module: " + std::string(100, '\0'), "", "a tracker module" + takes,
       Mixer::kNotAsked},
      {"six-channels.wav", Module().replace(1080, 4, "6CHN"), "", "a tracker module" + takes,
       Mixer::kLoads},
      {"avi.wav", "RIFF" + std::string{'\4', 0, 0, 0} + "AVI ", "",
       "a RIFF file of form 'AVI '" + takes, Mixer::kRefuses},
      {"picture.wav", Form("ILBM", ""), "", "an IFF file of form 'ILBM'" + takes, Mixer::kRefuses},
      {"riff.wav", "RIFF", "", "a RIFF file cut short in its header" + takes, Mixer::kRefuses},
      // What the mixer does not recognise.
      {"noise.wav", Noise(5000), "", "Unrecognized audio format", Mixer::kRefuses},
      {"first-block-past-the-end.voc", Voice("").replace(20, 2, Le16(500)), "",
       "Broken Creative Voice file: its first block is past the file's end", Mixer::kRefuses},
      {"no-sound.voc", Voice(VoiceBlock(5, "text") + std::string(1, '\0')), "",
       "VOC data had no sound!", Mixer::kRefuses},
      {"not-a-voice.wav", "Creamy" + Module().substr(6), "", "Unrecognized audio format",
       Mixer::kRefuses},
      {"two-bytes.wav", "ab", "", "Unrecognized audio format", Mixer::kRefuses},
  };
  for (const Case& c : cases) {
    const std::string path = content.content_path(c.name);
    std::string bytes = c.bytes;
    if (bytes.empty()) {
      if (!test::WriteSoxWav(path, 137, 22050, 2, c.sox)) GTEST_SKIP() << "sox is not installed";
      bytes = test::ReadFile(path);
      if (c.name.rfind("bare-wave", 0) == 0) bytes = bytes.substr(8);
    }
    content.write_file(c.name, bytes);
    test::StderrCapture captured;
    const Mix_Chunk* sample = audio->load_chunk(c.name);
    const std::string text = captured.text();
    if (c.reason.empty()) {
      ASSERT_NE(sample, nullptr) << c.name << ": " << text;
      EXPECT_EQ(text, "") << c.name;
      ExpectLoadsAsTheMixerDoes(c, bytes, sample);
    } else {
      EXPECT_EQ(sample, nullptr) << c.name;
      EXPECT_EQ(text, "Couldn't load sample content/" + c.name + ": " + c.reason + "\n");
      ExpectTheMixerAgrees(c, bytes);
    }
  }
}

}  // namespace
