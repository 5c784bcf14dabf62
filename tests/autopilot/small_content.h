// A small content/ made on the spot for the long runs: every picture, sample and track the
// game names, tiny but real, so that every frame draws and plays through the media libraries.
#pragma once

#include "tests/support/helpers.h"

class SmallContent {
 public:
  static void Write(const test::TempContentDir& content);
};
