#include "engine/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/helpers.h"
#include "tests/support/vorbis_stream.h"

namespace {

using Calls = std::vector<std::string>;

// A screen that writes every call the Game makes into a shared list and finishes after a
// given number of updates, handing over whatever its successor function builds.
class RecordingScreen : public Screen {
 public:
  RecordingScreen(std::string name, Calls* calls, std::string track, int updates,
                  std::function<Screen*()> successor = nullptr)
      : name(std::move(name)),
        calls(calls),
        track(std::move(track)),
        updates_left(updates),
        successor(std::move(successor)) {}

  ~RecordingScreen() override {
    std::string call = name + " deleted";
    if (note_teardown) {
      if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) call += " before the sound";
      if (SDL_WasInit(SDL_INIT_VIDEO) == 0) call += " after SDL";
    }
    calls->push_back(call);
  }
  void loader(Graphics& g) const override {
    calls->push_back(name + " loader");
    graphics = &g;
  }
  bool update(const Input& input, Audio&, unsigned int elapsed_ms) override {
    std::string call = name + " update";
    std::vector<Input::Button> pressed = input.all_pressed();
    std::sort(pressed.begin(), pressed.end());
    for (const Input::Button b : pressed) call += " " + std::to_string(b);
    if (graphics->config.fullscreen) call += " fullscreen";
    calls->push_back(call);
    elapsed.push_back(elapsed_ms);
    return --updates_left > 0;
  }
  void draw(Graphics&) const override { calls->push_back(name + " draw"); }
  Screen* next_screen() const override {
    calls->push_back(name + " next");
    return successor ? successor() : nullptr;
  }
  std::string get_music_track() const override {
    calls->push_back(name + " track");
    return track;
  }

  std::vector<unsigned int> elapsed;
  bool note_teardown = false;  // whether its deletion comes after the sound and before SDL's end

 private:
  std::string name;
  Calls* calls;
  std::string track;
  int updates_left;
  std::function<Screen*()> successor;
  mutable Graphics* graphics = nullptr;
};

Game::Config TestConfig() {
  Game::Config config;
  config.graphics.fullscreen = false;
  config.graphics.vsync = false;
  config.graphics.title = "Tessmere test";
  config.graphics.width = 64;
  config.graphics.height = 48;
  config.audio.fade_ms = 40;
  return config;
}

void PushKey(SDL_Scancode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = key;
  SDL_PushEvent(&event);
}

void PushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

class GameTest : public testing::Test {
 protected:
  test::TempContentDir content;
  Calls calls;
};

TEST_F(GameTest, FramesRunInOrderAndAFinishedScreenHandsOver) {
  {
    Game game(TestConfig());
    auto b = [this] { return new RecordingScreen("B", &calls, "", 100); };
    game.start(new RecordingScreen("A", &calls, "", 2, b));
    EXPECT_TRUE(game.step());
    EXPECT_TRUE(game.step());
    EXPECT_TRUE(game.step());
    EXPECT_FALSE(game.failed());
  }
  const Calls expected = {"A track",   "A loader", "A update", "A draw",   "A update", "A next",
                          "A deleted", "B track",  "B loader", "B update", "B draw",   "B deleted"};
  EXPECT_EQ(calls, expected);
}

TEST_F(GameTest, ClosingTheWindowEndsTheLoopWithoutAFrame) {
  {
    Game game(TestConfig());
    PushQuit();
    auto* a = new RecordingScreen("A", &calls, "", 100);
    a->note_teardown = true;
    game.loop(a);
    EXPECT_EQ(calls, (Calls{"A track", "A loader"}));
  }
  EXPECT_EQ(calls.back(), "A deleted");
}

TEST_F(GameTest, NullSuccessorEndsTheLoopAndKeepsTheMusic) {
  content.write_file("song.ogg", test::VorbisSilence(3000));
  Game game(TestConfig());
  game.loop(new RecordingScreen("A", &calls, "song.ogg", 1));
  EXPECT_EQ(calls, (Calls{"A track", "A loader", "A update", "A next", "A deleted"}));
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_NE(Mix_FadingMusic(), MIX_FADING_OUT);
}

