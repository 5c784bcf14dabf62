/*
 * Checks that Util::random_seed and Util::sysrandom take their bytes from a Util::RandomSource,
 * which has open, generate and close steps. The kernel's source is the default; a test can swap in
 * another for its scope through test::ScopedRandomSource, or fix the seed with test::FixedSeed.
 * The tests replace steps with lambdas that fail on cue and count their calls, and read stderr
 * through test::StderrCapture. They pin down four rules: a failed open is tried once more, an
 * opened source is closed, each failing call prints one line naming its step, and seeds keep
 * differing when no source works.
 */
#include "engine/util.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/helpers.h"
#include "tests/support/random_source.h"

namespace {

// The lines printed when the open, generate or close step fails and no reason can be given;
// random_seed and sysrandom print the same line for the same failure.
const char kOpenLine[] = "Unable to open the kernel's random source\n";
const char kGenerateLine[] = "Unable to generate random bytes\n";
const char kCloseLine[] = "Unable to release the kernel's random source\n";

// With the kernel's source every step succeeds, so nothing is printed and two seeds in a row
// differ.
TEST(RandomSeed, KernelSourceGivesFreshSeedsQuietly) {
  test::StderrCapture captured;
  const unsigned int first = Util::random_seed();
  const unsigned int second = Util::random_seed();
  unsigned char bytes[4096] = {};
  EXPECT_EQ(Util::sysrandom(bytes, sizeof bytes), sizeof bytes);
  // The last 32 of 4096 random bytes all being zero is vanishingly unlikely, so a zero tail shows
  // the fill stopped short of the end.
  const std::string tail(bytes + sizeof bytes - 32, bytes + sizeof bytes);
  EXPECT_NE(tail, std::string(32, '\0')) << "the whole buffer is filled, not just its start";
  // A zero length asks for nothing and returns 0 bytes.
  EXPECT_EQ(Util::sysrandom(bytes, 0), 0u);
  // Started at 99 so the check below shows acquire_context wrote the handle, 0 with the kernel's
  // source, rather than leaving it alone.
  uint64_t handle = 99;
  ASSERT_TRUE(acquire_context(&handle));
  EXPECT_EQ(handle, 0u);
  // The handle acquire_context gave back is released through the same source's close.
  EXPECT_TRUE(Util::kernel_random_source().close(handle));
  EXPECT_NE(first, second);
  EXPECT_EQ(captured.text(), "");
}

// Lowers the soft limit on open files to the descriptors already open, so that no new one can
// be had, and puts the limit back on destruction.
class NoFreeDescriptors {
 public:
  NoFreeDescriptors() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    // dup returns the lowest descriptor not in use, and closing it again leaves the table as it
    // was; with 0 to 5 open, lowest_free is 6.
    const int lowest_free = ::dup(2);
    ::close(lowest_free);
    rlimit lowered = saved_;
    // The soft limit admits only descriptors below it, so with a limit of 6 all of 0 to 5 are
    // already taken and the next open fails with EMFILE.
    lowered.rlim_cur = static_cast<rlim_t>(lowest_free);
    // A failed dup gives -1, in which case nothing is lowered and lowered() reports false.
    lowered_ = lowest_free >= 0 && setrlimit(RLIMIT_NOFILE, &lowered) == 0;
  }
  // Puts back the limits read at construction, whether or not lowering them worked.
  ~NoFreeDescriptors() { setrlimit(RLIMIT_NOFILE, &saved_); }
  NoFreeDescriptors(const NoFreeDescriptors&) = delete;
  NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

  bool lowered() const { return lowered_; }

 private:
  rlimit saved_{};
  bool lowered_ = false;
};

// With no descriptor to spare any open fails; the seed must still come from the kernel, quietly.
TEST(RandomSeed, KernelSourceNeedsNoFreeDescriptor) {
  test::StderrCapture captured;  // its file is opened before the table is full
  bool open_refused = false;
  unsigned int first = 0;
  unsigned int second = 0;
  {
    NoFreeDescriptors exhausted;
    ASSERT_TRUE(exhausted.lowered());
    // Probes that the limit really bites: a plain open must fail with EMFILE, and anything opened
    // anyway is closed again so the seeds below still face a full table.
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    open_refused = fd < 0 && errno == EMFILE;
    if (fd >= 0) ::close(fd);
    // Both seeds are drawn while the table is full, so a source that needed a descriptor would
    // fail and print.
    first = Util::random_seed();
    second = Util::random_seed();
  }
  EXPECT_TRUE(open_refused) << "the descriptor table was not full";
  EXPECT_NE(first, second);
  EXPECT_EQ(captured.text(), "");
}

// The kernel's source with a generate failing the way getrandom does: errno set, or left alone.
TEST(RandomSeed, KernelGenerateFailureGivesItsReason) {
  struct Case {
    const char* name;
    int error_set_by_generate;  // 0 leaves errno untouched
    std::string line;
  };
  const std::vector<Case> cases = {
      {"getrandom missing", ENOSYS,
       "Unable to generate random bytes: getrandom: Function not implemented\n"},
      {"no reason given", 0, kGenerateLine},
  };
  for (const Case& c : cases) {
    Util::RandomSource failing = Util::kernel_random_source();
    // The lambda holds c by reference; it is only used while this iteration's scoped source is
    // installed, and c lives that long.
    failing.generate = [&c](uint64_t, void*, uint64_t) {
      if (c.error_set_by_generate != 0) errno = c.error_set_by_generate;
      return false;
    };
    test::ScopedRandomSource scoped(failing);

    test::StderrCapture seed_errors;
    errno = EBADF;  // left over from earlier work, not a reason
    Util::random_seed();
    EXPECT_EQ(seed_errors.text(), c.line) << c.name;

    unsigned char bytes[8] = {};
    test::StderrCapture fill_errors;
    // A failed fill returns 0 bytes, not a partial count, and prints the same line the seed did.
    EXPECT_EQ(Util::sysrandom(bytes, sizeof bytes), 0u) << c.name;
    EXPECT_EQ(fill_errors.text(), c.line) << c.name;
  }
}

