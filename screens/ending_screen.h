// The screen after a won game: the closing text rises over the ending picture at 10 pixels a
// second until it has left the top. Any button goes back to the title.
#pragma once

#include <string>

#include "engine/backdrop.h"
#include "engine/screen.h"
#include "screens/dialog.h"

class EndingScreen : public Screen {
 public:
  // The closing text is shown whole from the first frame, just below the bottom edge.
  EndingScreen();
  ~EndingScreen() override;

  // Raises the text; false once any button was pressed this frame.
  bool update(const Input& input, Audio& audio, unsigned int elapsed) override;
  void draw(Graphics& graphics) const override;
  // A new title screen, owned by the caller.
  Screen* next_screen() const override;
  std::string get_music_track() const override;

  Backdrop backdrop;
  Dialog dialog;
  // How far the text has risen from its starting place, in pixels; it has no upper limit.
  double scroll;
};
