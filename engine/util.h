// Small helpers of the framework: a hash that casts an enumeration to its number, and the seed
// drawn from the kernel's cryptographic random source for every new cave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Util {

// Hashes a value by converting it to an integer; used for sets of Input::Button.
template <typename T>
struct CastHash {
  std::size_t operator()(T value) const { return static_cast<std::size_t>(value); }
};

// 32 random bits. After a failure to open the source or to draw from it the line is reported and
// a value mixed from the clock and the performance counter is returned instead, so two games
// still differ; a failure to close it is reported and the bits read are returned.
unsigned int random_seed();

// Fills the buffer with length random bytes (length below 2^32) and returns length, or 0 after
// a failure of any step, closing included.
uint64_t sysrandom(void* buffer, uint64_t length);

// The random source in its three steps, each reporting success. The handle is whatever open
// gives back (always 0 for the kernel's source, which needs none). A generate that fails in a
// system call leaves errno set and names that call in failing_call, so the report can carry the
// kernel's reason; without a name the report gives none, as errno may mean nothing then.
struct RandomSource {
  std::function<bool(uint64_t* handle)> open;
  std::function<bool(uint64_t handle, void* buffer, uint64_t length)> generate;
  std::function<bool(uint64_t handle)> close;
  std::string failing_call;
};

// The kernel's source: getrandom(2), which needs no file descriptor, so it still works when the
// process has none left; open and close have nothing to do.
RandomSource kernel_random_source();

// The test seam: installs the source used by every later random_seed, sysrandom and
// acquire_context call and returns the one it replaces, so that tests can make any step fail or
// hand out a chosen seed, then put the previous source back. The game never calls it.
RandomSource set_random_source(RandomSource source);

}  // namespace Util

// Opens the random source into handle without a message (a second attempt follows a failed
// first one); true on success. The caller owns the open handle and gives it back to the source's
// close.
bool acquire_context(uint64_t* handle);
