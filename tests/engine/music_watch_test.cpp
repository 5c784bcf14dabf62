#include "engine/music_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_file.h"
#include "tests/support/helpers.h"
#include "tests/support/read_shapes.h"
#include "tests/support/vorbis_stream.h"

namespace {

const std::string kOpenLine =
    "the decoder asked for more than 64 MB to open it, the most it may read to open a track";
// The span's time varies; the rest of the line does not.
const std::string kPlayLineStart = "the decoder asked for more than 512 KB in ";
const std::string kPlayLineEnd = " ms of play, where it may read 512 KB in 25 ms";

std::string Looped(const test::StreamShape& shape, const std::vector<std::string>& loop) {
  return test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, shape, loop);
}

// Past the last page: WithGranulePosition sets the last page's.
const size_t kLastPage = SIZE_MAX;

// Codebook 0's two codewords made two bits long instead of one: half its tree stays empty, which
// the decoder finds only once it starts decoding.
std::string SetupWithATreeThatDoesNotFill() {
  std::string setup = test::VorbisSetup({{2}});
  const size_t kFirstLengthAt = 16;  // bits 1 to 5: the codewords' length less one
  setup[kFirstLengthAt] |= 1 << 1;
  return setup;
}

// The mixer itself, with the watch and no pre-flight: tracks are handed to it as they are.
class MusicWatchTest : public testing::Test {
 protected:
  void SetUp() override {
    SDL_Init(SDL_INIT_AUDIO);
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024), 0) << SDL_GetError();
    watch = std::make_unique<MusicWatch>();
  }
  void TearDown() override {
    watch.reset();
    Mix_HaltMusic();
    for (Mix_Music* track : tracks) Mix_FreeMusic(track);
    Mix_CloseAudio();
    SDL_Quit();
  }

  Mix_Music* Load(const std::string& name, const std::string& bytes) {
    content.write_file(name, bytes);
    Mix_Music* track = Mix_LoadMUS(content.content_path(name).c_str());
    if (track) tracks.push_back(track);
    return track;
  }

  // Through the game's stream, with its meter.
  Mix_Music* OpenMetered(const std::string& name, const std::string& bytes,
                         const std::shared_ptr<ReadMeter>& meter) {
    content.write_file(name, bytes);
    ContentFile file(content.content_path(name));
    Mix_Music* track = Mix_LoadMUSType_RW(file.release_stream(0, bytes.size(), meter), MUS_OGG, 1);
    meter->opened();
    if (track) tracks.push_back(track);
    return track;
  }

  // Asks the watch every frame of 10 ms for as long as given, or until it tells of a stop.
  std::string Watch(int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
      const std::string stopped = watch->report_stop();
      if (!stopped.empty()) return stopped;
      SDL_Delay(10);
    }
    return "";
  }

  test::TempContentDir content;
  std::unique_ptr<MusicWatch> watch;
  std::vector<Mix_Music*> tracks;
};

// Each track damaged by one edit, which the mixer stops at its start or as it plays: one line,
// with the mixer's reason in plain words. A sound track plays on through its loop.
TEST_F(MusicWatchTest, WhatTheMixerStopsIsToldOnceInPlainWords) {
  test::StreamShape small_pages;
  small_pages.packets = 350;  // a second
  small_pages.packets_per_page = 20;
  const std::string second = test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, small_pages);
  struct Case {
    std::string name;
    std::string bytes;
    bool starts;
    std::string reason;  // empty: it plays on
  };
  const std::vector<Case> cases = {
      {"sound.ogg", test::VorbisSilence(250), true, ""},
      {"page-missing.ogg", test::WithPagesLost(second, 4), true, "a page is missing"},
      {"tree-not-full.ogg", test::VorbisStream(SetupWithATreeThatDoesNotFill(), 1), false,
       "a codebook the decoder cannot use"},
      {"second-stream-tree-not-full.ogg",
       test::VorbisSilence(250) + test::VorbisStream(SetupWithATreeThatDoesNotFill(), 2), true,
       "a codebook the decoder cannot use"},
      {"no-length.ogg", test::WithGranulePosition(second, kLastPage, -2), false,
       "its granule positions give it no length"},
      {"tiny-blocks.ogg", test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, {8000, 1, 6, 6, 130}),
       true, "the mixer read more than 10 times in a row without finding anything to play"},
  };
  for (const Case& c : cases) {
    Mix_Music* track = Load(c.name, c.bytes);
    ASSERT_NE(track, nullptr) << c.name << ": " << SDL_GetError();
    const std::string path = "content/" + c.name;
    test::StderrCapture captured;
    const bool started = watch->start(track, path, true, 0);
    EXPECT_EQ(started, c.starts) << c.name;
    const std::string stopped = started ? Watch(c.reason.empty() ? 400 : 3000) : "";
    EXPECT_EQ(Watch(50), "") << c.name;
    if (c.reason.empty()) {
      EXPECT_EQ(stopped, "") << c.name;
      EXPECT_EQ(captured.text(), "") << c.name;
      EXPECT_EQ(Mix_PlayingMusic(), 1) << c.name;
    } else {
      EXPECT_EQ(stopped, c.starts ? path : "") << c.name;
      EXPECT_EQ(captured.text(), "Couldn't play music " + path + ": " + c.reason + "\n");
      EXPECT_EQ(Mix_PlayingMusic(), 0) << c.name;
    }
  }
}

