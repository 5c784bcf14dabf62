/*
 * Plays the game by pushing key events into SDL's queue and stepping frames through the
 * GameDriver, reading the RoomScreen only to choose the next key. Larger steps are built from
 * smaller ones: a region is solved by crossing rooms door by door (GoToRoom, CrossDoor, WalkTo,
 * Walk), acting on its orb and tapping the slides that CavePlanner works out. Every frame goes
 * through Frame, which counts it, stops past a limit and checks where she stands. The first
 * failure is kept with its frame, room and feet, and false is passed back up through every caller;
 * Advance and the milestone methods resume a game that random input has disturbed.
 */
#include "tests/autopilot/autopilot.h"

#include <algorithm>
#include <cmath>

#include "screens/ending_screen.h"
#include "screens/room_screen.h"
#include "screens/title_screen.h"
#include "tests/autopilot/random_input.h"

namespace {

constexpr double kSpeed = 0.075;       // pixels per millisecond of walking
// Walk never asks for more than this in one frame, so one step stays short.
constexpr unsigned int kWalkMs = 40;   // the longest walking frame: 3 pixels
constexpr unsigned int kFrameMs = 16;  // any other frame
constexpr unsigned int kReadMs = 60;   // a frame while closing a message: one more character
constexpr int kFrameLimit = 400000;    // far more than a whole game takes
constexpr int kCell = Room::kCellSize;

SDL_Scancode KeyFor(Direction direction) {
  switch (direction) {
    case kNorth:
      return SDL_SCANCODE_UP;
    case kEast:
      return SDL_SCANCODE_RIGHT;
    case kSouth:
      return SDL_SCANCODE_DOWN;
    case kWest:
      return SDL_SCANCODE_LEFT;
  }
  return SDL_SCANCODE_UNKNOWN;
}

bool Vertical(Direction direction) { return direction == kNorth || direction == kSouth; }

// The half cell is an integer division done before the result becomes a double, so an odd kCell
// rounds the centre down.
double Centre(int cell) { return cell * kCell + kCell / 2; }

// Where her feet must be for her box to lie within a pixel of the edge that the door is in:
// the next frame then takes her through.
double CrossingPoint(Direction side) {
  // Together the four values imply a box that reaches 2 pixels above her feet, 4 below and 4 to
  // either side.
  switch (side) {
    case kNorth:
      return 2.5;  // box top 0.5
    case kSouth:
      return 443.5;  // box bottom 447.5
    case kEast:
      return 507.5;  // box right 511.5
    case kWest:
      return 4.5;  // box left 0.5
  }
  return 0.0;
}

std::string Name(CavePlanner::Cell cell) {
  return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")";
}

}  // namespace

Autopilot::Autopilot(GameDriver& driver) : driver_(driver) {}

// Only the first failure is kept, so later failures caused by it do not hide it. It always returns
// false so that callers can write return Fail(...); room and feet are added only while a play
// screen is current.
bool Autopilot::Fail(const std::string& what) {
  if (failure_.empty()) {
    failure_ = what + " (frame " + std::to_string(frames_);
    if (const RoomScreen* play = Play()) {
      failure_ += ", room " + Name(CurrentRoom()) + ", feet at " + std::to_string(play->player.x) +
                  ", " + std::to_string(play->player.y);
    }
    failure_ += ")";
  }
  return false;
}

// Null on the title and ending screens; every caller that may run there tests for it.
RoomScreen* Autopilot::Play() const { return dynamic_cast<RoomScreen*>(driver_.screen()); }

Autopilot::Cell Autopilot::CurrentRoom() const { return {Play()->room_x, Play()->room_y}; }

// floor rather than truncation, so a coordinate of -0.5 gives cell -1 and not 0.
Autopilot::Cell Autopilot::FeetCell() const {
  const Player& player = Play()->player;
  return {static_cast<int>(std::floor(player.x / kCell)),
          static_cast<int>(std::floor(player.y / kCell))};
}

bool Autopilot::Frame(unsigned int elapsed_ms) {
  // A false from the driver means its loop has stopped; kFrameLimit catches a pilot that keeps
  // trying forever.
  if (!driver_.Step(elapsed_ms)) return Fail("the frame loop ended");
  if (++frames_ > kFrameLimit) return Fail("the game takes too long");
  return CheckStanding();
}

