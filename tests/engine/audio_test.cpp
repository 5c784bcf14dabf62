#include "engine/audio.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/content_file.h"
#include "engine/content/wave.h"
#include "tests/support/audio_fixture.h"
#include "tests/support/helpers.h"
#include "tests/support/vorbis_stream.h"

namespace {

// The mixer's own open of a track, past the game's checks. libvorbisfile never frees what it read
// of a chain one of whose streams it cannot open: the library's leak, and not the game's, which
// refuses such a track before the mixer sees it.
Mix_Music* OpenPastTheChecks(const std::string& path) {
#ifdef __SANITIZE_ADDRESS__
  __lsan_disable();
#endif
  Mix_Music* music = Mix_LoadMUS(path.c_str());
#ifdef __SANITIZE_ADDRESS__
  __lsan_enable();
#endif
  return music;
}

// The mixer's own load of a sample, past the game's checks. Its loaders keep what they allocated
// on a file whose blocks or samples run past its end, which the game refuses before they see it.
Mix_Chunk* LoadPastTheChecks(const ContentFile& file) {
#ifdef __SANITIZE_ADDRESS__
  __lsan_disable();
#endif
  Mix_Chunk* sample = Mix_LoadWAV_RW(file.view(), 1);
#ifdef __SANITIZE_ADDRESS__
  __lsan_enable();
#endif
  return sample;
}

// The text is one line for each prefix, in this order, each starting with its prefix.
testing::AssertionResult LinesStartWith(const std::string& text,
                                        const std::vector<std::string>& prefixes) {
  size_t at = 0;
  for (const std::string& prefix : prefixes) {
    const size_t end = text.find('\n', at);
    if (text.compare(at, prefix.size(), prefix) != 0 || end == std::string::npos) {
      return testing::AssertionFailure() << "no line \"" << prefix << "\" in: " << text;
    }
    at = end + 1;
  }
  if (at != text.size()) return testing::AssertionFailure() << "more lines: " << text;
  return testing::AssertionSuccess();
}

std::string Le16(uint16_t value) {
  return {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
}

std::string Le32(uint32_t value) { return Le16(value & 0xffff) + Le16(value >> 16); }

std::string Chunk(const std::string& id, const std::string& body) {
  return id + Le32(static_cast<uint32_t>(body.size())) + body + std::string(body.size() % 2, '\0');
}

const uint16_t kPcm = 1;
const uint16_t kMsAdpcm = 2;
const uint16_t kIeeeFloat = 3;
const uint16_t kALaw = 6;
const uint16_t kMuLaw = 7;
const uint16_t kImaAdpcm = 0x11;
const uint16_t kAdpcmBits = 4;

std::string FormatFields(uint16_t encoding, uint16_t channels, uint32_t rate, uint16_t block_align,
                         uint16_t bits) {
  return Le16(encoding) + Le16(channels) + Le32(rate) + Le32(rate * block_align) +
         Le16(block_align) + Le16(bits);
}

std::string Format(uint16_t encoding, uint16_t channels, uint32_t rate, uint16_t block_align,
                   uint16_t bits) {
  return Chunk("fmt ", FormatFields(encoding, channels, rate, block_align, bits));
}

// The common fields, then the number of samples in each block.
std::string ImaAdpcmFormat(uint16_t channels, uint32_t rate, uint16_t block_align,
                           uint16_t samples_per_block) {
  return Chunk("fmt ", FormatFields(kImaAdpcm, channels, rate, block_align, kAdpcmBits) + Le16(2) +
                           Le16(samples_per_block));
}

// The common fields, the number of samples in each block, then the table of the seven
// coefficient pairs every encoder writes.
std::string MsAdpcmFormat(uint16_t channels, uint32_t rate, uint16_t block_align,
                          uint16_t samples_per_block) {
  const int16_t pairs[] = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
  std::string table;
  for (const int16_t value : pairs) table += Le16(static_cast<uint16_t>(value));
  const std::string extra = Le16(samples_per_block) + Le16(7) + table;
  return Chunk("fmt ", FormatFields(kMsAdpcm, channels, rate, block_align, kAdpcmBits) +
                           Le16(static_cast<uint16_t>(extra.size())) + extra);
}

// 8-bit mono PCM as WAVE_FORMAT_EXTENSIBLE, whose encoding is the first two bytes of a GUID.
std::string ExtensibleFormat(uint32_t rate) {
  const std::string pcm_guid =
      Le16(kPcm) + std::string("\0\0\0\0\x10\0\x80\0\0\xaa\0\x38\x9b\x71", 14);
  return Chunk("fmt ", Le16(0xFFFE) + Le16(1) + Le32(rate) + Le32(rate) + Le16(1) + Le16(8) +
                           Le16(22) + Le16(8) + Le32(4) + pcm_guid);
}

// The data chunk's header; its samples are the zeros the file is stretched with.
std::string DataHeader(uint32_t claimed) { return "data" + Le32(claimed); }

std::string Riff(const std::string& chunks, long long samples) {
  return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size() + samples)) + "WAVE" + chunks;
}

class AudioTest : public test::AudioFixture {
 protected:
  void Wav(const std::string& name, int milliseconds = 2000) {
    test::WriteWav(content.content_path(name), milliseconds);
  }
  void Music(const std::string& name, int milliseconds = 2000) {
    content.write_file(name, test::VorbisSilence(milliseconds));
  }

  // Waits up to two seconds for the music to end.
  bool MusicEnds() {
    for (int i = 0; i < 200 && audio->music_playing(); ++i) SDL_Delay(10);
    return !audio->music_playing();
  }

