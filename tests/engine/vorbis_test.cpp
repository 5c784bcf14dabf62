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

const uint32_t kMostEntries = ContentBudget::kCodebookEntries;

using test::Residue;
using test::StreamShape;

std::string Stream(const std::vector<Codebook>& codebooks, int serial = 1,
                   const std::vector<Residue>& residues = {}) {
  return test::VorbisStream(test::VorbisSetup(codebooks, residues), serial);
}

std::string Chain(int streams, const std::vector<Codebook>& codebooks,
                  const std::vector<Residue>& residues = {}) {
  std::string chain;
  for (int serial = 1; serial <= streams; ++serial) chain += Stream(codebooks, serial, residues);
  return chain;
}

// Light headers over a stream of the shape given.
std::string Shaped(const StreamShape& shape, int serial = 1) {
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
      {"heavy codebooks after a long comment, across pages",
       test::VorbisStream(test::VorbisSetup(many_large), 1, 100000),
       "codebook 0 has 262144 entries, more than the 65536 a codebook may have"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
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
  for (const Case& c : cases)
    EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
}

// Each bound is as large as it says: the heaviest stream and chains sit on them.
TEST(Vorbis, WithinTheBudgetNothingIsRefused) {
  const std::vector<Case> cases = {
      {"the heaviest stream", Stream(kHeaviestStream), ""},
      {"a chain of the heaviest streams", Chain(4, kHeaviestStream), ""},
      {"the most streams", Chain(Ogg::kMostStreams, {{1024}}), ""},
      {"light codebooks after a long comment",
       test::VorbisStream(test::VorbisSetup({{2}}), 1, 100000), ""},
      {"8 kHz", Shaped({8000, 1, 8, 8, 40}), ""},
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
      {"1 Hz", Shaped({1}), "1 Hz, where the mixer takes 8000 to 192000 Hz"},
      {"just under 8 kHz", Shaped({7999}), "7999 Hz, where the mixer takes 8000 to 192000 Hz"},
      {"just over 192 kHz", Shaped({192001, 1, 11, 11}),
       "192001 Hz, where the mixer takes 8000 to 192000 Hz"},
      {"4 MHz", Shaped({4194302}), "4194302 Hz, where the mixer takes 8000 to 192000 Hz"},
      {"the largest rate", Shaped({4294967295u}),
       "4294967295 Hz, where the mixer takes 8000 to 192000 Hz"},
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
  const Codebook four_classes_in_8{65536, 8};
  const std::vector<Residue> sixty_four(64, {4, 0});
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
  std::string switching;
  for (int serial = 1; serial <= Ogg::kMostStreams; ++serial) {
    switching += Shaped(
        serial % 2 ? StreamShape{22050, 1, 8, 8, 4} : StreamShape{32000, 2, 8, 8, 4}, serial);
  }
  StreamShape backwards{44100, 1, 8, 11, 175, 50, -1, 1000};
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
      {"granule positions that run backwards", Shaped(backwards),
       "its granule positions run backwards, from 19072 to 1000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
}

// Light headers over streams of the shape given, each of its own serial number.
std::string Chained(const std::vector<StreamShape>& shapes) {
  std::string chain;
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
const int64_t kPagedEnd = 22272;

// The shape of kPaged with granule positions set by hand on its first audio page and its last.
StreamShape PagedWithGranules(int64_t first, int64_t last) {
  StreamShape shape = kPaged;
  shape.first_granule = first;
  shape.last_granule = last;
  shape.granules_as_given = true;
  return shape;
}

const std::string kStops =
    "the mixer would read more than 10 times in a row without finding anything to play, and "
    "stop the music: ";

// The decoder reports a page out of sequence as a hole, and takes granule positions for the
// stream's length and for where to trim its packets; the mixer stops, or never starts, on them.
TEST(Vorbis, PagesAndGranulePositionsTheMixerStopsOnAreRefused) {
  const int64_t lowest = INT64_MIN;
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
  const std::string heavy = test::VorbisStream(test::VorbisSetup({{1u << 22}}), 2);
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
