#include "engine/content/decoded_length.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A stream of packets of one block size, paged as test::VorbisStream pages them: each packet's
// granule position where its sound ends, but for the first audio page's and the last page's
// when given.
struct Stream {
  int packets = 175;
  int block = 256;
  int per_page = 20;  // 0: one page
  int64_t first = -1;
  int64_t last = -1;
  bool as_given = false;  // first and last written even when negative
};

DecodedLength Decode(const Stream& stream) {
  DecodedLength length;
  const int64_t frames = stream.block / 2;
  for (int i = 0; i < stream.packets; ++i) {
    const bool last = i + 1 == stream.packets;
    const bool ends_page = last || (stream.per_page > 0 && (i + 1) % stream.per_page == 0);
    const bool ends_first_page = stream.per_page > 0 && i + 1 == stream.per_page;
    int64_t granule = i * frames;
    if (ends_first_page && (stream.as_given || stream.first >= 0)) granule = stream.first;
    if (last && (stream.as_given || stream.last >= 0)) granule = stream.last;
    length.packet(i == 0 ? 0 : frames, ends_page ? granule : -1, last);
    if (ends_page) length.page(granule);
  }
  return length;
}

struct Case {
  std::string label;
  Stream stream;
  int64_t given;
  int64_t length;
};

// The frames ov_read gives and ov_pcm_total, measured with libvorbisfile 1.3.7 on the same
// streams made by test::VorbisStream.
TEST(DecodedLength, IsWhatTheDecoderGivesAndSeeksBy) {
  const std::vector<Case> cases = {
      {"as made", {}, 22272, 22272},
      {"-2 on the first audio page, which trims its last packet",
       {175, 256, 20, -2, 22272, true},
       22144,
       22272},
      {"a first position past the page's frames, where the stream starts later",
       {175, 256, 20, 5000},
       22272,
       19704},
      {"the highest first position", {175, 256, 20, INT64_MAX, 22272, true}, 22272, 0},
      {"a last position short of the end, which trims its packet alone",
       {175, 256, 20, -1, 100},
       22144,
       100},
      {"a last position past the end", {175, 256, 20, -1, 30000}, 22272, 30000},
      {"the lowest last position", {175, 256, 20, -1, INT64_MIN, true}, 22272, 0},
      {"one page of 100 samples in blocks of 512", {2, 512, 0, -1, 100}, 100, 100},
      {"one page of 0 samples in blocks of 512", {5, 512, 0, -1, 0}, 768, 0},
  };
  for (const Case& c : cases) {
    const DecodedLength length = Decode(c.stream);
    EXPECT_EQ(length.given(), c.given) << c.label;
    EXPECT_EQ(length.length(), c.length) << c.label;
  }
}

}  // namespace