  // A track the game plays on for two seconds without a word, or refuses in one line for the
  // reason given; then the mixer, given it past the checks, cannot open or start it, or stops it.
  struct Track {
    std::string name;
    std::string bytes;
    std::string reason;  // empty: it plays on
  };
  void ExpectPlaysOnOrIsRefused(const Track& track) {
    content.write_file(track.name, track.bytes);
    test::StderrCapture captured;
    audio->play_music(track.name, true);
    if (track.reason.empty()) {
      SDL_Delay(2000);
      EXPECT_TRUE(audio->music_playing()) << track.name;
      EXPECT_EQ(captured.text(), "") << track.name;
      return;
    }
    EXPECT_EQ(captured.text(),
              "Couldn't load music content/" + track.name + ": " + track.reason + "\n");
    Mix_Music* past_the_checks = OpenPastTheChecks(content.content_path(track.name));
    if (past_the_checks == nullptr) return;
    if (Mix_PlayMusic(past_the_checks, -1) == 0) {
      EXPECT_TRUE(MusicEnds()) << track.name;
    }
    Mix_FreeMusic(past_the_checks);
  }
};

TEST_F(AudioTest, OneSampleOnTwoChannelsAtOnce) {
  Wav("bump.wav");
  const int first = audio->play_sample("bump.wav");
  const int second = audio->play_sample("bump.wav");
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_NE(first, second);
  EXPECT_TRUE(Mix_Playing(first));
  EXPECT_TRUE(Mix_Playing(second));
  EXPECT_EQ(Mix_GetChunk(first), audio->load_chunk("bump.wav"));
  EXPECT_EQ(Mix_GetChunk(second), Mix_GetChunk(first)) << "loaded once";

  audio->stop_samples();
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, MissingFilesAreReportedOnceWithTheirFullPath) {
  test::StderrCapture captured;
  EXPECT_EQ(audio->play_sample("gone.wav"), -1);
  EXPECT_EQ(audio->play_sample("gone.wav"), -1);
  audio->play_music("gone.ogg", true);
  audio->stop_music();
  audio->play_music("gone.ogg", true);
  EXPECT_EQ(audio->load_chunk("gone.wav"), nullptr);
  const std::string text = captured.text();

  EXPECT_EQ(text,
            "Couldn't load sample content/gone.wav: No such file or directory\n"
            "Couldn't load music content/gone.ogg: No such file or directory\n");
  EXPECT_FALSE(audio->music_playing());
}

TEST_F(AudioTest, NamedPipesAreRefusedWithoutWaitingForAWriter) {
  mkfifo(content.content_path("pipe.wav").c_str(), 0600);
  mkfifo(content.content_path("pipe.ogg").c_str(), 0600);
  test::StderrCapture captured;
  EXPECT_EQ(audio->play_sample("pipe.wav"), -1);
  audio->play_music("pipe.ogg", true);
  EXPECT_EQ(captured.text(),
            "Couldn't load sample content/pipe.wav: a named pipe, not a file\n"
            "Couldn't load music content/pipe.ogg: a named pipe, not a file\n");
}

TEST_F(AudioTest, RandomSampleNumbersTheName) {
  struct Case {
    std::string name;
    int count;
    std::string played;  // empty: nothing plays
  };
  const std::vector<Case> cases = {
      {"step.wav", 1, "step0.wav"}, {"a.b.wav", 1, "a.b0.wav"},
      {"step", 1, "step0"},  // no extension: the number goes at the end
      {"step.wav", 0, ""},          {"step.wav", -3, ""},
  };
  for (const Case& c : cases) {
    if (!c.played.empty()) Wav(c.played, 500);
    test::StderrCapture captured;
    const int channel = audio->play_random_sample(c.name, c.count);
    EXPECT_EQ(captured.text(), "") << c.name;
    if (c.played.empty()) {
      EXPECT_EQ(channel, -1) << c.name << " " << c.count;
      continue;
    }
    ASSERT_GE(channel, 0) << c.name;
    EXPECT_EQ(Mix_GetChunk(channel), audio->load_chunk(c.played)) << c.name;
  }
}

TEST_F(AudioTest, RandomSampleStaysInRange) {
  Wav("drip0.wav", 100);
  Wav("drip1.wav", 100);
  std::vector<bool> seen(2, false);
  for (int i = 0; i < 64; ++i) {
    const int channel = audio->play_random_sample("drip.wav", 2);
    ASSERT_GE(channel, 0);
    seen[Mix_GetChunk(channel) == audio->load_chunk("drip1.wav")] = true;
    audio->stop_samples();
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(AudioTest, MusicFadesInAndOut) {
  Music("song.ogg");
  audio->play_music("song.ogg", true);
  EXPECT_TRUE(audio->music_playing());
  EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN);
  audio->stop_music();
  EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT);
  EXPECT_TRUE(MusicEnds());
}

// A track that cannot load, missing or broken, fades out the music before it instead of leaving
// it on; it is reported once and not tried again.
TEST_F(AudioTest, ATrackThatCannotLoadSilencesTheOneBefore) {
  Music("song.ogg");
  content.write_file("broken.ogg", "OggS but nothing a decoder could read");
  test::StderrCapture captured;
  for (const std::string bad : {"gone.ogg", "broken.ogg"}) {
    audio->play_music("song.ogg", true);
    ASSERT_TRUE(audio->music_playing()) << bad;
    audio->play_music(bad, true);
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT) << bad;
    EXPECT_TRUE(MusicEnds()) << bad;

    audio->stop_music();
    audio->play_music(bad, true);
    EXPECT_FALSE(audio->music_playing()) << bad;
  }
  EXPECT_TRUE(LinesStartWith(captured.text(), {"Couldn't load music content/gone.ogg: ",
                                               "Couldn't load music content/broken.ogg: "}));
}

