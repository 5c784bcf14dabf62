#include "engine/util.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <utility>

namespace {

const char kOpenFailed[] = "Unable to initialize windows crypto library\n";
const char kGenerateFailed[] = "Unable to generate random bytes\n";
const char kCloseFailed[] = "Unable to release windows crypto library\n";

Util::RandomSource& current_source() {
  static Util::RandomSource source = Util::kernel_random_source();
  return source;
}

bool open_urandom(uint64_t* handle) {
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  *handle = static_cast<uint64_t>(fd);
  return true;
}

// A read may stop early or be interrupted; only a full buffer counts.
bool read_urandom(uint64_t handle, void* buffer, uint64_t length) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  uint64_t filled = 0;
  while (filled < length) {
    const ssize_t got = ::read(static_cast<int>(handle), bytes + filled, length - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    filled += static_cast<uint64_t>(got);
  }
  return true;
}

bool close_urandom(uint64_t handle) { return ::close(static_cast<int>(handle)) == 0; }

// Not secret, but different from one game to the next.
unsigned int clock_seed() {
  uint64_t mixed =
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  mixed ^= SDL_GetPerformanceCounter() * 0x9E3779B97F4A7C15ull;
  mixed ^= mixed >> 31;
  mixed *= 0xBF58476D1CE4E5B9ull;
  mixed ^= mixed >> 29;
  return static_cast<unsigned int>(mixed ^ (mixed >> 32));
}

// Fills the buffer through the current source; each failing step writes its line.
bool fill_from_source(void* buffer, uint64_t length, bool* generated) {
  const Util::RandomSource& source = current_source();
  *generated = false;
  uint64_t handle = 0;
  if (!acquire_context(&handle)) {
    std::fputs(kOpenFailed, stderr);
    return false;
  }
  if (!source.generate(handle, buffer, length)) {
    std::fputs(kGenerateFailed, stderr);
    source.close(handle);
    return false;
  }
  *generated = true;
  if (!source.close(handle)) {
    std::fputs(kCloseFailed, stderr);
    return false;
  }
  return true;
}

}  // namespace

namespace Util {

unsigned int random_seed() {
  unsigned int seed = 0;
  bool generated = false;
  fill_from_source(&seed, sizeof seed, &generated);
  return generated ? seed : clock_seed();
}

uint64_t sysrandom(void* buffer, uint64_t length) {
  bool generated = false;
  return fill_from_source(buffer, length, &generated) ? length : 0;
}

RandomSource kernel_random_source() { return {open_urandom, read_urandom, close_urandom}; }

RandomSource set_random_source(RandomSource source) {
  return std::exchange(current_source(), std::move(source));
}

}  // namespace Util

bool acquire_context(uint64_t* handle) {
  const Util::RandomSource& source = current_source();
  return source.open(handle) || source.open(handle);
}
