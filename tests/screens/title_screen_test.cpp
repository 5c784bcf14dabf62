/*
 * Tests the title screen, first its story text and then its behaviour frame by frame through
 * ScreenTest's Frame and Draw. Each story page is checked by its line lengths, total size, name
 * counts and layout rules, and any page outside 0 to 3 gives empty text. The timing tests set
 * timer, page and dialog directly and then check how the idle wait, the typing, the hold and the
 * page turn move those fields. The drawing tests tell what was drawn by reading single pixels,
 * which are white where the fixture's font drew and grey where only the backdrop shows.
 */
#include "screens/title_screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "screens/room_screen.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/game_text.h"

namespace {

// What one story page must give. For page 0 the lines sum to 44 + 41 + 40 + 41 + 40 + 22 = 228
// characters, and six line breaks make the size 234.
struct PageCase {
  int page;
  std::vector<int> lengths;
  size_t length;
  int nessa;
  int tessmere;
};

class StoryPage : public testing::TestWithParam<PageCase> {};

TEST_P(StoryPage, KeepsItsLinesNamesAndLayout) {
  const PageCase& want = GetParam();
  TitleScreen title;
  title.page = want.page;
  const std::string text = title.GetStory();
  EXPECT_EQ(test::LineLengths(text), want.lengths);
  EXPECT_EQ(text.size(), want.length);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(test::Occurrences(text, "Nessa"), want.nessa);
  EXPECT_EQ(test::Occurrences(text, "Tessmere"), want.tessmere);
  EXPECT_EQ(test::LayoutFault(text), "");
}

INSTANTIATE_TEST_SUITE_P(TitleScreen, StoryPage,
                         testing::Values(PageCase{0, {44, 41, 40, 41, 40, 22}, 234, 1, 1},
                                         PageCase{1, {40, 42, 39, 42, 43, 16}, 228, 1, 0},
                                         PageCase{2, {43, 44, 44, 44, 42, 42}, 265, 1, 2},
                                         PageCase{3, {41, 44, 40, 44, 40, 18}, 233, 2, 0}),
                         [](const testing::TestParamInfo<PageCase>& info) {
                           // Builds test names from the page number, such as "Page2", so every
                           // instantiation gets its own name.
                           return "Page" + std::to_string(info.param.page);
                         });

// Looks at both ends of int as well as just past the last page, so the check does not only hold
// near the valid range.
TEST(TitleScreen, GetStoryIsEmptyBeyondTheFourPages) {
  TitleScreen title;
  for (const int page : {4, 5, -1, 1000, INT_MIN, INT_MAX}) {
    title.page = page;
    EXPECT_EQ(title.GetStory(), "") << page;
  }
}

TEST(TitleScreen, StartsIdleAndNamesItsMusic) {
  const TitleScreen title;
  EXPECT_EQ(title.timer, 0);
  EXPECT_EQ(title.page, 0);
  EXPECT_EQ(title.dialog.message, "");
  EXPECT_EQ(title.get_music_track(), "title.ogg");
}

class TitleScreenTest : public test::ScreenTest {
 protected:
  // A story page fully typed out, about to be held.
  void ShowWhole(int page) {
    title.page = page;
    title.dialog.SetMessage(title.GetStory());
    // One past the message size is what counts as fully shown; revealed equal to the size still
    // waits for one more reveal step.
    title.dialog.revealed = title.dialog.message.size() + 1;
    title.timer = 0;
  }

  // This pixel lies inside the prompt's text, which spans x 212 to 299 and y 392 to 407.
  bool prompt_shown() const { return pixel(213, 393) == test::kGlyph; }