// The last started track is not started again, even once it has ended, until stop_music.
TEST_F(AudioTest, TheCurrentTrackIsNotRestarted) {
  Music("jingle.ogg", 300);
  audio->play_music("jingle.ogg", false);
  ASSERT_TRUE(MusicEnds());
  audio->play_music("jingle.ogg", false);
  EXPECT_FALSE(audio->music_playing());

  audio->stop_music();
  audio->play_music("jingle.ogg", true);
  EXPECT_TRUE(audio->music_playing());
}

TEST_F(AudioTest, OggVorbisMusicPlays) {
  if (!test::WriteOgg(content.content_path("cave.ogg"), 500)) {
    GTEST_SKIP() << "oggenc is not installed";
  }
  ASSERT_NE(audio->load_music("cave.ogg"), nullptr) << SDL_GetError();
  audio->play_music("cave.ogg", true);
  EXPECT_TRUE(audio->music_playing());
}

// The bounds sit far above what the encoder makes at its extremes of quality, rate and channels,
// and above a comment so long that the setup header spans two pages; a loop a composer would tag
// plays as the mixer reads it, and one of a sample is refused.
TEST_F(AudioTest, TracksOfTheEncoderAtItsExtremesLoadAndPlay) {
  struct Case {
    std::string name;
    test::OggEncoding encoding;
    int milliseconds;
    std::string reason;  // empty: it plays
  };
  const std::vector<Case> cases = {
      {"96khz-stereo-q10.ogg", {96000, 2, "-q 10"}, 500, ""},
      {"8khz-mono-q-1.ogg", {8000, 1, "-q -1"}, 500, ""},
      {"6khz-stereo.ogg", {6000, 2, ""}, 3000, ""},
      {"4khz-mono.ogg", {4000, 1, ""}, 3000, ""},
      {"1khz-mono-looped.ogg", {1000, 1, "-c LOOPSTART=1000 -c LOOPEND=2000"}, 3000, ""},
      {"six-channels-q10.ogg", {48000, 6, "-q 10"}, 500, ""},
      {"long-comment.ogg", {44100, 2, "-c COMMENT=" + std::string(63700, 'x')}, 500, ""},
      {"loop-to-the-end.ogg", {44100, 2, "-c LOOPSTART=88200 -c LOOPEND=132300"}, 3000, ""},
      {"loop-in-time.ogg", {44100, 2, "-c LOOP_START=00:00:01.5 -c LOOP_END=00:00:02"}, 3000, ""},
      {"loop-of-a-sample.ogg",
       {44100, 2, "-c LOOPSTART=44100 -c LOOPLENGTH=1"},
       3000,
       "its loop from sample 44100 to 44101 lasts 1 sample at 44100 Hz, and the mixer would seek "
       "back 44100 times a second to play it on, which would take it more than a tenth of a "
       "core"},
      {"loop-of-45-in-8-channels-at-the-start.ogg",
       {44100, 8, "-q 5 -c LOOPSTART=0 -c LOOPLENGTH=45"},
       3000,
       ""},
      {"loop-of-60-in-8-channels-a-second-in.ogg",
       {44100, 8, "-q 10 -c LOOPSTART=44100 -c LOOPLENGTH=60"},
       3000,
       "its loop from sample 44100 to 44160 lasts 60 samples at 44100 Hz, and the mixer would seek "
       "back 735 times a second to play it on, which would take it more than a tenth of a core"},
      {"clip-of-28-ms.ogg", {44100, 2, ""}, 28, ""},
      {"clip-of-28-ms-in-8-channels.ogg", {48000, 8, "-q 10"}, 28, ""},
  };
  for (const Case& c : cases) {
    if (!test::WriteOgg(content.content_path(c.name), c.milliseconds, c.encoding)) {
      GTEST_SKIP() << "oggenc is not installed";
    }
    test::StderrCapture captured;
    audio->play_music(c.name, true);
    if (c.reason.empty()) {
      EXPECT_TRUE(audio->music_playing()) << c.name;
      EXPECT_EQ(captured.text(), "") << c.name;
    } else {
      EXPECT_EQ(captured.text(), "Couldn't load music content/" + c.name + ": " + c.reason + "\n");
    }
  }
}

// A few hundred bytes of header would take the decoder its whole stack, or gigabytes and seconds,
// in whichever stream of a chain, or the mixer's resampler gigabytes at a read.
TEST_F(AudioTest, MusicWhoseHeadersCostTooMuchIsRefusedWithItsCause) {
  std::vector<test::Codebook> many_large(256, test::Codebook{1u << 18});
  const std::string light = test::VorbisStream(test::VorbisSetup({{2}}), 1);
  const std::string many_residues =
      test::VorbisSetup({{65536, 8}}, std::vector<test::Residue>(64, {4, 0}));
  struct Case {
    std::string name;
    std::string bytes;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"huge.ogg", test::VorbisStream(test::VorbisSetup({{1u << 22}}), 1),
       "codebook 0 has 4194304 entries, more than the 65536 a codebook may have"},
      {"chained.ogg", light + test::VorbisStream(test::VorbisSetup(many_large), 2),
       "stream 2: codebook 0 has 262144 entries, more than the 65536 a codebook may have"},
      {"residues.ogg", light + test::VorbisStream(many_residues, 2),
       "stream 2: residue 0 has 65536 decode map entries in all, more than the 16384 a stream's "
       "residues may have"},
      {"one-hertz.ogg", test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, {1}),
       "1 Hz, outside the 1000 to 192000 Hz the game plays"},
      {"nine-channels.ogg", test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, {44100, 9}),
       "9 channels, where the mixer takes 1 to 8"},
  };
  content.write_file("light.ogg", light);  // the mixer takes the streams as they are made
  ASSERT_NE(audio->load_music("light.ogg"), nullptr) << SDL_GetError();
  for (const Case& c : cases) {
    content.write_file(c.name, c.bytes);
    test::StderrCapture captured;
    EXPECT_EQ(audio->load_music(c.name), nullptr) << c.name;
    audio->play_music(c.name, true);
    EXPECT_FALSE(audio->music_playing()) << c.name;
    EXPECT_EQ(captured.text(), "Couldn't load music content/" + c.name + ": " + c.reason + "\n");
  }
}

