// The first screen, and the one every ending returns to: the title picture with a blinking
// "Press space", and after ten idle seconds the story typed out in four pages on a band across
// the picture. Any button starts a new game.
#pragma once

#include <cstdint>
#include <string>

#include "engine/backdrop.h"
#include "engine/screen.h"
#include "engine/text.h"
#include "screens/dialog.h"

class TitleScreen : public Screen {
 public:
  TitleScreen();
  ~TitleScreen() override;

  // Advances the idle time or the story; false once any button was pressed this frame.
  bool update(const Input& input, Audio& audio, unsigned int elapsed) override;
  void draw(Graphics& graphics) const override;
  // A new play screen with a new cave, owned by the caller.
  Screen* next_screen() const override;
  std::string get_music_track() const override;

  // The story page numbered `page`; empty for any number other than 0 to 3.
  std::string GetStory() const;

  Text font;
  Backdrop backdrop;
  // Idle time while no page is shown (it also sets the prompt's blink), or the time a fully
  // shown page has been held, in milliseconds.
  int32_t timer;
  // The page being shown, 0 to 3; 4 once the last page has closed.
  int32_t page;
  // The page on the band; an empty message means that no page is shown.
  Dialog dialog;

 private:
  void StartStory();
  void ShowPage(unsigned int elapsed);
};
