// What a track makes the decoder do again and again as the mixer plays it: seek through its pages
// and packets, set its streams up, and keep its comments. Each is refused past its bound in one
// line naming the cause, and played on within it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/content_file.h"
#include "engine/content/vorbis.h"
#include "tests/support/vorbis_stream.h"

namespace {

using test::StreamShape;

struct Case {
  std::string label;
  std::string bytes;
  std::string refusal;
};

void ExpectRefusals(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
  }
}

const int kLacingValue = 255;

// Packets of silence, all but the first of which give 128 samples at 44.1 kHz.
StreamShape Packets(int packets, int packet_bytes, int segments_per_page = 0) {
  StreamShape shape;
  shape.packets = packets;
  shape.packet_bytes = packet_bytes;
  shape.segments_per_page = segments_per_page;
  return shape;
}

std::string Shaped(const StreamShape& shape, int serial = 1,
                   const std::vector<std::string>& comments = {}) {
  return test::VorbisStream(test::VorbisSetup({{2}}), serial, 0, shape, comments);
}

std::string Chain(int streams, const StreamShape& shape) {
  std::string chain;
  for (int serial = 1; serial <= streams; ++serial) chain += Shaped(shape, serial);
  return chain;
}

// The stream's comment header holds a filler comment besides those given.
std::string WithComments(int comments, int serial = 1) {
  return Shaped({}, serial, std::vector<std::string>(comments - 1));
}

std::string CommentedChain(int streams, int comments_each) {
  std::string chain;
  for (int serial = 1; serial <= streams; ++serial) chain += WithComments(comments_each, serial);
  return chain;
}

// Each packet runs over pages of one lacing value, a page more than its full lacing values.
StreamShape OverPagesWithoutGranule(int pages) { return Packets(5, pages * kLacingValue, 1); }

// Blocks of 64 and 8192 samples in 8 channels, of which packets of 64 give 32 samples each.
StreamShape HeavySetup(int packets) { return {44100, 8, 6, 13, packets}; }

TEST(TrackCosts, WhatSeeksGoThroughIsBounded) {
  const long most = ContentBudget::kMostAudioPacketBytes;
  ExpectRefusals({
      {"packets over pages without a granule position", Shaped(OverPagesWithoutGranule(11)),
       "11 pages in a row have no granule position, more than the 10 the decoder may read "
       "through at each seek"},
      {"a packet too large", Shaped(Packets(5, static_cast<int>(most) + 1)),
       "an audio packet has 73729 bytes, more than the 73728 the decoder may gather at each "
       "seek"},
      {"packets on both bounds", Shaped(Packets(9, static_cast<int>(most), 27)), ""},
      {"a short track of packets on both bounds, whose seeks cost the most",
       Shaped(Packets(5, static_cast<int>(most), 27)),
       "it lasts 512 samples at 44100 Hz, and the mixer would seek back 87 times a second to play "
       "it on, which would take it more than a tenth of a core"},
      {"packets over ten pages without a granule position", Shaped(OverPagesWithoutGranule(10)),
       ""},
  });
}

TEST(TrackCosts, StreamsOfAChainPlayLongerThanTheirSetupTakes) {
  ExpectRefusals({
      {"256 streams of two tiny packets in 8 channels", Chain(256, HeavySetup(2)),
       "stream 1 plays 32 samples at 44100 Hz, less than 20 times as long as the decoder takes "
       "to set up its 8 channels and blocks of 64 and 8192 samples, as it does at every change "
       "of stream"},
      {"a chain just too short", Chain(2, HeavySetup(27)),
       "stream 1 plays 832 samples at 44100 Hz, less than 20 times as long as the decoder takes "
       "to set up its 8 channels and blocks of 64 and 8192 samples, as it does at every change "
       "of stream"},
      {"a chain just long enough", Chain(2, HeavySetup(28)), ""},
      // Its granule positions give the chain a length, but the decoder sets it up for nothing.
      {"a stream of no length amid a chain, its positions 0",
       Shaped({44100, 1, 8, 8, 175}, 1) + Shaped({8000, 1, 8, 8, 2, 0, -1, 0}, 2) +
           Shaped({44100, 1, 8, 8, 175}, 3),
       "stream 2 plays 0 samples at 8000 Hz, less than 20 times as long as the decoder takes to "
       "set up its 1 channels and blocks of 256 and 256 samples, as it does at every change of "
       "stream"},
      {"one stream, set up once", Shaped(HeavySetup(28)), ""},
      {"47 short streams of 6 channels in the encoder's blocks", Chain(47, {44100, 6, 8, 11, 3}),
       ""},
  });
}

TEST(TrackCosts, CommentsAreBoundedInCount) {
  ExpectRefusals({
      {"a hundred thousand empty comments", WithComments(100000),
       "its comment header declares 100000 comments, more than the 1024 a stream may have"},
      {"one comment too many", WithComments(1025),
       "its comment header declares 1025 comments, more than the 1024 a stream may have"},
      {"a stream on the bound", WithComments(1024), ""},
      {"a chain over the bound", CommentedChain(17, 1000),
       "the comment headers of 17 streams declare 17000 comments in all, more than the 16384 a "
       "track may have"},
      {"a tagger's comments in every stream", CommentedChain(400, 40), ""},
      {"cover art in one comment", test::VorbisStream(test::VorbisSetup({{2}}), 1, 200000), ""},
  });
}

}  // namespace
