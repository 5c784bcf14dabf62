/*
 * Checks Vorbis::Refusal, which reads a track's bytes and returns an empty string when the track
 * may play, or one line naming why not, with "stream N: " before causes found past a chain's first
 * stream. Tracks are built by test::VorbisStream from a setup header of given codebooks and
 * residues and a StreamShape of rate, channels, block sizes and packets. They are then chained,
 * multiplexed or edited page by page: pages dropped, flags set, granule positions rewritten. The
 * cases run from header budgets and formats through seeks, loops and granule positions to packets
 * and pages that give no sound, many bounds met both by a refused case just over them and a
 * playing case on them.
 */
#include "engine/content/vorbis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/content_file.h"
#include "engine/content/ogg.h"
#include "tests/support/helpers.h"
#include "tests/support/vorbis_stream.h"

namespace {

using test::Codebook;

// The most entries one codebook may have, 65536 in the refusals below; the budgets below are
// multiples of it.
const uint32_t kMostEntries = ContentBudget::kCodebookEntries;

using test::Residue;
using test::StreamShape;

// One stream whose setup header holds the codebooks, and the residues if given, under the serial
// number given.
std::string Stream(const std::vector<Codebook>& codebooks, int serial = 1,
                   const std::vector<Residue>& residues = {}) {
  return test::VorbisStream(test::VorbisSetup(codebooks, residues), serial);
}

// Streams with serial numbers 1 to streams laid end to end; Refusal weighs such a chain against
// per-track totals as well as per-stream ones.
std::string Chain(int streams, const std::vector<Codebook>& codebooks,
                  const std::vector<Residue>& residues = {}) {
  std::string chain;
  for (int serial = 1; serial <= streams; ++serial) chain += Stream(codebooks, serial, residues);
  return chain;
}

// Light headers over a stream of the shape given.
std::string Shaped(const StreamShape& shape, int serial = 1) {
  // The setup is fixed at one codebook of 2 entries, so only the shape differs between cases.
  return test::VorbisStream(test::VorbisSetup({{2}}), serial, 0, shape);
}

// Half a second at 44.1 kHz, 22272 samples, with the comments given.
std::string Tagged(const std::vector<std::string>& comments) {
  return test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, {}, comments);
}

// As far as the codebooks go, what each costs the decoder most to set up within the budget.
const std::vector<Codebook> kHeaviestStream(4, Codebook{kMostEntries, 4, true});

