/*
 * Tests RoomScreen's message texts against the layout rules of its message box, then drives the
 * screen one frame at a time. A frame is pushed SDL key events reaching Input through process,
 * followed by RoomScreen::update with a chosen frame length. Between frames the tests set the
 * screen's public state (room slot, player position, dialog, cave rooms) directly to stage each
 * case. PlayTest owns the audio, input and screen of each test; PuzzleTest adds a start beside the
 * orb of room (10, 1), and PlayDrawTest adds images whose pixels can be traced back after draw.
 */
#include "screens/room_screen.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/input.h"
#include "screens/ending_screen.h"
#include "tests/support/graphics_fixture.h"
#include "tests/support/helpers.h"
#include "tests/world/room_fixtures.h"

namespace {

// Every screen built from this seed grows the same cave, so each test starts from the same rooms.
constexpr uint32_t kSeed = 20240611;
// With rooms indexed as x + 20 * y, element 10 is slot (10, 0), where the screen starts.
constexpr int kMouth = 10;  // element of the cave mouth in `rooms`

// --- The messages ---

struct MessageCase {
  // Also names the instantiated test through the lambda below, so it must be a valid test-name
  // suffix.
  const char* name;
  const char* text;
  // Expected length of each line in order; a 0 stands for an empty line, as in the tome text.
  std::vector<size_t> lines;
  bool each_line_ended;
  // Total characters, newlines included: DarknessHint's 41 + 44 + 31 plus three newlines gives
  // 119.
  size_t length;
};

class Messages : public ::testing::TestWithParam<MessageCase> {};

// getline yields no element after a final newline, so "a\n" splits to {"a"}; when the text is not
// meant to end every line, a trailing newline is kept as an extra empty line {"a", ""} so the
// length check catches it. Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text, bool each_line_ended) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  if (!each_line_ended && !text.empty() && text.back() == '\n') lines.push_back("");
  return lines;
}

TEST_P(Messages, FitTheMessageBox) {
  const MessageCase& c = GetParam();
  const std::string text = c.text;
  EXPECT_EQ(text.size(), c.length);
  EXPECT_EQ(!text.empty() && text.back() == '\n', c.each_line_ended);
  std::vector<size_t> lengths;
  for (const std::string& line : Lines(text, c.each_line_ended)) {
    lengths.push_back(line.size());
    // The limit is met exactly by the first line of the Hole message, 44 characters.
    EXPECT_LE(line.size(), 44u);
    for (size_t i = 0; i < line.size(); ++i) {
      EXPECT_TRUE(line[i] >= 32 && line[i] <= 126) << line;
      // A sentence that ends inside a line is followed by two spaces.
      if (line[i] == '.' && i + 1 < line.size() && line[i + 1] != '"') {
        EXPECT_EQ(line.substr(i + 1, 2), "  ") << line;
      }
    }
    EXPECT_NE(line.substr(0, 1), " ") << line;
  }
  // Comparing the whole vector also catches a missing or extra line, not just a wrong width.
  EXPECT_EQ(lengths, c.lines);
}

