// The game's settings, compiled in: a 512 x 480 window titled "Tessmere" with vsync and
// whole-number scaling, and CD-quality stereo sound. There are no options and no settings file.
#pragma once

#include "engine/game.h"

class Config : public Game::Config {
 public:
  // The game's values over the member defaults of the window and mixer settings.
  Config();
};

extern const Config kConfig;
