/*
 * Exercises the Screen base class through a subclass that does nothing: by default it has no next
 * screen and no music, and fps averages the frame times held in a ring of 30 slots.
 */
#include "engine/screen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class PlainScreen : public Screen {
 public:
  bool update(const Input&, Audio&, unsigned int) override { return true; }
  void draw(Graphics&) const override {}
};

TEST(Screen, DefaultsHaveNoSuccessorAndNoMusic) {
  const PlainScreen screen;
  EXPECT_EQ(screen.next_screen(), nullptr);
  EXPECT_EQ(screen.get_music_track(), "");
}

TEST(Screen, FpsAveragesOverTheWholeRing) {
  PlainScreen screen;
  EXPECT_TRUE(std::isinf(screen.fps()));
  EXPECT_GT(screen.fps(), 0.0f);

  for (int i = 0; i < 3; ++i) screen.count_frame(16);
  EXPECT_FLOAT_EQ(screen.fps(), 625.0f) << "slots not yet written count as 0 ms";

  for (int i = 3; i < 30; ++i) screen.count_frame(16);
  EXPECT_FLOAT_EQ(screen.fps(), 62.5f);

  // The 31st frame overwrites the first slot.
  screen.count_frame(46);
  // The ring now holds 29 frames of 16 ms and one of 46, so 510 ms over 30 frames.
  EXPECT_FLOAT_EQ(screen.fps(), 30000.0f / 510.0f);
}

}  // namespace
