// The soak: long runs of random keys, controller buttons, stick movements and elapsed times
// through every screen, with the autopilot taking the game a step further between the runs so
// that the puzzles, the deeper rooms and the ending are reached too. Under `make check` it runs
// under the sanitizers for 100 000 frames a seed; elsewhere a shorter run.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "screens/ending_screen.h"
#include "screens/room_screen.h"
#include "screens/title_screen.h"
#include "tests/autopilot/autopilot.h"
#include "tests/autopilot/random_input.h"
#include "tests/autopilot/small_content.h"
#include "tests/support/helpers.h"
#include "tests/support/random_source.h"

#ifndef TESSMERE_SOAK_FRAMES
#define TESSMERE_SOAK_FRAMES 4000
#endif

namespace {

constexpr int kSoakFrames = TESSMERE_SOAK_FRAMES;
constexpr int kBurstFrames = 300;
// A run this long wins at least one game on the way; a shorter one need not.
constexpr int kWholeGameFrames = 50000;

// Every new game takes the next seed of a generator of the soak's own.
Util::RandomSource SeedSequence(uint32_t seed) {
  auto rng = std::make_shared<std::mt19937>(seed);
  Util::RandomSource source;
  source.open = [](uint64_t* handle) {
    *handle = 0;
    return true;
  };
  source.generate = [rng](uint64_t, void* buffer, uint64_t length) {
    for (uint64_t i = 0; i < length; ++i) static_cast<uint8_t*>(buffer)[i] = (*rng)() & 0xFF;
    return true;
  };
  source.close = [](uint64_t) { return true; };
  return source;
}

struct Visits {
  int title = 0;
  int play = 0;
  int puzzle = 0;
  int ending = 0;
  int wins = 0;
};

class SoakTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(SoakTest, RandomInputThroughEveryScreenBreaksNothing) {
  test::TempContentDir content;
  SmallContent::Write(content);
  test::StderrCapture diagnostics;  // the caves' generation lines
  test::ScopedRandomSource seeds(SeedSequence(GetParam()));
  GameDriver driver(new TitleScreen);
  Autopilot pilot(driver);
  RandomInput random(GetParam());
  std::mt19937 choices(GetParam());
  Visits visits;

  while (pilot.frames() < kSoakFrames) {
    // Now and then the burst starts inside the puzzle that is to be solved next.
    if (choices() % 2 == 0) {
      ASSERT_TRUE(pilot.OpenNextPuzzle()) << pilot.failure();
    }
    for (int i = 0; i < kBurstFrames; ++i) {
      Screen* screen = driver.screen();
      if (dynamic_cast<TitleScreen*>(screen)) ++visits.title;
      if (auto* play = dynamic_cast<RoomScreen*>(screen)) {
        ++(play->region.top > 0 ? visits.puzzle : visits.play);
      }
      if (dynamic_cast<EndingScreen*>(screen)) ++visits.ending;
      ASSERT_TRUE(pilot.Frame(random.Frame())) << pilot.failure();
    }
    const int switches = driver.switches();
    ASSERT_TRUE(pilot.Advance()) << pilot.failure();
    if (dynamic_cast<EndingScreen*>(driver.screen()) && driver.switches() > switches) {
      ++visits.wins;
    }
  }
  EXPECT_GT(visits.title, 0);
  EXPECT_GT(visits.play, 0);
  EXPECT_GT(visits.puzzle, 0);
  if (kSoakFrames >= kWholeGameFrames) {
    EXPECT_GT(visits.ending, 0);
    EXPECT_GT(visits.wins, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakTest, ::testing::Values(7u, 1234u, 99991u));

}  // namespace