// A track the checks take plays on, looped; one they refuse for how the mixer would read it, the
// mixer itself stops at once when it is given the track past the checks.
TEST_F(AudioTest, MusicPlaysOnOrIsRefusedForWhatTheMixerWouldDo) {
  const auto shaped = [](const test::StreamShape& shape, int serial = 1) {
    return test::VorbisStream(test::VorbisSetup({{2}}), serial, 0, shape);
  };
  std::string switching;
  for (int serial = 1; serial <= 40; ++serial) {
    switching += shaped(
        serial % 2 ? test::StreamShape{22050, 1, 8, 8, 4} : test::StreamShape{32000, 2, 8, 8, 4},
        serial);
  }
  const std::string stops =
      "the mixer would read more than 10 times in a row without finding anything to play, and "
      "stop the music: ";
  const std::vector<Track> cases = {
      {"8khz.ogg", shaped({8000, 1, 8, 8, 40}), ""},
      {"192khz-8-channels.ogg", shaped({192000, 8, 11, 11, 100}), ""},
      {"tiny-blocks.ogg", shaped({8000, 1, 6, 6, 130}),
       stops + "blocks of 64 and 64 samples at 8000 Hz are too short for its resampler"},
      {"switching.ogg", switching,
       stops + "streams 1 to 4 are too short for its resampler, which starts afresh at each "
               "change of rate or channels"},
      {"step-back-at-the-end.ogg", shaped({44100, 1, 8, 11, 175, 50, -1, 1000}), ""},
      {"no-length.ogg", shaped({44100, 1, 8, 11, 175, 0, -1, 0}),
       "its granule positions, 0 on its first audio page and 0 on its last, which the decoder "
       "takes for no length, and the mixer would not start it"},
  };
  for (const Track& track : cases) ExpectPlaysOnOrIsRefused(track);
}

// The decoder plays through granule positions that step back, but its seek may land past the loop
// it seeks to, where the mixer stops; a chain longer than the decoder counts it does not start.
TEST_F(AudioTest, MusicWhoseGranulePositionsStepBackPlaysWhereItsSeeksLand) {
  const auto tone = [this](const std::string& tags, size_t page, int64_t granule) {
    const std::string path = content.content_path("tone.ogg");
    if (!test::WriteOgg(path, 3000, {44100, 1, tags})) return std::string();
    return test::WithGranulePosition(test::ReadFile(path), page, granule);
  };
  // Audio pages 2 to 8, the fourth page's granule position 41664.
  const std::string step_of_100 = tone("", 4, 41564);
  if (step_of_100.empty()) GTEST_SKIP() << "oggenc is not installed";
  const auto shaped = [](const test::StreamShape& shape, int serial = 1) {
    return test::VorbisStream(test::VorbisSetup({{2}}), serial, 0, shape);
  };
  test::StreamShape longest{44100, 1, 8, 11, 175, 20};
  longest.last_granule = INT64_MAX;
  const std::vector<Track> cases = {
      {"step-of-100.ogg", step_of_100, ""},
      {"step-to-0-looped.ogg", tone("-c LOOPSTART=44000 -c LOOPEND=50000", 4, 0),
       "its granule positions step back on page 4, from 41664 to 0, and the decoder's seek to "
       "sample 44000, where the mixer loops it, lands at sample 85696, where the mixer finds "
       "nothing to play before the loop's end at 50000, seeks again at every read and stops the "
       "music"},
      {"too-long-a-chain.ogg", shaped({44100, 1, 8, 8, 16}) + shaped(longest, 2),
       "stream 2: its last page has granule position 9223372036854775807, and the chain's length, "
       "which the decoder adds up from its streams' lengths, passes the 9223372036854775807 "
       "samples it can count: the mixer would not start it"},
  };
  for (const Track& track : cases) ExpectPlaysOnOrIsRefused(track);
}

// The plain mixer plays such a track, walking its empty packets at every pass and keeping a core
// busy; the game refuses it in one line, and plays one at the bound.
TEST_F(AudioTest, MusicWhoseEmptyPacketsWouldKeepTheMixerBusyIsRefusedInOneLine) {
  const auto looped = [](int empty_packets) {
    test::StreamShape shape;
    shape.empty_packets = empty_packets;
    return test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, shape, {"LOOPSTART=0", "LOOPEND=64"});
  };
  content.write_file("busy.ogg", looped(25500));
  test::StderrCapture captured;
  audio->play_music("busy.ogg", true);
  EXPECT_EQ(captured.text(),
            "Couldn't load music content/busy.ogg: its loop from sample 0 to 64 holds 25500 "
            "packets that give no sound, which the decoder would walk at every pass, 690 times a "
            "second, more than a tenth of a core\n");
  EXPECT_FALSE(audio->music_playing());
  ExpectPlaysOnOrIsRefused({"bound.ogg", looped(3921), ""});
}

