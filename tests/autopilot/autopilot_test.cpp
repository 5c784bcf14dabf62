#include "tests/autopilot/autopilot.h"

#include <gtest/gtest.h>

#include <memory>

#include "screens/room_screen.h"
#include "screens/title_screen.h"
#include "tests/support/helpers.h"
#include "tests/support/random_source.h"

namespace {

class AutopilotTest : public ::testing::TestWithParam<uint32_t> {};

// From the title screen through the whole cave and out, to the ending and back to the title,
// with nothing but key presses; no content files, so nothing is drawn but the frames still run.
TEST_P(AutopilotTest, WinsTheGameFromTheTitleAndReturnsToIt) {
  test::TempContentDir content;
  test::StderrCapture load_failures;
  const test::FixedSeed seed(GetParam());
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
