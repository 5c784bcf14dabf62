// Broken content: the game reports each bad file once and plays on without it, in the real
// executable (closed by the window's quit event, it exits with status 0) and through a whole
// won game.
#include "tests/autopilot/bad_content.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "screens/room_screen.h"
#include "screens/title_screen.h"
#include "tests/autopilot/autopilot.h"
#include "tests/support/random_source.h"

namespace {

// What a run of the executable loads: the title screen, then a game whose first message shows.
const char* const kLoadedByTheScript[] = {"title.png", "Halfling.png", "title.ogg", "tiles.png",
                                          "char.png",  "ambient.ogg",  "box.png"};

struct GameRun {
  bool exited = false;
  int status = -1;
  std::string diagnostics;
};

// Runs build/tessmere in the working folder with the scripted player preloaded, and waits for
// it to end (killing it after two minutes).
GameRun RunTessmere() {
  const pid_t pid = fork();
  if (pid == 0) {
    const int diagnostics = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(diagnostics, 2);
    const int nothing = open("/dev/null", O_WRONLY);
    dup2(nothing, 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char* preloaded = std::getenv("LD_PRELOAD");
    const std::string preload =
        (preloaded && *preloaded ? std::string(preloaded) + ":" : "") + TESSMERE_SCRIPTED_PLAYER;
    setenv("LD_PRELOAD", preload.c_str(), 1);
    const std::string game = std::string(TESSMERE_BINARY_DIR) + "/tessmere";
    execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  GameRun run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  run.exited = WIFEXITED(status);
  run.status = run.exited ? WEXITSTATUS(status) : -1;
  std::ifstream in("stderr.txt");
  std::ostringstream text;
  text << in.rdbuf();
  run.diagnostics = text.str();
  return run;
}

enum class Damage { kMissing, kEmpty, kBroken };

class BadContentTest : public ::testing::TestWithParam<Damage> {};

TEST_P(BadContentTest, TheGameReportsEachBadFileOncePlaysOnAndClosesWithStatusZero) {
  test::TempContentDir content;
  if (GetParam() == Damage::kMissing) rmdir(content.content_path("").c_str());
  if (GetParam() == Damage::kBroken) BadContent::WriteBroken(content);

  const GameRun run = RunTessmere();
  ASSERT_TRUE(run.exited) << "it did not end by itself:\n" << run.diagnostics;
  EXPECT_EQ(run.status, 0) << run.diagnostics;
  for (const BadContent::File& file : BadContent::Files()) {
    for (const char* loaded : kLoadedByTheScript) {
      if (std::string(loaded) == file.name) {
        EXPECT_TRUE(BadContent::ReportedOnce(run.diagnostics, file));
      }
    }
  }
}

std::string DamageName(const ::testing::TestParamInfo<Damage>& info) {
  switch (info.param) {
    case Damage::kMissing:
      return "Missing";
    case Damage::kEmpty:
      return "Empty";
    case Damage::kBroken:
      return "Broken";
  }
  return "";
}

INSTANTIATE_TEST_SUITE_P(Content, BadContentTest,
                         ::testing::Values(Damage::kMissing, Damage::kEmpty, Damage::kBroken),
                         DamageName);

// Every file is met on the way through a won game; one refused slide brings out the bump.
TEST(BadContent, AWholeGameIsWonWithEveryFileBrokenAndEachReportedOnce) {
  test::TempContentDir content;
  BadContent::WriteBroken(content);
  test::StderrCapture diagnostics;
  const test::FixedSeed seed(5);
  GameDriver driver(new TitleScreen);
  Autopilot pilot(driver);

  ASSERT_TRUE(pilot.StartGame()) << pilot.failure();
  ASSERT_TRUE(pilot.OpenNextPuzzle()) << pilot.failure();
  // Closing the puzzle and sliding in one frame: the slide meets the closed region and bumps.
  GameDriver::PushKey(SDL_SCANCODE_SPACE, true);
  GameDriver::PushKey(SDL_SCANCODE_UP, true);
  ASSERT_TRUE(pilot.Frame(16)) << pilot.failure();
  GameDriver::PushKey(SDL_SCANCODE_SPACE, false);
  GameDriver::PushKey(SDL_SCANCODE_UP, false);
  ASSERT_TRUE(pilot.WinFromTheMouth()) << pilot.failure();
  ASSERT_TRUE(pilot.FinishEnding()) << pilot.failure();

  const std::string text = diagnostics.text();
  for (const BadContent::File& file : BadContent::Files()) {
    EXPECT_TRUE(BadContent::ReportedOnce(text, file));
  }
}

}  // namespace