TEST(RandomSeed, AChosenSeedComesThrough) {
  // Every random_seed call in this scope returns the chosen value, so two calls agree where the
  // kernel's seeds differ.
  test::FixedSeed fixed(0x12345678u);
  EXPECT_EQ(Util::random_seed(), 0x12345678u);
  EXPECT_EQ(Util::random_seed(), 0x12345678u);
}

// A source whose steps fail as asked, counting the calls.
struct FaultySource {
  int open_failures = 0;  // the first n opens fail
  bool generate_fails = false;
  bool close_fails = false;
  // Counters the tests read and reset: opens to check the retry, closes to check that an opened
  // source is released.
  int opens = 0;
  int closes = 0;

  Util::RandomSource source() {
    Util::RandomSource made;
    // The handle is written as 7 even on a failing open, so a caller has to go by the return
    // value, not the handle.
    made.open = [this](uint64_t* handle) {
      *handle = 7;
      // With open_failures 1 the first call counts 1 and fails, the second counts 2 and succeeds;
      // with 2, both attempts of one call fail.
      return ++opens > open_failures;
    };
    made.generate = [this](uint64_t, void* buffer, uint64_t length) {
      // The buffer is filled even when generate then reports failure, so a seed of 0xABABABAB
      // shows the generated bytes were used.
      for (uint64_t i = 0; i < length; ++i) static_cast<unsigned char*>(buffer)[i] = 0xAB;
      if (generate_fails) errno = EIO;  // means nothing: this source names no call
      return !generate_fails;
    };
    made.close = [this](uint64_t) {
      ++closes;
      return !close_fails;
    };
    return made;
  }
};

TEST(RandomSeed, EachFailingStepIsReported) {
  struct Case {
    const char* name;
    int open_failures;
    bool generate_fails;
    bool close_fails;
    std::string line;
    bool seed_is_generated;
    int closes;
  };
  const std::vector<Case> cases = {
      {"both opens fail", 2, false, false, kOpenLine, false, 0},
      {"generate fails", 0, true, false, kGenerateLine, false, 1},
      {"close fails", 0, false, true, kCloseLine, true, 1},
  };
  for (const Case& c : cases) {
    // Aggregate initialization sets the first three members in order and leaves the counters at 0.
    FaultySource faulty{c.open_failures, c.generate_fails, c.close_fails};
    test::ScopedRandomSource scoped(faulty.source());

    test::StderrCapture seed_errors;
    const unsigned int seed = Util::random_seed();
    EXPECT_EQ(seed_errors.text(), c.line) << c.name;
    // Only the close failure still yields the generated seed: the bytes were had before close
    // failed, while a failed open or generate leaves nothing to use.
    EXPECT_EQ(seed == 0xABABABABu, c.seed_is_generated) << c.name;
    // closes is 0 when both opens failed, since nothing was opened, and 1 otherwise, even when
    // generate failed.
    EXPECT_EQ(faulty.closes, c.closes) << c.name << ": an opened source is always closed";

    // Without this reset, open_failures 2 would leave opens at 2 and sysrandom's first open would
    // succeed; reset, it meets the same failures as the seed did.
    faulty.opens = 0;
    unsigned char bytes[8] = {};
    test::StderrCapture fill_errors;
    // sysrandom returns 0 even when only close failed, though its bytes were written.
    EXPECT_EQ(Util::sysrandom(bytes, sizeof bytes), 0u) << c.name;
    EXPECT_EQ(fill_errors.text(), c.line) << c.name;
  }
}

TEST(RandomSeed, FailedSourceStillGivesDifferentSeeds) {
  FaultySource faulty{1000, false, false};
  test::ScopedRandomSource scoped(faulty.source());
  test::StderrCapture captured;
  // Two seeds still differ although every open fails, so random_seed has some other value to fall
  // back on.
  EXPECT_NE(Util::random_seed(), Util::random_seed());
  uint64_t handle = 0;
  // acquire_context fails too, and the stderr text holds exactly the two seeds' lines, so
  // acquire_context prints nothing of its own.
  EXPECT_FALSE(acquire_context(&handle));
  EXPECT_EQ(captured.text(), std::string(kOpenLine) + kOpenLine);
}

TEST(RandomSeed, SecondOpenAttemptRescuesTheCall) {
  FaultySource faulty{1, false, false};
  test::ScopedRandomSource scoped(faulty.source());
  test::StderrCapture captured;
  EXPECT_EQ(Util::random_seed(), 0xABABABABu);
  EXPECT_EQ(captured.text(), "");
  // Two opens: one failure and one retry that worked.
  EXPECT_EQ(faulty.opens, 2);

  faulty.opens = 0;
  uint64_t handle = 0;
  // After the reset the first open fails again, so success here shows acquire_context retries as
  // well, and the handle is the one the second open wrote.
  EXPECT_TRUE(acquire_context(&handle));
  EXPECT_EQ(handle, 7u);
}

TEST(CastHash, HashesAnEnumerationByItsNumber) {
  enum Small { kSeven = 7 };
  // CastHash hashes an enumerator to its numeric value, 7 here.
  EXPECT_EQ(Util::CastHash<Small>()(kSeven), 7u);
}

}  // namespace
