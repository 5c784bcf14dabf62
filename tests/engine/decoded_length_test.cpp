#include "engine/content/decoded_length.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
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
  // Audio pages, counting from 0, whose granule position is set by hand; and the page from which
  // on every position is moved, and by how much.
  std::map<int, int64_t> pages = {};
  int moved_from = -1;
  int64_t moved_by = 0;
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
    const int page = stream.per_page > 0 ? i / stream.per_page : 0;
    if (ends_page && stream.pages.count(page) != 0) granule = stream.pages.at(page);
    if (ends_page && stream.moved_from >= 0 && page >= stream.moved_from) {
      granule += stream.moved_by;
    }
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
      // Positions that step back below the page before: the decoder gives every frame, and
      // counts the length from the first position and the last alone.
      {"1000 below the page before, midway",
       {175, 256, 20, -1, -1, false, {{4, 9112}}},
       22272,
       22272},
      {"0 midway", {175, 256, 20, -1, -1, false, {{4, 0}}}, 22272, 22272},
      {"-5 midway, below the stream's start",
       {175, 256, 20, -1, -1, false, {{4, -5}}},
       22272,
       22272},
      {"several steps", {175, 256, 20, -1, -1, false, {{1, 1000}, {5, 5000}}}, 22272, 22272},
      {"a step on the page before the last",
       {175, 256, 20, -1, -1, false, {{7, 10000}}},
       22272,
       22272},
      {"1000 lower from midway on", {175, 256, 20, -1, -1, false, {}, 4, -1000}, 22272, 21272},
      {"a last position below the page before", {175, 256, 20, -1, 17000}, 22144, 17000},
      {"a first position past the page's frames, then a step to 100",
       {175, 256, 20, 5000, -1, false, {{4, 100}}},
       22272,
       19704},
  };
  for (const Case& c : cases) {
    const DecodedLength length = Decode(c.stream);
    EXPECT_EQ(length.given(), c.given) << c.label;
    EXPECT_EQ(length.length(), c.length) << c.label;
  }
}

}  // namespace

namespace {

// ov_pcm_tell's highest as ov_read plays the stream from its start, measured with libvorbisfile
// 1.3.7 on the same streams: the mixer loops only once it is told the loop's end has come.
TEST(DecodedLength, FurthestToldIsWhereTheDecoderTellsItselfToReach) {
  const std::vector<std::pair<Stream, int64_t>> cases = {
      {{}, 22272},
      {{175, 256, 20, -1, -1, false, {{4, 9112}}}, 22272},
      {{175, 256, 20, -1, -1, false, {}, 4, -1000}, 21272},
      {{175, 256, 20, -1, -1, false, {{7, 10000}}}, 20224},
      {{175, 256, 20, -1, -1, false, {{7, 100}}}, 20224},
      {{175, 256, 20, -1, 17000}, 22144},
  };
  for (const auto& [stream, furthest] : cases) {
    EXPECT_EQ(Decode(stream).furthest_told(), furthest) << furthest;
  }
}

}  // namespace