// The mixer's sample loader decodes anything it knows, under any name and to any size: a sample
// must be a WAVE file (or AIFF, see sample_formats_test.cpp) whose decoded size is known, and
// within the budget, before it decodes. The size is the one the mixer makes, for every encoding its
// loader decodes: a sample the game loads is as large as foretold, and one it refuses is as large,
// or as refused, when the mixer loads it alone (those far past the budget would take it seconds).
TEST_F(AudioTest, SamplesAreWaveFilesWithinTheBudgetOnceDecoded) {
  struct Case {
    std::string name;
    std::string header;
    long long samples;   // zeros after the header, to the file's end
    std::string reason;  // empty: it loads
  };
  const std::string mono8k = Format(kPcm, 1, 8000, 1, 8);
  const std::string mono22k = Format(kPcm, 1, 22050, 1, 8);
  const long long two_mib = 2 * 1024 * 1024;
  const auto wave = [](const std::string& chunks, long long samples) {
    return Riff(chunks + DataHeader(static_cast<uint32_t>(samples)), samples);
  };
  const std::string two_gib = wave(mono22k, 0x7FFFFFF0);
  const std::string once_decoded =
      " bytes once decoded, more than the 16777216 bytes a sample may have";
  const std::string not_resampled =
      " Hz, more than the 4194217 Hz the sound device's converter "
      "resamples from";
  // Stereo blocks of 8192 bytes, 8180 frames each.
  const std::string ms_adpcm = MsAdpcmFormat(2, 8000, 8192, 8180);
  const long long ms_blocks = 93 * 8192;
  const std::vector<Case> cases = {
      {"stereo.wav", wave(Format(kPcm, 2, 44100, 4, 16), 441000), 441000, ""},
      {"at-limit.wav", wave(mono22k, two_mib), two_mib, ""},
      {"past-limit.wav", wave(mono22k, two_mib + 1), two_mib + 1, "16777224" + once_decoded},
      {"four-mb.wav", wave(mono8k, 4000000), 4000000, "88200000" + once_decoded},
      {"24-bit.wav", wave(Format(kPcm, 2, 48000, 6, 24), 600000), 600000, ""},
      {"32-bit.wav", wave(Format(kPcm, 1, 22050, 4, 32), 400000), 400000, ""},
      {"float.wav", wave(Format(kIeeeFloat, 2, 44100, 8, 32), 800000), 800000, ""},
      {"double.wav", wave(Format(kIeeeFloat, 1, 44100, 8, 64), 8000), 8000,
       "64-bit IEEE floating-point format not supported"},
      // A byte a sample, decoded to two.
      {"a-law.wav", wave(Format(kALaw, 1, 44100, 1, 8), 3000000), 3000000, ""},
      {"mu-law.wav", wave(Format(kMuLaw, 1, 1, 1, 8), 90), 90, ""},
      {"mu-law-longer.wav", wave(Format(kMuLaw, 1, 1, 1, 8), 96), 96, "16934400" + once_decoded},
      // Whole blocks only, each of the frames its header says.
      {"ms-adpcm.wav", wave(ms_adpcm, ms_blocks), ms_blocks, ""},
      {"ms-adpcm-cut.wav", wave(ms_adpcm, ms_blocks + 8000), ms_blocks + 8000, ""},
      {"ms-adpcm-longer.wav", wave(ms_adpcm, ms_blocks + 8192), ms_blocks + 8192,
       "16954684" + once_decoded},
      {"ms-adpcm-six.wav", wave(MsAdpcmFormat(6, 8000, 8192, 2716), 8192), 8192,
       "Invalid number of channels"},
      {"ima-adpcm.wav", wave(ImaAdpcmFormat(1, 22050, 1024, 2041), 1000000), 1000000, ""},
      // Without the count, as many samples as a block holds.
      {"adpcm.wav", wave(Format(kImaAdpcm, 1, 8000, 256, 4), 1000000), 1000000,
       "43494284" + once_decoded},
      // The mixer's mask for a frame of six bytes takes off four, and so does the prediction.
      {"three-channels.wav", wave(Format(kPcm, 3, 44100, 6, 16), 6006), 6006, ""},
      {"nine-channels.wav", wave(Format(kPcm, 9, 44100, 9, 8), 9000), 9000,
       "Invalid source channels"},
      // Chunks past the RIFF chunk's end are not looked at.
      {"data-past-the-end.wav",
       "RIFF" + Le32(4 + mono8k.size()) + "WAVE" + mono8k + DataHeader(4000000), 4000000,
       "Broken WAVE header: no data chunk after the fmt chunk"},
      // Chunks are padded to an even size.
      {"odd-chunk.wav", wave(Chunk("LIST", "odd") + mono8k, 4000000), 4000000,
       "88200000" + once_decoded},
      {"extensible.wav", wave(ExtensibleFormat(22050), two_mib), two_mib, ""},
      // Only what the file holds is decoded.
      {"claims-more.wav", Riff(mono22k + DataHeader(0xFFFFFFF0), two_mib), two_mib, ""},
      {"two-gib.wav", two_gib, 2LL * 1024 * 1024 * 1024 - static_cast<long long>(two_gib.size()),
       "2147483648 bytes, more than the 4194304 bytes a content file may have"},
      {"not-wave.wav", "RIFF" + Le32(4) + "AVI ", 0,
       "a RIFF file of form 'AVI ', where the game takes samples in WAVE, AIFF, 8SVX or Creative "
       "Voice"},
      {"short.wav", "RIFF", 0,
       "a RIFF file cut short in its header, where the game takes samples in WAVE, AIFF, 8SVX or "
       "Creative Voice"},
      {"no-format.wav", wave("", 1000), 1000, "Broken WAVE header: no fmt chunk"},
      {"format-last.wav", Riff(Chunk("data", std::string(1000, '\0')) + mono8k, 0), 0,
       "Broken WAVE header: the fmt chunk comes after the data chunk"},
      {"cut-format.wav", Riff(mono8k.substr(0, 20), 0), 0, "Broken WAVE header: no fmt chunk"},
      {"no-data.wav", Riff(mono8k, 0), 0, "Broken WAVE header: no data chunk after the fmt chunk"},
      {"no-channels.wav", wave(Format(kPcm, 0, 8000, 1, 8), 1000), 1000,
       "Broken WAVE header: 0 channels"},
      {"no-rate.wav", wave(Format(kPcm, 1, 0, 1, 8), 1000), 1000, "Broken WAVE header: 0 Hz"},
      {"no-block.wav", wave(Format(kPcm, 1, 8000, 0, 8), 1000), 1000,
       "Broken WAVE header: frames of 0 bytes"},
      // Past 4194217 Hz the converter leaves the samples as floats at the file's rate, up to
      // sixteen times the file; from 4194303 Hz it refuses them itself.
      {"4194217-hz.wav", wave(Format(kPcm, 1, 4194217, 1, 8), 1000000), 1000000, ""},
      {"4194218-hz.wav", wave(Format(kPcm, 1, 4194218, 1, 8), 1000000), 1000000,
       "4194218" + not_resampled},
      {"4194302-hz.wav", wave(Format(kPcm, 1, 4194302, 1, 8), 1000), 1000,
       "4194302" + not_resampled},
      {"4194303-hz.wav", wave(Format(kPcm, 1, 4194303, 1, 8), 1000), 1000,
       "Source rate is too high"},
      {"stereo-4194218-hz.wav", wave(Format(kPcm, 2, 4194218, 4, 16), 100002), 100002,
       "4194218" + not_resampled},
      {"ima-adpcm-4194217-hz.wav", wave(ImaAdpcmFormat(1, 4194217, 1024, 2041), 102400), 102400,
       ""},
      {"ima-adpcm-4194218-hz.wav", wave(ImaAdpcmFormat(1, 4194218, 1024, 2041), 102400), 102400,
       "4194218" + not_resampled},
      {"extensible-4194217-hz.wav", wave(ExtensibleFormat(4194217), 100001), 100001, ""},
      {"extensible-4194218-hz.wav", wave(ExtensibleFormat(4194218), 100001), 100001,
       "4194218" + not_resampled},
  };
  const uint64_t kNearTheBudget = 2 * ContentBudget::kSampleBytes;
  Wave::DeviceFormat device;
  Mix_QuerySpec(&device.frequency, &device.format, &device.channels);
  for (const Case& c : cases) {
    const std::string path = content.content_path(c.name);
    test::WriteSparse(path, c.header, static_cast<long long>(c.header.size()) + c.samples);
    test::StderrCapture captured;
    const Mix_Chunk* sample = audio->load_chunk(c.name);
    const std::string text = captured.text();
    if (c.reason.empty()) {
      ASSERT_NE(sample, nullptr) << c.name << ": " << text;
      EXPECT_LE(sample->alen, ContentBudget::kSampleBytes) << c.name;
      EXPECT_EQ(text, "") << c.name;
    } else {
      EXPECT_EQ(sample, nullptr) << c.name;
      EXPECT_EQ(text, "Couldn't load sample content/" + c.name + ": " + c.reason + "\n");
    }
    const ContentFile file(path);
    const std::optional<uint64_t> foretold = Wave::ConvertedBytes(file.bytes(), device);
    if (sample) {
      EXPECT_EQ(foretold, std::optional<uint64_t>(sample->alen)) << c.name;
      // Playing trims the sample to whole frames of the device.
      EXPECT_GE(audio->play_sample(c.name), 0) << c.name;
      audio->stop_samples();
    } else if (file.loaded() && foretold.value_or(0) <= kNearTheBudget) {
      Mix_Chunk* by_the_mixer = Mix_LoadWAV_RW(file.view(), 1);
      const std::optional<uint64_t> made =
          by_the_mixer ? std::optional<uint64_t>(by_the_mixer->alen) : std::nullopt;
      EXPECT_EQ(foretold, made) << c.name;
      Mix_FreeChunk(by_the_mixer);
    }
  }
}

