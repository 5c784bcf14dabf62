// Swaps the random source behind Util::random_seed for the life of one test, then puts the
// previous one back. FixedSeed makes every seed the given value, so that a cave is known.
#pragma once

#include <utility>

#include "engine/util.h"

namespace test {

class ScopedRandomSource {
 public:
  explicit ScopedRandomSource(Util::RandomSource source)
      : previous_(Util::set_random_source(std::move(source))) {}
  ~ScopedRandomSource() { Util::set_random_source(std::move(previous_)); }
  ScopedRandomSource(const ScopedRandomSource&) = delete;
  ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

 private:
  Util::RandomSource previous_;
};

// Every byte string the source hands out repeats the seed's bytes.
inline Util::RandomSource FixedSeedSource(unsigned int seed) {
  Util::RandomSource source;
  source.open = [](uint64_t* handle) {
    *handle = 0;
    return true;
  };
  source.generate = [seed](uint64_t, void* buffer, uint64_t length) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (uint64_t i = 0; i < length; ++i) {
      bytes[i] = reinterpret_cast<const unsigned char*>(&seed)[i % sizeof seed];
    }
    return true;
  };
  source.close = [](uint64_t) { return true; };
  return source;
}

class FixedSeed {
 public:
  explicit FixedSeed(unsigned int seed) : scoped_(FixedSeedSource(seed)) {}

 private:
  ScopedRandomSource scoped_;
};

}  // namespace test
