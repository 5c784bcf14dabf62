/*
 * Implements the shared test helpers. TempContentDir changes the working directory for its
 * lifetime, so relative paths such as "content/x" resolve inside the temporary folder.
 * StderrCapture swaps descriptor 2 for a temporary file until text() puts it back. The audio and
 * image writers build WAV and PNG files directly with SDL and SDL_image, and Ogg and sox WAVE
 * files by running those tools through the shell.
 */
#include "tests/support/helpers.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test {

TempContentDir::TempContentDir() {
  // mkdtemp rewrites the XXXXXX in place, so the pattern has to be a writable array.
  char pattern[] = "/tmp/tessmere-test-XXXXXX";
  root_ = mkdtemp(pattern);
  std::filesystem::create_directory(root_ + "/content");
  // The old directory is saved before entering the new one so that the destructor can return to
  // it.
  previous_cwd_ = std::filesystem::current_path().string();
  std::filesystem::current_path(root_);
}

TempContentDir::~TempContentDir() {
  // Leaves the folder before removing it, so the process is not left in a deleted directory.
  std::filesystem::current_path(previous_cwd_);
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string TempContentDir::content_path(const std::string& name) const {
  return root_ + "/content/" + name;
}

void TempContentDir::write_file(const std::string& name, const std::string& bytes) const {
  std::ofstream out(content_path(name), std::ios::binary);
  out << bytes;
}

StderrCapture::StderrCapture() {
  char pattern[] = "/tmp/tessmere-stderr-XXXXXX";
  const int fd = mkstemp(pattern);
  path_ = pattern;
  // Flushes first so output buffered before the capture goes to the real stream and not into the
  // file.
  fflush(stderr);
  saved_fd_ = dup(2);
  dup2(fd, 2);
  // Descriptor 2 now refers to the file, so the descriptor mkstemp returned is no longer needed.
  close(fd);
}

StderrCapture::~StderrCapture() { text(); }

std::string StderrCapture::text() {
  // done_ makes text() run its work once: the destructor calls it to end a capture that was never
  // read, and later calls return the stored text.
  if (!done_) {
    // Flushes before restoring so buffered output lands in the file.
    fflush(stderr);
    dup2(saved_fd_, 2);
    close(saved_fd_);
    captured_ = ReadFile(path_);
    std::remove(path_.c_str());
    done_ = true;
  }
  return captured_;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  const char* old_value = std::getenv(name);
  had_value_ = old_value != nullptr;
  // The value is copied because setenv may invalidate the pointer getenv returned.
  if (had_value_) old_value_ = old_value;
  setenv(name, value, 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_value_) {
    setenv(name_, old_value_.c_str(), 1);
  } else {
    unsetenv(name_);
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

void WriteSparse(const std::string& path, const std::string& bytes, long long size) {
  std::ofstream(path, std::ios::binary) << bytes;
  // truncate extends the file with zeros up to size, which take no disk blocks on filesystems with
  // holes; a size smaller than the bytes cuts them off.
  if (truncate(path.c_str(), size) != 0) std::perror(path.c_str());
}

void WritePng(const std::string& path, int width, int height,
              const std::function<uint32_t(int, int)>& colour) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888);
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  for (int y = 0; y < height; ++y) {
    // Rows are addressed by pitch, which may include padding past width * 4.
    auto* row = reinterpret_cast<uint32_t*>(pixels + y * surface->pitch);
    for (int x = 0; x < width; ++x) row[x] = colour(x, y);
  }
  IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
}

void WriteWav(const std::string& path, int milliseconds, uint32_t rate, uint16_t channels) {
  // For 44100 Hz and 500 ms this gives 22050 frames, and with two channels of 2 bytes each
  // data_size is 88200.
  const uint32_t frames = rate * static_cast<uint32_t>(milliseconds) / 1000;
  const uint32_t data_size = frames * channels * 2;
  std::ofstream out(path, std::ios::binary);
  auto put32 = [&out](uint32_t value) { out.write(reinterpret_cast<const char*>(&value), 4); };
  auto put16 = [&out](uint16_t value) { out.write(reinterpret_cast<const char*>(&value), 2); };
  out << "RIFF";
  // The RIFF size excludes its first 8 bytes: "WAVE" (4), the fmt chunk (8 + 16) and the data
  // header (8) make 36, plus the data.
  put32(36 + data_size);
  out << "WAVEfmt ";
  put32(16);
  put16(1);  // PCM
  put16(channels);
  put32(rate);
  put32(rate * channels * 2);
  put16(channels * 2);
  put16(16);
  out << "data";
  put32(data_size);
  for (uint32_t i = 0; i < frames * channels; ++i) {
    // A square wave switching every 50 samples. Casting -1000 to uint16_t keeps its
    // two's-complement bits, which read back as a signed sample.
    put16(static_cast<uint16_t>((i / 50) % 2 ? 1000 : -1000));
  }
}

bool WriteOgg(const std::string& path, int milliseconds, const OggEncoding& encoding) {
  const std::string wav = path + ".wav";
  WriteWav(wav, milliseconds, encoding.rate, encoding.channels);
  // The encoder runs without the sanitizers a test may be run with: the leak checker fails it at
  // some qualities and channel counts for memory of its own.
  const std::string command = "env -u LD_PRELOAD oggenc -Q " + encoding.options + " -o '" + path +
                              "' '" + wav + "' >/dev/null 2>&1";
  // system returns 0 only when the shell command exits successfully. The temporary WAV is removed
  // whether or not encoding succeeded.
  const bool made = std::system(command.c_str()) == 0;
  std::remove(wav.c_str());
  return made;
}

bool WriteSoxWav(const std::string& path, int milliseconds, uint32_t rate, uint16_t channels,
                 const std::string& encoding) {
  // Paths are single-quoted for the shell, and the length goes in seconds, so 1500 ms becomes
  // "1.500000".
  const std::string command = "env -u LD_PRELOAD sox -n -r " + std::to_string(rate) + " -c " +
                              std::to_string(channels) + " " + encoding + " '" + path + "' synth " +
                              std::to_string(milliseconds / 1000.0) + " whitenoise >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

uint32_t ReadPixel(SDL_Renderer* renderer, int x, int y) {
  SDL_Rect one = {x, y, 1, 1};
  uint32_t pixel = 0;
  SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA8888, &pixel, 4);
  // The pixel starts at 0, so a failed read returns 0.
  return pixel;
}

::testing::AssertionResult SameSurface(SDL_Surface* a, SDL_Surface* b) {
  if (a == nullptr || b == nullptr) return ::testing::AssertionFailure() << "not decoded";
  // Equal pitch lets both surfaces use the same row offsets. Only w * BytesPerPixel bytes per row
  // are compared, so padding is ignored.
  if (a->format->format != b->format->format || a->w != b->w || a->h != b->h ||
      a->pitch != b->pitch) {
    return ::testing::AssertionFailure() << "other format or size";
  }
  const int row_bytes = a->w * a->format->BytesPerPixel;
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch,
                    static_cast<Uint8*>(b->pixels) + y * b->pitch, row_bytes) != 0) {
      return ::testing::AssertionFailure() << "row " << y << " differs";
    }
  }
  const SDL_Palette* pa = a->format->palette;
  const SDL_Palette* pb = b->format->palette;
  if ((pa == nullptr) != (pb == nullptr) ||
      (pa && (pa->ncolors != pb->ncolors ||
              std::memcmp(pa->colors, pb->colors, pa->ncolors * sizeof(SDL_Color)) != 0))) {
    return ::testing::AssertionFailure() << "other palette";
  }
  Uint32 key_a = 0;
  Uint32 key_b = 0;
  // SDL_GetColorKey returns 0 only when a key is set. Both calls must agree, and when neither
  // surface has a key both values stay 0.
  if (SDL_GetColorKey(a, &key_a) != SDL_GetColorKey(b, &key_b) || key_a != key_b) {
    return ::testing::AssertionFailure() << "other colour key";
  }
  return ::testing::AssertionSuccess();
}

// An SDL thread, as the audio thread is: SDL frees its error when the thread ends.
void StopMusicAsTheMixerDoes(const std::string& error) {
  // A lambda with no captures converts to SDL's thread function type, and the error text reaches
  // it through the void pointer.
  const auto stop = [](void* text) {
    SDL_SetError("%s", static_cast<const std::string*>(text)->c_str());
    Mix_HaltMusic();
    return 0;
  };
  // SDL_WaitThread blocks until the thread ends, so the string passed by address outlives its use.
  SDL_WaitThread(SDL_CreateThread(stop, "stop music", const_cast<std::string*>(&error)), nullptr);
}

}  // namespace test