bool Autopilot::CheckStanding() {
  const RoomScreen* play = Play();
  // Only the play screen is checked; rooms are stored row by row, at x + kColumns * y.
  if (!play) return true;
  if (play->room_x < 0 || play->room_x >= Cave::kColumns || play->room_y < 0 ||
      play->room_y >= Cave::kRows) {
    return Fail("the current room left the grid");
  }
  const Room& room = play->cave.rooms[play->room_x + Cave::kColumns * play->room_y];
  if (!room.BoxWalkable(play->player.CollisionBox())) return Fail("she stands off the ground");
  return true;
}

// The release is queued after the frame, so the key is down for exactly that one frame.
bool Autopilot::Tap(SDL_Scancode key, unsigned int elapsed_ms) {
  GameDriver::PushKey(key, true);
  const bool ok = Frame(elapsed_ms);
  GameDriver::PushKey(key, false);
  return ok;
}

// Each tap at 60 ms either finishes the reveal or closes the message; ten tries allow for a chain
// of messages, and the loop stops if play ends.
bool Autopilot::CloseMessages() {
  for (int tries = 0; tries < 10 && Play() && !Play()->dialog.message.empty(); ++tries) {
    if (!Tap(SDL_SCANCODE_SPACE, kReadMs)) return false;
  }
  if (Play() && !Play()->dialog.message.empty()) return Fail("a message does not close");
  return true;
}

// The key is held over many frames, and each frame's time is cut so she does not overshoot. With
// 1.0 pixel left, 1.0 / 0.075 truncates to 13 ms and she moves 0.975; the 0.025 left is then below
// kSpeed and the walk ends.
bool Autopilot::Walk(Direction direction, double target) {
  const SDL_Scancode key = KeyFor(direction);
  const Cell room = CurrentRoom();
  const bool forwards = direction == kEast || direction == kSouth;
  GameDriver::PushKey(key, true);
  bool ok = true;
  while (ok) {
    const Player& player = Play()->player;
    const double position = Vertical(direction) ? player.y : player.x;
    const double remaining = forwards ? target - position : position - target;
    // Below one millisecond's step the frame time would truncate to 0, she would not move, and the
    // stall check would fail.
    if (remaining < kSpeed) break;
    const unsigned int elapsed = std::min(kWalkMs, static_cast<unsigned int>(remaining / kSpeed));
    ok = Frame(elapsed);
    // A door that changes the room ends the walk early, which counts as success; CrossDoor relies
    // on this.
    if (!ok || !Play() || CurrentRoom() != room) break;  // a door took her through
    if (!Play()->dialog.message.empty()) {
      ok = Fail("a message came up while walking: " + Play()->dialog.message);
    } else if ((Vertical(direction) ? Play()->player.y : Play()->player.x) == position) {
      ok = Fail("she cannot walk on");
    }
  }
  GameDriver::PushKey(key, false);
  return ok;
}

// Horizontal first, then vertical. When she is already at a centre, the chosen Walk sees nothing
// remaining and returns at once.
bool Autopilot::CentreOnCell() {
  const Cell cell = FeetCell();
  const Player& player = Play()->player;
  const bool east = player.x < Centre(cell.x);
  const bool south = player.y < Centre(cell.y);
  return Walk(east ? kEast : kWest, Centre(cell.x)) &&
         Walk(south ? kSouth : kNorth, Centre(cell.y));
}

// The planner works on cells, so she is centred first to make each straight run end exactly on a
// cell centre.
bool Autopilot::WalkTo(const GridSearch::IsGoal& is_goal) {
  if (!CentreOnCell()) return false;
  const Cell room = CurrentRoom();
  const std::vector<Cell> path =
      CavePlanner::Walk(Play()->cave.rooms[room.x + Cave::kColumns * room.y], FeetCell(), is_goal);
  // path[0] is her own cell; a path of one cell means she already stands at the goal and nothing
  // is walked.
  if (path.empty()) return Fail("no way on foot to the goal");
  // One walk for each straight run of the path.
  for (size_t i = 1; i < path.size(); ++i) {
    const Direction direction = CavePlanner::Towards(path[i - 1], path[i]);
    while (i + 1 < path.size() && CavePlanner::Towards(path[i], path[i + 1]) == direction) ++i;
    if (!Walk(direction, Centre(Vertical(direction) ? path[i].y : path[i].x))) return false;
    if (CurrentRoom() != room) return Fail("she left the room on the way");
  }
  return true;
}