// Each case's name becomes the suffix, giving tests such as Play/Messages.FitTheMessageBox/Rock.
INSTANTIATE_TEST_SUITE_P(
    Play, Messages,
    ::testing::Values(MessageCase{"MouthRefusal", RoomScreen::kMouthRefusal, {36}, false, 36},
                      MessageCase{
                          "DarknessHint", RoomScreen::kDarknessHint, {41, 44, 31}, true, 119},
                      MessageCase{"LoneRock", RoomScreen::kLoneRockMessage, {43}, false, 43},
                      MessageCase{"Rock", RoomScreen::kRockMessage, {40, 38}, false, 79},
                      MessageCase{"Hole", RoomScreen::kHoleMessage, {44, 32}, false, 77},
                      MessageCase{"Water", RoomScreen::kWaterMessage, {43, 15}, false, 59},
                      MessageCase{"Tome", RoomScreen::kTomeMessage, {39, 41, 35, 0, 24}, true, 144},
                      MessageCase{"Lantern", RoomScreen::kLanternMessage, {42, 38, 41}, true, 124},
                      MessageCase{"Seal", RoomScreen::kSealMessage, {42, 36}, false, 79}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

// --- The play screen, driven frame by frame ---

// A grown room whose every cell is ground.
Room OpenRoom() {
  Room room = test::FilledRoom(Room::kGround);
  // EmptySlot below takes a blank room for the puzzle's empty slot, so the flag is cleared for a
  // room she can stand in.
  room.blank = false;
  return room;
}

// Rock all round its ground, with the game's four doorways cut through the rock.
Room RoomWithDoorways() {
  // Starts as solid rock, cuts ground into every cell but the outer ring, then chains the four
  // Open calls, each returning the room.
  Room room = test::FilledRoom(Room::kWall);
  room.blank = false;
  for (int y = 1; y < Room::kRows - 1; ++y) {
    for (int x = 1; x < Room::kColumns - 1; ++x) room.SetTile(x, y, Room::kGround);
  }
  room.OpenNorth().OpenSouth().OpenEast().OpenWest();
  return room;
}

// Steady frame times from 144 Hz down to 20 Hz.
constexpr unsigned int kSteadyFrameMs[] = {7, 13, 16, 17, 33, 50};

// Distances of her box's leading edge from the border at which a held direction starts: from
// the threshold itself to beyond two of the longest steps, at an uneven spacing.
std::vector<double> StartDistances() {
  std::vector<double> distances;
  // Runs from 1.0 to 1.0 + 0.137 * 59 = 9.083 pixels; the longest step, 50 ms at 0.075 px/ms, is
  // 3.75, so two of them are 7.5.
  for (int i = 0; i < 60; ++i) distances.push_back(1.0 + 0.137 * i);
  return distances;
}

// Frames enough to walk the distance, one more for a step cut short at the border and one for
// the room change.
int FramesToCross(double distance, unsigned int elapsed_ms) {
  // 0.075 px/ms is her walking speed (3 pixels in the 40 ms frames below). For 9.083 px at 7 ms:
  // 9.083 / 0.525 = 17.3, truncated to 17, plus 2 gives 19 frames.
  return static_cast<int>(distance / (0.075 * elapsed_ms)) + 2;
}

// The visible flags that a light of the radius around (x, y) gives the room.
std::vector<bool> LightOf(Room room, int x, int y, int radius) {
  // The room is taken by value, so only the copy's flags are recomputed and the caller's room
  // keeps what the screen itself lit.
  room.CalculateVisibility(x, y, radius);
  std::vector<bool> visible;
  for (const Room::Cell& cell : room.cells) visible.push_back(cell.visible);
  return visible;
}

// Reads the flags as the screen last left them, for comparison with a fresh LightOf of a chosen
// centre and radius.
std::vector<bool> LightOf(const Room& room) {
  std::vector<bool> visible;
  for (const Room::Cell& cell : room.cells) visible.push_back(cell.visible);
  return visible;
}

class PlayTest : public test::GraphicsTest {
 protected:
  void SetUp() override {
    test::GraphicsTest::SetUp();
    // Audio plays through SDL_mixer and the key helpers push SDL events, so both subsystems are
    // needed.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Drops any events left queued by an earlier test so they cannot reach this test's Input.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The three sounds the tests count are written into the content folder before Audio and the
    // screen are created.
    for (const char* name : {"item.wav", "grind.wav", "bump.wav"}) {
      test::WriteWav(content.content_path(name), 3000);
    }
    audio = std::make_unique<Audio>(Audio::Config());
    screen = std::make_unique<RoomScreen>(kSeed);
  }

  void TearDown() override {
    // Torn down in reverse order of SetUp: screen, then audio, then graphics.
    screen.reset();
    audio.reset();
    test::GraphicsTest::TearDown();
  }

  static void Key(Uint32 type, SDL_Scancode key) {
    // Only type and scancode are set; the event waits in SDL's queue until the next
    // input.process().
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = key;
    SDL_PushEvent(&event);
  }
  static void Hold(SDL_Scancode key) { Key(SDL_KEYDOWN, key); }
  static void Release(SDL_Scancode key) { Key(SDL_KEYUP, key); }

  // One frame: the queued events reach the input, then the screen updates.
  bool Frame(unsigned int elapsed_ms = 16) {
    // Processing first makes keys pushed since the last frame count in this one. The return is
    // update's, which turns false when the game ends.
    input.process();
    return screen->update(input, *audio, elapsed_ms);
  }
  // A frame in which the key goes down; it is let go before the next frame.
  bool Tap(SDL_Scancode key, unsigned int elapsed_ms = 16) {
    // The key-up is queued after the frame, so it is seen at the start of the next Frame and the
    // key counts as down for exactly one update. Keys already held stay held through it.
    Hold(key);
    const bool result = Frame(elapsed_ms);
    Release(key);
    return result;
  }

  // How many channels are playing the sample.
  int Playing(const std::string& name) {
    // Channels are matched by chunk pointer against what load_chunk gives for the name;
    // Mix_AllocateChannels(-1) only reports the channel count.
    Mix_Chunk* chunk = audio->load_chunk(name);
    int count = 0;
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
      if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) ++count;
    }
    return count;
  }
  // With -1, Mix_Playing returns how many channels are playing anything.
  int AnyPlaying() { return Mix_Playing(-1); }

  // Rooms are stored 20 to a row, so slot (9, 5) is element 9 + 100 = 109.
  Room& RoomAt(int x, int y) { return screen->cave.rooms[x + 20 * y]; }
  Room& Current() { return RoomAt(screen->room_x, screen->room_y); }
  // Puts her into an open room at (x, y) in the given slot.
  void StandInOpenRoom(int room_x, int room_y, double x, double y, Direction facing) {
    // Leaves input, dialog and her state alone; only the slot, the room there, her position and
    // her facing change.
    screen->room_x = room_x;
    screen->room_y = room_y;
    RoomAt(room_x, room_y) = OpenRoom();
    screen->player.x = x;
    screen->player.y = y;
    screen->player.facing = facing;
  }

  // Holds the key for frames of the given length, at most `limit` of them, until she leaves
  // the room, a message shows or the game ends; says whether one of those came.
  bool HoldUntilSheLeaves(SDL_Scancode key, unsigned int elapsed_ms, int limit) {
    // Starting slot, compared after every frame to detect a crossing.
    const int room_x = screen->room_x;
    const int room_y = screen->room_y;
    // A fresh Input forgets keys held by an earlier case; the one key-down pushed next is never
    // released, so it stays held for every frame of the loop.
    input = Input();
    Hold(key);
    for (int frame = 0; frame < limit; ++frame) {
      // A false update means the game ended; a non-empty message means something stopped her, such
      // as the mouth refusal.
      if (!Frame(elapsed_ms) || !screen->dialog.message.empty()) return true;
      if (screen->room_x != room_x || screen->room_y != room_y) return true;
    }
    return false;
  }

  Input input;
  std::unique_ptr<Audio> audio;
  std::unique_ptr<RoomScreen> screen;
};

// room_y 0 and region.top 0 mean she starts in the mouth room with no puzzle open.
TEST_F(PlayTest, FirstFrameAtTheCaveMouthWithTheWidestLight) {
  const Player& player = screen->player;
  EXPECT_EQ(screen->room_x, 10);
  EXPECT_EQ(screen->room_y, 0);
  EXPECT_EQ(screen->region.top, 0);
  EXPECT_TRUE(screen->dialog.message.empty());
  EXPECT_EQ(screen->get_music_track(), "ambient.ogg");

  EXPECT_TRUE(Frame());
  EXPECT_EQ(player.x, 272.0);
  EXPECT_EQ(player.y, 16.0);
  EXPECT_EQ(player.facing, kSouth);
  EXPECT_EQ(player.state, Player::kStanding);
  const Room& mouth = screen->cave.rooms[kMouth];
  // Her cell is (272 / 16, 16 / 16) = (17, 1), lit with radius 13, the row-0 value of the radius
  // table below.
  EXPECT_TRUE(mouth.GetCell(17, 1).visible);
  EXPECT_EQ(LightOf(mouth), LightOf(mouth, 17, 1, 13));
}