// The stream with its second page, which holds the setup header, marked as the first of a stream.
std::string WithSetupOnAFirstPage(std::string stream) {
  // The length of page 0 is where page 1 starts.
  const size_t second = test::OggPageSize(stream, 0);
  // Byte 5 of an Ogg page header holds its flags, and 0x02 is the beginning-of-stream flag.
  stream[second + 5] |= 0x02;
  // Brings the page's checksum in line with the changed flag byte.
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
  // 128 codebooks of 262144 entries alternate with 128 of 524288; the first alone breaks the
  // per-codebook bound, so the refusal names codebook 0 and none of the larger ones after it.
  std::vector<Codebook> many_large;
  for (int i = 0; i < 256; ++i) many_large.push_back({i % 2 == 0 ? 1u << 18 : 1u << 19});
  // Worked sums: 65536 entries × 9 dimensions = 589824, over the 524288 of 8; five full codebooks
  // give 327680 entries, over 262144; three of 8 dimensions give 1572864 values, over 1048576.
  // Chained, five streams of kHeaviestStream's 262144 entries make 1310720, over 1048576, and nine
  // streams of two 32768-entry, 8-dimension codebooks make 4718592 values, over 4194304.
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
      {"heavy codebooks after a long comment, across pages",
       test::VorbisStream(test::VorbisSetup(many_large), 1, 100000),
       "codebook 0 has 262144 entries, more than the 65536 a codebook may have"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
}

TEST(Vorbis, AMalformedOrCutCodebookIsRefusedWithItsCause) {
  // Two light codebooks, so a cut into the second still leaves a whole first one.
  const std::string setup = test::VorbisSetup({{2}, {2}});
  const size_t first_codebook = 8;  // after the packet type, "vorbis" and the count
  std::string broken_sync = setup;
  // Changing the first byte of codebook 0 breaks its sync pattern.
  broken_sync[first_codebook] ^= 0x5a;
  // Cutting 12 bytes past the codebook count leaves codebook 0 whole and ends inside codebook 1,
  // which the refusal names; cutting at 9 ends inside codebook 0.
  const std::vector<Case> cases = {
      {"a broken sync pattern", test::VorbisStream(broken_sync, 1),
       "codebook 0 does not start with the codebook sync pattern"},
      {"cut in its sync pattern", test::VorbisStream(setup.substr(0, first_codebook + 12), 1),
       "codebook 1 is cut short"},
      {"cut in its lookup type", test::VorbisStream(setup.substr(0, first_codebook + 9), 1),
       "codebook 0 is cut short"},
      {"a lattice of no dimensions", Stream({{2}, {2, 0, true}}),
       "codebook 1 has a lattice of values over no dimensions, on which the decoder would hang as "
       "it sets the stream up"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
}

// Each bound is as large as it says: the heaviest stream and chains sit on them.
TEST(Vorbis, WithinTheBudgetNothingIsRefused) {
  // The heaviest stream has 4 × 65536 = 262144 entries and 4 × 4 × 65536 = 1048576 values, each
  // exactly a stream's bound, and four such streams make 1048576 entries, a track's bound.
  // Residues {8, 0} over 4 dimensions give 8^4 = 4096 decode map entries each, 16384 for four, and
  // 65536 values, both a stream's bounds; sixteen such streams reach a track's 262144. The
  // quarter-second loop runs from 22272 − 11025 = 11247 to 22272.
  const std::vector<Case> cases = {
      {"the heaviest stream", Stream(kHeaviestStream), ""},
      {"a chain of the heaviest streams", Chain(4, kHeaviestStream), ""},
      {"the most streams", Chain(Ogg::kMostStreams, {{1024}}), ""},
      {"light codebooks after a long comment",
       test::VorbisStream(test::VorbisSetup({{2}}), 1, 100000), ""},
      {"8 kHz", Shaped({8000, 1, 8, 8, 40}), ""},
      {"1 kHz", Shaped({1000, 1, 8, 8, 40}), ""},
      {"192 kHz in 8 channels", Shaped({192000, 8, 11, 11, 100}), ""},
      {"a loop of a quarter of a second to the end",
       Tagged({"LOOPSTART=" + std::to_string(22272 - 11025), "LOOPEND=22272"}), ""},
      {"a loop of one sample that ends past the track, which the mixer plays whole",
       Tagged({"LOOPSTART=22272", "LOOPEND=22273"}), ""},
      {"a stream on both residue bounds", Stream({{4096, 4}}, 1, std::vector<Residue>(4, {8, 0})),
       ""},
      {"a chain on both residue bounds", Chain(16, {{4096, 4}}, std::vector<Residue>(4, {8, 0})),
       ""},
      {"a loop of a hundredth of a second", Tagged({"LOOPSTART=1000", "LOOPLENGTH=441"}), ""},
      {"a loop of a millisecond", Tagged({"LOOPSTART=1000", "LOOPLENGTH=44"}), ""},
      {"a track of one block", Shaped({44100, 1, 8, 11, 2}), ""},
      {"a clip of 28 ms, looped whole", test::VorbisSilence(28), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
}

// The decoder and the mixer take any rate and channel count the header may hold, but convert only
// some of them, and some at a cost of seconds and gigabytes a read.
TEST(Vorbis, FormatsTheMixerCannotConvertAreRefused) {
  // Rates must lie from 1000 to 192000 Hz and channels from 1 to 8. The third and fourth shape
  // values are exponents of two for the block sizes: 5 and 11 give blocks of 32 and 2048, below
  // the shortest Vorbis allows. A stream found only past the first Ogg::kFirstPageWindow bytes
  // counts as no page at all.
  const std::vector<Case> cases = {
      {"no pages", std::string(1000, 'x'),
       "no Ogg page in its first 65536 bytes, where the decoder looks for one"},
      {"no bytes", "", "no Ogg page in its first 65536 bytes, where the decoder looks for one"},
      {"a page past the decoder's first read",
       std::string(Ogg::kFirstPageWindow, 'x') + Stream({{2}}),
       "no Ogg page in its first 65536 bytes, where the decoder looks for one"},
      {"no channels", Shaped({44100, 0}), "0 channels, where the mixer takes 1 to 8"},
      {"9 channels", Shaped({44100, 9}), "9 channels, where the mixer takes 1 to 8"},
      {"255 channels", Shaped({44100, 255}), "255 channels, where the mixer takes 1 to 8"},
      {"1 Hz", Shaped({1}), "1 Hz, outside the 1000 to 192000 Hz the game plays"},
      {"just under 1 kHz", Shaped({999}), "999 Hz, outside the 1000 to 192000 Hz the game plays"},
      {"just over 192 kHz", Shaped({192001, 1, 11, 11}),
       "192001 Hz, outside the 1000 to 192000 Hz the game plays"},
      {"4 MHz", Shaped({4194302}), "4194302 Hz, outside the 1000 to 192000 Hz the game plays"},
      {"the largest rate", Shaped({4294967295u}),
       "4294967295 Hz, outside the 1000 to 192000 Hz the game plays"},
      {"blocks too short", Shaped({44100, 1, 5, 11}),
       "blocks of 32 and 2048 samples, where Vorbis has 64 to 8192, the long no shorter than the "
       "short"},
      {"a second stream of 9 channels", Stream({{2}}) + Shaped({44100, 9}, 2),
       "stream 2: 9 channels, where the mixer takes 1 to 8"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
}

// Residue decode maps are built each time a stream is set up to play, at every loop and change
// of stream: a few KB of header may ask for millions of small allocations each time.
TEST(Vorbis, ResiduesOverTheBudgetAreRefusedWithTheirCause) {
  // Four classifications over a codebook of 8 dimensions make a decode map of 4^8 = 65536 entries,
  // four times a stream's 16384, so residue 0 alone is refused.
  const Codebook four_classes_in_8{65536, 8};
  const std::vector<Residue> sixty_four(64, {4, 0});
  // Three classifications over 8 dimensions make 3^8 = 6561 entries and 52488 values, so two
  // residues make 104976 values; eleven over 4 dimensions make 11^4 = 14641 entries, and 18
  // streams make 263538, over a track's 262144. In the last case 3 classifications over 1
  // dimension need 3^1 = 3 class entries, more than codebook 0's 2.
  const std::vector<Case> cases = {
      {"64 residues of 4 classes over 8 dimensions", Stream({four_classes_in_8}, 1, sixty_four),
       "residue 0 has 65536 decode map entries in all, more than the 16384 a stream's residues "
       "may have"},
      {"the same in the second of two streams",
       Stream({{2}}) + Stream({four_classes_in_8}, 2, sixty_four),
       "stream 2: residue 0 has 65536 decode map entries in all, more than the 16384 a stream's "
       "residues may have"},
      {"too many values", Stream({{8192, 8}}, 1, {{3, 0}, {3, 0}}),
       "residues 0 to 1 have 104976 decode map values in all, more than the 65536 a stream's "
       "residues may have"},
      {"a chain of too many entries", Chain(18, {{16384, 4}}, {{11, 0}}),
       "the residues of 18 streams have 263538 decode map entries in all, more than the 262144 "
       "a track's residues may have"},
      {"a class codebook the stream does not have", Stream({{2}}, 1, {{1, 5}}),
       "residue 0 is classified by codebook 5, which the stream does not have"},
      {"more classifications than class entries", Stream({{2}}, 1, {{3, 0}}),
       "residue 0 has more classifications over the 1 dimensions of codebook 0 than its 2 "
       "entries"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
}

// The mixer seeks at the end of a track or loop, and stops the music once ten reads in a row
// give it nothing to play: each resampler it starts holds back hundreds of frames first.
TEST(Vorbis, TracksTheMixerWouldStopOrSeekThroughAreRefused) {
  // Ogg::kMostStreams streams of four packets, odd serials at 22050 Hz in mono and even ones at
  // 32000 Hz in stereo, so each change of stream changes the format.
  std::string switching;
  for (int serial = 1; serial <= Ogg::kMostStreams; ++serial) {
    switching += Shaped(
        serial % 2 ? StreamShape{22050, 1, 8, 8, 4} : StreamShape{32000, 2, 8, 8, 4}, serial);
  }
  // Seek rates follow from the length played: 44100 / 32 = 1378.1, so 1379 seeks a second, and a
  // one-sample loop gives 44100. Tag times convert at the stream's rate: 0:00.1 is sample 4410 and
  // 0:00.1001 is 4414.41, taken as 4414, a loop of 4 samples and 44100 / 4 = 11025 seeks a second.
  const std::vector<Case> cases = {
      {"blocks of 64 samples at 8 kHz", Shaped({8000, 1, 6, 6, 130}),
       "the mixer would read more than 10 times in a row without finding anything to play, and "
       "stop the music: blocks of 64 and 64 samples at 8000 Hz are too short for its resampler"},
      {"a chain that switches rate and channels", switching,
       "the mixer would read more than 10 times in a row without finding anything to play, and "
       "stop the music: streams 1 to 4 are too short for its resampler, which starts afresh at "
       "each change of rate or channels"},
      {"a chain of streams of tiny blocks, all of one format",
       Shaped({8000, 1, 6, 6, 6}, 1) + Shaped({8000, 1, 6, 6, 200}, 2),
       "stream 2: the mixer would read more than 10 times in a row without finding anything to "
       "play, and stop the music: blocks of 64 and 64 samples at 8000 Hz are too short for its "
       "resampler"},
      {"a track of one tiny block in 8 channels of long blocks", Shaped({44100, 8, 6, 13, 2}),
       "it lasts 32 samples at 44100 Hz, and the mixer would seek back 1379 times a second to play "
       "it on, which would take it more than a tenth of a core"},
      {"a loop of one sample", Tagged({"LOOPSTART=100", "LOOPLENGTH=1"}),
       "its loop from sample 100 to 101 lasts 1 sample at 44100 Hz, and the mixer would seek back "
       "44100 times a second to play it on, which would take it more than a tenth of a core"},
      {"a loop of a tenth of a millisecond in time",
       Tagged({"LOOPSTART=0:00.1", "LOOPEND=0:00.1001"}),
       "its loop from sample 4410 to 4414 lasts 4 samples at 44100 Hz, and the mixer would seek "
       "back 11025 times a second to play it on, which would take it more than a tenth of a core"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
}

// Light headers over streams of the shape given, each of its own serial number.
std::string Chained(const std::vector<StreamShape>& shapes) {
  std::string chain;
  // Serial numbers run from 1 in the order of the shapes.
  for (size_t i = 0; i < shapes.size(); ++i) chain += Shaped(shapes[i], static_cast<int>(i) + 1);
  return chain;
}

// As many streams of the shape as given, chained.
std::string Repeated(int streams, const StreamShape& shape) {
  return Chained(std::vector<StreamShape>(streams, shape));
}

// Half a second at 44.1 kHz in pages of 20 packets: pages 0 and 1 hold the headers, 2 to 10 the
// audio.
const StreamShape kPaged{44100, 1, 8, 11, 175, 20};
// 175 packets of which all but the first give 128 samples: 174 × 128 = 22272.
const int64_t kPagedEnd = 22272;

// The shape of kPaged with granule positions set by hand on its first audio page and its last.
StreamShape PagedWithGranules(int64_t first, int64_t last) {
  StreamShape shape = kPaged;
  shape.first_granule = first;
  shape.last_granule = last;
  shape.granules_as_given = true;
  return shape;
}

// The opening shared by refusals of streams too short for the resampler; each case adds what makes
// them so.
const std::string kStops =
    "the mixer would read more than 10 times in a row without finding anything to play, and "
    "stop the music: ";

// The decoder reports a page out of sequence as a hole, and takes granule positions for the
// stream's length and for where to trim its packets; the mixer stops, or never starts, on them.
TEST(Vorbis, PagesAndGranulePositionsTheMixerStopsOnAreRefused) {
  const int64_t lowest = INT64_MIN;
  // Page numbers count from 0 within a stream, so dropping page 5 leaves page 6 after page 4. A
  // hole before stream 2's audio is refused because the mixer reads on into it from stream 1. A
  // last granule position of 0 or below reads as no length. Chains of streams of 100 or 40 samples
  // are refused as too short for the resampler, over their streams 1 to 11.
  const std::vector<Case> cases = {
      {"a page lost among the audio", test::WithPagesLost(Shaped(kPaged), 5),
       "its page 6 follows page 4, a hole at which the mixer would stop the music"},
      {"a page lost in the second stream",
       Shaped(kPaged) + test::WithPagesLost(Shaped(kPaged, 2), 9),
       "stream 2: its page 10 follows page 8, a hole at which the mixer would stop the music"},
      {"a page lost before the second stream's audio, which the mixer reads on into",
       Shaped(kPaged) + test::WithPagesLost(Shaped(kPaged, 2), 2),
       "stream 2: its page 3 follows page 1, a hole at which the mixer would stop the music"},
      {"a page lost among the headers", test::WithPagesLost(Shaped(kPaged), 1),
       "its page 2 follows page 0: a hole among its headers, at which the decoder would not open "
       "the track"},
      {"granule position -1 on the last page", Shaped(PagedWithGranules(-1, -1)),
       "its last page has granule position -1, which the decoder takes for no length, and the "
       "mixer would not start it"},
      {"-2 on the last page", Shaped(PagedWithGranules(-1, -2)),
       "its last page has granule position -2, which the decoder takes for no length, and the "
       "mixer would not start it"},
      {"the lowest on the last page", Shaped(PagedWithGranules(-1, lowest)),
       "its last page has granule position -9223372036854775808, which the decoder takes for no "
       "length, and the mixer would not start it"},
      {"the lowest on the first audio page", Shaped(PagedWithGranules(lowest, kPagedEnd)),
       "its granule positions, -9223372036854775808 on its first audio page and 22272 on its "
       "last, which the decoder takes for no length, and the mixer would not start it"},
      {"0 on the only audio page", Shaped({44100, 1, 8, 11, 175, 0, -1, 0}),
       "its granule positions, 0 on its first audio page and 0 on its last, which the decoder "
       "takes for no length, and the mixer would not start it"},
      {"192 kHz chained to 8 kHz whose last page has -1",
       Chained({{192000, 1, 11, 11, 60}, {8000, 1, 8, 8, 40, 0, -1, -1, true}}),
       "stream 2: its last page has granule position -1, which the decoder takes for no length, "
       "and the mixer would not play the chain as it is"},
      {"-1 on the last page of a stream amid a chain",
       Chained({{44100, 1, 8, 8, 40}, {8000, 1, 8, 8, 40, 0, -1, -1, true}, {44100, 1, 8, 8, 40}}),
       "stream 2: its last page has granule position -1, which the decoder takes for no length, "
       "and the mixer would not play the chain as it is"},
      {"120 streams of 100 samples at 22.05 kHz, as the encoder makes them",
       Repeated(120, {22050, 1, 9, 12, 2, 0, -1, 100}),
       kStops + "streams 1 to 11 are too short for its resampler: those between give it 100 "
                "samples or fewer each, as the decoder gives them"},
      {"367 streams of 40 samples at 8 kHz", Repeated(367, {8000, 1, 9, 12, 2, 0, -1, 40}),
       kStops + "streams 1 to 11 are too short for its resampler: those between give it 40 "
                "samples or fewer each, as the decoder gives them"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
}

// What the decoder steps over or never reads is not held against a track.
TEST(Vorbis, WhatTheDecoderPassesByIsNotWeighed) {
  // One codebook of 4194304 entries, which is refused in a stream of its own, here in a second
  // stream.
  const std::string heavy = test::VorbisStream(test::VorbisSetup({{1u << 22}}), 2);
  // Beside the holes refused above, a hole before the first audio page lies where the mixer seeks
  // to start, and -2 on the first audio page is read past; streams multiplexed beside the first
  // are not weighed, whatever their rate or codebooks.
  const std::vector<Case> cases = {
      {"a page lost before the first audio, where the mixer seeks to start",
       test::WithPagesLost(Shaped(kPaged), 2), ""},
      {"-2 on the first audio page", Shaped(PagedWithGranules(-2, kPagedEnd)), ""},
      {"11025 Hz multiplexed with 192 kHz",
       test::Multiplexed({Shaped({11025, 1, 8, 8, 100}), Shaped({192000, 1, 11, 11, 100}, 2)}), ""},
      {"a second stream of a huge codebook, multiplexed",
       test::Multiplexed({Shaped({11025, 1, 8, 8, 100}), heavy}), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
}

}  // namespace

namespace {

// A page's granule position, counting pages from 0.
int64_t GranuleOf(const std::string& bytes, size_t page) {
  // Steps through page lengths to the start of the page asked for.
  size_t at = 0;
  for (size_t i = 0; i < page; ++i) at += test::OggPageSize(bytes, at);
  uint64_t granule = 0;
  // Bytes 6 to 13 of an Ogg page header hold the granule position least significant byte first, so
  // the loop starts at the top byte and shifts each lower one in.
  for (int i = 7; i >= 0; --i)
    granule = granule << 8 | static_cast<unsigned char>(bytes[at + 6 + i]);
  // The cast turns the 64-bit pattern back into negative positions such as -1.
  return static_cast<int64_t>(granule);
}

// A page's granule position set by hand, or with moves_on, moved by it on that page and every
// page after.
struct GranuleChange {
  size_t page;
  int64_t granule;
  bool moves_on = false;
};

std::string WithChanges(std::string bytes, const std::vector<GranuleChange>& changes) {
  size_t pages = 0;
  // Counts pages by stepping through their lengths.
  for (size_t at = 0; at < bytes.size(); at += test::OggPageSize(bytes, at)) ++pages;
  for (const GranuleChange& change : changes) {
    // A change with moves_on runs from its page to the last one; without it, only its own page is
    // changed.
    const size_t last = change.moves_on ? pages - 1 : change.page;
    for (size_t page = change.page; page <= last; ++page) {
      // Positions are read from the bytes as already changed, so changes apply in order. {4, -100,
      // true} on Tone lowers page 4's 63168 to 63068, and each later page by 100 as well, down to
      // 132200 on page 8.
      const int64_t moved =
          change.moves_on ? GranuleOf(bytes, page) + change.granule : change.granule;
      bytes = test::WithGranulePosition(bytes, page, moved);
    }
  }
  return bytes;
}

// A tone of 3 s at 44.1 kHz, as oggenc pages it (audio pages 2 to 8, ending at samples 20160,
// 41664, 63168, 84672, 106176, 127680 and 132300), looped where the tags given say.
std::string Tone(const std::vector<std::string>& tags) {
  const test::TempContentDir folder;
  std::string options;
  for (const std::string& tag : tags) options += " -c " + tag;
  const std::string path = folder.content_path("tone.ogg");
  // An empty string stands for a failed encoding, which the test below turns into a skip.
  if (!test::WriteOgg(path, 3000, {44100, 1, options})) return "";
  return test::ReadFile(path);
}

struct StepCase {
  std::string label;
  std::vector<std::string> tags;
  std::vector<GranuleChange> changes;
  std::string refusal;
};

// The decoder plays every sample through granule positions that step back, but its seek bisects
// by them and may land past where it was asked: the mixer, looping there, finds nothing to play
// and stops. What plays and what is refused is what SDL_mixer 2.6.2 does with the same tracks.
TEST(Vorbis, GranulePositionsThatStepBackPlayWhereTheSeeksLand) {
  // Without the encoder no tone can be made, and the test is skipped rather than failed.
  if (Tone({}).empty()) GTEST_SKIP() << "oggenc is not installed";
  const std::vector<std::string> early{"LOOPSTART=20000", "LOOPEND=30000"};
  const std::vector<std::string> amid{"LOOPSTART=44000", "LOOPEND=50000"};
  const std::vector<std::string> late{"LOOPSTART=60000", "LOOPEND=66000"};
  const std::vector<std::string> later{"LOOPSTART=66000", "LOOPEND=70000"};
  const std::vector<std::string> short_loop{"LOOPSTART=41600", "LOOPEND=41700"};
  // Page 4 ends at 63168 unchanged; set to 41564, it steps back below page 3's 41664.
  const GranuleChange below{4, 41564};  // 100 below the page before
  // Page 3 drops from 41664 to 20000, below page 2's 20160, and page 5 from 84672 to 43000, below
  // page 4's 63168; the refusal counts these 2 steps and names the first.
  const std::vector<GranuleChange> several{{3, 20000}, {5, 43000}};
  const std::string steps = "its granule positions step back on page ";
  const std::string nothing = ", where the mixer finds nothing to play before the loop's end at ";
  const std::string stops = ", seeks again at every read and stops the music";
  // What decides each case is where the seek lands against the loop's end. With the seek at 85696,
  // a loop ending at 70000 leaves nothing to play. A loop ending at 85700 leaves 85700 − 85696 = 4
  // samples, 44100 / 4 = 11025 seeks a second. Loops lying before the step, and steps on pages 7
  // and 8 that the loops do not reach, play.
  const std::vector<StepCase> cases = {
      {"a step of 100, played whole", {}, {below}, ""},
      {"a step of 100, looped over it", amid, {below}, ""},
      {"a step of 100, looped past it where the seek lands beyond the loop",
       later,
       {below},
       steps +
           "4, from 41664 to 41564, and the decoder's seek to sample 66000, where the mixer "
           "loops it, lands at sample 85696" +
           nothing + "70000" + stops},
      {"a step back to 0, looped before it", early, {{4, 0}}, ""},
      {"a step back to 0, looped over it",
       amid,
       {{4, 0}},
       steps +
           "4, from 41664 to 0, and the decoder's seek to sample 44000, where the mixer loops "
           "it, lands at sample 85696" +
           nothing + "50000" + stops},
      {"a step back to 0, looped to just past where the seek lands",
       {"LOOPSTART=44000", "LOOPEND=85700"},
       {{4, 0}},
       steps + "4, from 41664 to 0, and the decoder's seek to sample 44000, where the mixer loops "
               "it, lands at sample 85696, where the mixer plays 4 samples before the loop's end "
               "at 85700, and the mixer would seek back 11025 times a second to play it on, which "
               "would take it more than a tenth of a core"},
      {"a step below the stream's start, played whole", {}, {{4, -5}}, ""},
      {"a step below the stream's start, looped past it",
       late,
       {{4, -5}},
       steps +
           "4, from 41664 to -5, and the decoder's seek to sample 60000, where the mixer loops "
           "it, lands at sample 85696" +
           nothing + "66000" + stops},
      {"several steps, looped where the seek lands", late, several, ""},
      {"several steps, a short loop the seek lands past", short_loop, several,
       "its granule positions step back 2 times, first on page 3, from 20160 to 20000, and the "
       "decoder's seek to sample 41600, where the mixer loops it, lands at sample 63168" +
           nothing + "41700" + stops},
      {"every position from page 4 on 100 lower", later, {{4, -100, true}}, ""},
      {"a step back on the last page", {}, {{8, 1000}}, ""},
      {"a step back on the page before the last, below a loop's end the mixer never reaches",
       {"LOOPSTART=120000", "LOOPEND=130000"},
       {{7, 1000}},
       ""},
  };
  for (const StepCase& c : cases) {
    EXPECT_EQ(Vorbis::Refusal(WithChanges(Tone(c.tags), c.changes), Vorbis::Device{}), c.refusal)
        << c.label;
  }
}

// vorbisfile adds a chain's length up from its streams' in 64 bits: past them the sum wraps below
// 0, and the mixer's seek to the start fails.
TEST(Vorbis, AChainLongerThanTheDecoderCountsIsRefusedForItsLongestStream) {
  // Alone, a last position of INT64_MAX is a length the decoder can count; the clip's 1920 samples
  // added to it pass that.
  StreamShape longest = kPaged;
  longest.last_granule = INT64_MAX;
  const StreamShape clip{44100, 1, 8, 8, 16};  // 1920 samples
  const std::string passes =
      "its last page has granule position 9223372036854775807, and the chain's length, which the "
      "decoder adds up from its streams' lengths, passes the 9223372036854775807 samples it can "
      "count: the mixer would not start it";
  // The refusal names the stream that holds INT64_MAX, with "stream 2: " when it comes second,
  // whichever order the two are in.
  const std::vector<Case> cases = {
      {"the longest first", Shaped(longest) + Shaped(clip, 2), passes},
      {"the clip first", Shaped(clip) + Shaped(longest, 2), "stream 2: " + passes},
      {"the longest alone", Shaped(longest), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
}

}  // namespace

namespace {

// A tenth of a second at 44.1 kHz whose second audio packet follows the empty packets and pages
// given, with the comments given: a seek back to its start, at sample 0, walks them all.
std::string Silent(int empty_packets, int empty_pages, const std::vector<std::string>& tags = {},
                   int packets = 35, bool passed_by = false) {
  StreamShape shape;
  // With passed_by, each filler packet is one byte that is no audio, which the decoder skips, and
  // it is counted like an empty one.
  shape.passed_by = passed_by;
  shape.packets = packets;
  shape.empty_packets = empty_packets;
  shape.empty_pages = empty_pages;
  return test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, shape, tags);
}

// A loop of the first 64 samples, passed 44100 / 64 = 689.1, so 690, times a second at 44100 Hz.
const std::vector<std::string> kFirst64{"LOOPSTART=0", "LOOPEND=64"};

}  // namespace

// The decoder walks every empty packet and every page on which no packet ends within the read
// that reaches the next sound, and those a loop holds at every pass.
TEST(Vorbis, WhatGivesNoSoundIsRefusedWhereTheDecoderWouldWalkTooMuchOfIt) {
  // A stream with no filler, chained below before a stream that carries the empty packets.
  const std::string tone = Silent(0, 0);
  const std::string read =
      " of its sound, which the decoder would walk in one read of the mixer, holding it more "
      "than 2 ms";
  const std::string pass = ", which the decoder would walk at every pass, ";
  // A 64-sample loop is passed 17 times in one read, so 3922 empty packets count 3922 × 17 = 66674
  // and 1471 pages count 25007. A loop's cost is its filler times its passes a second: 690 for 64
  // samples, 69 for the 640 samples of a six-packet track. A 600-sample loop is walked twice in a
  // read, 2 × 40000 = 80000. Filler at one stream's end and the next stream's start adds up, while
  // two starts a tenth of a second apart do not.
  const std::vector<Case> cases = {
      {"3922 empty packets in a loop of 64 samples, 17 passes of it in a read",
       Silent(3922, 0, kFirst64), "it has 66674 packets that give no sound within 23 ms" + read},
      {"1471 empty pages in a loop of 64 samples", Silent(0, 1471, kFirst64),
       "it has 25007 pages that give no sound within 23 ms" + read},
      {"3922 packets the decoder skips, of one byte that is no audio",
       Silent(3922, 0, kFirst64, 35, true),
       "it has 66674 packets that give no sound within 23 ms" + read},
      {"14487 pages of 255 empty packets", Silent(14487 * 255, 0, kFirst64),
       "its loop from sample 0 to 64 holds 3694185 packets that give no sound" + pass +
           "690 times a second, more than a tenth of a core"},
      {"151000 empty pages", Silent(0, 151000, kFirst64),
       "its loop from sample 0 to 64 holds 151000 pages that give no sound" + pass +
           "690 times a second, more than a tenth of a core"},
      {"both", Silent(2000, 1000, kFirst64),
       "its loop from sample 0 to 64 holds 2000 packets and 1000 pages that give no sound" + pass +
           "690 times a second, more than a tenth of a core"},
      {"a loop of 64 samples past 60000 empty packets, which a pass walks at its start",
       Silent(60000, 0, {"LOOPSTART=4000", "LOOPEND=4064"}, 40), ""},
      {"60000 empty packets in a track of 15 ms, looped whole", Silent(60000, 0, {}, 6),
       "it holds 60000 packets that give no sound among 640 samples of sound" + pass +
           "69 times a second, more than a tenth of a core"},
      {"255000 empty packets behind a tenth of a second", Silent(255000, 0),
       "it has 255000 packets that give no sound within 23 ms" + read},
      {"the same before a loop that leaves them out", Silent(255000, 0, {"LOOPSTART=2000"}),
       "it has 255000 packets that give no sound within 23 ms" + read},
      {"a loop shorter than a read, walked twice in one",
       Silent(40000, 0, {"LOOPSTART=0", "LOOPEND=600"}),
       "it has 80000 packets that give no sound within 23 ms" + read},
      {"70000 empty pages", Silent(0, 70000),
       "it has 70000 pages that give no sound within 23 ms" + read},
      {"in the second stream of a chain",
       tone + Shaped({44100, 1, 8, 11, 35, 0, -1, -1, false, 1, 0, 1, 255000}, 2),
       "it has 255000 packets that give no sound within 23 ms" + read},
      {"the end of one stream and the start of the next",
       Shaped({44100, 1, 8, 11, 35, 0, -1, -1, false, 1, 0, 34, 40000}) +
           Shaped({44100, 1, 8, 11, 35, 0, -1, -1, false, 1, 0, 1, 40000}, 2),
       "it has 80000 packets that give no sound within 23 ms" + read},
      {"a chain's end and its start, read one after the other as it loops",
       Shaped({44100, 1, 8, 11, 35, 0, -1, -1, false, 1, 0, 1, 40000}) +
           Shaped({44100, 1, 8, 11, 35, 0, -1, -1, false, 1, 0, 34, 40000}, 2),
       "it has 80000 packets that give no sound within 23 ms" + read},
      {"two streams' starts, a tenth of a second apart",
       Shaped({44100, 1, 8, 11, 35, 0, -1, -1, false, 1, 0, 1, 40000}) +
           Shaped({44100, 1, 8, 11, 35, 0, -1, -1, false, 1, 0, 1, 40000}, 2),
       ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
}

// Encoders make none; a few, or as many as the bounds allow, still play.
TEST(Vorbis, WhatGivesNoSoundWithinTheBoundsIsNotRefused) {
  test::TempContentDir content;
  const std::string encoded = content.content_path("encoded.ogg");
  // Half a second of stereo at 22050 Hz from the encoder at quality 10, a track with no filler to
  // weigh.
  ASSERT_TRUE(test::WriteOgg(encoded, 500, {22050, 2, "-q 10"}));
  // 3921 and 1470 sit one below the counts refused above: 3921 × 17 = 66657 packets and 1470 × 17
  // = 24990 pages in one read.
  const std::vector<Case> cases = {
      {"an encoder's track", test::ReadFile(encoded), ""},
      {"a few empty packets and pages", Silent(10, 3), ""},
      {"3921 empty packets in a loop of 64 samples", Silent(3921, 0, kFirst64), ""},
      {"1470 empty pages in a loop of 64 samples", Silent(0, 1470, kFirst64), ""},
      {"60000 empty packets behind a tenth of a second", Silent(60000, 0), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
}