bool Autopilot::Face(Direction direction) {
  GameDriver::PushKey(KeyFor(direction), true);
  // Zero elapsed time moves her zero pixels, so only her facing changes.
  const bool ok = Frame(0);  // turns her without a step
  GameDriver::PushKey(KeyFor(direction), false);
  if (ok && Play()->player.facing != direction) return Fail("she does not turn");
  return ok;
}

bool Autopilot::ActOn(Room::Tile tile) {
  const Cell room = CurrentRoom();
  const Room& cells = Play()->cave.rooms[room.x + Cave::kColumns * room.y];
  Cell target{-1, -1};
  // Rows are scanned from the top, so the first match in row order is the one acted on.
  for (int y = 0; y < Room::kRows && target.x < 0; ++y) {
    for (int x = 0; x < Room::kColumns && target.x < 0; ++x) {
      if (cells.GetTile(x, y) == tile) target = {x, y};
    }
  }
  if (target.x < 0) return Fail("nothing to act on here");
  // A goal is any of the four cells that share a side with the tile, since she must stand next to
  // it and face it.
  const auto beside = [target](Cell c) {
    return std::abs(c.x - target.x) + std::abs(c.y - target.y) == 1;
  };
  return WalkTo(beside) && Face(CavePlanner::Towards(FeetCell(), target)) &&
         Tap(SDL_SCANCODE_SPACE, kFrameMs);
}

bool Autopilot::CrossDoor(Direction side) {
  const Cell from = CurrentRoom();
  const std::vector<Cell> doors = CavePlanner::DoorCells(side);
  // Only the first two door cells are tried.
  const auto in_door = [&doors](Cell c) { return c == doors[0] || c == doors[1]; };
  if (!WalkTo(in_door) || !Walk(side, CrossingPoint(side))) return false;
  // Walk stops within a pixel of the edge, so one more frame is needed if the room has not yet
  // changed.
  if (CurrentRoom() == from && !Frame(kFrameMs)) return false;
  // No play screen after crossing means she has walked out of the cave mouth into the ending.
  if (!Play()) return true;  // out of the cave
  Cell expected = from;
  if (side == kNorth) --expected.y;
  if (side == kSouth) ++expected.y;
  if (side == kEast) ++expected.x;
  if (side == kWest) --expected.x;
  if (CurrentRoom() != expected) return Fail("the door did not lead to " + Name(expected));
  return true;
}

bool Autopilot::GoToRoom(Cell slot) {
  // The route is planned again after every door. The count of rooms caps the loop so that a route
  // that never arrives fails.
  for (int rooms = 0; rooms < Cave::kColumns * Cave::kRows; ++rooms) {
    const Cell here = CurrentRoom();
    if (here == slot) return true;
    const std::vector<Cell> route = CavePlanner::Rooms(Play()->cave, here, slot);
    // route[0] is the current room, so at least two entries are needed to choose a door.
    if (route.size() < 2) return Fail("no open way to room " + Name(slot));
    if (!CrossDoor(CavePlanner::Towards(route[0], route[1]))) return false;
  }
  return Fail("the way to room " + Name(slot) + " does not end");
}

bool Autopilot::SolveRegion(const SolvedLayout::Region& region) {
  return OpenPuzzle(region) && SlidePuzzleHome(region);
}

bool Autopilot::OpenPuzzle(const SolvedLayout::Region& region) {
  // The control orb lies in the region's control column, one row above its top.
  if (!GoToRoom({region.control_x, region.top - 1}) || !ActOn(Room::kOrb)) return false;
  const RoomScreen& play = *Play();
  if (play.region.top != region.top || play.region.left != region.left) {
    return Fail("the orb opened no puzzle over region at row " + std::to_string(region.top));
  }
  return true;
}

