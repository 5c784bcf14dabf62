// What the mixer's loop costs the decoder at each pass of a short loop: a seek back to the loop's
// start, which bisects over the pages and decodes the packets the start needs, and the read of
// what is left of the loop. Real tracks of pink noise, encoded at several qualities in 1 to 8
// channels, looped at their start and a second in: the figures the seek cost model in
// engine/content/seek_cost.* is weighed against.
#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <stdlib.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "engine/content/memory_vorbis.h"

namespace {

const long kRate = 44100;
const ogg_int64_t kLoopLength = 45;
const int kChunkFrames = 1024;  // the game's, which the mixer reads at most at a time

// Three seconds from sox, encoded by oggenc: pink noise, the heaviest a track is to decode, or a
// quiet tone, the lightest; empty when either is missing.
std::string Encoded(int channels, int quality, bool noise) {
  const std::string path = "/tmp/tessmere-bench-seek-" + std::to_string(channels) + "-" +
                           std::to_string(quality) + "-" + std::to_string(getpid()) + ".ogg";
  const std::string encode = "sox -R -n -r " + std::to_string(kRate) + " -c " +
                             std::to_string(channels) + " -b 16 -t wav - synth 3 " +
                             (noise ? "pinknoise vol 0.5" : "sine 440 vol 0.03") +
                             " 2>/dev/null | oggenc -Q -q " + std::to_string(quality) + " -o " +
                             path + " - >/dev/null 2>&1";
  if (std::system(encode.c_str()) != 0) return "";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::remove(path.c_str());
  return bytes.str();
}

const std::string& Track(int channels, int quality, bool noise) {
  static std::map<std::tuple<int, int, bool>, std::string> made;
  const auto key = std::make_tuple(channels, quality, noise);
  if (made.count(key) == 0) made[key] = Encoded(channels, quality, noise);
  return made[key];
}

// What the seek reads of a stream: its largest packet after the three headers, which it gathers
// whole, and the bytes from its first audio page to the page where the loop starts, which it
// reads through once it has bisected down to 64 KB.
struct Read {
  long largest_packet = 0;
  long long to_loop = 0;
};

Read WhatASeekReads(const std::string& bytes, ogg_int64_t loop_start) {
  ogg_sync_state sync;
  ogg_stream_state stream;
  ogg_sync_init(&sync);
  bool started = false;
  long packets = 0;
  Read read;
  long long offset = 0, first_audio = -1;
  bool found = false;
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
  std::memcpy(buffer, bytes.data(), bytes.size());
  ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
  ogg_page page;
  while (ogg_sync_pageout(&sync, &page) == 1) {
    if (!started) ogg_stream_init(&stream, ogg_page_serialno(&page));
    started = true;
    if (packets >= 3 && first_audio < 0) first_audio = offset;
    if (first_audio >= 0 && !found && ogg_page_granulepos(&page) >= loop_start) {
      read.to_loop = offset - first_audio;
      found = true;
    }
    offset += page.header_len + page.body_len;
    ogg_stream_pagein(&stream, &page);
    ogg_packet packet;
    while (ogg_stream_packetout(&stream, &packet) == 1) {
      if (packets++ >= 3) read.largest_packet = std::max(read.largest_packet, packet.bytes);
    }
  }
  if (started) ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  return read;
}

// One pass of the loop as the mixer makes it: the seek back, then reads until past its end.
void BM_LoopPass(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const int quality = static_cast<int>(state.range(1));
  const bool noise = state.range(2) != 0;
  const ogg_int64_t loop_start = state.range(3);
  const std::string& bytes = Track(channels, quality, noise);
  if (bytes.empty()) {
    state.SkipWithError("sox and oggenc are needed to make the track");
    return;
  }
  MemoryVorbis::Source memory{bytes};
  OggVorbis_File file;
  if (MemoryVorbis::Open(memory, file) != 0) {
    state.SkipWithError("the decoder does not open the track");
    return;
  }
  std::string buffer(static_cast<size_t>(kChunkFrames * channels * 2), '\0');
  int section = 0;
  for (auto _ : state) {
    ov_pcm_seek(&file, loop_start);
    while (ov_pcm_tell(&file) < loop_start + kLoopLength) {
      if (ov_read(&file, &buffer[0], static_cast<int>(buffer.size()), 0, 2, 1, &section) <= 0) {
        break;
      }
    }
  }
  state.counters["channels"] = channels;
  state.counters["long_block"] = static_cast<double>(vorbis_info_blocksize(ov_info(&file, -1), 1));
  const Read read = WhatASeekReads(bytes, loop_start);
  state.counters["largest_packet"] = static_cast<double>(read.largest_packet);
  state.counters["to_loop"] = static_cast<double>(read.to_loop);
  ov_clear(&file);
}
BENCHMARK(BM_LoopPass)
    ->ArgsProduct({{1, 2, 4, 5, 6, 8}, {-1, 5, 10}, {1, 0}, {0, kRate}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
