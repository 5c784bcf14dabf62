/*
 * Writes every picture, sample and track the game loads into the temporary content directory as a
 * small generated file.
 */
#include "tests/autopilot/small_content.h"

#include <string>

namespace {

struct Picture {
  const char* name;
  int width;
  int height;
};

// Each at least as large as the sheets that the game cuts from it.
constexpr Picture kPictures[] = {
    {"tiles.png", 128, 128}, {"map.png", 64, 192},  {"Halfling.png", 128, 96},
    {"box.png", 24, 24},     {"title.png", 64, 60}, {"ending.png", 64, 60},
    {"char.png", 64, 96},    {"orb.png", 128, 128}, {"arrow.png", 8, 5},
};

}  // namespace

void SmallContent::Write(const test::TempContentDir& content) {
  for (const Picture& picture : kPictures) {
    test::WritePng(
        content.content_path(picture.name), picture.width, picture.height,
        [](int x, int y) { return 0x204060FFu | static_cast<uint32_t>((x ^ y) & 0xF) << 28; });
  }
  for (const char* sample : {"item.wav", "grind.wav", "bump.wav"}) {
    // The number is the length in milliseconds, as the audio tests pass it to WriteWav and
    // WriteOgg.
    test::WriteWav(content.content_path(sample), 50);
  }
  for (const char* track : {"title.ogg", "ambient.ogg", "cave.ogg"}) {
    test::WriteOgg(content.content_path(track), 300);
  }
}