TEST_F(PlayTest, TheSeedGrowsTheCave) {
  // The same seed must give identical tiles; the next seed must give a different cave.
  RoomScreen again(kSeed);
  RoomScreen other(kSeed + 1);
  const auto cells = [](const RoomScreen& s) {
    std::vector<int> tiles;
    for (const Room& room : s.cave.rooms) {
      for (const Room::Cell& cell : room.cells) tiles.push_back(cell.tile);
    }
    return tiles;
  };
  EXPECT_EQ(cells(*screen), cells(again));
  EXPECT_NE(cells(*screen), cells(other));
}

TEST_F(PlayTest, LightShrinksWithDepthAndTheLanternKeepsSeven) {
  // Radius by room row: without the lantern it keeps falling to 2; with it, rows up to 10 match
  // and from row 11 it holds at 7 instead of 6 and less.
  const int without[20] = {13, 13, 12, 11, 11, 10, 9, 9, 8, 7, 7, 6, 5, 5, 4, 3, 3, 2, 2, 2};
  const int with[20] = {13, 13, 12, 11, 11, 10, 9, 9, 8, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  for (int row = 0; row < 20; ++row) {
    screen->room_y = row;
    screen->player.has_lantern = false;
    EXPECT_EQ(screen->LightRadius(), without[row]) << row;
    screen->player.has_lantern = true;
    EXPECT_EQ(screen->LightRadius(), with[row]) << row;
  }
}

TEST_F(PlayTest, HeldDirectionsWalkHerWithUpThenDownThenLeftFirst) {
  // Each case holds its keys in one frame; the first listed key's direction wins over the second,
  // and D alone walks east. 40 ms at 0.075 px/ms moves her 3 pixels, so 200 becomes 197 or 203.
  const struct {
    std::vector<SDL_Scancode> held;
    Direction facing;
    double x, y;
  } cases[] = {
      {{SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT}, kNorth, 200, 197},
      {{SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT}, kSouth, 200, 203},
      {{SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, kWest, 197, 200},
      {{SDL_SCANCODE_D}, kEast, 203, 200},
  };
  for (const auto& c : cases) {
    StandInOpenRoom(10, 5, 200, 200, kSouth);
    input = Input();
    for (SDL_Scancode key : c.held) Hold(key);
    Frame(40);
    EXPECT_EQ(screen->player.facing, c.facing);
    EXPECT_EQ(screen->player.state, Player::kWalking);
    EXPECT_DOUBLE_EQ(screen->player.x, c.x);
    EXPECT_DOUBLE_EQ(screen->player.y, c.y);
  }
  // The reset drops the held D without a key-up; the frame then has nothing held, so she stops
  // where the last case left her, at 203.
  input = Input();
  Frame(40);
  EXPECT_EQ(screen->player.state, Player::kStanding);
  EXPECT_DOUBLE_EQ(screen->player.x, 203);
}

TEST_F(PlayTest, CrossingAnEdgeEntersTheNeighbourAtItsArrivalPoint) {
  // Each start puts her box a fraction inside an edge; one 100 ms frame (7.5 pixels) carries it
  // across. Arrivals are at the far side of the neighbour with the other coordinate truncated:
  // 232.7 becomes 232 and 264.9 becomes 264.
  const struct {
    const char* edge;
    double x, y;
    SDL_Scancode key;
    int room_x, room_y;
    double arrival_x, arrival_y;
  } cases[] = {
      {"west", 4.5, 232.7, SDL_SCANCODE_LEFT, 9, 5, 503, 232},
      {"east", 507.5, 232.7, SDL_SCANCODE_RIGHT, 11, 5, 9, 232},
      {"north", 264.9, 2.5, SDL_SCANCODE_UP, 10, 4, 264, 439},
      {"south", 264.9, 443.5, SDL_SCANCODE_DOWN, 10, 6, 264, 7},
  };
  for (const auto& c : cases) {
    StandInOpenRoom(10, 5, c.x, c.y, kSouth);
    // The target slot is opened too, so the arrival point is ground.
    RoomAt(c.room_x, c.room_y) = OpenRoom();
    input = Input();
    Hold(c.key);
    EXPECT_TRUE(Frame(100));
    const Player& player = screen->player;
    EXPECT_EQ(screen->room_x, c.room_x) << c.edge;
    EXPECT_EQ(screen->room_y, c.room_y) << c.edge;
    EXPECT_EQ(player.x, c.arrival_x) << c.edge;
    EXPECT_EQ(player.y, c.arrival_y) << c.edge;
    EXPECT_EQ(player.state, Player::kStanding) << c.edge;
    // Her arrival cell, e.g. (503 / 16, 232 / 16) = (31, 14) after the west crossing, must be lit,
    // so the light is recomputed in the new room within the crossing frame.
    EXPECT_TRUE(screen->dialog.message.empty()) << c.edge;
    // Lit around her arrival point in the new room.
    EXPECT_TRUE(
        Current().GetCell(static_cast<int>(player.x) / 16, static_cast<int>(player.y) / 16).visible)
        << c.edge;

    Frame(100);  // still held: she walks on into the new room
    EXPECT_EQ(screen->room_x, c.room_x) << c.edge;
    EXPECT_EQ(player.state, Player::kWalking) << c.edge;
    // Summing coordinates detects movement along either axis with one check.
    EXPECT_NE(player.x + player.y, c.arrival_x + c.arrival_y) << c.edge;
  }
}

TEST_F(PlayTest, ABoxEdgeExactlyOnAThresholdStaysInTheRoom) {
  // By the case names, the box's edges are x - 4, x + 4, y - 2 and y + 4: x 5 gives left edge 1
  // and y 443 gives bottom edge 447. With no key held she must stay put, including at the top of
  // the mouth room in row 0.
  const struct {
    const char* edge;
    int row;
    double x, y;
  } cases[] = {
      {"left at 1", 5, 5, 232},       {"right at 511", 5, 507, 232},
      {"top at 1", 5, 264, 3},        {"top at 1 of the mouth", 0, 264, 3},
      {"bottom at 447", 5, 264, 443},
  };
  for (const auto& c : cases) {
    StandInOpenRoom(10, c.row, c.x, c.y, kSouth);
    input = Input();
    EXPECT_TRUE(Frame()) << c.edge;
    EXPECT_EQ(screen->room_x, 10) << c.edge;
    EXPECT_EQ(screen->room_y, c.row) << c.edge;
    EXPECT_EQ(screen->player.x, c.x) << c.edge;
    EXPECT_EQ(screen->player.y, c.y) << c.edge;
    EXPECT_TRUE(screen->dialog.message.empty()) << c.edge;
  }
}

TEST_F(PlayTest, AStepTooLongForTheDoorwayEndsInItsBorderBand) {
  StandInOpenRoom(10, 5, 5.5, 232, kWest);  // box's left edge at 1.5
  RoomAt(9, 5) = OpenRoom();
  Hold(SDL_SCANCODE_LEFT);
  Frame(30);  // 2.25 pixels would take the box out of the grid: it stops at 0.5
  EXPECT_EQ(screen->room_x, 10);
  // 5.5 - 1 = 4.5: the step is shortened to 1 pixel rather than refused, and the crossing waits
  // for the next frame.
  EXPECT_EQ(screen->player.x, 4.5);
  Frame(30);
  EXPECT_EQ(screen->room_x, 9);
  EXPECT_EQ(screen->player.x, 503);
}

// Tries every door, frame length and start distance, collecting each failure as text so one final
// comparison lists every stall at once.
TEST_F(PlayTest, AHeldDirectionCrossesEveryDoorwayAtEveryFrameRate) {
  const struct {
    const char* edge;
    SDL_Scancode key;
    double x, y;            // her feet with the box's leading edge on the border
    double back_x, back_y;  // the way back into the room
    int room_x, room_y;
  } doors[] = {
      {"west", SDL_SCANCODE_LEFT, 4, 240, 1, 0, 9, 5},
      {"east", SDL_SCANCODE_RIGHT, 508, 240, -1, 0, 11, 5},
      {"north", SDL_SCANCODE_UP, 272, 2, 0, 1, 10, 4},
      {"south", SDL_SCANCODE_DOWN, 272, 444, 0, -1, 10, 6},
  };
  std::vector<std::string> stalls;
  for (const auto& door : doors) {
    for (unsigned int elapsed_ms : kSteadyFrameMs) {
      for (double distance : StartDistances()) {
        // back_x and back_y point into the room, so for the west door at distance 2.37 she starts
        // at (6.37, 240), her box's left edge 2.37 from the border.
        StandInOpenRoom(10, 5, door.x + door.back_x * distance, door.y + door.back_y * distance,
                        kSouth);
        // Overwrites the open room StandInOpenRoom just placed, so only the doorways let her out.
        Current() = RoomWithDoorways();
        RoomAt(door.room_x, door.room_y) = OpenRoom();
        // The result is not used: a stall also ends the loop without a room change, so the slot is
        // checked instead.
        HoldUntilSheLeaves(door.key, elapsed_ms, FramesToCross(distance, elapsed_ms));
        if (screen->room_x != door.room_x || screen->room_y != door.room_y) {
          stalls.push_back(std::string(door.edge) + " at " + std::to_string(elapsed_ms) +
                           " ms from " + std::to_string(distance));
        }
      }
    }
  }
  EXPECT_EQ(stalls, std::vector<std::string>());
}

TEST_F(PlayTest, RockBesideADoorwayStillStopsHer) {
  // Her box reaches up into row 13, where rock flanks the west doorway of rows 14 and 15.
  StandInOpenRoom(10, 5, 21, 225, kWest);
  Current() = RoomWithDoorways();
  RoomAt(9, 5) = OpenRoom();
  // Twenty frames of 33 ms would carry her 49.5 pixels if nothing stopped her.
  EXPECT_FALSE(HoldUntilSheLeaves(SDL_SCANCODE_LEFT, 33, 20));
  EXPECT_FALSE(HoldUntilSheLeaves(SDL_SCANCODE_LEFT, 250, 2));  // far enough to leave the grid
  EXPECT_EQ(screen->room_x, 10);
  EXPECT_EQ(screen->player.x, 21);
  // A held key counts as walking even when rock allows no step, so she is kWalking with x
  // unchanged.
  EXPECT_EQ(screen->player.state, Player::kWalking);
}

// For each rate, distance and with or without the tome, holding up must end in the refusal or the
// game's end within the frames allowed; without the tome she is also pushed back to y 7.
TEST_F(PlayTest, AHeldUpReachesTheCaveMouthAtEveryFrameRate) {
  for (unsigned int elapsed_ms : kSteadyFrameMs) {
    for (double distance : StartDistances()) {
      for (bool tome : {false, true}) {
        screen->room_x = 10;
        screen->room_y = 0;
        // Clears the previous run's refusal, which would otherwise end HoldUntilSheLeaves on its
        // first frame.
        screen->dialog.SetMessage("");
        screen->player.x = 272;
        // y 2 puts her box's top edge on the border, so 2 + distance is the gap left to walk.
        screen->player.y = 2 + distance;
        screen->player.has_tome = tome;
        const bool left =
            HoldUntilSheLeaves(SDL_SCANCODE_UP, elapsed_ms, FramesToCross(distance, elapsed_ms));
        ASSERT_TRUE(left) << elapsed_ms << " ms from " << distance << " tome " << tome;
        if (!tome) {
          EXPECT_EQ(screen->dialog.message, RoomScreen::kMouthRefusal);
          EXPECT_EQ(screen->player.y, 7);
        }
      }
    }
  }
}

TEST_F(PlayTest, TheCaveMouthTurnsHerBackWithoutTheTome) {
  // In the mouth room she starts in, y 2.5 is half a pixel inside the top border.
  screen->player.y = 2.5;
  screen->player.x = 272.6;
  Hold(SDL_SCANCODE_UP);
  EXPECT_TRUE(Frame());
  EXPECT_EQ(screen->room_y, 0);
  EXPECT_EQ(screen->dialog.message, RoomScreen::kMouthRefusal);
  // The refusal snaps x from 272.6 to 272 and sets y to 7.
  EXPECT_EQ(screen->player.x, 272);
  EXPECT_EQ(screen->player.y, 7);

  for (int i = 0; i < 5; ++i) Frame();  // the message holds her
  EXPECT_EQ(screen->player.y, 7);
  // Up is still held, yet she stays standing while the message is open.
  EXPECT_EQ(screen->player.state, Player::kStanding);
}

TEST_F(PlayTest, CarryingTheTomeOutOfTheMouthEndsTheGame) {
  screen->player.y = 2.5;
  screen->player.has_tome = true;
  // No key is held: standing at 2.5 with the tome already ends the game in the first update, which
  // returns false.
  EXPECT_FALSE(Frame());
  // next_screen's result is owned here through the unique_ptr and deleted at the end of the test.
  std::unique_ptr<Screen> next(screen->next_screen());
  EXPECT_NE(dynamic_cast<EndingScreen*>(next.get()), nullptr);
}

TEST_F(PlayTest, TheDarknessHintComesOnlyGoingDeepWithoutTheLantern) {
  // Going south from rows 13, 14 and 18 without the lantern shows the hint; from row 12, with the
  // lantern, or across the north, west and east edges it does not.
  const struct {
    int row;
    double x, y;
    SDL_Scancode key;
    bool lantern;
    bool hint;
  } cases[] = {
      {13, 264, 443.5, SDL_SCANCODE_DOWN, false, true},
      {14, 264, 443.5, SDL_SCANCODE_DOWN, false, true},
      {18, 264, 443.5, SDL_SCANCODE_DOWN, false, true},
      {12, 264, 443.5, SDL_SCANCODE_DOWN, false, false},
      {13, 264, 443.5, SDL_SCANCODE_DOWN, true, false},
      {16, 264, 2.5, SDL_SCANCODE_UP, false, false},
      {15, 4.5, 232, SDL_SCANCODE_LEFT, false, false},
      {15, 507.5, 232, SDL_SCANCODE_RIGHT, false, false},
  };
  for (const auto& c : cases) {
    // Clears the last case's message, which would otherwise stay open and hold her.
    screen->dialog.SetMessage("");
    StandInOpenRoom(10, c.row, c.x, c.y, kSouth);
    screen->player.has_lantern = c.lantern;
    input = Input();
    Hold(c.key);
    Frame();
    EXPECT_EQ(screen->dialog.message, c.hint ? RoomScreen::kDarknessHint : "")
        << "from row " << c.row << " lantern " << c.lantern;
  }
}

TEST_F(PlayTest, ActionInTheFrameOfARoomChangeLooksIntoTheNewRoom) {
  // Her arrival in room 9 is (503, 232), cell (31, 14), facing west toward (30, 14) where water
  // lies; the hole left behind at (0, 14) of the old room must not be what she meets.
  StandInOpenRoom(10, 5, 4.5, 232, kWest);
  Current().SetTileSprite(0, 14, Room::kHole, 24);
  RoomAt(9, 5) = OpenRoom();
  RoomAt(9, 5).SetTileSprite(30, 14, Room::kWater, 40);  // west of the arrival point
  // Left is held and the action tapped in the same frame, so the crossing must come before the
  // action is resolved.
  Hold(SDL_SCANCODE_LEFT);
  Tap(SDL_SCANCODE_SPACE);
  EXPECT_EQ(screen->room_x, 9);
  EXPECT_EQ(screen->dialog.message, RoomScreen::kWaterMessage);
}

TEST_F(PlayTest, TheActionButtonMeetsWhatLiesAhead) {
  // One tap per case from cell (200 / 16, 200 / 16) = (12, 12) facing north at (12, 11). Rock
  // gives two messages told apart by sprite, 8 for the lone rock and 13 otherwise; ground and kept
  // cells give none. The tap must not reveal text yet, change the tile, open a puzzle or play
  // sound.
  const struct {
    const char* what;
    Room::Tile tile;
    int sprite;
    const char* message;
  } cases[] = {
      {"lone rock", Room::kWall, 8, RoomScreen::kLoneRockMessage},
      {"rock", Room::kWall, 13, RoomScreen::kRockMessage},
      {"hole", Room::kHole, 24, RoomScreen::kHoleMessage},
      {"water", Room::kWater, 40, RoomScreen::kWaterMessage},
      {"seal", Room::kSeal, 8, RoomScreen::kSealMessage},
      {"ground", Room::kGround, 4, ""},
      {"kept", Room::kKept, 0, ""},
  };
  for (const auto& c : cases) {
    screen->dialog.SetMessage("");
    StandInOpenRoom(10, 5, 200, 200, kNorth);  // cell (12, 12)
    Current().SetTileSprite(12, 11, c.tile, c.sprite);
    input = Input();
    Tap(SDL_SCANCODE_SPACE);
    EXPECT_EQ(screen->dialog.message, c.message) << c.what;
    EXPECT_EQ(screen->dialog.revealed, 0u) << c.what;
    EXPECT_EQ(Current().GetTile(12, 11), c.tile) << c.what;
    EXPECT_EQ(screen->region.top, 0) << c.what;
  }
  EXPECT_EQ(AnyPlaying(), 0);

  // x 8 is cell 0, so the cell ahead lies outside the grid and the tap must do nothing.
  StandInOpenRoom(10, 5, 8, 200, kWest);  // facing out of the grid
  Tap(SDL_SCANCODE_SPACE);
  EXPECT_TRUE(screen->dialog.message.empty());
}

TEST_F(PlayTest, TakingTheTomeClearsItsCellAndOpensTheWayOut) {
  // Z acts like space here. From cell (12, 12) facing east the tome sits at (13, 12); taking it
  // turns the cell to ground with sprite 4, plays item.wav once and shows the tome text, without
  // granting the lantern.
  StandInOpenRoom(7, 19, 200, 200, kEast);
  Current().SetTileSprite(13, 12, Room::kTome, 3);
  Tap(SDL_SCANCODE_Z);
  EXPECT_TRUE(screen->player.has_tome);
  EXPECT_EQ(Current().GetCell(13, 12).tile, Room::kGround);
  EXPECT_EQ(Current().GetCell(13, 12).sprite, 4);
  EXPECT_EQ(Playing("item.wav"), 1);
  EXPECT_EQ(screen->dialog.message, RoomScreen::kTomeMessage);
  EXPECT_FALSE(screen->player.has_lantern);
}

TEST_F(PlayTest, TheLanternBrightensHerLightInTheSameFrame) {
  // Row 12 without the lantern gives radius 5 per the table above; taking the lantern south at
  // (12, 13) must raise it to 7 in the same frame as the tap.
  StandInOpenRoom(8, 12, 200, 200, kSouth);
  Current().SetTileSprite(12, 13, Room::kLantern, 2);
  Frame();
  EXPECT_EQ(LightOf(Current()), LightOf(Current(), 12, 12, 5));

  Tap(SDL_SCANCODE_SPACE);
  EXPECT_TRUE(screen->player.has_lantern);
  EXPECT_EQ(screen->LightRadius(), 7);
  EXPECT_EQ(LightOf(Current()), LightOf(Current(), 12, 12, 7));
  // Shows radii 5 and 7 really light different cells here, so the equality above proves the
  // change.
  EXPECT_NE(LightOf(Current(), 12, 12, 7), LightOf(Current(), 12, 12, 5));
  EXPECT_EQ(Current().GetTile(12, 13), Room::kGround);
  EXPECT_EQ(Playing("item.wav"), 1);
  EXPECT_EQ(screen->dialog.message, RoomScreen::kLanternMessage);
}

TEST_F(PlayTest, AMessageFreezesHerUntilItIsClosed) {
  // Water ahead gives a message; while it is open, four 20 ms frames with right held must move,
  // turn and light nothing.
  StandInOpenRoom(10, 5, 200, 200, kNorth);
  Current().SetTileSprite(12, 11, Room::kWater, 40);
  Tap(SDL_SCANCODE_SPACE);
  ASSERT_FALSE(screen->dialog.message.empty());
  const std::vector<bool> light = LightOf(Current());

  Hold(SDL_SCANCODE_RIGHT);
  for (int i = 0; i < 4; ++i) Frame(20);
  EXPECT_EQ(screen->player.x, 200);
  EXPECT_EQ(screen->player.facing, kNorth);
  EXPECT_EQ(screen->player.state, Player::kStanding);
  EXPECT_EQ(LightOf(Current()), light);
  EXPECT_EQ(screen->dialog.revealed, 1u);  // 80 ms gathered

  // One past the end is the state that lets the next action close it, as the next test shows.
  screen->dialog.revealed = screen->dialog.message.size() + 1;
  Tap(SDL_SCANCODE_SPACE);  // closes; that frame does nothing else
  EXPECT_TRUE(screen->dialog.message.empty());
  EXPECT_EQ(screen->player.x, 200);
  Frame(40);  // the right arrow is still held
  EXPECT_EQ(screen->player.facing, kEast);
  // 40 ms of walking is 3 pixels: 200 to 203.
  EXPECT_DOUBLE_EQ(screen->player.x, 203);
}

// Action while text is still appearing completes it to its full length but does not close it;
// closing needs the extra step that only the reveal timer adds.
TEST_F(PlayTest, AMessageClosesOnlyOnceItHasRevealedOneStepPastItsEnd) {
  StandInOpenRoom(10, 5, 200, 200, kNorth);
  Current().SetTileSprite(12, 11, Room::kHole, 24);
  Tap(SDL_SCANCODE_SPACE);
  const size_t length = screen->dialog.message.size();

  Tap(SDL_SCANCODE_SPACE, 0);  // completes the text
  EXPECT_EQ(screen->dialog.revealed, length);
  Tap(SDL_SCANCODE_SPACE, 10);  // no reveal step came in between
  EXPECT_EQ(screen->dialog.revealed, length);
  EXPECT_FALSE(screen->dialog.message.empty());
  Frame(45);  // the timer passes 50
  EXPECT_EQ(screen->dialog.revealed, length + 1);
  // Only now, at length + 1, does the action close it.
  Tap(SDL_SCANCODE_SPACE, 0);
  EXPECT_TRUE(screen->dialog.message.empty());
}

// The reveal step is applied before the action is read in the same frame: 45 + 10 passes 50,
// revealed reaches size + 1, and the tap then closes.
TEST_F(PlayTest, TheRevealStepOfThePressingFrameCountsBeforeTheClose) {
  screen->dialog.SetMessage(RoomScreen::kSealMessage);
  screen->dialog.revealed = screen->dialog.message.size();
  screen->dialog.reveal_timer = 45;
  Tap(SDL_SCANCODE_SPACE, 10);  // the timer passes 50, then kA finds it fully shown
  EXPECT_TRUE(screen->dialog.message.empty());
}

// --- Puzzle mode ---

struct Slot {
  // Slot coordinates in the cave's 20-wide grid of rooms.
  int x;
  int y;
};

// Scans the region's rows top to bottom and columns left to right, bounds inclusive, returning the
// first blank room, or (-1, -1) when none is blank.
Slot EmptySlot(const Cave& cave, const Rect& region) {
  for (int y = static_cast<int>(region.top); y <= region.bottom; ++y) {
    for (int x = static_cast<int>(region.left); x <= region.right; ++x) {
      if (cave.rooms[x + 20 * y].blank) return {x, y};
    }
  }
  return {-1, -1};
}

// One flag per room in cave order; comparing before and after detects any slide.
std::vector<bool> Blanks(const Cave& cave) {
  std::vector<bool> blanks;
  for (const Room& room : cave.rooms) blanks.push_back(room.blank);
  return blanks;
}

class PuzzleTest : public PlayTest {
 protected:
  // Stands her just south of control room 1's orb, facing it.
  void SetUp() override {
    PlayTest::SetUp();
    screen->room_x = 10;
    screen->room_y = 1;
    const Room& control = Current();
    for (int y = 0; y < Room::kRows; ++y) {
      for (int x = 0; x < Room::kColumns; ++x) {
        // An orb at (x, y) puts her at (16x + 8, 16(y + 1) + 8), the middle of the cell below it.
        // With several orbs the last in scan order wins; with none she keeps her start.
        if (control.GetTile(x, y) == Room::kOrb) {
          screen->player.x = 16 * x + 8;
          screen->player.y = 16 * (y + 1) + 8;
        }
      }
    }
    screen->player.facing = kNorth;
  }

  // A tap while facing the orb opens the puzzle; the assertion stops a test whose setup failed to
  // open it.
  void OpenPuzzle() {
    Tap(SDL_SCANCODE_SPACE);
    ASSERT_EQ(screen->region.top, 2);
  }

  // Left 9, top 2, right 10, bottom 3, as the field checks below read them: the four rooms (9..10,
  // 2..3).
  const Rect kRegion{9, 2, 10, 3};
};

TEST_F(PuzzleTest, TheOrbOpensTheRegionBelowSilently) {
  // Up is held in the opening frame, which must ignore it: region set, entrance 1 and exit 0, no
  // message, no sound.
  const std::vector<bool> before = Blanks(screen->cave);
  Hold(SDL_SCANCODE_UP);
  Tap(SDL_SCANCODE_SPACE);
  EXPECT_EQ(screen->region.left, 9);
  EXPECT_EQ(screen->region.top, 2);
  EXPECT_EQ(screen->region.right, 10);
  EXPECT_EQ(screen->region.bottom, 3);
  EXPECT_EQ(screen->entrance, 1);
  EXPECT_EQ(screen->exit, 0);
  EXPECT_TRUE(screen->dialog.message.empty());
  EXPECT_EQ(AnyPlaying(), 0);

  // Up is held but no longer pressed: no slide, and she does not walk.
  const double y = screen->player.y;
  Frame(100);
  EXPECT_EQ(screen->player.y, y);
  EXPECT_EQ(Blanks(screen->cave), before);
  EXPECT_EQ(AnyPlaying(), 0);
}

TEST_F(PuzzleTest, ActionAloneClosesThePuzzle) {
  OpenPuzzle();
  const std::vector<bool> before = Blanks(screen->cave);
  // A tap with no direction closes the region without a slide or sound; the next frame is ordinary
  // play with nothing held.
  Tap(SDL_SCANCODE_SPACE);
  EXPECT_EQ(screen->region.top, 0);
  EXPECT_EQ(Blanks(screen->cave), before);
  EXPECT_EQ(AnyPlaying(), 0);
  const double y = screen->player.y;
  Frame();
  EXPECT_EQ(screen->player.y, y);  // a play frame, still beside the orb
  EXPECT_EQ(screen->room_y, 1);
}

TEST_F(PuzzleTest, ActionWithADirectionBumpsOnTheClosedRegion) {
  OpenPuzzle();
  const std::vector<bool> before = Blanks(screen->cave);
  // Space and up pressed in the same frame close the region with a bump, and nothing slides or
  // grinds.
  Hold(SDL_SCANCODE_SPACE);
  Hold(SDL_SCANCODE_UP);
  Frame();
  EXPECT_EQ(screen->region.top, 0);
  EXPECT_EQ(Blanks(screen->cave), before);
  EXPECT_EQ(Playing("bump.wav"), 1);
  EXPECT_EQ(Playing("grind.wav"), 0);
}

TEST_F(PuzzleTest, ASlideGrindsAndARefusedOneBumps) {
  OpenPuzzle();
  screen->cave.ShiftRegion(kRegion, kSouth);  // the empty slot is now in the top row
  const Slot empty = EmptySlot(screen->cave, kRegion);
  ASSERT_EQ(empty.y, 2);

  Tap(SDL_SCANCODE_DOWN);  // nothing above the top row to come down
  EXPECT_EQ(Playing("bump.wav"), 1);
  EXPECT_EQ(EmptySlot(screen->cave, kRegion).y, 2);

  // A press of up moves the empty slot from row 2 to row 3 in the same column, with one grind.
  Hold(SDL_SCANCODE_UP);
  Frame();
  Frame();  // held, not pressed again: one slide only
  Release(SDL_SCANCODE_UP);
  EXPECT_EQ(Playing("grind.wav"), 1);
  const Slot moved = EmptySlot(screen->cave, kRegion);
  EXPECT_EQ(moved.x, empty.x);
  EXPECT_EQ(moved.y, 3);
  EXPECT_EQ(screen->region.top, 2);  // still open
}

TEST_F(PuzzleTest, OnlyTheFirstPressedDirectionSlides) {
  OpenPuzzle();
  screen->cave.ShiftRegion(kRegion, kSouth);
  const Slot empty = EmptySlot(screen->cave, kRegion);
  // Up and left are newly pressed together; only up's slide may happen.
  Hold(SDL_SCANCODE_UP);
  Hold(SDL_SCANCODE_LEFT);
  Frame();
  const Slot moved = EmptySlot(screen->cave, kRegion);
  EXPECT_EQ(moved.x, empty.x);  // the slide west would have moved it across
  EXPECT_EQ(moved.y, 3);
  EXPECT_EQ(Playing("grind.wav"), 1);
}

TEST_F(PuzzleTest, AMessageWaitsInFrontOfAnOpenPuzzle) {
  OpenPuzzle();
  // A message opened over the puzzle takes the up tap, so nothing slides and the region stays
  // open.
  screen->dialog.SetMessage("Wait.");
  const std::vector<bool> before = Blanks(screen->cave);
  Tap(SDL_SCANCODE_UP);
  EXPECT_EQ(Blanks(screen->cave), before);
  EXPECT_EQ(AnyPlaying(), 0);
  EXPECT_EQ(screen->region.top, 2);
}

// --- Drawing ---

constexpr uint32_t kOrbColour = 0x3050A0FF;
// Each solid colour marks pixels drawn from one image.
constexpr uint32_t kArrowColour = 0xE0C020FF;

class PlayDrawTest : public PuzzleTest {
 protected:
  // Writes the images the drawing reads: solid orb, arrow and box images, and coordinate images
  // for map and char whose pixels test::Coordinate predicts.
  void SetUp() override {
    PuzzleTest::SetUp();
    test::WritePng(content.content_path("orb.png"), 128, 128, [](int, int) { return kOrbColour; });
    test::WritePng(content.content_path("arrow.png"), 8, 5, [](int, int) { return kArrowColour; });
    test::WriteCoordinatePng(content.content_path("map.png"), 64, 192);
    test::WriteCoordinatePng(content.content_path("char.png"), 64, 96);
    test::WritePng(content.content_path("box.png"), 24, 24, [](int, int) { return 0xFFFFFFFF; });
  }

  // The pixel that map symbol n shows at (dx, dy) of its 16 x 16 square.
  static uint32_t Symbol(int n, int dx, int dy) {
    // 64 pixels wide gives 4 symbols per row: symbol 33 starts at (16 * 1, 16 * 8) = (16, 128).
    return test::Coordinate(16 * (n % 4) + dx, 16 * (n / 4) + dy);
  }
};

TEST_F(PlayDrawTest, ThePuzzleShowsTheOrbTheArrowsAndTheMapCentred) {
  OpenPuzzle();
  graphics->clear(0xFFFFFFFF);
  screen->draw(*graphics);

  // Outside the orb, the white background's top byte falls to about 127, half of 255.
  EXPECT_NEAR(static_cast<int>(pixel(2, 470) >> 24), 127, 1);  // the whole screen dimmed
  // The orb image is drawn 128 x 128, from (192, 176) to (319, 303).
  EXPECT_EQ(pixel(192, 176), kOrbColour);
  EXPECT_EQ(pixel(319, 303), kOrbColour);
  // Upper arrow over the entrance column, lower one under the exit column.
  EXPECT_EQ(pixel(260, 218), kArrowColour);
  // The arrow is 8 x 5: 260..267 by 218..222, with orb just left at 259 and just below at 223.
  // Entrance column 1 maps to x 240 + 16 + 4 = 260, exit column 0 to 244.
  EXPECT_EQ(pixel(267, 222), kArrowColour);
  EXPECT_EQ(pixel(259, 218), kOrbColour);
  EXPECT_EQ(pixel(260, 223), kOrbColour);
  EXPECT_EQ(pixel(244, 257), kArrowColour);
  EXPECT_EQ(pixel(251, 261), kArrowColour);
  EXPECT_EQ(pixel(244, 256), kOrbColour);
  // The region's four symbols over pixels 240 to 271 and 224 to 255.
  const Cave& cave = screen->cave;
  // Each room's symbol is 32 plus its tile value, one 16-pixel square per room, with cell (9, 2)
  // starting at (240, 224).
  EXPECT_EQ(pixel(240, 224), Symbol(32 + cave.GetTile(9, 2), 0, 0));
  EXPECT_EQ(pixel(271, 224), Symbol(32 + cave.GetTile(10, 2), 15, 0));
  EXPECT_EQ(pixel(240, 255), Symbol(32 + cave.GetTile(9, 3), 0, 15));
  EXPECT_EQ(pixel(271, 255), Symbol(32 + cave.GetTile(10, 3), 15, 15));
  // Just past the map's right edge the orb shows again.
  EXPECT_EQ(pixel(272, 240), kOrbColour);
}

TEST_F(PlayDrawTest, TheHeroineStandsOverTheRoomAndAMessageHidesThePuzzle) {
  const Player& player = screen->player;
  screen->draw(*graphics);
  // The sprite's top-left is (x - 8, y - 16), where char.png's pixel (0, 0) of frame 0 appears.
  const int left = static_cast<int>(player.x) - 8;
  const int top = static_cast<int>(player.y) - 16;
  EXPECT_EQ(pixel(left, top), test::Coordinate(0, 0));  // facing north: frame 0
  EXPECT_NE(pixel(260, 218), kArrowColour);             // no overlay

  OpenPuzzle();
  // With the puzzle open, a message is drawn instead of the overlay.
  screen->dialog.SetMessage("Wait.");
  graphics->clear();
  screen->draw(*graphics);
  EXPECT_EQ(pixel(64, 32), 0xFFFFFFFFu);  // the message box
  EXPECT_NE(pixel(260, 218), kArrowColour);
}

}  // namespace
