#include "tests/autopilot/autopilot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/util.h"
#include "screens/room_screen.h"
#include "screens/title_screen.h"
#include "tests/support/helpers.h"

namespace {

// Makes the random source hand out one chosen seed until destroyed.
class FixedSeed {
 public:
  explicit FixedSeed(uint32_t seed)
      : previous_(Util::set_random_source({[](uint64_t* handle) { return *handle = 0, true; },
                                           [seed](uint64_t, void* buffer, uint64_t length) {
                                             for (uint64_t i = 0; i < length; ++i) {
                                               static_cast<uint8_t*>(buffer)[i] =
                                                   static_cast<uint8_t>(seed >> (8 * (i % 4)));
                                             }
                                             return true;
                                           },
                                           [](uint64_t) { return true; }})) {}
  ~FixedSeed() { Util::set_random_source(previous_); }

 private:
  Util::RandomSource previous_;
};

class AutopilotTest : public ::testing::TestWithParam<uint32_t> {};

// From the title screen through the whole cave and out, to the ending and back to the title,
// with nothing but key presses; no content files, so nothing is drawn but the frames still run.
TEST_P(AutopilotTest, WinsTheGameFromTheTitleAndReturnsToIt) {
  if (!dynamic_cast<RoomScreen*>(std::unique_ptr<Screen>(TitleScreen().next_screen()).get())) {
    GTEST_SKIP() << "the title screen does not lead to the play screen yet";
  }
  test::TempContentDir content;
  test::StderrCapture load_failures;
  const FixedSeed seed(GetParam());
  GameDriver driver(new TitleScreen);
  Autopilot pilot(driver);

  ASSERT_TRUE(pilot.StartGame()) << pilot.failure();
  // The title screen's own successor grew the cave of the chosen seed.
  auto expected = std::make_unique<Cave>();
  expected->GenerateStatic(GetParam());
  const Cave& grown = dynamic_cast<RoomScreen&>(*driver.screen()).cave;
  for (size_t slot = 0; slot < grown.rooms.size(); ++slot) {
    for (size_t cell = 0; cell < grown.rooms[slot].cells.size(); ++cell) {
      ASSERT_EQ(grown.rooms[slot].cells[cell].tile, expected->rooms[slot].cells[cell].tile);
    }
  }

  ASSERT_TRUE(pilot.WinFromTheMouth()) << pilot.failure();
  ASSERT_TRUE(pilot.FinishEnding()) << pilot.failure();
  EXPECT_EQ(driver.switches(), 3);  // title, play, ending, title
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutopilotTest, ::testing::Values(1u, 20261214u, 3141592653u));

}  // namespace
