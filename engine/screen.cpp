/*
 * Gives the default virtual hooks and keeps a ring of frame times for the frame rate.
 */
#include "engine/screen.h"

Screen::Screen() : frame_ms{}, frame_index(0) {}

Screen::~Screen() {}

void Screen::loader(Graphics&) const {}

Screen* Screen::next_screen() const { return nullptr; }

std::string Screen::get_music_track() const { return ""; }

void Screen::count_frame(unsigned int elapsed_ms) {
  frame_ms[frame_index] = elapsed_ms;
  frame_index = (frame_index + 1) % kFrameCount;
}

float Screen::fps() const {
  uint32_t total = 0;
  for (const uint32_t ms : frame_ms) total += ms;
  // For example, thirty 16 ms frames sum to 480 ms, which gives 62.5.
  return 30000.0f / static_cast<float>(total);
}
