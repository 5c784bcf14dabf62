#include "engine/vorbis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content_file.h"
#include "engine/ogg.h"
#include "tests/support/helpers.h"
#include "tests/support/vorbis_stream.h"

namespace {

using test::Codebook;

const uint32_t kMostEntries = ContentBudget::kCodebookEntries;

std::string Stream(const std::vector<Codebook>& codebooks, int serial = 1) {
  return test::VorbisStream(test::VorbisSetup(codebooks), serial);
}

std::string Chain(int streams, const std::vector<Codebook>& codebooks) {
  std::string chain;
  for (int serial = 1; serial <= streams; ++serial) chain += Stream(codebooks, serial);
  return chain;
}

// As far as the codebooks go, what each costs the decoder most to set up within the budget.
const std::vector<Codebook> kHeaviestStream(4, Codebook{kMostEntries, 4, true});

// The stream with its second page, which holds the setup header, marked as the first of a stream.
std::string WithSetupOnAFirstPage(std::string stream) {
  const size_t second = test::OggPageSize(stream, 0);
  stream[second + 5] |= 0x02;
  test::MatchOggCheck(stream, second);
  return stream;
}

struct Case {
  std::string label;
  std::string bytes;
  std::string refusal;
};

// A setup header of a few hundred bytes declares what takes the decoder its whole stack, or
// gigabytes and seconds; every bound is weighed before the next codebook is read.
TEST(Vorbis, CodebooksOverTheBudgetAreRefusedWithTheirCause) {
  std::vector<Codebook> many_large;
  for (int i = 0; i < 256; ++i) many_large.push_back({i % 2 == 0 ? 1u << 18 : 1u << 19});
  const std::vector<Case> cases = {
      {"one codebook of 4194304 entries", Stream({{1u << 22}}),
       "codebook 0 has 4194304 entries, more than the 65536 a codebook may have"},
      {"256 codebooks of 2^18 and 2^19 entries", Stream(many_large),
       "codebook 0 has 262144 entries, more than the 65536 a codebook may have"},
      {"the most entries of too many dimensions", Stream({{2}, {kMostEntries, 9}}),
       "codebook 1 has 589824 entries x dimensions, more than the 524288 a codebook may have"},
      {"too many entries in all", Stream(std::vector<Codebook>(5, Codebook{kMostEntries})),
       "codebooks 0 to 4 have 327680 entries in all, more than the 262144 a stream's codebooks "
       "may have"},
      {"too many values in all", Stream(std::vector<Codebook>(3, Codebook{kMostEntries, 8})),
       "codebooks 0 to 2 have 1572864 entries x dimensions in all, more than the 1048576 a "
       "stream's codebooks may have"},
      {"a heavy stream after a light one", Stream({{2}}) + Stream({{1u << 22}}, 2),
       "stream 2: codebook 0 has 4194304 entries, more than the 65536 a codebook may have"},
      {"a heavy stream after bytes that are no page", "junk" + Stream({{1u << 22}}),
       "codebook 0 has 4194304 entries, more than the 65536 a codebook may have"},
      {"a chain of too many entries", Chain(5, kHeaviestStream),
       "the codebooks of 5 streams have 1310720 entries in all, more than the 1048576 a track's "
       "codebooks may have"},
      {"a chain of too many values", Chain(9, std::vector<Codebook>(2, Codebook{1u << 15, 8})),
       "the codebooks of 9 streams have 4718592 entries x dimensions in all, more than the "
       "4194304 a track's codebooks may have"},
      {"the setup header on a page that claims to start the stream again",
       WithSetupOnAFirstPage(Stream({{1u << 22}})),
       "codebook 0 has 4194304 entries, more than the 65536 a codebook may have"},
      {"more streams than a track may chain, after bytes that are no page",
       "junk" + Chain(Ogg::kMostStreams + 1, {{2}}),
       "more than the 1024 streams a track may chain"},
      {"heavy codebooks after a long comment, across pages",
       test::VorbisStream(test::VorbisSetup(many_large), 1, 100000),
       "codebook 0 has 262144 entries, more than the 65536 a codebook may have"},
  };
  for (const Case& c : cases) EXPECT_EQ(Vorbis::Refusal(c.bytes), c.refusal) << c.label;
}

TEST(Vorbis, AMalformedOrCutCodebookIsRefusedWithItsCause) {
  const std::string setup = test::VorbisSetup({{2}, {2}});
  const size_t first_codebook = 8;  // after the packet type, "vorbis" and the count
  std::string broken_sync = setup;
  broken_sync[first_codebook] ^= 0x5a;
  const std::vector<Case> cases = {
      {"a broken sync pattern", test::VorbisStream(broken_sync, 1),
       "codebook 0 does not start with the codebook sync pattern"},
      {"cut in its sync pattern", test::VorbisStream(setup.substr(0, first_codebook + 12), 1),
       "codebook 1 is cut short"},
      {"cut in its lookup type", test::VorbisStream(setup.substr(0, first_codebook + 9), 1),
       "codebook 0 is cut short"},
      {"no dimensions", Stream({{2}, {2, 0}}), "codebook 1 has no dimensions"},
  };
  for (const Case& c : cases) EXPECT_EQ(Vorbis::Refusal(c.bytes), c.refusal) << c.label;
}

// Each bound is as large as it says: the heaviest stream and chains sit on them.
TEST(Vorbis, WithinTheBudgetNothingIsRefused) {
  const std::vector<Case> cases = {
      {"the heaviest stream", Stream(kHeaviestStream), ""},
      {"a chain of the heaviest streams", Chain(4, kHeaviestStream), ""},
      {"the most streams", Chain(Ogg::kMostStreams, {{1024}}), ""},
      {"light codebooks after a long comment",
       test::VorbisStream(test::VorbisSetup({{2}}), 1, 100000), ""},
      {"no pages", std::string(1000, 'x'), ""},
      {"no bytes", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Vorbis::Refusal(c.bytes), c.refusal) << c.label;
}

}  // namespace
