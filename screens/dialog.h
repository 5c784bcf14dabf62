// The message box: one text at a time, revealed a character every 50 ms, drawn in a frame,
// on a translucent band, or bare. The screens read and write `message` and `revealed`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/box.h"
#include "engine/text.h"

class Graphics;

class Dialog {
 public:
  Dialog();

  // Starts the reveal of a new text from its first character; an empty text closes the box.
  void SetMessage(const std::string& text);
  // Reveals at most one character per call; time beyond 50 ms is kept for the next calls.
  void Update(unsigned int elapsed_ms);

  // The frame at the top of the screen with the visible text inside.
  void Draw(Graphics& graphics) const;
  // A half-transparent band whose top edge is at y, with the visible text inside.
  void DrawPlain(Graphics& graphics, int y) const;
  // The visible text alone, its first line starting at (x, y).
  void DrawVeryPlain(Graphics& graphics, int x, int y) const;

  Text font;
  Box box;
  std::string message;
  int32_t reveal_timer = 0;
  size_t revealed = 0;

 private:
  std::string Visible() const;
};