TEST_F(GameTest, FullscreenTogglesBeforeTheUpdateThatSeesThePress) {
  Game game(TestConfig());
  game.start(new RecordingScreen("A", &calls, "", 100));
  PushKey(SDL_SCANCODE_F);
  ASSERT_TRUE(game.step());
  ASSERT_TRUE(game.step());
  EXPECT_EQ(calls[2], "A update 17 fullscreen");
  EXPECT_EQ(calls[4], "A update fullscreen");
}

// The elapsed time runs from start, and the time spent building a successor counts towards the
// next frame.
TEST_F(GameTest, ElapsedTimeCoversTheWholeFrame) {
  RecordingScreen* b = nullptr;
  // Measured in the game's own ticks: SDL_Delay sleeps on another clock, so 40 ms of it may read
  // as 39 ticks.
  uint32_t successor_ticks = 0;
  auto slow_successor = [&] {
    const uint32_t before = SDL_GetTicks();
    SDL_Delay(40);
    successor_ticks = SDL_GetTicks() - before;
    b = new RecordingScreen("B", &calls, "", 100);
    return b;
  };
  auto* a = new RecordingScreen("A", &calls, "", 1, slow_successor);
  Game game(TestConfig());
  game.start(a);
  SDL_Delay(30);
  ASSERT_TRUE(game.step());  // a is gone after this frame
  ASSERT_TRUE(game.step());
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->elapsed.size(), 1u);
  EXPECT_GE(b->elapsed[0], successor_ticks);
  EXPECT_FLOAT_EQ(b->fps(), 30000.0f / static_cast<float>(b->elapsed[0]))
      << "the frame was counted with the same time";
}

TEST_F(GameTest, FirstFrameCountsFromStart) {
  auto* a = new RecordingScreen("A", &calls, "", 100);
  Game game(TestConfig());
  game.start(a);
  SDL_Delay(30);
  ASSERT_TRUE(game.step());
  EXPECT_GE(a->elapsed.at(0), 30u);
}

// A frame that a quit ends leaves the frame clock alone: the next frame counts from the last one.
TEST_F(GameTest, AQuitFrameDoesNotRestartTheFrameClock) {
  auto* a = new RecordingScreen("A", &calls, "", 100);
  Game game(TestConfig());
  game.start(a);
  SDL_Delay(30);
  PushQuit();
  ASSERT_FALSE(game.step());
  ASSERT_TRUE(game.step());
  EXPECT_GE(a->elapsed.at(0), 30u);
}

// A chain of one-frame screens with the tracks given; after each switch the test looks at
// what the mixer does.
TEST_F(GameTest, MusicFollowsTheScreens) {
  content.write_file("song.ogg", test::VorbisSilence(5000));
  content.write_file("other.ogg", test::VorbisSilence(5000));
  const std::vector<std::string> tracks = {"song.ogg", "song.ogg", "", "song.ogg", "other.ogg"};
  std::function<Screen*(size_t)> make = [&](size_t i) -> Screen* {
    if (i == tracks.size()) return nullptr;
    return new RecordingScreen("S" + std::to_string(i), &calls, tracks[i], 1,
                               [&make, i] { return make(i + 1); });
  };
  // The fades run on the audio thread: long enough that a busy machine still catches them
  // under way, and waited out by polling rather than by a fixed delay.
  auto settle = [] {
    for (int waited = 0; Mix_FadingMusic() != MIX_NO_FADING && waited < 10000; waited += 10) {
      SDL_Delay(10);
    }
  };
  Game::Config config = TestConfig();
  config.audio.fade_ms = 400;

  Game game(config);
  game.start(make(0));
  EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN);
  settle();

  ASSERT_TRUE(game.step());
  EXPECT_EQ(Mix_FadingMusic(), MIX_NO_FADING) << "the same track plays on";
  EXPECT_EQ(Mix_PlayingMusic(), 1);

  ASSERT_TRUE(game.step());
  EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT) << "no track: the music fades out";
  settle();
  EXPECT_EQ(Mix_PlayingMusic(), 0);

  ASSERT_TRUE(game.step());
  EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN) << "the earlier track starts again";
  settle();

  ASSERT_TRUE(game.step());
  EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN) << "a different track starts";

  EXPECT_FALSE(game.step());
  int next_calls = 0;
  for (const std::string& call : calls) next_calls += call.find(" next") != std::string::npos;
  EXPECT_EQ(next_calls, 5) << "once per finished screen";
}

