// Small helpers shared by the tests: a temporary working folder with a content/ inside,
// a capture of the standard error stream, PNG files written on the fly, and decoded pictures
// compared.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace test {

// Makes a fresh folder holding "content/", enters it, and leaves and removes it on destruction.
class TempContentDir {
 public:
  TempContentDir();
  ~TempContentDir();
  TempContentDir(const TempContentDir&) = delete;
  TempContentDir& operator=(const TempContentDir&) = delete;

  std::string root() const { return root_; }
  std::string content_path(const std::string& name) const;
  void write_file(const std::string& name, const std::string& bytes) const;

 private:
  std::string root_;
  std::string previous_cwd_;
};

// Redirects file descriptor 2 into a temporary file until text() or destruction.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Stops capturing (once) and returns everything written meanwhile.
  std::string text();

 private:
  int saved_fd_ = -1;
  std::string path_;
  std::string captured_;
  bool done_ = false;
};

// Sets an environment variable until destroyed, then puts back what it was.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_value_ = false;
  std::string old_value_;
};

// The whole file, or nothing when it cannot be read.
std::string ReadFile(const std::string& path);

// Writes the bytes, then zeros up to size that take no room on disk.
void WriteSparse(const std::string& path, const std::string& bytes, long long size);

// Writes a PNG whose pixel (x, y) is colour(x, y) in 0xRRGGBBAA.
void WritePng(const std::string& path, int width, int height,
              const std::function<uint32_t(int, int)>& colour);

// Writes a WAV of 16-bit samples lasting the given time: a quiet tone.
void WriteWav(const std::string& path, int milliseconds, uint32_t rate = 44100,
              uint16_t channels = 2);

// What oggenc is given: the WAV's rate and channels, and options of its own such as "-q 10".
struct OggEncoding {
  uint32_t rate = 44100;
  uint16_t channels = 2;
  std::string options;
};

// Writes an Ogg Vorbis track of the given length with oggenc; false when oggenc is missing or
// fails.
bool WriteOgg(const std::string& path, int milliseconds, const OggEncoding& encoding = {});

// Writes a WAVE file of noise with sox, in the encoding given by its options ("-e a-law",
// "-e signed-integer -b 24"); false when sox is missing or fails.
bool WriteSoxWav(const std::string& path, int milliseconds, uint32_t rate, uint16_t channels,
                 const std::string& encoding);

// Same format, size, pixels, palette and colour key; a null surface is never the same.
::testing::AssertionResult SameSurface(SDL_Surface* a, SDL_Surface* b);

// Reads one pixel of the renderer's current target as 0xRRGGBBAA.
uint32_t ReadPixel(SDL_Renderer* renderer, int x, int y);

// Stops the music as the mixer does when it gives up on a track: on a thread of its own, which
// has set SDL's error to what the mixer would say (empty: nothing), the finished-callback called.
void StopMusicAsTheMixerDoes(const std::string& error);

}  // namespace test