bool Autopilot::SlidePuzzleHome(const SolvedLayout::Region& region) {
  RoomScreen& play = *Play();
  auto slides = CavePlanner::RegionSlides(play.cave, region);
  if (!slides) return Fail("the region cannot be solved");
  // An empty list means the region is already solved. An opposite pair is tapped instead, chosen
  // by whether the region's bottom-left room is blank.
  if (slides->empty()) {
    // Already in place: one slide there and back still fixes every door of the cave.
    const bool empty_in_bottom_row =
        play.cave.rooms[region.left + Cave::kColumns * (region.top + region.side - 1)].blank;
    *slides = empty_in_bottom_row ? std::vector<Direction>{kSouth, kNorth}
                                  : std::vector<Direction>{kNorth, kSouth};
  }
  for (const Direction slide : *slides) {
    const std::vector<Room>& rooms = play.cave.rooms;
    std::vector<bool> empty_before;
    // The blank flag of every room is recorded before each slide; if none of them changes, the
    // puzzle refused the slide.
    for (const Room& room : rooms) empty_before.push_back(room.blank);
    if (!Tap(KeyFor(slide), kFrameMs)) return false;
    bool moved = false;
    for (size_t i = 0; i < rooms.size(); ++i) moved = moved || rooms[i].blank != empty_before[i];
    if (!moved) return Fail("a slide was refused");
  }
  if (!Tap(SDL_SCANCODE_SPACE, kFrameMs)) return false;
  // region.top of 0 is how the play screen marks that no puzzle is open.
  if (play.region.top != 0) return Fail("the puzzle does not close");
  const auto left = CavePlanner::RegionSlides(play.cave, region);
  if (!left || !left->empty()) return Fail("the region is not solved");
  return true;
}

int Autopilot::Milestones() const {
  const RoomScreen* play = Play();
  if (!play) return 0;
  const std::vector<SolvedLayout::Region>& regions = SolvedLayout::Regions();
  auto solved = [play](const SolvedLayout::Region& region) {
    const auto slides = CavePlanner::RegionSlides(play->cave, region);
    return slides && slides->empty();
  };
  // Only the leading run of reached milestones counts. {true, true, false, true, ...} gives 2,
  // even if the lantern is already carried.
  const bool reached[] = {solved(regions[0]),       solved(regions[1]), solved(regions[2]),
                          play->player.has_lantern, solved(regions[3]), play->player.has_tome};
  int count = 0;
  while (count < 6 && reached[count]) ++count;
  return count;
}

// The last lantern found in scan order is used; a slot maps to column slot % kColumns and row slot
// / kColumns.
bool Autopilot::FetchLantern() {
  // The lantern lies in a room of the third region.
  const Cave& cave = Play()->cave;
  Cell lantern{-1, -1};
  for (int slot = 0; slot < Cave::kColumns * Cave::kRows; ++slot) {
    for (const Room::Cell& cell : cave.rooms[slot].cells) {
      if (cell.tile == Room::kLantern) lantern = {slot % Cave::kColumns, slot / Cave::kColumns};
    }
  }
  if (lantern.x < 0) return Fail("the cave holds no lantern");
  return GoToRoom(lantern) && PickUp(Room::kLantern);
}

bool Autopilot::Settle() {
  RandomInput::ReleaseEverything();
  // One frame lets the play screen see the releases before its state is read.
  if (!Frame(kFrameMs)) return false;
  for (int tries = 0; tries < 10 && Play(); ++tries) {
    if (!Play()->dialog.message.empty()) {
      if (!CloseMessages()) return false;
    } else if (Play()->region.top > 0) {
      if (!Tap(SDL_SCANCODE_SPACE, kFrameMs)) return false;
    } else {
      return true;
    }
  }
  // If play ended while settling, there is nothing left to settle and that counts as success.
  return Play() ? Fail("the game does not settle") : true;
}