  TitleScreen title;
};

// The idle check reads the timer before adding the frame's time. At 10000 the first frame does not
// open the story and leaves 10016, and only the next frame opens it.
TEST_F(TitleScreenTest, StoryStartsOnlyOnceTheIdleTimePassesTenSeconds) {
  title.timer = 10000;
  EXPECT_TRUE(Frame(title, 16));
  EXPECT_EQ(title.dialog.message, "");
  EXPECT_EQ(title.timer, 10016);

  EXPECT_TRUE(Frame(title, 16));
  // Set again only so that GetStory returns page 0's text to compare with.
  title.page = 0;
  EXPECT_EQ(title.dialog.message, title.GetStory());
  EXPECT_EQ(title.timer, 0);
  // The frame that opens the story types nothing and keeps its time nowhere.
  EXPECT_EQ(title.dialog.revealed, 0u);
  EXPECT_EQ(title.dialog.reveal_timer, 0);
}

// Even 12000 ms in one frame only adds to the timer; the story opens on the following frame.
TEST_F(TitleScreenTest, LongIdleFrameOnlyAddsToTheTimer) {
  EXPECT_TRUE(Frame(title, 12000));
  EXPECT_EQ(title.timer, 12000);
  EXPECT_EQ(title.dialog.message, "");
  Frame(title, 12000);
  EXPECT_EQ(title.timer, 0);
  EXPECT_FALSE(title.dialog.message.empty());
}

// The frame of 0 ms opens the story, and ten frames of 30 ms then type five characters while the
// timer stays at zero.
TEST_F(TitleScreenTest, TypingPageKeepsTheTimerStill) {
  title.timer = 10001;
  Frame(title, 0);
  for (int frame = 0; frame < 10; ++frame) Frame(title, 30);
  EXPECT_EQ(title.timer, 0);
  EXPECT_EQ(title.dialog.revealed, 5u);
}

TEST_F(TitleScreenTest, PageTurnsAfterMoreThanTwoAndAHalfSecondsFullyShown) {
  ShowWhole(0);
  title.dialog.revealed = title.dialog.message.size();
  // Every character is visible, but the page is not fully shown until one more reveal step.
  Frame(title, 30);
  EXPECT_EQ(title.timer, 0);
  // The frame in which the page becomes fully shown counts towards the hold.
  Frame(title, 30);
  EXPECT_GT(title.dialog.revealed, title.dialog.message.size());
  EXPECT_EQ(title.timer, 30);
  Frame(title, 2470);
  EXPECT_EQ(title.page, 0);
  EXPECT_EQ(title.timer, 2500);
  // The hold adds the frame's time before it compares: 2500 + 1 = 2501 passes the 2500 ms hold in
  // this same frame.
  Frame(title, 1);
  EXPECT_EQ(title.page, 1);
  EXPECT_EQ(title.dialog.message, title.GetStory());
  EXPECT_EQ(title.dialog.revealed, 0u);
  EXPECT_EQ(title.timer, 0);
}

TEST_F(TitleScreenTest, LastPageClosesTheBandAndTheIdleTimeStartsAgain) {
  ShowWhole(3);
  title.timer = 2500;
  // Turning past page 3 leaves page at 4, and GetStory is empty there, so the band closes.
  Frame(title, 1);
  EXPECT_EQ(title.page, 4);
  EXPECT_EQ(title.dialog.message, "");
  EXPECT_EQ(title.timer, 0);
  Frame(title, 16);
  EXPECT_EQ(title.timer, 16);
  EXPECT_EQ(title.page, 4);
}

TEST_F(TitleScreenTest, TellsTheFourPagesInTurnThenFallsBackToThePrompt) {
  std::vector<std::string> shown;
  // Steps in 17 ms frames until the story has run out. The cap of 5000 frames (85 s) ends the loop
  // should page never reach 4.
  for (int frame = 0; frame < 5000 && title.page < 4; ++frame) {
    ASSERT_TRUE(Frame(title, 17));
    const std::string& message = title.dialog.message;
    // Records a message only when it differs from the last one recorded, so each page is counted
    // once although it stays in the dialog for many frames.
    if (!message.empty() && (shown.empty() || shown.back() != message)) shown.push_back(message);
  }
  ASSERT_EQ(shown.size(), 4u);
  for (int page = 0; page < 4; ++page) {
    title.page = page;
    EXPECT_EQ(shown[page], title.GetStory());
  }
  title.page = 4;
  EXPECT_EQ(title.dialog.message, "");
  EXPECT_EQ(title.timer, 0);
}

TEST_F(TitleScreenTest, AnyBoundButtonEndsTheScreenInTheFrameItIsPressed) {
  // kStoryStarts puts the timer past ten seconds so the story would open this frame, kTyping has
  // page 2 set but nothing typed, and kHolding has the page fully shown.
  enum State { kFirstFrame, kStoryStarts, kTyping, kHolding };
  const SDL_Scancode buttons[] = {SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, SDL_SCANCODE_F,
                                  SDL_SCANCODE_UP, SDL_SCANCODE_J};
  for (const State state : {kFirstFrame, kStoryStarts, kTyping, kHolding}) {
    for (const SDL_Scancode key : buttons) {
      TitleScreen screen;
      if (state == kStoryStarts) screen.timer = 10001;
      if (state == kTyping || state == kHolding) {
        screen.page = 2;
        screen.dialog.SetMessage(screen.GetStory());
      }
      if (state == kHolding) screen.dialog.revealed = screen.dialog.message.size() + 1;
      // Each key goes down in the very frame under test, and update returning false is what ends
      // the screen.
      EXPECT_FALSE(Frame(screen, 16, key)) << state << ", " << SDL_GetScancodeName(key);
    }
  }
  EXPECT_TRUE(Frame(title, 16, SDL_SCANCODE_Q)) << "an unbound key is no button";
}

TEST_F(TitleScreenTest, PromptBlinksInTheFirstHalfOfEverySecond) {
  const struct {
    int timer;
    bool shown;
  } cases[] = {{0, true}, {499, true}, {500, false}, {999, false}, {1000, true}, {9999, false}};
  for (const auto& c : cases) {
    title.timer = c.timer;
    Draw(title);
    EXPECT_EQ(prompt_shown(), c.shown) << c.timer;
  }
}

TEST_F(TitleScreenTest, PromptIsCentredNearTheBottom) {
  Draw(title);
  // Left edge 212 and right edge 299 make the prompt 88 pixels wide, and (512 - 88) / 2 = 212
  // centres it. The pixels just outside it on every side stay grey.
  EXPECT_EQ(pixel(211, 400), test::kPicture);
  EXPECT_EQ(pixel(212, 392), test::kGlyph);
  EXPECT_EQ(pixel(299, 407), test::kGlyph);
  EXPECT_EQ(pixel(300, 400), test::kPicture);
  EXPECT_EQ(pixel(256, 391), test::kPicture);
  EXPECT_EQ(pixel(256, 408), test::kPicture);
}

TEST_F(TitleScreenTest, BandOpensEmptyAndHidesThePrompt) {
  title.timer = 10001;
  Frame(title, 16);
  Draw(title);
  // The band is translucent: its alpha is below half and it is not glyph white. It covers x 64 to
  // 447 and y 128 to 255.
  const uint32_t band = pixel(81, 145);
  EXPECT_NE(band, test::kGlyph);
  EXPECT_LT(band >> 24, 0x80u);
  EXPECT_EQ(pixel(64, 128), band);
  EXPECT_EQ(pixel(447, 255), band);
  EXPECT_EQ(pixel(63, 128), test::kPicture);
  EXPECT_EQ(pixel(64, 256), test::kPicture);
  EXPECT_FALSE(prompt_shown());

  // Revealing one character draws the first glyph at (81, 145), while a point to its right stays
  // band.
  title.dialog.revealed = 1;
  Draw(title);
  EXPECT_EQ(pixel(81, 145), test::kGlyph);
  EXPECT_EQ(pixel(89, 145), band);
}

TEST_F(TitleScreenTest, NextScreenIsANewGame) {
  // Starting a new game writes to stderr. Capturing it keeps that out of the test output, and
  // text() ends the capture before the checks.
  test::StderrCapture generation_lines;
  Screen* next = title.next_screen();
  generation_lines.text();
  EXPECT_NE(dynamic_cast<RoomScreen*>(next), nullptr);
  // The caller owns the screen next_screen returns.
  delete next;
}

}  // namespace
