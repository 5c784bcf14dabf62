// Content that is not what the game expects: every file the game names, each broken in its own
// way (empty, text where a picture or sound should be, a picture or sample cut off half-way,
// an Ogg that stops inside its headers), and the check that a run reported each bad file it
// met exactly once, with the line of the library that loads it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/helpers.h"

class BadContent {
 public:
  enum Kind { kImage, kSample, kMusic };
  struct File {
    const char* name;
    Kind kind;
  };

  // Every file of the game's content/.
  static const std::vector<File>& Files();
  static void WriteBroken(const test::TempContentDir& content);

  // The one line that reports this file failing to load.
  static std::string ReportPrefix(const File& file);
  // Whether the error stream holds exactly one line about the file, and that it is its report.
  static ::testing::AssertionResult ReportedOnce(const std::string& diagnostics, const File& file);
};
