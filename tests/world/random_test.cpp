/*
 * Checks the random helpers by feeding them chosen generator outputs. It confirms std::mt19937's
 * known sequence and the single-precision results of UniformFloat. It also checks how UniformInt
 * maps a 32-bit output onto an inclusive range: it takes the high half of output * n and redraws
 * when the low half is below 2^32 mod n. ScriptedGenerator counts the outputs it hands out, so
 * each case pins both the value and the number of draws.
 */
#include "world/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

// Hands out chosen outputs in order and counts how many were taken.
class ScriptedGenerator {
 public:
  ScriptedGenerator(std::initializer_list<uint32_t> outputs) : outputs_(outputs) {}
  // at() throws std::out_of_range when a case draws more outputs than scripted, so an unexpected
  // extra rejection fails the test instead of reading past the list.
  uint32_t operator()() { return outputs_.at(taken_++); }
  size_t taken() const { return taken_; }

 private:
  std::vector<uint32_t> outputs_;
  size_t taken_ = 0;
};

}  // namespace

// Default construction uses seed 5489, so both engines agree. discard(9999) followed by one call
// yields the 10000th output.
TEST(Mt19937, GivesThePublishedSequence) {
  std::mt19937 unseeded;
  std::mt19937 seeded(5489);
  for (const uint32_t expected : {3499211612u, 581869302u, 3890346734u}) {
    EXPECT_EQ(unseeded(), expected);
    EXPECT_EQ(seeded(), expected);
  }
  std::mt19937 fresh;
  fresh.discard(9999);
  EXPECT_EQ(fresh(), 4123659995u);
}

struct IntCase {
  int32_t a, b;
  std::initializer_list<uint32_t> outputs;
  int32_t expected;
  size_t taken;
};

// For a..b, n = b - a + 1 and the result is a plus the high 32 bits of output * n. With 2..25, n =
// 24 and the threshold 2^32 mod 24 is 16. 178956971 * 24 = 2^32 + 8 is rejected, then 357913942 *
// 24 = 2 * 2^32 + 16 is kept, giving 2 + 2 = 4. The full int32 range makes n = 2^32, so the output
// is simply added to INT32_MIN.
TEST(UniformInt, MapsOutputsAsLemiresMethod) {
  const IntCase cases[] = {
      {0, 3, {0xC0000000u}, 3, 1},  // top two bits, never a rejection
      {0, 3, {0x3FFFFFFFu}, 0, 1},
      {2, 29, {0u, 5u}, 2, 2},  // low half 0 is below the threshold 4
      {2, 29, {4294967295u}, 29, 1},
      {2, 25, {178956971u, 357913942u}, 4, 2},  // low halves 8 (rejected) and 16 (kept)
      {7, 20, {1u}, 7, 1},
      {-5, -5, {123456789u}, -5, 1},
      {INT32_MIN, INT32_MAX, {0u}, INT32_MIN, 1},
      {INT32_MIN, INT32_MAX, {0x80000005u}, 5, 1},
      {-1, INT32_MAX - 1, {0xFFFFFFFFu}, INT32_MAX - 1, 1},
  };
  for (const IntCase& c : cases) {
    ScriptedGenerator rng(c.outputs);
    EXPECT_EQ(UniformInt(rng, c.a, c.b), c.expected) << c.a << ".." << c.b;
    EXPECT_EQ(rng.taken(), c.taken) << c.a << ".." << c.b;
  }
}

TEST(UniformInt, RejectsExactlyBelowTheThreshold) {
  // n = 24: t = 2^32 mod 24 = 16. Output k * 2^32 / 24 rounded up has a small low half.
  ScriptedGenerator rejected({0u, 1u, 2u});  // low halves 0, 24, 48: only 0 is rejected
  // Output 1 gives a product of 24 with high half 0, so after one rejection the result is a = 2.
  EXPECT_EQ(UniformInt(rejected, 2, 25), 2);
  EXPECT_EQ(rejected.taken(), 2u);
}

TEST(UniformFloat, HasFixedSinglePrecisionBoundaries) {
  struct Case {
    uint32_t output;
    float expected;
  };
  // Outputs high enough that their scaled value would round to 1 still give the largest float
  // below 1, so results stay in [0, 1).
  const Case cases[] = {
      {0u, 0.0f},
      {2147483648u, 0.5f},
      {4294967167u, 0.99999994f},
      {4294967168u, 0.99999994f},
      {4294967295u, 0.99999994f},
  };
  for (const Case& c : cases) {
    ScriptedGenerator rng({c.output});
    EXPECT_EQ(UniformFloat(rng), c.expected) << c.output;
    EXPECT_EQ(rng.taken(), 1u);
  }
  // These neighbouring outputs straddle 0.45f after single-precision rounding, so a test like
  // UniformFloat(rng) < 0.45f flips exactly between them.
  ScriptedGenerator below({1932735167u});
  EXPECT_LT(UniformFloat(below), 0.45f);
  ScriptedGenerator at({1932735168u});
  EXPECT_FALSE(UniformFloat(at) < 0.45f);
}