// Whatever else sets an error on the audio thread, such as its start when a player who is not root
// may not raise its priority, is no reason for a stop the mixer gives none for.
TEST_F(MusicWatchTest, AnErrorLeftOnTheAudioThreadIsNotTheMixersReason) {
  const auto leave_an_error = [](int, void*, int, void*) { SDL_SetError("setpriority() failed"); };
  ASSERT_NE(Mix_RegisterEffect(MIX_CHANNEL_POST, leave_an_error, nullptr, nullptr), 0);
  SDL_Delay(100);  // a few mixes, each leaving the error
  const std::string tiny_blocks =
      test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, {8000, 1, 6, 6, 130});
  Mix_Music* track = Load("tiny-blocks.ogg", tiny_blocks);
  ASSERT_NE(track, nullptr) << SDL_GetError();
  test::StderrCapture captured;
  ASSERT_TRUE(watch->start(track, "content/tiny-blocks.ogg", true, 0));
  EXPECT_EQ(Watch(3000), "content/tiny-blocks.ogg");
  EXPECT_EQ(captured.text(),
            "Couldn't play music content/tiny-blocks.ogg: the mixer read more than 10 times in a "
            "row without finding anything to play\n");
  Mix_UnregisterAllEffects(MIX_CHANNEL_POST);
}

// Words the mixer has that no damage seen here gives are kept, on one line.
TEST_F(MusicWatchTest, OtherReasonsKeepTheMixersWords) {
  EXPECT_EQ(MusicWatch::PlainReason("ov_pcm_seek: OV_EINVAL"), "ov_pcm_seek: OV_EINVAL");
  EXPECT_EQ(MusicWatch::PlainReason("ov_read: unknown error -200\n"),
            "ov_read: unknown error -200");
}

// Shapes that make the decoder read far more than their sound needs, at the open, in a loop and
// in a chain: the open fails, or the mixer stops the track, once, with the meter's line. Tracks
// as encoders make them play on.
TEST_F(MusicWatchTest, WhatReadsTooMuchIsStoppedWithTheMetersLine) {
  test::StreamShape paged;
  paged.packets_per_page = 1;
  test::StreamShape second;
  second.packets = 350;
  const std::string clip = test::VorbisSilence(50);
  std::string chain;
  for (int serial = 1; serial <= 40; ++serial) {
    chain += test::VorbisStream(test::VorbisSetup({{2}}), serial, 0, second);
  }
  enum class Outcome { kPlays, kOpenFails, kStops };
  struct Case {
    std::string name;
    std::string bytes;
    Outcome outcome;
  };
  const std::vector<Case> cases = {
      {"silence.ogg", test::VorbisSilence(250), Outcome::kPlays},
      {"looped-clip.ogg", Looped(paged, {"LOOPSTART=0", "LOOPEND=4000"}), Outcome::kPlays},
      {"chain.ogg", chain, Outcome::kPlays},
      {"foreign-pages-after.ogg", test::WithForeignPages(clip, SIZE_MAX, 135000),
       Outcome::kOpenFails},
      {"empty-packets-in-loop.ogg",
       test::WithEmptyPackets(Looped(paged, {"LOOPSTART=0", "LOOPEND=64"}), 2, 14487),
       Outcome::kStops},
      {"foreign-pages-in-loop.ogg",
       test::WithForeignPages(Looped(paged, {"LOOPSTART=0", "LOOPEND=10"}), 2, 40000),
       Outcome::kStops},
  };
  for (const Case& c : cases) {
    auto meter = std::make_shared<ReadMeter>();
    Mix_Music* track = OpenMetered(c.name, c.bytes, meter);
    const std::string path = "content/" + c.name;
    if (c.outcome == Outcome::kOpenFails) {
      EXPECT_EQ(track, nullptr) << c.name;
      EXPECT_EQ(meter->reason(), kOpenLine) << c.name;
      continue;
    }
    ASSERT_NE(track, nullptr) << c.name << ": " << SDL_GetError();
    test::StderrCapture captured;
    const bool started = watch->start(track, path, true, 0, meter);
    const std::string stopped = started ? Watch(c.outcome == Outcome::kPlays ? 400 : 3000) : "";
    EXPECT_EQ(Watch(50), "") << c.name;
    const std::string line = captured.text();
    if (c.outcome == Outcome::kPlays) {
      EXPECT_TRUE(started && stopped.empty()) << c.name << ": " << line;
      EXPECT_EQ(line, "") << c.name;
      EXPECT_EQ(Mix_PlayingMusic(), 1) << c.name;
      continue;
    }
    const std::string start = "Couldn't play music " + path + ": " + kPlayLineStart;
    EXPECT_EQ(line.rfind(start, 0), 0u) << c.name << ": " << line;
    EXPECT_NE(line.find(kPlayLineEnd + "\n"), std::string::npos) << c.name << ": " << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << c.name << ": " << line;
    EXPECT_EQ(Mix_PlayingMusic(), 0) << c.name;
  }
}

}  // namespace
