// The play screen: one game, from a freshly grown cave to the moment Nessa carries the tome
// out through the cave mouth. Each frame is a message frame, a puzzle frame or a play frame.
#pragma once

#include <cstdint>
#include <string>

#include "engine/rect.h"
#include "engine/screen.h"
#include "engine/sprite.h"
#include "screens/dialog.h"
#include "screens/player.h"
#include "world/cave.h"

class Audio;
class Graphics;
class Input;

class RoomScreen : public Screen {
 public:
  // A new game in a cave grown from a fresh seed of the operating system.
  RoomScreen();
  // A game in the cave that this seed grows.
  explicit RoomScreen(uint32_t seed);
  ~RoomScreen() override;

  bool update(const Input& input, Audio& audio, unsigned int elapsed_ms) override;
  void draw(Graphics& graphics) const override;
  // The ending screen; asked for only after update returned false.
  Screen* next_screen() const override;
  std::string get_music_track() const override;

  // Message mode: the reveal runs and kA completes or closes the message.
  bool UpdateDialog(const Input& input, unsigned int elapsed_ms);
  // Play mode: facing, room changes, the action, walking and light; false once she is out.
  bool UpdatePlayer(const Input& input, Audio& audio, unsigned int elapsed_ms);
  // Puzzle mode: kA closes it, the first pressed direction slides a room.
  bool UpdatePuzzle(const Input& input, Audio& audio);
  void PuzzleSound(Audio& audio, bool moved);
  // Her light in cells: shrinks with depth, never below 2, or 7 with the lantern.
  int LightRadius() const;

  // What she is told; each keeps within the message box, 44 characters a line.
  static constexpr const char* kMouthRefusal = "Nessa will not go home empty-handed.";
  static constexpr const char* kDarknessHint =
      "The dark is closing in on every side now.\n"
      "Her small light will not last.  Perhaps help\n"
      "waits nearer the cave entrance.\n";
  static constexpr const char* kLoneRockMessage = "An odd rock.  Yet its shape seems familiar.";
  static constexpr const char* kRockMessage =
      "She taps the rock and listens.  No echo.\n"
      "Nothing but solid rock, cold and damp.";
  static constexpr const char* kHoleMessage =
      "A deep, black pit.  A foul, rank smell rises\n"
      "up from somewhere far below her.";
  static constexpr const char* kWaterMessage =
      "The water is deep and still, and very cold.\n"
      "Not for wading.";
  static constexpr const char* kTomeMessage =
      "At last, Grandmother's secret is found:\n"
      "her tome, \"The Deep Springs of Tessmere\".\n"
      "It is heavy, and it smells of dust.\n"
      "\n"
      "Now to find the way out.\n";
  static constexpr const char* kLanternMessage =
      "An old lantern.  It burns without any oil,\n"
      "and its flame never flickers.  It will\n"
      "light her way further down into the dark.\n";
  static constexpr const char* kSealMessage =
      "Huge stones bar the passage.  Perhaps they\n"
      "could be shifted, somehow.  But how?";

  Cave cave;
  Player player;
  Dialog dialog;
  int room_x = 10;
  int room_y = 0;
  Rect region;
  int entrance = -1;
  int exit = -1;
  Sprite orb;
  Sprite arrow;

 private:
  Room& CurrentRoom();
  const Room& CurrentRoom() const;
  void FaceHeldDirection(const Input& input);
  // Moves her into the neighbouring room when her box has crossed an edge; false when she
  // leaves the cave with the tome.
  bool ChangeRoom();
  void Act(Audio& audio);
  void PickUp(Audio& audio, Room::Tile item, const char* message);
  void OpenPuzzle();
  void DrawPuzzle(Graphics& graphics) const;
};