// The highest rate the converter resamples from is the device's own: on each side of it a sample
// is refused or not, and is as large as foretold when the mixer loads it alone.
TEST_F(AudioTest, TheHighestRateResampledFromDependsOnTheDevice) {
  struct Case {
    int frequency;
    int channels;
    uint32_t highest;
  };
  for (const Case& c : {Case{22050, 1, 4194260}, Case{48000, 2, 4194210}}) {
    audio.reset();
    Audio::Config config;
    config.frequency = c.frequency;
    config.channels = c.channels;
    audio = std::make_unique<Audio>(config);
    Wave::DeviceFormat device;
    Mix_QuerySpec(&device.frequency, &device.format, &device.channels);
    ASSERT_EQ(device.frequency, c.frequency);
    for (const uint32_t rate : {c.highest, c.highest + 1}) {
      const std::string label = std::to_string(rate) + " Hz to " + std::to_string(c.frequency);
      const std::string bytes =
          Riff(Format(kPcm, 1, rate, 1, 8) + DataHeader(1000), 1000) + std::string(1000, '\0');
      const std::string refusal = rate == c.highest
                                      ? ""
                                      : std::to_string(rate) + " Hz, more than the " +
                                            std::to_string(c.highest) +
                                            " Hz the sound device's converter resamples from";
      EXPECT_EQ(Wave::Refusal(bytes, device), refusal) << label;
      Mix_Chunk* by_the_mixer =
          Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
      ASSERT_NE(by_the_mixer, nullptr) << label;
      EXPECT_EQ(Wave::ConvertedBytes(bytes, device), std::optional<uint64_t>(by_the_mixer->alen))
          << label;
      Mix_FreeChunk(by_the_mixer);
    }
  }
}

