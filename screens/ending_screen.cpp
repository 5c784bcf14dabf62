#include "screens/ending_screen.h"

#include <algorithm>

#include "engine/graphics.h"
#include "engine/input.h"
#include "screens/title_screen.h"

namespace {

// Four paragraphs, 30 rows of 16 pixels in all, no line wider than 32 glyphs so that every
// line stays on screen from the text's left edge.
const char kClosingText[] =
    "Nessa climbed out at dusk,\n"
    "and the way home was long, for\n"
    "the tome was so heavy.  She knew\n"
    "each bend of the path, yet now\n"
    "it looked strange.\n"
    "\n"
    "Its knowledge ran deeper than\n"
    "any well.  She could understand\n"
    "only a part of it, but that part\n"
    "was enough to wake the springs.\n"
    "Clear water rose in the wells,\n"
    "and the wheat stood up again.\n"
    "But why they had failed at all,\n"
    "none could say.\n"
    "\n"
    "The tome told of vast cycles,\n"
    "of rock, water and time,\n"
    "turning slowly over thousands of\n"
    "years.  Beside them the trouble\n"
    "of Tessmere seemed small.\n"
    "\n"
    "Nessa became its keeper, and\n"
    "what it knew was hers to guard\n"
    "and to master.  Tessmere was\n"
    "safe, for the time being, but\n"
    "the cave still kept its secrets,\n"
    "and whenever the hills grumbled\n"
    "at night she could tell that\n"
    "her journey into the darkness\n"
    "had barely begun.\n";

const int kTextLeft = 240;
// Far beyond the point where the text has left the top; keeps the pixel row within an int.
const double kHighestScroll = 1e9;

}  // namespace

EndingScreen::EndingScreen() : backdrop("ending.png"), scroll(0.0) {
  dialog.SetMessage(kClosingText);
  dialog.revealed = dialog.message.size();
}

EndingScreen::~EndingScreen() = default;

bool EndingScreen::update(const Input& input, Audio&, unsigned int elapsed) {
  scroll += static_cast<double>(static_cast<float>(elapsed) / 100.0f);
  return !input.any_pressed();
}

void EndingScreen::draw(Graphics& graphics) const {
  backdrop.draw(graphics);
  const int risen = static_cast<int>(std::min(scroll, kHighestScroll));
  dialog.DrawVeryPlain(graphics, kTextLeft, graphics.height() - risen);
}

Screen* EndingScreen::next_screen() const { return new TitleScreen(); }

std::string EndingScreen::get_music_track() const { return "cave.ogg"; }
