// The built game started as a player would, from the current folder: headless (the dummy audio
// driver, the software renderer unless a test asks for OpenGL), with the test's own environment
// less its SDL_ variables, and its standard error stream kept in a file unless a test asks for a
// hostile one.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test {

class Program {
 public:
  enum class ErrorStream { kFile, kClosed, kPipeWithoutReader };

  struct Options {
    // Asked for through SDL_VIDEODRIVER; empty leaves SDL to pick one itself.
    std::string video_driver = "offscreen";
    // Asked for through SDL_RENDER_DRIVER; empty leaves SDL its first choice, OpenGL.
    std::string render_driver = "software";
    // Asked for through SDL_AUDIODRIVER.
    std::string audio_driver = "dummy";
    // Variables of the test's environment that the game does not get.
    std::vector<std::string> removed;
    ErrorStream error_stream = ErrorStream::kFile;
    std::vector<std::string> arguments;
  };

  Program(const std::string& executable, const Options& options);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return started_; }
  pid_t pid() const { return pid_; }

  // Waits until the game has taken over SIGTERM, which it does once the media library is up.
  bool WaitUntilItCatchesTerm() const;
  // Waits until the game has written a line that starts so, or has ended, or ten seconds passed.
  bool WaitForErrorLine(const std::string& start) const;
  void Terminate() const;
  // The exit status, or -1 when the game was killed by a signal or did not end within ten
  // seconds (it is then killed).
  int Wait();
  // The most memory the game held at once, in kilobytes; known once it has ended or was killed.
  long peak_memory_kb() const { return peak_memory_kb_; }
  // What the game wrote to its standard error stream, when that was a file.
  std::string errors() const;
  // How many lines of errors() start so.
  int ErrorLinesStartingWith(const std::string& start) const;

 private:
  bool Finished() const;
  void Kill() const;
  bool Reap(int options) const;
  bool CatchesTerm() const;

  std::string error_path_;
  pid_t pid_ = 0;
  bool started_ = false;
  mutable bool finished_ = false;
  mutable int status_ = 0;
  mutable long peak_memory_kb_ = 0;
};

}  // namespace test
