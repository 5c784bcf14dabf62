/*
 * Checks the ending screen: the closing text it holds, the text's slow rise up the screen over a
 * fixed picture, and how a button press ends the screen and hands over to a fresh title screen.
 * The layout tests set scroll directly and then draw. The timing tests run frames through the
 * fixture, whose Frame returns false once the screen is done.
 */
#include "screens/ending_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/title_screen.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/game_text.h"

namespace {

// The closing text split at its empty lines.
std::vector<std::string> Paragraphs(const std::string& text) {
  // Each empty line opens a new paragraph, and every other line keeps its newline, so a
  // paragraph's size is its line lengths plus one per line.
  std::vector<std::string> paragraphs(1);
  for (const std::string& line : test::Lines(text)) {
    if (line.empty()) {
      paragraphs.emplace_back();
    } else {
      paragraphs.back() += line + "\n";
    }
  }
  return paragraphs;
}

struct ParagraphCase {
  std::vector<int> lengths;
  size_t length;
  int nessa;
  int tessmere;
};

TEST(EndingScreen, ClosingTextKeepsItsParagraphsLinesAndNames) {
  const EndingScreen ending;
  const std::string& text = ending.dialog.message;
  // The paragraph sizes 141 + 236 + 146 + 261 = 784, plus the newlines of the three blank lines,
  // give 787. The 27 text lines and 3 blank ones give 30.
  EXPECT_EQ(text.size(), 787u);
  EXPECT_EQ(test::Lines(text).size(), 30u);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(test::LayoutFault(text), "");
  EXPECT_EQ(test::Occurrences(text, "Nessa"), 2);
  EXPECT_EQ(test::Occurrences(text, "Tessmere"), 2);

  // In the first paragraph, 26 + 30 + 32 + 30 + 18 = 136 characters plus five newlines make 141.
  const ParagraphCase want[] = {
      {{26, 30, 32, 30, 18}, 141, 1, 0},
      {{29, 31, 32, 31, 30, 29, 31, 15}, 236, 0, 0},
      {{29, 24, 32, 31, 25}, 146, 0, 1},
      {{28, 30, 28, 29, 32, 31, 28, 29, 17}, 261, 1, 1},
  };
  const std::vector<std::string> paragraphs = Paragraphs(text);
  ASSERT_EQ(paragraphs.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(test::LineLengths(paragraphs[i]), want[i].lengths) << "paragraph " << i + 1;
    EXPECT_EQ(paragraphs[i].size(), want[i].length) << "paragraph " << i + 1;
    EXPECT_EQ(test::Occurrences(paragraphs[i], "Nessa"), want[i].nessa) << "paragraph " << i + 1;
    EXPECT_EQ(test::Occurrences(paragraphs[i], "Tessmere"), want[i].tessmere)
        << "paragraph " << i + 1;
  }
}

TEST(EndingScreen, StartsWithTheWholeTextVisibleAndNamesItsMusic) {
  const EndingScreen ending;
  EXPECT_EQ(ending.scroll, 0.0);
  EXPECT_EQ(ending.dialog.revealed, ending.dialog.message.size());
  EXPECT_EQ(ending.get_music_track(), "cave.ogg");
}

class EndingScreenTest : public test::ScreenTest {
 protected:
  EndingScreen ending;
};

TEST_F(EndingScreenTest, TextRisesTenPixelsASecond) {
  Frame(ending, 0);
  EXPECT_EQ(ending.scroll, 0.0);
  Frame(ending, 1000);
  EXPECT_EQ(ending.scroll, 10.0);
  Frame(ending, 16);
  // The step is worked out in float, so the expected value widens 0.16f rather than adding the
  // double 0.16.
  EXPECT_EQ(ending.scroll, 10.0 + static_cast<double>(16.0f / 100.0f));
}

TEST_F(EndingScreenTest, FirstRowIsDrawnAtTheScreenHeightLessTheWholePixelsRisen) {
  // The first line is 26 glyphs from x 240; every glyph of the test font is solid white.
  const struct {
    double scroll;
    int first_visible_row;  // 480 when none is seen
  } cases[] = {{0.0, 480}, {0.99, 480}, {1.0, 479}, {479.9, 1}, {480.0, 0}};
  for (const auto& c : cases) {
    ending.scroll = c.scroll;
    Draw(ending);
    if (c.first_visible_row > 0) {
      EXPECT_EQ(pixel(241, c.first_visible_row - 1), test::kPicture) << c.scroll;
    }
    if (c.first_visible_row < 480) {
      EXPECT_EQ(pixel(241, c.first_visible_row), test::kGlyph) << c.scroll;
      EXPECT_EQ(pixel(239, c.first_visible_row), test::kPicture) << c.scroll;
      EXPECT_EQ(pixel(240, c.first_visible_row), test::kGlyph) << c.scroll;
    }
  }
}

TEST_F(EndingScreenTest, PictureStandsAloneOnceTheTextHasLeftTheTop) {
  // 1e12 checks that a scroll far beyond the text's height still draws the picture alone.
  for (const double scroll : {960.0, 5000.0, 1e12}) {
    ending.scroll = scroll;
    Draw(ending);
    for (const int y : {0, 100, 240, 479}) {
      for (const int x : {240, 300, 495}) {
        EXPECT_EQ(pixel(x, y), test::kPicture) << scroll << " at " << x << ", " << y;
      }
    }
  }
}

TEST_F(EndingScreenTest, AnyBoundButtonEndsTheScreenFromTheFirstFrame) {
  for (const SDL_Scancode key : {SDL_SCANCODE_SPACE, SDL_SCANCODE_F, SDL_SCANCODE_DOWN}) {
    EndingScreen screen;
    // Each key gets a fresh screen, so the very first frame must already react.
    EXPECT_FALSE(Frame(screen, 16, key)) << SDL_GetScancodeName(key);
  }
  EXPECT_TRUE(Frame(ending, 16));
  EXPECT_TRUE(Frame(ending, 16, SDL_SCANCODE_Q)) << "an unbound key is no button";
}

TEST_F(EndingScreenTest, NextScreenIsANewTitle) {
  // The scroll does not carry over: the title starts with its timer at zero and no message.
  ending.scroll = 300;
  Screen* next = ending.next_screen();
  const auto* title = dynamic_cast<TitleScreen*>(next);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->timer, 0);
  EXPECT_EQ(title->dialog.message, "");
  delete next;
}

}  // namespace
