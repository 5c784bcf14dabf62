// Starts the built game itself, as a player would, from a folder with test content.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/game_text.h"
#include "tests/support/helpers.h"

extern char** environ;

namespace {

const char kProgram[] = TESSMERE_BINARY_DIR "/tessmere";

std::string TempPath() {
  char pattern[] = "/tmp/tessmere-program-XXXXXX";
  close(mkstemp(pattern));
  return pattern;
}

// The game started in the current folder with its standard error stream kept in a file.
class Program {
 public:
  Program(const std::string& video_driver, const std::vector<std::string>& arguments)
      : error_path_(TempPath()) {
    // The offscreen driver's OpenGL surface is never flushed by presenting, so its queued
    // drawing grows by hundreds of megabytes a second and takes long to drain at exit; the
    // software renderer draws each frame at once.
    std::vector<std::string> environment = {"SDL_VIDEODRIVER=" + video_driver,
                                            "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string line = *entry;
      if (line.rfind("SDL_", 0) != 0) environment.push_back(line);
    }
    std::vector<std::string> argv = {kProgram};
    argv.insert(argv.end(), arguments.begin(), arguments.end());

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, error_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    const std::vector<char*> argv_pointers = Pointers(argv);
    const std::vector<char*> env_pointers = Pointers(environment);
    started_ = posix_spawn(&pid_, kProgram, &actions, nullptr, argv_pointers.data(),
                           env_pointers.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }

  ~Program() {
    if (started_ && !finished_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::remove(error_path_.c_str());
  }

  bool started() const { return started_; }

  // Waits until the game has taken over SIGTERM, which it does once the media library is up.
  bool WaitUntilItCatchesTerm() const {
    for (int tries = 0; tries < 200; ++tries) {
      if (CatchesTerm()) return true;
      if (Finished()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  void Terminate() const { kill(pid_, SIGTERM); }

  // The exit status, or -1 when the game was killed by a signal or did not end within ten
  // seconds (it is then killed).
  int Wait() {
    for (int tries = 0; tries < 200 && !Finished(); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!finished_) return -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }

  std::string errors() const {
    std::ifstream in(error_path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  static std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(&s[0]);
    pointers.push_back(nullptr);
    return pointers;
  }

  bool Finished() const {
    if (!finished_ && waitpid(pid_, &status_, WNOHANG) == pid_) finished_ = true;
    return finished_;
  }

  bool CatchesTerm() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("SigCgt:", 0) == 0) {
        const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
        return (caught >> (SIGTERM - 1)) & 1;
      }
    }
    return false;
  }

  std::string error_path_;
  pid_t pid_ = 0;
  bool started_ = false;
  mutable bool finished_ = false;
  mutable int status_ = 0;
};

bool IsContentDiagnostic(const std::string& line) {
  for (const char* start : {"Unable to load ", "Couldn't load sample ", "Couldn't load music "}) {
    if (line.rfind(start, 0) == 0) return true;
  }
  return false;
}

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"Halfling.png", "title.png", "ending.png", "box.png"}) {
      test::WritePng(content.content_path(name), 128, 96,
                     [](int x, int y) { return ((x + y) % 2 != 0) ? 0xFFFFFFFFu : 0x000000FFu; });
    }
  }

  test::TempContentDir content;
};

TEST_F(ProgramTest, RunsTheTitleUntilTerminatedThenExitsCleanly) {
  Program game("offscreen", {"--fullscreen", "story.txt"});
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.WaitUntilItCatchesTerm()) << game.errors();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  game.Terminate();
  EXPECT_EQ(game.Wait(), 0);
  const std::string errors = game.errors();
  for (const std::string& line : test::Lines(errors)) {
    EXPECT_TRUE(IsContentDiagnostic(line)) << line;
  }
  // The title screen came first and asked for its music, which the test content lacks.
  EXPECT_NE(errors.find("Couldn't load music content/title.ogg: "), std::string::npos) << errors;
}

TEST_F(ProgramTest, ExitsWithStatusOneAndOneLineWhenNoWindowOpens) {
  Program game("no-such-video-driver", {});
  ASSERT_TRUE(game.started());
  EXPECT_EQ(game.Wait(), 1);
  const std::string errors = game.errors();
  EXPECT_EQ(test::Lines(errors).size(), 1u) << errors;
  EXPECT_EQ(errors.rfind("Unable to create window: ", 0), 0u) << errors;
  EXPECT_EQ(errors.back(), '\n');
}

}  // namespace
