/*
 * Starts the executable with posix_spawn and watches it by polling. Its environment holds the
 * requested SDL_ drivers, then the test's own variables less every SDL_ one and every name in
 * removed. Standard error goes to a temporary file, is closed, or goes into a pipe nobody reads.
 * Reap records the exit status and peak memory once, through wait4, and the mutable fields let
 * const queries reap. The destructor kills a game still running and deletes the file.
 */
#include "tests/support/program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/game_text.h"

extern char** environ;

namespace test {

namespace {

constexpr int kPolls = 200;
constexpr std::chrono::milliseconds kPollInterval(50);

// mkstemp creates the file under a unique name; the descriptor is closed at once and only the path
// is kept.
std::string TempPath() {
  char pattern[] = "/tmp/tessmere-program-XXXXXX";
  close(mkstemp(pattern));
  return pattern;
}

// The pointers point into the strings, so these must outlive them and stay unchanged until
// posix_spawn has run; the trailing null ends argv or envp.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(&s[0]);
  pointers.push_back(nullptr);
  return pointers;
}

// Matches by the name plus its equals sign, so removing HOME leaves HOMEDIR alone.
bool Named(const std::string& entry, const std::string& name) {
  return entry.rfind(name + "=", 0) == 0;
}

std::vector<std::string> Environment(const Program::Options& options) {
  std::vector<std::string> environment = {"SDL_AUDIODRIVER=" + options.audio_driver};
  if (!options.video_driver.empty()) {
    environment.push_back("SDL_VIDEODRIVER=" + options.video_driver);
  }
  if (!options.render_driver.empty()) {
    environment.push_back("SDL_RENDER_DRIVER=" + options.render_driver);
  }
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string line = *entry;
    const bool removed =
        std::any_of(options.removed.begin(), options.removed.end(),
                    [&line](const std::string& name) { return Named(line, name); });
    if (line.rfind("SDL_", 0) != 0 && !removed) environment.push_back(line);
  }
  return environment;
}

}  // namespace

Program::Program(const std::string& executable, const Options& options) : error_path_(TempPath()) {
  std::vector<std::string> environment = Environment(options);
  std::vector<std::string> argv = {executable};
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // At -1 the closing loop below skips them when no pipe was made.
  int pipe_ends[2] = {-1, -1};
  switch (options.error_stream) {
    case ErrorStream::kFile:
      posix_spawn_file_actions_addopen(&actions, 2, error_path_.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
      break;
    case ErrorStream::kClosed:
      posix_spawn_file_actions_addclose(&actions, 2);
      break;
    case ErrorStream::kPipeWithoutReader:
      // Both ends close on exec; the game keeps only its copy of the writing end.
      if (pipe2(pipe_ends, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 2);
      }
      break;
  }
  const std::vector<char*> argv_pointers = Pointers(argv);
  const std::vector<char*> env_pointers = Pointers(environment);
  started_ = posix_spawn(&pid_, executable.c_str(), &actions, nullptr, argv_pointers.data(),
                         env_pointers.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // Both ends close here, the reading end included, so once the game runs nothing reads its
  // standard error.
  for (const int end : pipe_ends) {
    if (end >= 0) close(end);
  }
}

Program::~Program() {
  if (started_ && !finished_) Kill();
  std::remove(error_path_.c_str());
}

bool Program::WaitUntilItCatchesTerm() const {
  // 200 polls of 50 ms make ten seconds; a game that has ended stops the wait early.
  for (int tries = 0; tries < kPolls; ++tries) {
    if (CatchesTerm()) return true;
    if (Finished()) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return false;
}

bool Program::WaitForErrorLine(const std::string& start) const {
  for (int tries = 0; tries < kPolls; ++tries) {
    if (ErrorLinesStartingWith(start) > 0) return true;
    if (Finished()) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return false;
}

void Program::Terminate() const { kill(pid_, SIGTERM); }

int Program::Wait() {
  for (int tries = 0; tries < kPolls && !Finished(); ++tries) {
    std::this_thread::sleep_for(kPollInterval);
  }
  // Kill reaps with a blocking wait, so status_ is set before it is read; death by a signal gives
  // -1.
  if (!finished_) Kill();
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::string Program::errors() const {
  std::ifstream in(error_path_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int Program::ErrorLinesStartingWith(const std::string& start) const {
  int count = 0;
  for (const std::string& line : Lines(errors())) count += line.rfind(start, 0) == 0 ? 1 : 0;
  return count;
}

// finished_ comes first because a reaped pid can no longer be waited for.
bool Program::Finished() const { return finished_ || Reap(WNOHANG); }

// Killed, its memory is still counted.
void Program::Kill() const {
  kill(pid_, SIGKILL);
  Reap(0);
}

bool Program::Reap(int options) const {
  rusage usage{};
  // With WNOHANG, wait4 returns 0 while the game runs; ru_maxrss is the peak resident size in
  // kilobytes.
  if (wait4(pid_, &status_, options, &usage) != pid_) return false;
  finished_ = true;
  peak_memory_kb_ = usage.ru_maxrss;
  return true;
}

// SigCgt holds the caught signals as a hexadecimal mask, signal n at bit n - 1: SIGTERM, 15, is
// bit 14, 0x4000. A status file that cannot be read yields no such line and false.
bool Program::CatchesTerm() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
      return (caught >> (SIGTERM - 1)) & 1;
    }
  }
  return false;
}

}  // namespace test