// Every encoding the encoder writes, in its own headers and blocks, from mono to eight channels
// and from low rates to high, as WAVE, AIFF and Creative Voice: the mixer's sample is as large as
// foretold, or it refuses the file.
TEST_F(AudioTest, TheEncodersSamplesAreAsLargeAsForetold) {
  const char* const encodings[] = {"-e unsigned-integer -b 8",
                                   "-e signed-integer -b 16",
                                   "-e signed-integer -b 24",
                                   "-e signed-integer -b 32",
                                   "-e floating-point -b 32",
                                   "-e floating-point -b 64",
                                   "-e a-law",
                                   "-e u-law",
                                   "-e ima-adpcm",
                                   "-e ms-adpcm",
                                   "-t aiff -b 8",
                                   "-t aiff -b 16",
                                   "-t aiff -b 24",
                                   "-t voc -b 8",
                                   "-t voc -b 16"};
  Wave::DeviceFormat device;
  Mix_QuerySpec(&device.frequency, &device.format, &device.channels);
  for (const char* encoding : encodings) {
    for (const uint16_t channels : {1, 2, 5, 8}) {
      for (const uint32_t rate : {8000, 44100, 192000}) {
        const std::string label = std::string(encoding) + ", " + std::to_string(channels) +
                                  " channels, " + std::to_string(rate) + " Hz";
        const std::string path = content.content_path("made.wav");
        if (!test::WriteSoxWav(path, 130, rate, channels, encoding)) {
          GTEST_SKIP() << "sox is not installed";
        }
        const ContentFile file(path);
        const std::optional<uint64_t> foretold = Wave::ConvertedBytes(file.bytes(), device);
        Mix_Chunk* by_the_mixer = LoadPastTheChecks(file);
        const std::optional<uint64_t> made =
            by_the_mixer ? std::optional<uint64_t>(by_the_mixer->alen) : std::nullopt;
        // What the game cannot foretell it refuses, where the mixer would make something of it.
        if (foretold || !made) {
          EXPECT_EQ(foretold, made) << label;
        } else {
          EXPECT_NE(Wave::Refusal(file.bytes(), device), "") << label;
        }
        Mix_FreeChunk(by_the_mixer);
      }
    }
  }
}

TEST_F(AudioTest, AnOggTrackUnderAWavNameIsNoSample) {
  if (!test::WriteOgg(content.content_path("ogg.wav"), 500)) {
    GTEST_SKIP() << "oggenc is not installed";
  }
  test::StderrCapture captured;
  EXPECT_EQ(audio->play_sample("ogg.wav"), -1);
  EXPECT_EQ(
      captured.text(),
      "Couldn't load sample content/ogg.wav: an Ogg Vorbis file, where the game takes samples "
      "in WAVE, AIFF, 8SVX or Creative Voice\n");
}

// The decoder would scan whatever follows the last Ogg page for more pages, megabytes of it for
// seconds; it is given the track from its first page to its last, bytes that are no page between
// them too, which its page sync skips as it reads.
TEST_F(AudioTest, MusicIsTheTrackFromItsFirstOggPageToItsLast) {
  if (!test::WriteOgg(content.content_path("first.ogg"), 500) ||
      !test::WriteOgg(content.content_path("second.ogg"), 500)) {
    GTEST_SKIP() << "oggenc is not installed";
  }
  const std::string track = test::ReadFile(content.content_path("first.ogg"));
  const std::string other = test::ReadFile(content.content_path("second.ogg"));
  struct Case {
    std::string name;
    std::string after;
    long long zeros;  // then, up to the file's end
    double seconds;
  };
  const std::vector<Case> cases = {
      {"alone.ogg", "", 0, 0.5},
      {"chained.ogg", other, 0, 1.0},
      {"zeros.ogg", "", 3900000, 0.5},
      {"zeros-between.ogg", std::string(1000, '\0') + other, 0, 1.0},
      {"part-page.ogg", other.substr(0, 20), 0, 0.5},
  };
  for (const Case& c : cases) {
    const std::string bytes = track + c.after;
    test::WriteSparse(content.content_path(c.name), bytes,
                      static_cast<long long>(bytes.size()) + c.zeros);
    test::StderrCapture captured;
    Mix_Music* music = audio->load_music(c.name);
    ASSERT_NE(music, nullptr) << c.name << ": " << captured.text();
    EXPECT_NEAR(Mix_MusicDuration(music), c.seconds, 0.001) << c.name;
    audio->play_music(c.name, true);
    EXPECT_TRUE(audio->music_playing()) << c.name;
    EXPECT_EQ(captured.text(), "") << c.name;
  }
}

// Without a device the game plays on silently after one line, whatever it is asked to play.
TEST_F(AudioTest, WithoutASoundDeviceOneLineAndSilence) {
  struct Case {
    std::string what;
    const char* driver;
    Audio::Config config;
  };
  Audio::Config too_many_channels;
  too_many_channels.channels = 99;
  const std::vector<Case> cases = {
      {"no such driver", "no-such-driver", Audio::Config{}},
      {"a device that refuses the format", "dummy", too_many_channels},
  };
  Wav("bump.wav");
  Wav("song.wav");
  for (const Case& c : cases) {
    audio.reset();
    SDL_Quit();
    test::StderrCapture captured;
    {
      const test::ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
      SDL_Init(SDL_INIT_AUDIO);
      audio = std::make_unique<Audio>(c.config);
    }
    EXPECT_EQ(audio->play_sample("bump.wav"), -1) << c.what;
    EXPECT_EQ(audio->play_sample("gone.wav"), -1) << c.what;
    EXPECT_EQ(audio->play_random_sample("bump.wav", 1), -1) << c.what;
    EXPECT_EQ(audio->load_chunk("bump.wav"), nullptr) << c.what;
    audio->play_music("song.wav", true);
    EXPECT_FALSE(audio->music_playing()) << c.what;
    audio->play_music("gone.ogg", true);
    audio->music_volume(5);
    audio->stop_music();
    audio->stop_samples();
    audio.reset();
    EXPECT_TRUE(LinesStartWith(captured.text(), {"No sound: "})) << c.what;
  }
}

TEST_F(AudioTest, MusicVolumeMapsTenLevelsOntoTheMixer) {
  const std::vector<std::pair<int, int>> levels = {{0, 0}, {1, 12}, {5, 64}, {9, 115}, {10, 128}};
  for (const auto& [level, volume] : levels) {
    audio->music_volume(level);
    EXPECT_EQ(Mix_VolumeMusic(-1), volume) << level;
  }
}

