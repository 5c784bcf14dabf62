// The abstract base of every mode that the frame loop runs: its update, drawing, successor and
// music. A screen is created on the heap and owned by the Game from the moment it is handed
// over; it also keeps the last 30 frame times for the frame rate.
#pragma once

#include <cstdint>
#include <string>

class Audio;
class Graphics;
class Input;

class Screen {
 public:
  static constexpr int kFrameCount = 30;

  Screen();
  virtual ~Screen() = 0;

  // Called once when the screen is installed, after its music was chosen.
  virtual void loader(Graphics& graphics) const;
  // False when the screen is finished; it is then not drawn in that frame.
  virtual bool update(const Input& input, Audio& audio, unsigned int elapsed_ms) = 0;
  virtual void draw(Graphics& graphics) const = 0;
  // Builds the successor on the heap, called once after update returned false; null ends the loop.
  virtual Screen* next_screen() const;
  // The track to play while the screen is current; empty stops the music.
  virtual std::string get_music_track() const;

  void count_frame(unsigned int elapsed_ms);
  // 30000 over the sum of the ring, slots not yet written counting as 0 (infinity at first).
  float fps() const;

 private:
  uint32_t frame_ms[kFrameCount];
  uint32_t frame_index;
};
