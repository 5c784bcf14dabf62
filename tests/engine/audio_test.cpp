#include "engine/audio.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/helpers.h"

namespace {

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

class AudioTest : public testing::Test {
 protected:
  void SetUp() override {
    SDL_Init(SDL_INIT_AUDIO);
    audio = std::make_unique<Audio>(Audio::Config{});
  }
  void TearDown() override {
    audio.reset();
    SDL_Quit();
  }

  void Wav(const std::string& name, int milliseconds = 2000) {
    test::WriteWav(content.content_path(name), milliseconds);
  }

  // Waits up to two seconds for the music to end.
  bool MusicEnds() {
    for (int i = 0; i < 200 && audio->music_playing(); ++i) SDL_Delay(10);
    return !audio->music_playing();
  }

  test::TempContentDir content;
  std::unique_ptr<Audio> audio;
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
  Wav("song.wav");
  audio->play_music("song.wav", true);
  EXPECT_TRUE(audio->music_playing());
  EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN);
  audio->stop_music();
  EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT);
  EXPECT_TRUE(MusicEnds());
}

// A track that cannot load, missing or broken, fades out the music before it instead of leaving
// it on; it is reported once and not tried again.
TEST_F(AudioTest, ATrackThatCannotLoadSilencesTheOneBefore) {
  Wav("song.wav");
  content.write_file("broken.ogg", "OggS but nothing a decoder could read");
  test::StderrCapture captured;
  for (const std::string bad : {"gone.ogg", "broken.ogg"}) {
    audio->play_music("song.wav", true);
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
  Wav("jingle.wav", 50);
  audio->play_music("jingle.wav", false);
  ASSERT_TRUE(MusicEnds());
  audio->play_music("jingle.wav", false);
  EXPECT_FALSE(audio->music_playing());

  audio->stop_music();
  audio->play_music("jingle.wav", true);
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

TEST_F(AudioTest, MusicVolumeMapsTenLevelsOntoTheMixer) {
  const std::vector<std::pair<int, int>> levels = {{0, 0}, {1, 12}, {5, 64}, {9, 115}, {10, 128}};
  for (const auto& [level, volume] : levels) {
    audio->music_volume(level);
    EXPECT_EQ(Mix_VolumeMusic(-1), volume) << level;
  }
}

}  // namespace