// A looped track the mixer gives up on is told in one line at the next report, and then let go
// like a track that cannot load: asked for again, it stays silent and unreported.
TEST_F(AudioTest, ALoopedTrackTheMixerStopsIsToldOnceAndNotTriedAgain) {
  Music("song.ogg");
  Music("other.ogg");
  test::StderrCapture captured;
  audio->play_music("song.ogg", true);
  audio->report_stopped_music();
  ASSERT_TRUE(audio->music_playing());
  test::StopMusicAsTheMixerDoes("ov_read: OV_HOLE");
  audio->report_stopped_music();
  audio->report_stopped_music();
  EXPECT_EQ(audio->load_music("song.ogg"), nullptr);

  audio->play_music("other.ogg", true);
  audio->play_music("song.ogg", true);
  audio->report_stopped_music();
  EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT);
  EXPECT_EQ(captured.text(), "Couldn't play music content/song.ogg: a page is missing\n");
}

// The game's own changes of track and fades stop a track too, and the mixer ends a track played
// once; none is told. The looped track playing after them is still watched.
TEST_F(AudioTest, TheGamesOwnStopsAreNoFailure) {
  struct Case {
    std::string what;
    void (*steps)(Audio&);
    std::string watched;  // the looped track playing after the steps, or empty
  };
  const std::vector<Case> cases = {
      {"a change of track",
       [](Audio& a) {
         a.play_music("song.ogg", true);
         a.play_music("other.ogg", true);
       },
       "other.ogg"},
      {"a fade out",
       [](Audio& a) {
         a.play_music("song.ogg", true);
         a.stop_music();
       },
       ""},
      {"a fade out, then another track",
       [](Audio& a) {
         a.play_music("song.ogg", true);
         a.stop_music();
         a.play_music("other.ogg", true);
       },
       "other.ogg"},
      {"a track played once", [](Audio& a) { a.play_music("jingle.ogg", false); }, ""},
  };
  const auto settle = [] {
    for (int waited = 0; Mix_FadingMusic() != MIX_NO_FADING && waited < 2000; waited += 10) {
      SDL_Delay(10);
    }
  };
  Music("song.ogg");
  Music("other.ogg");
  Music("jingle.ogg", 300);
  Audio::Config quick;
  quick.fade_ms = 40;
  for (const Case& c : cases) {
    audio.reset();
    audio = std::make_unique<Audio>(quick);
    {
      test::StderrCapture captured;
      c.steps(*audio);
      settle();
      if (c.watched.empty()) {
        EXPECT_TRUE(MusicEnds()) << c.what;
      }
      audio->report_stopped_music();
      EXPECT_EQ(captured.text(), "") << c.what;
    }
    EXPECT_EQ(audio->music_playing(), !c.watched.empty()) << c.what;

    test::StderrCapture captured;
    test::StopMusicAsTheMixerDoes("ov_read: OV_HOLE");
    audio->report_stopped_music();
    const std::string told =
        c.watched.empty() ? ""
                          : "Couldn't play music content/" + c.watched + ": a page is missing\n";
    EXPECT_EQ(captured.text(), told) << c.what;
  }
}

// A track refused for its pages or granule positions is one the mixer stops at once, or cannot
// start or open, when it is given the track past the checks; what the decoder passes by plays on.
TEST_F(AudioTest, MusicTheDecoderStopsOnIsRefusedAndWhatItPassesByPlays) {
  const auto shaped = [](const test::StreamShape& shape, int serial = 1) {
    return test::VorbisStream(test::VorbisSetup({{2}}), serial, 0, shape);
  };
  const test::StreamShape paged{44100, 1, 8, 11, 175, 20};
  const test::StreamShape no_end{8000, 1, 8, 8, 40, 0, -1, -1, true};
  test::StreamShape lowest_first = paged;
  lowest_first.first_granule = INT64_MIN;
  lowest_first.last_granule = 22272;
  lowest_first.granules_as_given = true;
  std::string short_streams;
  for (int serial = 1; serial <= 120; ++serial) {
    short_streams += shaped({22050, 1, 9, 12, 2, 0, -1, 100}, serial);
  }
  const std::string no_length = "which the decoder takes for no length, and the mixer would ";
  const std::vector<Track> cases = {
      {"hole.ogg", test::WithPagesLost(shaped(paged), 5),
       "its page 6 follows page 4, a hole at which the mixer would stop the music"},
      {"hole-before-the-audio.ogg", test::WithPagesLost(shaped(paged), 2), ""},
      {"no-end.ogg", shaped(no_end),
       "its last page has granule position -1, " + no_length + "not start it"},
      {"lowest-first.ogg", shaped(lowest_first),
       "its granule positions, -9223372036854775808 on its first audio page and 22272 on its "
       "last, " +
           no_length + "not start it"},
      {"no-end-amid-a-chain.ogg",
       shaped({44100, 1, 8, 8, 40}) + shaped(no_end, 2) + shaped({44100, 1, 8, 8, 40}, 3),
       "stream 2: its last page has granule position -1, " + no_length +
           "not play the chain as it is"},
      {"short-streams.ogg", short_streams,
       "the mixer would read more than 10 times in a row without finding anything to play, and "
       "stop the music: streams 1 to 11 are too short for its resampler: those between give it "
       "100 samples or fewer each, as the decoder gives them"},
      {"multiplexed.ogg",
       test::Multiplexed({shaped({11025, 1, 8, 8, 100}), shaped({192000, 1, 11, 11, 100}, 2)}), ""},
  };
  for (const Track& track : cases) ExpectPlaysOnOrIsRefused(track);
}

}  // namespace