bool Autopilot::Advance() {
  if (!Play()) {
    RandomInput::ReleaseEverything();
    return Tap(SDL_SCANCODE_SPACE, kFrameMs);
  }
  // A different play screen is a new game, so its progress is counted from zero.
  if (Play() != game_) {
    game_ = Play();
    best_milestones_ = 0;
  }
  const int goal = best_milestones_ + 1;
  // A single NextMilestone call may only open a puzzle, so the loop runs until the count rises or
  // the game changes.
  while (Play() == game_ && Milestones() < goal) {
    if (!NextMilestone()) return false;
  }
  if (Play() == game_) best_milestones_ = std::max(best_milestones_, Milestones());
  return true;
}

const SolvedLayout::Region* Autopilot::NextRegion() const {
  const std::vector<SolvedLayout::Region>& regions = SolvedLayout::Regions();
  const int reached = Milestones();
  // Milestones 0 to 2 are regions 1 to 3, and 4 is region 4; the lantern, the tome and the way out
  // have no region.
  if (reached < 3) return &regions[reached];
  if (reached == 4) return &regions[3];
  return nullptr;
}

bool Autopilot::OpenNextPuzzle() {
  const SolvedLayout::Region* region = Play() ? NextRegion() : nullptr;
  return !region || (Settle() && OpenPuzzle(*region));
}

bool Autopilot::NextMilestone() {
  const int reached = Milestones();
  const SolvedLayout::Region* region = NextRegion();
  const RoomScreen& play = *Play();
  // A puzzle that is already open at the right row is slid directly, because Settle would close
  // it.
  if (region && play.dialog.message.empty() && play.region.top == region->top) {
    RandomInput::ReleaseEverything();  // the puzzle is open at the right orb
    return SlidePuzzleHome(*region);
  }
  if (!Settle()) return false;
  if (region) return OpenPuzzle(*region);
  if (reached == 3) return FetchLantern();
  // The tome lies in room (7, 19).
  if (reached == 5) return GoToRoom({7, 19}) && PickUp(Room::kTome);
  return LeaveCave();
}

bool Autopilot::PickUp(Room::Tile item) {
  if (!ActOn(item)) return false;
  const Player& player = Play()->player;
  if (!(item == Room::kTome ? player.has_tome : player.has_lantern)) {
    return Fail("she did not take the item");
  }
  return CloseMessages();
}

bool Autopilot::StartGame() {
  if (!dynamic_cast<TitleScreen*>(driver_.screen())) return Fail("the game does not begin");
  // A few plain frames on the title come before the key, so the press is not the first event the
  // screen sees.
  for (int i = 0; i < 5; ++i) {
    if (!Frame(kFrameMs)) return false;
  }
  if (!Tap(SDL_SCANCODE_SPACE, kFrameMs)) return false;
  if (!Play()) return Fail("space on the title screen starts no game");
  // (10, 0) is the room_x and room_y that a new RoomScreen starts in.
  if (CurrentRoom() != Cell{10, 0}) return Fail("the game starts outside the cave mouth");
  return true;
}

bool Autopilot::LeaveCave() {
  if (!GoToRoom({10, 0}) || !CrossDoor(kNorth)) return false;
  if (!dynamic_cast<EndingScreen*>(driver_.screen())) return Fail("the way out has no ending");
  return true;
}

bool Autopilot::FinishEnding() {
  // Fifty frames of 100 ms hold the ending for five seconds before space is pressed.
  for (int i = 0; i < 50; ++i) {
    if (!Frame(100)) return false;
  }
  if (!Tap(SDL_SCANCODE_SPACE, kFrameMs)) return false;
  if (!dynamic_cast<TitleScreen*>(driver_.screen())) return Fail("the ending leads elsewhere");
  return Frame(kFrameMs);
}

bool Autopilot::PlayWholeGame() { return StartGame() && WinFromTheMouth() && FinishEnding(); }

bool Autopilot::WinFromTheMouth() {
  const std::vector<SolvedLayout::Region>& regions = SolvedLayout::Regions();
  for (size_t i = 0; i < regions.size(); ++i) {
    if (!SolveRegion(regions[i])) return false;
    // The lantern is fetched right after the third region, matching the milestone order that
    // Milestones counts.
    if (i == 2 && !FetchLantern()) return false;
  }
  return GoToRoom({7, 19}) && PickUp(Room::kTome) && LeaveCave();
}
