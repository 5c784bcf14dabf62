/*
 * Checks how a Dialog reveals its message over time and how its three draw methods lay the text
 * out. Update adds the elapsed time to reveal_timer and, once the total exceeds 50 ms, shows one
 * more character and takes 50 off. SetMessage restarts both counters. The draw tests first write a
 * font and a frame picture into the content directory, then read pixels back from the off-screen
 * target.
 */
#include "screens/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/graphics_fixture.h"
#include "tests/support/helpers.h"

namespace {

// Colours are packed as 0xRRGGBBAA, the way pixel reads them back.
constexpr uint32_t kBlack = 0x000000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0x00FF00FF;
constexpr uint32_t kBlue = 0x0000FFFF;

// The revealed count after each call of Update with the given elapsed times.
std::vector<size_t> RevealAfter(Dialog& dialog, const std::vector<unsigned>& frames) {
  std::vector<size_t> counts;
  for (unsigned ms : frames) {
    dialog.Update(ms);
    counts.push_back(dialog.revealed);
  }
  return counts;
}

TEST(DialogReveal, OneCharacterOnceMoreThanFiftyMillisecondsGathered) {
  Dialog dialog;
  dialog.SetMessage("Nessa");
  EXPECT_EQ(RevealAfter(dialog, {20, 20, 11}), (std::vector<size_t>{0, 0, 1}));
  // 20 + 20 + 11 = 51 passes 50 on the third call and leaves 51 - 50 = 1. Below, 25 + 25 reaches
  // exactly 50, which is not enough.
  EXPECT_EQ(dialog.reveal_timer, 1);

  dialog.SetMessage("Nessa");
  EXPECT_EQ(RevealAfter(dialog, {25, 25}), (std::vector<size_t>{0, 0}));
  EXPECT_EQ(dialog.reveal_timer, 50);
}

TEST(DialogReveal, ASlowFrameIsSpentOneCharacterPerCall) {
  Dialog dialog;
  dialog.SetMessage("Tessmere");
  dialog.Update(200);
  EXPECT_EQ(dialog.revealed, 1u);
  EXPECT_EQ(dialog.reveal_timer, 150);
  // The leftover 150 and then 100 each pass 50 with no new time, but 50 itself does not, so the
  // third call still leaves three.
  EXPECT_EQ(RevealAfter(dialog, {0, 0, 0}), (std::vector<size_t>{2, 3, 3}));
  EXPECT_EQ(dialog.reveal_timer, 50);
}

TEST(DialogReveal, FullyShownOneRevealAfterTheLastCharacterThenFrozen) {
  Dialog dialog;
  dialog.SetMessage("ab");
  // Each 60 adds to the 10 left over, giving 60, 70 and 80. The third reveal takes the count to
  // length + 1, the fully shown state, after which Update changes nothing; an empty message
  // reaches that state at 1.
  EXPECT_EQ(RevealAfter(dialog, {60, 60, 60, 60, 60}), (std::vector<size_t>{1, 2, 3, 3, 3}));
  EXPECT_EQ(dialog.reveal_timer, 30);  // untouched once fully shown

  Dialog empty;
  EXPECT_EQ(RevealAfter(empty, {60, 60}), (std::vector<size_t>{1, 1}));
}

TEST(DialogReveal, SetMessageRestartsTheReveal) {
  Dialog dialog;
  dialog.SetMessage("first");
  RevealAfter(dialog, {60, 60, 30});
  dialog.SetMessage("second");
  EXPECT_EQ(dialog.message, "second");
  EXPECT_EQ(dialog.revealed, 0u);
  EXPECT_EQ(dialog.reveal_timer, 0);
}

TEST(DialogReveal, RevealedSetToTheLengthIsOneStepShortOfFullyShown) {
  Dialog dialog;
  dialog.SetMessage("abc");
  dialog.revealed = 3;
  // The timer reaches 30, then 50, then 51, so only the last call passes the threshold and takes 3
  // to 4.
  EXPECT_EQ(RevealAfter(dialog, {30, 20, 1}), (std::vector<size_t>{3, 3, 4}));
}

// Font: every glyph cell white but the space cell, which is clear. Frame: red top-left
// corner, green centre, blue elsewhere.
class DialogDraw : public test::GraphicsTest {
 protected:
  void SetUp() override {
    test::GraphicsTest::SetUp();
    // The font is 128 by 96 in 8 by 16 cells, and only the top-left cell is clear.
    test::WritePng(content.content_path("Halfling.png"), 128, 96,
                   [](int x, int y) { return x < 8 && y < 16 ? 0u : kWhite; });
    test::WritePng(content.content_path("box.png"), 24, 24, [](int x, int y) {
      if (x < 8 && y < 8) return kRed;
      if (x >= 8 && x < 16 && y >= 8 && y < 16) return kGreen;
      return kBlue;
    });
    dialog.SetMessage("AB\nC");
  }

