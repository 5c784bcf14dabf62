// Plays the whole game through the keyboard: from the title screen down through the cave, each
// region slid back at its control orb, the lantern and the tome picked up, out through the cave
// mouth, through the ending and back to the title. It acts only by key events in SDL's queue and
// reads the screens only to decide; after every frame of play it checks that she stands on
// ground in a room inside the grid.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "tests/autopilot/cave_planner.h"
#include "tests/autopilot/game_driver.h"
#include "world/direction.h"
#include "world/room.h"

class RoomScreen;

class Autopilot {
 public:
  explicit Autopilot(GameDriver& driver);

  // The whole game from the title screen back to the title screen; false on the first thing that
  // went wrong, described by failure().
  bool PlayWholeGame();

  // Space on the title screen.
  bool StartGame();
  // Every region, the lantern, the tome, and out through the cave mouth.
  bool WinFromTheMouth();
  bool SolveRegion(const SolvedLayout::Region& region);
  // Opens the region's puzzle at its control orb; its slides come later.
  bool OpenPuzzle(const SolvedLayout::Region& region);
  // Slides the open puzzle back into place and closes it.
  bool SlidePuzzleHome(const SolvedLayout::Region& region);
  bool GoToRoom(CavePlanner::Cell slot);
  bool PickUp(Room::Tile item);
  bool LeaveCave();
  bool FinishEnding();

  // From wherever random input has left the game, puts right what it undid and then goes one
  // milestone further than this game had got before: a region slid home, the lantern, the tome,
  // out of the cave. On the title and ending screens it presses space.
  bool Advance();
  // In a game whose next milestone is a region: opens that region's puzzle at its orb.
  bool OpenNextPuzzle();
  // The milestones of the current game reached in order: regions 1 to 3, the lantern, region 4,
  // the tome (0 to 6).
  int Milestones() const;
  // One frame with the given elapsed time, checked like every other.
  bool Frame(unsigned int elapsed_ms);

  const std::string& failure() const { return failure_; }
  int frames() const { return frames_; }

 private:
  using Cell = CavePlanner::Cell;

  bool Fail(const std::string& what);
  RoomScreen* Play() const;
  Cell CurrentRoom() const;
  Cell FeetCell() const;
  bool Tap(SDL_Scancode key, unsigned int elapsed_ms);
  bool CheckStanding();
  // Releases every input and closes any message and puzzle.
  bool Settle();
  bool NextMilestone();
  const SolvedLayout::Region* NextRegion() const;
  bool FetchLantern();
  bool CloseMessages();
  // Walks straight in one direction until the coordinate along it is within a step of target.
  bool Walk(Direction direction, double target);
  bool CentreOnCell();
  bool WalkTo(const GridSearch::IsGoal& is_goal);
  bool Face(Direction direction);
  // Walks beside the first cell holding the tile, faces it and presses the action button.
  bool ActOn(Room::Tile tile);
  bool CrossDoor(Direction side);

  GameDriver& driver_;
  std::string failure_;
  int frames_ = 0;
  const RoomScreen* game_ = nullptr;  // the game whose milestones are counted
  int best_milestones_ = 0;
};
