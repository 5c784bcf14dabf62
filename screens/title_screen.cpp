#include "screens/title_screen.h"

#include "engine/graphics.h"
#include "engine/input.h"
#include "screens/room_screen.h"

namespace {

// Six lines a page, each at most 44 glyphs wide to fit the band.
const char* const kStory[] = {
    "Up in the hills behind Tessmere, the village\n"
    "where Nessa grew up, there is a cave that\n"
    "all the people dread.  Hardly anyone who\n"
    "goes in ever returns, and on still nights\n"
    "low, grinding noises and a cold darkness\n"
    "come out of its mouth.\n",

    "Nessa's grandmother used to tell a tale:\n"
    "the cave is alive and its rooms move about\n"
    "in the dark, and in its deepest chamber\n"
    "there waits a secret older than the hills.\n"
    "The whole village shook its head and called\n"
    "her a mad woman.\n",

    "This summer the old wells have all run dry.\n"
    "The fields are turning to dust.  Before long\n"
    "the families will all have to leave Tessmere\n"
    "for good.  But Nessa remembers the old tale.\n"
    "If the cave truly has such a power, it can\n"
    "bring the water back and so save Tessmere.\n",

    "At dawn Nessa stands at the cave's mouth.\n"
    "She is afraid, and yet something in the dark\n"
    "seems to want her.  With nothing but her\n"
    "grandmother's old notes in her pocket, Nessa\n"
    "takes a deep breath and starts down into\n"
    "the cold darkness.\n",
};
const int32_t kPageCount = 4;

const int32_t kIdleBeforeStoryMs = 10000;
const int32_t kPageHoldMs = 2500;
const int32_t kBlinkPeriodMs = 1000;
const int32_t kPromptOnMs = 499;
const int kBandTop = 128;
const int kPromptAboveBottom = 88;

// The timer sums wrap as 32-bit numbers rather than overflow.
int32_t AddMs(int32_t timer, unsigned int elapsed) {
  return static_cast<int32_t>(static_cast<uint32_t>(timer) + elapsed);
}

}  // namespace

TitleScreen::TitleScreen()
    : font("Halfling.png", 8, 16), backdrop("title.png"), timer(0), page(0) {}

TitleScreen::~TitleScreen() = default;

bool TitleScreen::update(const Input& input, Audio&, unsigned int elapsed) {
  if (timer > kIdleBeforeStoryMs) {
    StartStory();
  } else if (!dialog.message.empty()) {
    ShowPage(elapsed);
  } else {
    timer = AddMs(timer, elapsed);
  }
  return !input.any_pressed();
}

// The frame that opens the story counts its time nowhere and types nothing yet.
void TitleScreen::StartStory() {
  page = 0;
  dialog.SetMessage(GetStory());
  timer = 0;
}

// Types the page; once it is fully shown, holds it and then turns to the next one. The page
// after the last is empty, which closes the band.
void TitleScreen::ShowPage(unsigned int elapsed) {
  dialog.Update(elapsed);
  if (dialog.revealed <= dialog.message.size()) return;
  timer = AddMs(timer, elapsed);
  if (timer > kPageHoldMs) {
    page += 1;
    dialog.SetMessage(GetStory());
    timer = 0;
  }
}

void TitleScreen::draw(Graphics& graphics) const {
  backdrop.draw(graphics);
  if (!dialog.message.empty()) {
    dialog.DrawPlain(graphics, kBandTop);
  } else if (timer % kBlinkPeriodMs <= kPromptOnMs) {
    font.draw(graphics, "Press space", graphics.width() / 2, graphics.height() - kPromptAboveBottom,
              Text::kAlignCenter);
  }
}

Screen* TitleScreen::next_screen() const { return new RoomScreen(); }

std::string TitleScreen::get_music_track() const { return "title.ogg"; }

std::string TitleScreen::GetStory() const {
  if (page < 0 || page >= kPageCount) return "";
  return kStory[page];
}