// The mixer gives up on the screen's track between two frames; the next frame tells of it.
TEST_F(GameTest, MusicTheMixerStopsIsToldAtTheNextFrame) {
  content.write_file("song.ogg", test::VorbisSilence(3000));
  Game game(TestConfig());
  game.start(new RecordingScreen("A", &calls, "song.ogg", 100));
  {
    test::StderrCapture captured;
    ASSERT_TRUE(game.step());
    test::StopMusicAsTheMixerDoes("ov_read: OV_HOLE");
    ASSERT_TRUE(game.step());
    EXPECT_EQ(captured.text(), "Couldn't play music content/song.ogg: a page is missing\n");
  }
  test::StderrCapture captured;
  ASSERT_TRUE(game.step());
  EXPECT_EQ(captured.text(), "") << "told once";
}

// Without a display the loop must not run blind: one line, no frame, and the screen is freed.
TEST_F(GameTest, NoWindowIsReportedAndRunsNoFrame) {
  const std::string line = "Unable to create window: ";
  test::ScopedEnv env("SDL_VIDEODRIVER", "no-such-driver");
  test::StderrCapture captured;
  {
    Game game(TestConfig());
    game.loop(new RecordingScreen("A", &calls, "", 1));
    EXPECT_TRUE(game.failed());
  }
  const std::string text = captured.text();
  EXPECT_EQ(text.rfind(line, 0), 0u) << text;
  EXPECT_GT(text.size(), line.size() + 1) << "SDL's reason follows: " << text;
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
  EXPECT_EQ(calls, Calls{"A deleted"});
}

// A caller that goes on after a failed start gets no frame, and the screens it hands over are
// only kept and deleted: they are never asked for their music or to load.
TEST_F(GameTest, AfterAFailedStartNoFrameRunsAndScreensAreOnlyKept) {
  test::ScopedEnv env("SDL_VIDEODRIVER", "no-such-driver");
  test::StderrCapture captured;
  {
    Game game(TestConfig());
    game.start(new RecordingScreen("A", &calls, "song.ogg", 100));
    ASSERT_TRUE(game.failed());
    EXPECT_FALSE(game.step());
    game.set_screen(new RecordingScreen("B", &calls, "song.ogg", 100));
    EXPECT_FALSE(game.step());
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "no sound was opened";
    game.set_screen(nullptr);
    game.set_screen(new RecordingScreen("C", &calls, "", 100));
  }
  EXPECT_EQ(calls, (Calls{"A deleted", "B deleted", "C deleted"}));
}

TEST_F(GameTest, BindingsReachTheInput) {
  Game game("Tessmere test", 64, 48);
  game.bind_key(SDL_SCANCODE_Q, Input::kStart);
  game.bind_pad(SDL_CONTROLLER_BUTTON_GUIDE, Input::kSelect);
  game.bind_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Input::kL, Input::kR);
  game.start(new RecordingScreen("A", &calls, "", 100));
  PushKey(SDL_SCANCODE_Q);
  SDL_Event event{};
  event.type = SDL_CONTROLLERBUTTONDOWN;
  event.cbutton.button = SDL_CONTROLLER_BUTTON_GUIDE;
  SDL_PushEvent(&event);
  event = SDL_Event{};
  event.type = SDL_CONTROLLERAXISMOTION;
  event.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  event.caxis.value = 30000;
  SDL_PushEvent(&event);
  ASSERT_TRUE(game.step());
  EXPECT_EQ(calls.at(2), "A update 5 6 12 fullscreen") << "this constructor starts fullscreen";
}

}  // namespace
