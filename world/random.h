// The world's seeded draws. Rooms and the cave own a std::mt19937 and turn its outputs into
// numbers only through these two functions, never through the standard distributions, whose
// mappings differ between libraries: one seed must grow the same cave on every machine.
// The generator is a parameter so that tests can feed chosen outputs.
#pragma once

#include <cstdint>
#include <random>

// Uniform integer over [a, b], both ends included (a <= b), by Lemire's nearly divisionless
// method: one output, plus one for each rejected output.
template <class Generator>
int32_t UniformInt(Generator& rng, int32_t a, int32_t b) {
  const uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a);
  if (span == UINT32_MAX) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(rng()));
  }
  const uint32_t n = span + 1;
  uint64_t product = uint64_t{static_cast<uint32_t>(rng())} * n;
  if (static_cast<uint32_t>(product) < n) {
    const uint32_t threshold = (0u - n) % n;  // 2^32 mod n
    while (static_cast<uint32_t>(product) < threshold) {
      product = uint64_t{static_cast<uint32_t>(rng())} * n;
    }
  }
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(product >> 32));
}

// Uniform single-precision real in [0, 1) from exactly one output.
template <class Generator>
float UniformFloat(Generator& rng) {
  // Rounding to 24 bits carries the top 128 outputs up to 1.0; they take the value just below.
  constexpr float kLargestBelowOne = 0.99999994f;
  const float value = static_cast<float>(static_cast<uint32_t>(rng())) * 0x1p-32f;
  return value < 1.0f ? value : kLargestBelowOne;
}
