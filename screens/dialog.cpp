/*
 * Keeps one message and a count of its revealed bytes: Update advances the count on a timer, and
 * every draw method shows only the revealed prefix.
 */
#include "screens/dialog.h"

#include <algorithm>

#include "engine/graphics.h"

namespace {
constexpr int32_t kRevealMs = 50;
constexpr int kMargin = 64;
constexpr int kBoxTop = 32;
constexpr int kBoxHeight = 128;
constexpr int kTextInset = 16;
constexpr unsigned int kBandColour = 0x00000080;
}  // namespace

Dialog::Dialog() : font("Halfling.png", 8, 16), box("box.png", 8, 8) {}

void Dialog::SetMessage(const std::string& text) {
  message = text;
  reveal_timer = 0;
  revealed = 0;
}

void Dialog::Update(unsigned int elapsed_ms) {
  // The count runs one past the last byte; that extra step, 50 ms after the text is whole, marks
  // the message as finished.
  if (revealed > message.size()) return;
  // Unsigned addition wraps like the 32-bit counter it is; the comparison is signed.
  reveal_timer = static_cast<int32_t>(static_cast<uint32_t>(reveal_timer) + elapsed_ms);
  // Strictly more than 50 ms: from 0, a 120 ms frame reveals one byte and leaves 70 for the next
  // call.
  if (reveal_timer > kRevealMs) {
    ++revealed;
    reveal_timer -= kRevealMs;
  }
}

void Dialog::Draw(Graphics& graphics) const {
  box.draw(graphics, kMargin, kBoxTop, graphics.width() - 2 * kMargin, kBoxHeight);
  font.draw(graphics, Visible(), kMargin + kTextInset, kBoxTop + kTextInset, Text::kAlignLeft);
}

void Dialog::DrawPlain(Graphics& graphics, int y) const {
  graphics.draw_rect({kMargin, y}, {graphics.width() - kMargin, y + kBoxHeight}, kBandColour, true);
  font.draw(graphics, Visible(), kMargin + kTextInset, y + kTextInset, Text::kAlignLeft);
}

void Dialog::DrawVeryPlain(Graphics& graphics, int x, int y) const {
  font.draw(graphics, Visible(), x, y, Text::kAlignLeft);
}

std::string Dialog::Visible() const {
  // Clamped, as revealed may exceed the length.
  return message.substr(0, std::min(revealed, message.size()));
}
