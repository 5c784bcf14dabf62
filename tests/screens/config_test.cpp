/*
 * Pins the game's fixed configuration, both the window it opens and the sound format it asks the
 * mixer for, so a change to either shows up here first.
 */
#include "screens/config.h"

#include <gtest/gtest.h>

TEST(Config, GameOpensAWindowedTessmereOf512By480WithVsyncAndWholeScaling) {
  const Graphics::Config& graphics = kConfig.graphics;
  EXPECT_FALSE(graphics.fullscreen);
  EXPECT_TRUE(graphics.vsync);
  EXPECT_TRUE(graphics.integer_scale);
  EXPECT_EQ(graphics.scale, 1);
  EXPECT_EQ(graphics.title, "Tessmere");
  EXPECT_EQ(graphics.width, 512);
  EXPECT_EQ(graphics.height, 480);
}

TEST(Config, SoundIsStereoSixteenBitAt44100HzWithHalfSecondFades) {
  const Audio::Config& audio = kConfig.audio;
  EXPECT_EQ(audio.frequency, 44100);
  EXPECT_EQ(audio.channels, 2);
  EXPECT_EQ(audio.chunk_size, 1024);
  // 0x8010 is SDL's AUDIO_S16LSB, the format the headless mixer test opens with.
  EXPECT_EQ(audio.format, 0x8010);
  EXPECT_EQ(audio.fade_ms, 500);
}