  Dialog dialog;
};

TEST_F(DialogDraw, FrameAtTheTopWithTheVisibleTextInside) {
  dialog.revealed = 3;  // "AB" and the line break
  dialog.Draw(*graphics);
  // The frame spans x 64 to 447 and y 32 to 159. The text starts 16 pixels inside it, one 8 by 16
  // cell per character.
  EXPECT_EQ(pixel(64, 32), kRed);
  EXPECT_EQ(pixel(447, 159), kBlue);
  EXPECT_EQ(pixel(63, 32), kBlack);
  EXPECT_EQ(pixel(448, 100), kBlack);
  EXPECT_EQ(pixel(64, 160), kBlack);
  EXPECT_EQ(pixel(80, 48), kWhite);  // A
  EXPECT_EQ(pixel(95, 63), kWhite);  // B
  EXPECT_EQ(pixel(96, 48), kGreen);  // the break draws a clear cell
  EXPECT_EQ(pixel(80, 64), kGreen);  // C is not revealed yet

  dialog.revealed = 4;
  dialog.Draw(*graphics);
  EXPECT_EQ(pixel(80, 64), kWhite);
}

TEST_F(DialogDraw, NothingRevealedStillDrawsTheFrameAndTheBand) {
  dialog.revealed = 0;
  dialog.Draw(*graphics);
  EXPECT_EQ(pixel(64, 32), kRed);
  EXPECT_EQ(pixel(80, 48), kGreen);

  graphics->clear(kWhite);
  dialog.DrawPlain(*graphics, 128);
  const uint32_t band = pixel(80, 144);
  EXPECT_NE(band, kWhite);
  // The top byte is red, so white darkened by half reads about 127.
  EXPECT_NEAR(static_cast<int>(band >> 24), 127, 1);
}

TEST_F(DialogDraw, BandIsHalfDarkWithTheTextSixteenPixelsIn) {
  graphics->clear(kWhite);
  dialog.revealed = 1;
  dialog.DrawPlain(*graphics, 128);
  EXPECT_EQ(pixel(63, 128), kWhite);
  EXPECT_EQ(pixel(448, 128), kWhite);
  EXPECT_EQ(pixel(64, 256), kWhite);
  EXPECT_NEAR(static_cast<int>(pixel(64, 128) >> 24), 127, 1);
  EXPECT_NEAR(static_cast<int>(pixel(447, 255) >> 24), 127, 1);
  EXPECT_EQ(pixel(80, 144), kWhite);  // A
  EXPECT_NE(pixel(88, 144), kWhite);  // B not yet
}

TEST_F(DialogDraw, VeryPlainDrawsOnlyTheText) {
  dialog.revealed = 4;
  dialog.DrawVeryPlain(*graphics, 240, 300);
  EXPECT_EQ(pixel(240, 300), kWhite);
  EXPECT_EQ(pixel(248, 315), kWhite);
  EXPECT_EQ(pixel(240, 316), kWhite);  // C on the second line
  EXPECT_EQ(pixel(256, 300), kBlack);
  EXPECT_EQ(pixel(64, 32), kBlack);  // no frame
}

}  // namespace
