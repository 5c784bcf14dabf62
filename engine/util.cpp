#include "engine/util.h"

#include <SDL2/SDL.h>
#include <sys/random.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

const char kOpenFailed[] = "Unable to open the kernel's random source\n";
const char kGenerateFailed[] = "Unable to generate random bytes";
const char kCloseFailed[] = "Unable to release the kernel's random source\n";

Util::RandomSource& current_source() {
  static Util::RandomSource source = Util::kernel_random_source();
  return source;
}

bool open_nothing(uint64_t* handle) {
  *handle = 0;
  return true;
}

// getrandom may return fewer bytes than asked or be interrupted; only a full buffer counts.
bool fill_with_getrandom(uint64_t, void* buffer, uint64_t length) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  uint64_t filled = 0;
  while (filled < length) {
    const ssize_t got = ::getrandom(bytes + filled, length - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    filled += static_cast<uint64_t>(got);
  }
  return true;
}

bool close_nothing(uint64_t) { return true; }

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

// One line, with the kernel's reason when the source names the call that set errno.
void report_generate_failure(const std::string& failing_call, int error) {
  std::string line = kGenerateFailed;
  if (!failing_call.empty() && error != 0) {
    line += ": " + failing_call + ": " + std::strerror(error);
  }
  line += "\n";
  std::fputs(line.c_str(), stderr);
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
  errno = 0;  // a stale value must not pass for the reason
  if (!source.generate(handle, buffer, length)) {
    report_generate_failure(source.failing_call, errno);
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

RandomSource kernel_random_source() {
  return {open_nothing, fill_with_getrandom, close_nothing, "getrandom"};
}

RandomSource set_random_source(RandomSource source) {
  return std::exchange(current_source(), std::move(source));
}

}  // namespace Util

bool acquire_context(uint64_t* handle) {
  const Util::RandomSource& source = current_source();
  return source.open(handle) || source.open(handle);
}
